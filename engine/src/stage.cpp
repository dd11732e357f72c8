/*
 * Runs one scene at a time, or two while a fade carries the stage from one to the next. Each frame
 * advances the timeline, then the fade, and drains the release pool last. Drawing shows the old
 * scene for the first half of a fade and the new one for the second, under a coloured overlay,
 * either as a fresh list or through the kept frame. Touches and keys go to the input router,
 * except during a fade.
 */
#include "engine/stage.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/object.h"
#include "frame_keeper.h"

namespace engine {

namespace {
// Frame times summed in single precision drift; see the same slack for actions.
constexpr float kTimeSlack = 1e-5f;
}  // namespace

// Holds the incoming scene until the swap; the outgoing one stays in running_ meanwhile.
struct Stage::Transition {
    Retained<Scene> to;
    float elapsed = 0.0f;
    float duration = 0.0f;
    Colour colour;
    long startFrame = 0;
};

Stage::Stage(ReleasePool& pool)
    : pool_(pool),
      timeline_(std::make_unique<Timeline>()),
      input_(std::make_unique<InputRouter>(*this)),
      kept_(std::make_unique<FrameKeeper>()) {}

Stage::~Stage() {
    tearDown();
}

// Scenes leave first, while input and timeline are still there for their exit code. Each is moved
// out of its member beforehand, so onExit sees a stage without it.
void Stage::tearDown() {
    if (transition_) {
        std::unique_ptr<Transition> t = std::move(transition_);
        if (t->to->isRunning()) t->to->onExit();
    }
    if (running_) {
        Retained<Scene> old = std::move(running_);
        running_ = Retained<Scene>();
        if (old->isRunning()) old->onExit();
    }
    input_->clear();
    timeline_->clear();
    kept_->forget();
    view_.reset();
    pool_.drainAll();
    bumpTreeGeneration();
}

// --- view ---------------------------------------------------------------------------

View& Stage::createView(std::string name, Size2 framePixels, float zoom) {
    view_ = std::make_unique<View>(std::move(name), framePixels, zoom);
    return *view_;
}

View& Stage::view() {
    assert(view_ && "the stage has no view yet: the host creates one with createView()");
    // With asserts compiled out the caller still gets a usable reference, to a stand-by view of
    // 720 by 1280.
    if (!view_) view_ = std::make_unique<View>("view", Size2{720, 1280}, 1.0f);
    return *view_;
}

// --- scenes -------------------------------------------------------------------------

Scene* Stage::runningScene() const {
    return running_.get();
}

bool Stage::inTransition() const {
    return transition_ != nullptr;
}

Scene* Stage::nextScene() const {
    return transition_ ? transition_->to.get() : running_.get();
}

namespace {
// The local hold keeps the old scene alive through its onExit. `running` is already the new scene
// when either hook runs.
void swapScenes(Stage& stage, Retained<Scene>& running, Scene* incoming) {
    Retained<Scene> old = running;
    running = incoming;
    stage.bumpTreeGeneration();
    if (old && old.get() != incoming && old->isRunning()) old->onExit();
    // A scene that was faded in has been running since the fade began and must not enter twice.
    if (!incoming->isRunning()) incoming->onEnter();
    // `old` goes here and takes the scene with it unless someone else holds it.
}
}  // namespace

void Stage::runScene(Scene* scene) {
    assert(scene != nullptr && "runScene(nullptr)");
    assert((scene == nullptr || &scene->stage() == this) && "a scene runs on the stage it was made on");
    if (scene == nullptr || &scene->stage() != this) return;
    if (transition_) {
        // Finish the fade first, so the scene it brought in leaves the ordinary way.
        std::unique_ptr<Transition> t = std::move(transition_);
        swapScenes(*this, running_, t->to.get());
    }
    // Also covers a fade that was already heading for this scene: finishing it above was enough.
    if (scene == running_.get()) return;
    input_->cancelAll();
    swapScenes(*this, running_, scene);
}

void Stage::fadeToScene(Scene* scene, float seconds, Colour colour) {
    assert(scene != nullptr && "fadeToScene(nullptr)");
    assert((scene == nullptr || &scene->stage() == this) && "a scene runs on the stage it was made on");
    if (scene == nullptr || &scene->stage() != this) return;
    if (transition_) {
        std::unique_ptr<Transition> t = std::move(transition_);
        swapScenes(*this, running_, t->to.get());
    }
    // The negated test also catches NaN. A fade therefore always has a duration above zero, which
    // the divisions by it rely on.
    if (!running_ || !(seconds > 0.0f)) {
        runScene(scene);
        return;
    }
    if (scene == running_.get()) return;
    input_->cancelAll();
    auto t = std::make_unique<Transition>();
    t->to = scene;
    t->duration = seconds;
    t->colour = colour;
    // A fade begun in frame 10 stores 10, and frame() adds time only once the count is above that,
    // from frame 11.
    t->startFrame = frames_;
    transition_ = std::move(t);
    bumpTreeGeneration();
    // The new scene enters at the start of the fade, so both scenes run until frame() swaps them.
    if (!scene->isRunning()) scene->onEnter();
}

// --- frame loop ---------------------------------------------------------------------

void Stage::frame(float dt) {
    if (loopStopped_) return;
    if (!(dt > 0.0f)) dt = 0.0f;  // a host clock that went backwards gives no time
    ++frames_;
    timeline_->advance(dt);
    // A fade started during this frame's actions gets its first time next frame, like an action.
    if (transition_ && transition_->startFrame < frames_) {
        transition_->elapsed += dt;
        if (transition_->elapsed + kTimeSlack >= transition_->duration) {
            std::unique_ptr<Transition> t = std::move(transition_);
            swapScenes(*this, running_, t->to.get());
        }
    }
    pool_.drain();
}

std::optional<double> Stage::secondsUntilDue() const {
    if (loopStopped_) return std::nullopt;
    // A fade changes the picture every frame, so the next one is due at once.
    if (transition_) return 0.0;
    return timeline_->secondsUntilDue();
}

void Stage::render(DrawList& out) const {
    out.clear();
    const Affine identity;
    if (!transition_) {
        if (running_) running_->visit(out, identity, 1.0f);
        return;
    }
    const Scene* shown = fadeShown();
    if (shown != nullptr) shown->visit(out, identity, 1.0f);
    out.commands.push_back(fadeOverlay(shown));
}

Scene* Stage::fadeShown() const {
    // First half: the old scene under a thickening overlay; second half: the new one as it clears.
    const float t = std::clamp(transition_->elapsed / transition_->duration, 0.0f, 1.0f);
    // With a duration of 2, elapsed 0.9 gives 0.45 and the old scene; 1.0 gives 0.5 and the new
    // one.
    return t < 0.5f ? running_.get() : transition_->to.get();
}

DrawCommand Stage::fadeOverlay(const Scene* shown) const {
    const float t = std::clamp(transition_->elapsed / transition_->duration, 0.0f, 1.0f);
    // Cover climbs to 1 at the halfway point, just where fadeShown switches scenes, and falls
    // again: 0.25 and 0.75 both give 0.5.
    const float cover = t < 0.5f ? t * 2.0f : (1.0f - t) * 2.0f;
    DrawCommand overlay;
    overlay.kind = DrawKind::Fill;
    const Vec2 origin = view_ ? view_->visibleOrigin() : Vec2{};
    overlay.transform = {1, 0, 0, 1, origin.x, origin.y};
    overlay.size = view_ ? view_->visibleSize() : (shown != nullptr ? shown->contentSize() : Size2{});
    overlay.colour = transition_->colour;
    overlay.colour.a =
        static_cast<std::uint8_t>(std::lround(static_cast<float>(transition_->colour.a) * cover));
    return overlay;
}

const FrameChanges& Stage::updateFrame(const DrawList* over) {
    // The fade overlay goes in ahead of the caller's commands, so those come after it in the list.
    keptTop_.clear();
    Scene* shown = running_.get();
    if (transition_) {
        shown = fadeShown();
        keptTop_.push_back(fadeOverlay(shown));
    }
    if (over != nullptr) keptTop_.insert(keptTop_.end(), over->commands.begin(), over->commands.end());
    return kept_->update(shown, keptTop_);
}

const DrawList& Stage::keptFrame() const {
    return kept_->list();
}

// --- input --------------------------------------------------------------------------

void Stage::touchPixels(TouchPhase phase, int id, Vec2 pixels) {
    // Without a view there is no mapping, and pixels are taken as design coordinates.
    touchDesign(phase, id, view_ ? view_->frameToDesign(pixels) : pixels);
}

void Stage::touchDesign(TouchPhase phase, int id, Vec2 design) {
    if (transition_) return;
    input_->touch(phase, id, design);
}

void Stage::keyReleased(int keyCode) {
    if (transition_) return;
    input_->keyReleased(keyCode);
}

}  // namespace engine
