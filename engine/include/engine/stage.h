#pragma once
// The stage: the running scene, scene changes, the frame loop and the view.
//
// Frame order: per-frame steps, then actions, then the transition, then the release pool
// is drained. While the loop is stopped (the app is in the background) `frame` does
// nothing: no steps, no action time, no transition time.
//
// During a fade the old scene keeps drawing for the first half and the new one for the
// second; touches and keys are not delivered during a transition (every touch in flight
// is cancelled when it starts). The new scene is entered when the fade starts; the old
// one is exited and dropped when it ends. Changing scene while a fade runs completes that
// fade at once first.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/draw_list.h"
#include "engine/geometry.h"
#include "engine/input.h"
#include "engine/sprite.h"

namespace engine {

enum class FitPolicy {
    FixedWidth,   ///< the design width spans the frame's width; the visible height follows
    FixedHeight,  ///< the design height spans the frame's height; the visible width follows
};

/// The drawing surface: frame size in pixels, zoom, and the design resolution.
class View {
public:
    View(std::string name, Size2 framePixels, float zoom);
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] Size2 frameSize() const { return frame_; }
    void setFrameSize(Size2 pixels);
    [[nodiscard]] float zoom() const { return zoom_; }
    void setZoom(float z) { zoom_ = z; }

    void setDesignResolution(float width, float height, FitPolicy policy);
    [[nodiscard]] Size2 designSize() const { return design_; }
    /// Visible area in design units: the design size with the free axis following the
    /// frame's shape (the frame size itself before a design resolution is set).
    [[nodiscard]] Size2 visibleSize() const;
    [[nodiscard]] Vec2 visibleOrigin() const { return {0, 0}; }
    /// Frame pixels per design unit.
    [[nodiscard]] float pixelsPerUnit() const { return scale_; }
    /// Frame pixels (origin top-left, y down) to design units (origin bottom-left, y up).
    [[nodiscard]] Vec2 frameToDesign(Vec2 pixels) const;
    [[nodiscard]] Vec2 designToFrame(Vec2 design) const;

private:
    std::string name_;
    Size2 frame_;
    float zoom_ = 1.0f;
    Size2 design_;
    float scale_ = 1.0f;
    FitPolicy policy_ = FitPolicy::FixedHeight;
};

class ReleasePool;
class FrameKeeper;

/// Owned by the engine context (engine/context.h), which tears it down first.
class Stage {
public:
    explicit Stage(ReleasePool& pool);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    /// The current context's stage.
    static Stage& shared();

    // --- view ----------------------------------------------------------------------
    [[nodiscard]] bool hasView() const { return view_ != nullptr; }
    View& createView(std::string name, Size2 framePixels, float zoom);
    /// Asserts that a view exists.
    View& view();

    // --- scenes --------------------------------------------------------------------
    [[nodiscard]] Scene* runningScene() const;
    /// Runs `scene` at once, replacing (and dropping) the running one.
    void runScene(Scene* scene);
    /// Fades through `colour` over `seconds` to `scene`.
    void fadeToScene(Scene* scene, float seconds, Colour colour = {0, 0, 0, 255});
    [[nodiscard]] bool inTransition() const;
    /// The scene shown once the current transition ends (the running one otherwise).
    [[nodiscard]] Scene* nextScene() const;

    // --- frame loop ----------------------------------------------------------------
    void setFrameInterval(double seconds) { frameInterval_ = seconds; }
    [[nodiscard]] double frameInterval() const { return frameInterval_; }
    void stopLoop() { loopStopped_ = true; }
    void startLoop() { loopStopped_ = false; }
    [[nodiscard]] bool loopStopped() const { return loopStopped_; }
    /// Asks the host to end: it leaves its loop and exits in order.
    void endMainLoop() { ended_ = true; }
    [[nodiscard]] bool mainLoopEnded() const { return ended_; }
    /// Advances one frame by dt seconds (see the frame order above).
    void frame(float dt);
    [[nodiscard]] long frameCount() const { return frames_; }
    /// Seconds until a frame can change something (0: the next one may); none while
    /// nothing is scheduled, so only input or a host's own event can. A stopped loop is
    /// never due. See Timeline::secondsUntilDue.
    [[nodiscard]] std::optional<double> secondsUntilDue() const;
    /// Fills `out` with the frame as it looks now.
    void render(DrawList& out) const;
    /// The frame the stage keeps from one call to the next, brought up to date: only the
    /// subtrees whose nodes changed since are drawn again, the rest is the last frame's.
    /// `over` (null: none) is drawn on top of it all, as a host's notices are. The list
    /// is `keptFrame()`; it and the changes hold until the next call.
    const FrameChanges& updateFrame(const DrawList* over = nullptr);
    [[nodiscard]] const DrawList& keptFrame() const;

    // --- input ---------------------------------------------------------------------
    Timeline& timeline() { return *timeline_; }
    InputRouter& input() { return *input_; }
    /// A touch in frame pixels; converted through the view, dropped during transitions.
    void touchPixels(TouchPhase phase, int id, Vec2 pixels);
    /// A touch in world design units; dropped during transitions.
    void touchDesign(TouchPhase phase, int id, Vec2 design);
    void keyReleased(int keyCode);

    /// Nodes made on this stage that still exist.
    [[nodiscard]] std::size_t liveNodes() const { return liveNodes_; }
    /// Counts every structural change of this stage's trees; caches that depend on tree
    /// order compare it.
    [[nodiscard]] std::uint64_t treeGeneration() const { return treeGeneration_; }
    void bumpTreeGeneration() { ++treeGeneration_; }

private:
    friend class EngineContext;
    friend class Node;
    /// Exits the scenes and drops actions, steps, listeners and the view, then drains the
    /// pool until it settles; the nodes this releases may still reach the stage meanwhile.
    void tearDown();
    struct Transition;
    [[nodiscard]] Scene* fadeShown() const;
    [[nodiscard]] DrawCommand fadeOverlay(const Scene* shown) const;
    ReleasePool& pool_;
    std::unique_ptr<View> view_;
    std::unique_ptr<Timeline> timeline_;
    std::unique_ptr<InputRouter> input_;
    Retained<Scene> running_;
    std::unique_ptr<Transition> transition_;
    std::unique_ptr<FrameKeeper> kept_;
    std::vector<DrawCommand> keptTop_;  // what goes over the kept tree this frame
    double frameInterval_ = 1.0 / 60.0;
    bool loopStopped_ = false;
    bool ended_ = false;
    long frames_ = 0;
    std::size_t liveNodes_ = 0;
    std::uint64_t treeGeneration_ = 0;
    std::uint64_t arrivals_ = 0;  // the insertion sequence that breaks ties of equal orders
};

}  // namespace engine
