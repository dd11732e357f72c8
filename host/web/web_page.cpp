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
#include "web_backends.h"
#include "web_java.h"

namespace lumo::web {
namespace {

// A tab brought back after a while is not replayed as one giant step.
constexpr double longestStep = 0.25;
// What the Java side posts: video event codes; 0 when nothing waits.
constexpr int kNoEvent = 0;

EM_JS(int, pageNextJavaEvent, (), { return lumoPage.java.nextEvent(); });
EM_JS(void, pageQuit, (), { lumoPage.quit(); });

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

void WebPage::animationFrame(double now) {
    const double dt = previous_ < 0 ? 0.0 : std::min(now - previous_, longestStep);
    previous_ = now;
    engine::Stage& stage = engine::Stage::shared();
    if (!launched_ || hidden_) return;
    if (stage.mainLoopEnded()) {
        sayGoodbye();
        return;
    }
    if (holdForStore()) return;

    std::size_t delivered = 0;
    while (delivered < queue_.size()) {
        deliver(queue_[delivered++]);
        if (holdForStore()) break;
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(delivered));
    if (store_.persisting()) return;

    pumpJavaEvents();
    stage.frame(static_cast<float>(dt));
    holdForStore();
    store_.announce(engine::SettingsStore::shared());
    draw();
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
        stage.keyReleased(input.id);
        return;
    }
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
    queue_.push_back({false, phase, id, x, y});
}

void WebPage::keyReleased(int code) {
    if (launched_ && !hidden_) queue_.push_back({true, engine::TouchPhase::Ended, code, 0, 0});
}

void WebPage::resize(int width, int height) {
    renderer_.setCanvasSize(width, height);
    if (launched_) draw();
}

void WebPage::cancelTouches() {
    for (int id : touchesDown_) queue_.push_back({false, engine::TouchPhase::Cancelled, id, 0, 0});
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
