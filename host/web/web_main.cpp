// lumo in a web page. The page (page/lumo-page.js) loads the module once IndexedDB's copy
// of the store is in place, then main() sets up the game; from then on the page calls the
// exported functions below, all on its one thread.
#include <emscripten.h>

#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/SceneSearch.h"
#include "engine/input.h"
#include "engine/puppet.h"
#include "engine/settings.h"
#include "engine/stage.h"
#include "page_imports.h"
#include "page_scenario.h"
#include "web_page.h"

namespace {

std::unique_ptr<lumo::web::WebPage> page;
std::unique_ptr<lumo::web::PageScenario> scenario;
std::string answer;  // the last string handed to the page; valid until the next call

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void lumo_touch(int phase, int id, float x, float y) {
    if (page && phase >= 0 && phase <= 3) page->touch(static_cast<engine::TouchPhase>(phase), id, x, y);
}

EMSCRIPTEN_KEEPALIVE void lumo_key(int code) {
    if (page) page->keyReleased(code);
}

/// Whether the page's keyboard play took `key` (0..7: the pieces 1-3, left, right, up, down, drop).
EMSCRIPTEN_KEEPALIVE int lumo_play_key(int key) {
    if (!page || key < 0 || key > static_cast<int>(lumo::host::PlayKey::Drop)) return 0;
    page->playKey(static_cast<lumo::host::PlayKey>(key));
    return 1;
}

/// One animation frame at `now` milliseconds; answers when the next is due (see WebPage).
EMSCRIPTEN_KEEPALIVE double lumo_frame(double now) {
    return page ? page->animationFrame(now / 1000.0) : lumo::web::WebPage::kSleep;
}

EMSCRIPTEN_KEEPALIVE void lumo_resize(int width, int height) {
    if (page) page->resize(width, height);
}

EMSCRIPTEN_KEEPALIVE void lumo_hidden(int hidden) {
    if (page) page->setHidden(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void lumo_images_arrived() {
    if (page) page->imagesArrived();
}

EMSCRIPTEN_KEEPALIVE void lumo_store_persisted(int ok) {
    if (page) page->storePersisted(ok != 0);
}

EMSCRIPTEN_KEEPALIVE int lumo_store_persisting() {
    return page && page->store().persisting() ? 1 : 0;
}

/// The page is idle after its first frame: what the menu does not show is loaded now rather
/// than at its first use.
EMSCRIPTEN_KEEPALIVE void lumo_idle() {
    engine::PuppetLibrary::shared().loadPending();
}

EMSCRIPTEN_KEEPALIVE long lumo_drawn_frames() {
    return page ? page->renderer().drawnFrames() : 0;
}

/// Test mode only: where a point in design units is on the canvas, in device pixels.
EMSCRIPTEN_KEEPALIVE const float* lumo_test_design_to_canvas(float x, float y) {
    static float point[2] = {0, 0};
    if (!scenario || !engine::Stage::shared().hasView()) return point;
    const engine::Vec2 frame = engine::Stage::shared().view().designToFrame({x, y});
    const lumo::host::FrameFit& fit = page->renderer().fit();
    point[0] = fit.offsetX + frame.x * fit.zoom;
    point[1] = fit.offsetY + frame.y * fit.zoom;
    return point;
}

/// Test mode only: the centre of the topmost shown widget `name` in design units; NaN
/// when there is none. Lets a test tap a button with a real touch.
EMSCRIPTEN_KEEPALIVE const float* lumo_test_widget_centre(const char* name) {
    static float point[2] = {0, 0};
    point[0] = point[1] = std::numeric_limits<float>::quiet_NaN();
    const engine::Scene* running = engine::Stage::shared().runningScene();
    if (!scenario || running == nullptr) return point;
    if (const engine::ui::Widget* widget = SceneSearch::topmostShownWidget(*running, name)) {
        const engine::Vec2 centre = SceneSearch::worldCentre(*widget);
        point[0] = centre.x;
        point[1] = centre.y;
    }
    return point;
}

/// Test mode only: runs a scenario; answers {"ok", "printed", "error"} as JSON.
EMSCRIPTEN_KEEPALIVE const char* lumo_test_run(const char* text) {
    if (!scenario) return "";
    const lumo::web::ScenarioResult r = scenario->run(text);
    answer = nlohmann::json{{"ok", r.ok}, {"printed", r.printed}, {"error", r.error}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    return answer.c_str();
}

/// Test mode only: the current dump, or "" before a scenario launched the game.
EMSCRIPTEN_KEEPALIVE const char* lumo_test_dump() {
    answer = scenario ? scenario->dump() : std::string();
    return answer.c_str();
}

/// The journal of the best finished game of a mode (bomb: 1), for the online leaderboards;
/// "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* lumo_best_journal(int bomb) {
    static std::string journal;
    const std::vector<unsigned char> bytes =
        engine::SettingsStore::shared().getBytes(bomb != 0 ? "bestjournal.bomb" : "bestjournal.classic");
    journal.assign(bytes.begin(), bytes.end());
    return journal.c_str();
}

}  // extern "C"

/// The game's launch, a task of its own after the page's set-up: neither keeps the page's
/// thread long on its own.
void launchGame(void*) {
    page->launch();
    // The page drives the frames from here on (lumoPage.wake): none while nothing is due.
    pageReady(page->launched() ? 1 : 0);
}

int main() {
    page = std::make_unique<lumo::web::WebPage>(pageWidth(), pageHeight());
    // Under test the page waits for a scenario to launch the game.
    if (pageInTestMode()) {
        scenario = std::make_unique<lumo::web::PageScenario>(*page);
        pageReady(0);
    } else {
        emscripten_async_call(launchGame, nullptr, 0);
    }
    return 0;
}
