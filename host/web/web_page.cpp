#include "web_page.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "app/GameApplication.h"
#include "bridge/GameEntryPoints.h"
#include "core/GameConfig.h"
#include "engine/app.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/java.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings.h"
#include "engine/stage.h"
#include "page_imports.h"
#include "web_backends.h"
#include "web_java.h"

namespace lumo::web {
namespace {

// A tab brought back after a while is not replayed as one giant step.
constexpr double longestStep = 0.25;
// The step of the first frame after the page slept: the time before it was a wait's.
constexpr double wakeStep = 1.0 / 60.0;
// What the Java side posts: video event codes; 0 when nothing waits.
constexpr int kNoEvent = 0;
// The page's code for Escape (lumo-page.js), the phone's back key.
constexpr int kEscapeCode = 6;

/// The page's size when it is upright, as a phone's screen; a wider page (a desktop
/// browser) gets a phone-shaped frame of its height, letterboxed as on the desktop host.
engine::Size2 launchFrame(int width, int height) {
    const auto w = static_cast<float>(std::max(1, width));
    const auto h = static_cast<float>(std::max(1, height));
    if (w <= h) return {w, h};
    return {std::max(1.0f, std::round(h * 9.0f / 16.0f)), h};
}

}  // namespace

WebPage::WebPage(int width, int height) {
    engine::Platform::shared().setBackend(std::make_unique<WebPlatform>());
    engine::Audio::shared().setBackend(std::make_unique<WebAudio>());
    auto java = std::make_unique<WebJava>();
    java_ = java.get();
    engine::Java::shared().setBackend(std::move(java));
    // The data package puts res/ at the root of the module's file system.
    engine::Assets::shared().setRoot("/");
    engine::SettingsStore::shared().open(BrowserStore::settingsPath());
    store_.changed();  // what IndexedDB gave back is already there
    store_.announce(engine::SettingsStore::shared());

    renderer_.setCanvasSize(width, height);
    engine::Stage::shared().createView(GameConfig::viewName, launchFrame(width, height), 1.0f);
}

bool WebPage::launch() {
    lumoStartLibrary();
    engine::AppShell* app = engine::AppShell::current();
    if (app == nullptr) {
        engine::logError("the game library made no application object");
        return false;
    }
    (void)app->surfaceAttributes();
    launched_ = app->launchFinished();
    if (!launched_) engine::logError("the game failed to launch");
    return launched_;
}

double WebPage::animationFrame(double now) {
    engine::Stage& stage = engine::Stage::shared();
    double dt = 0.0;
    if (previous_ >= 0) {
        const double away = now - previous_;
        dt = std::min(away, slept_ ? wakeStep : longestStep);
        // Nothing moved while the page slept; a wait that was pending counts the time.
        if (slept_ && launched_ && !hidden_ && sleptWait_ && away - dt > 0)
            stage.frame(static_cast<float>(std::min(away - dt, *sleptWait_)));
    }
    previous_ = now;
    slept_ = false;
    const double next = step(static_cast<float>(dt));
    if (next != 0.0) {
        slept_ = true;
        sleptWait_ = next > 0 ? std::optional<double>(next) : std::nullopt;
    }
    return next;
}

double WebPage::step(float dt) {
    engine::Stage& stage = engine::Stage::shared();
    if (!launched_ || hidden_) return kSleep;
    if (stage.mainLoopEnded()) {
        sayGoodbye();
        return kSleep;
    }
    // The store's answer wakes the page. The folder is not looked at again here: the last
    // step's end did, and every call from outside a step that can write to it looks itself.
    if (store_.persisting()) return kSleep;

    std::size_t delivered = 0;
    while (delivered < queue_.size()) {
        deliver(queue_[delivered++]);
        if (holdForStore()) break;
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(delivered));
    if (store_.persisting()) return kSleep;

    pumpJavaEvents();
    stage.frame(dt);
    if (stage.mainLoopEnded()) {  // no frame follows a stopped loop: the page is told now
        sayGoodbye();
        return kSleep;
    }
    keyboard_.frame();
    holdForStore();
    store_.announce(engine::SettingsStore::shared());
    draw();
    announce();
    if (store_.persisting()) return kSleep;
    if (!queue_.empty() || keyboard_.lifting()) return 0.0;
    const std::optional<double> due = stage.secondsUntilDue();
    return due ? *due : kSleep;
}

void WebPage::announce() {
    const std::string words = announcer_.update();
    if (!words.empty()) pageAnnounce(words.c_str());
}

void WebPage::draw() {
    engine::Stage& stage = engine::Stage::shared();
    list_.clear();
    stage.render(list_);
    renderer_.present(list_, stage.view().visibleSize(), stage.view().visibleOrigin());
}

void WebPage::sayGoodbye() {
    if (saidGoodbye_) return;
    saidGoodbye_ = true;
    queue_.clear();
    holdForStore();  // the last save still goes to IndexedDB
    pageQuit();
}

bool WebPage::holdForStore() {
    if (!store_.persisting() && store_.changed()) store_.persist();
    return store_.persisting();
}

void WebPage::deliver(const QueuedInput& input) {
    engine::Stage& stage = engine::Stage::shared();
    if (input.key) {
        // Escape as at a desktop: a held piece goes home, a dialog's way out, else the back key.
        if (input.id == kEscapeCode && keyboard_.escape()) return;
        stage.keyReleased(input.id);
        return;
    }
    if (input.playKey) {
        keyboard_.keyDown(static_cast<host::PlayKey>(input.id));
        return;
    }
    if (input.id == host::kKeyboardTouch && input.phase == engine::TouchPhase::Began) keyboard_.mouseDown();
    stage.touchPixels(input.phase, input.id, renderer_.fit().toFrame({input.x, input.y}));
}

void WebPage::pumpJavaEvents() {
    if (java_->scripted()) return;
    for (int event = pageNextJavaEvent(); event != kNoEvent; event = pageNextJavaEvent())
        GameEntryPoints::videoEvent(event);
}

void WebPage::touch(engine::TouchPhase phase, int id, float x, float y) {
    if (!launched_ || hidden_) return;
    auto down = std::find(touchesDown_.begin(), touchesDown_.end(), id);
    if (phase == engine::TouchPhase::Began && down == touchesDown_.end()) touchesDown_.push_back(id);
    if (phase != engine::TouchPhase::Began && phase != engine::TouchPhase::Moved &&
        down != touchesDown_.end())
        touchesDown_.erase(down);
    queue_.push_back({false, false, phase, id, x, y});
}

void WebPage::keyReleased(int code) {
    if (launched_ && !hidden_) queue_.push_back({true, false, engine::TouchPhase::Ended, code, 0, 0});
}

void WebPage::playKey(host::PlayKey key) {
    if (launched_ && !hidden_) queue_.push_back({false, true, engine::TouchPhase::Began, static_cast<int>(key), 0, 0});
}

void WebPage::resize(int width, int height) {
    renderer_.setCanvasSize(width, height);
    if (launched_) draw();
}

void WebPage::cancelTouches() {
    for (int id : touchesDown_) queue_.push_back({false, false, engine::TouchPhase::Cancelled, id, 0, 0});
    touchesDown_.clear();
    // Cancelled touches need no position: deliver them before the game stops.
    std::vector<QueuedInput> pending = std::move(queue_);
    queue_.clear();
    for (const QueuedInput& input : pending) deliver(input);
}

void WebPage::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    engine::AppShell* app = launched_ ? engine::AppShell::current() : nullptr;
    if (hidden) {
        if (app != nullptr) {
            keyboard_.mouseDown();  // a held piece goes home
            cancelTouches();
            app->enteredBackground();
        }
        hidden_ = true;
    } else {
        hidden_ = false;
        previous_ = -1;  // the time away is not game time
        renderer_.invalidate();
        if (app != nullptr) app->enteredForeground();
    }
    if (!store_.persisting() && store_.changed()) store_.persist();
}

void WebPage::storePersisted(bool ok) {
    store_.persisted(ok);
    if (store_.changed()) store_.persist();
}

void WebPage::afterScript() {
    if (!store_.persisting() && store_.changed()) store_.persist();
    previous_ = -1;
    renderer_.invalidate();
    if (launched_) draw();
}

}  // namespace lumo::web
