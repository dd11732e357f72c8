#include "window_mode.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "changed_frames.h"
#include "core/GameConfig.h"
#include "core/GameContext.h"
#include "desktop_keys.h"
#include "engine/app.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/stage.h"
#include "event_translator.h"
#include "frame_fit.h"
#include "frame_pacing.h"
#include "host_setup.h"
#include "java_frame_pump.h"
#include "launch_screen.h"
#include "memory_policy.h"
#include "mixer_audio.h"
#include "notice_overlay.h"
#include "save_notice.h"
#include "sdl_frame_renderer.h"
#include "sdl_libraries.h"
#include "start_bench.h"

namespace lumo::desktop {
namespace {

// Room left around the window for the desktop's panels and the title bar.
constexpr int screenMargin = 48;
// A stall (a debugger, a slow disk) is not replayed as one giant step.
constexpr double longestStep = 0.25;

void requestSurface(const engine::SurfaceAttributes& s) {
    // Only an OpenGL-based SDL renderer reads these; the others ignore them.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, s.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, s.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, s.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, s.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, s.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, s.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, s.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, s.samples);
}

float chooseZoom(const HostOptions& options) {
    if (options.zoom) return *options.zoom;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1.0f;
    return host::zoomToFitScreen(options.frame, usable.w, usable.h, screenMargin);
}

/// SDL's own software renderer unless SDL_RENDER_DRIVER asks for another. The frames are
/// 2D, drawn from cached pictures and only when they change, so it keeps up easily; and
/// OpenGL on a machine without a GPU loads a software rasteriser of some 60 MB.
void preferSoftwareRendering() {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) return;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Else SDL opens OpenGL to judge whether to copy the window's pixels through a texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

SDL_Renderer* makeRenderer(SDL_Window* window) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0);
    if (r == nullptr) {
        engine::logDebug(std::string("no renderer as asked (") + SDL_GetError() + "), using software");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    SDL_RendererInfo info{};
    if (r != nullptr && SDL_GetRendererInfo(r, &info) == 0) {
        engine::logDebug(std::string("renderer: ") + info.name);
    }
    return r;
}

// What the window showed may be gone or stretched: the next frame is drawn even if unchanged.
bool windowLostPixels(const SDL_Event& e) {
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) return true;
    if (e.type != SDL_WINDOWEVENT) return false;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return true;
        default:
            return false;
    }
}

double seconds(Uint64 ticks) {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

Uint32 wholeMilliseconds(double s) {
    return static_cast<Uint32>(std::min(std::ceil(s * 1000.0), 3'600'000.0));
}

/// Waits for the next frame as `next` says. Returns when the game's clock stands after it
/// (the counter value of its last frame's start, moved on by any catch-up step).
Uint64 waitForNextFrame(const NextFrame& next, const FramePacing& pacing, Uint64 frameStart) {
    engine::Stage& stage = engine::Stage::shared();
    if (!next.sleeping) {
        if (next.wait && *next.wait > 0.001) SDL_Delay(static_cast<Uint32>(*next.wait * 1000.0));
        return frameStart;
    }
    // The event stays queued for the loop's poll.
    if (next.wait) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(wholeMilliseconds(*next.wait)));
    } else {
        SDL_WaitEvent(nullptr);
    }
    const Uint64 woke = SDL_GetPerformanceCounter();
    const double caughtUp = pacing.catchUp(seconds(woke - frameStart));
    if (caughtUp <= 0.0) return woke;  // nothing was scheduled: no time to make up
    // Before any input starts something new, so that it starts from a short step.
    stage.frame(static_cast<float>(caughtUp));
    return frameStart + static_cast<Uint64>(caughtUp * static_cast<double>(SDL_GetPerformanceFrequency()));
}

/// Shows the launch screen at once, before the game starts. False when there is none.
bool showLaunchScreen(SdlFrameRenderer& renderer, engine::Size2 frame) {
    const engine::DrawList screen = gameLaunchScreen(frame);
    if (screen.commands.empty()) return false;
    renderer.present(screen, frame, {0, 0});
    return true;
}

/// `bench`: the --bench-start run, else null.
void runLoop(SDL_Window* window, SdlFrameRenderer& renderer, StartBenchRun* bench) {
    engine::Stage& stage = engine::Stage::shared();
    EventTranslator events;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    events.setWindowSize(width, height);

    ChangedFrames frames(
        [&renderer, &frames](const engine::DrawList& list, engine::Size2 size, engine::Vec2 origin) {
            renderer.presentChanges(list, frames.changes(), size, origin);
        });
    SaveFailureNotice saveFailures;
    lumo::jni::JavaFramePump java;
    KeyboardPlay keyboard;
    HowToPlay help;
    attachKeyboardPlay(events, keyboard, &java, &help);
    FramePacing pacing;
    // A window that has drawn nothing for a second gives back what only speeds up drawing
    // (not sooner: a drag or a tap pauses between its events too).
    const Uint64 settleTicks = SDL_GetPerformanceFrequency();
    Uint64 lastDrawnAt = SDL_GetPerformanceCounter();
    bool settled = false;
    Uint64 previous = SDL_GetPerformanceCounter();
    bool open = true;
    while (open && !stage.mainLoopEnded()) {
        SDL_Event e;
        while (open && SDL_PollEvent(&e)) {
            open = events.handle(e);
            if (windowLostPixels(e)) frames.redrawNext();
            pacing.inputArrived();
        }
        if (!open || stage.mainLoopEnded()) break;

        const Uint64 start = SDL_GetPerformanceCounter();
        if (events.inBackground()) {
            // Nothing to show: wait for the window to come back without spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            previous = SDL_GetPerformanceCounter();
            continue;
        }
        const double dt = std::min(seconds(start - previous), longestStep);
        java.frame();  // what the Java side posted reaches the game on this thread
        stage.frame(static_cast<float>(dt));
        keyboard.frame();
        help.frame();

        saveFailures.update(engine::SettingsStore::shared());
        const bool drawn = frames.show();
        if (bench != nullptr && bench->afterFrame(monotonicSeconds(), drawn)) break;

        NextFrame next =
            pacing.afterFrame(stage.secondsUntilDue(), java.animating() || notice::counting(),
                              stage.frameInterval(), seconds(SDL_GetPerformanceCounter() - start));
        if (bench != nullptr) {
            // The bench's own steps are due too.
            const double left = bench->untilNext(monotonicSeconds());
            next.wait = std::min(next.wait.value_or(left), left);
        }
        // Only a drawn frame fills the caches again.
        if (drawn) {
            lastDrawnAt = start;
            settled = false;
        } else if (!settled) {
            const Uint64 stillFor = start - lastDrawnAt;
            if (stillFor >= settleTicks) {
                renderer.dropSpeedCaches(frames.lastDrawn());
                returnFreePages();
                settled = true;
            } else if (next.sleeping) {
                const double left = seconds(settleTicks - stillFor);
                next.wait = std::min(next.wait.value_or(left), left);
            }
        }
        previous = waitForNextFrame(next, pacing, start);
    }
}

/// From the launch screen to the window's close: the exit status.
int runGame(const HostOptions& options, float zoom, SDL_Window* window, SDL_Renderer* sdlRenderer) {
    SdlFrameRenderer renderer(sdlRenderer);
    createGameView(options.frame, zoom);
    StartBenchRun bench;
    if (showLaunchScreen(renderer, options.frame)) bench.firstFrame(monotonicSeconds());
    // Its VM starts beside the game's loading, which waits for it at its first call into Java;
    // started earlier, it would hold the loader's lock while the window opens.
    installJavaSide(options);
    engine::Audio::shared().setBackend(openAudioBackend());
    if (!launchGame(options.frame, zoom)) return 1;
    runLoop(window, renderer, options.mode == HostMode::StartBench ? &bench : nullptr);
    // Closing the window ends the game the way a phone ends a background app, so it
    // goes to the background first: what is set only in memory gets saved.
    if (engine::AppShell* app = engine::AppShell::current()) app->enteredBackground();
    return 0;
}

}  // namespace

int runWindow(const HostOptions& options) {
    giveLargeBlocksBack();
    SdlLibraries libraries(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!libraries.ok()) {
        engine::logError("cannot start: " + libraries.error());
        return 1;
    }
    // The game's context goes after the engine's, whose nodes point into it.
    const GameContext game;
    std::unique_ptr<engine::EngineContext> engine = startEngine(options);
    requestSurface(startGameLibrary());

    preferSoftwareRendering();
    const float zoom = chooseZoom(options);
    const int width = std::max(1, static_cast<int>(std::lround(options.frame.width * zoom)));
    const int height = std::max(1, static_cast<int>(std::lround(options.frame.height * zoom)));
    SDL_Window* window =
        SDL_CreateWindow(GameConfig::viewName, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* sdlRenderer = window != nullptr ? makeRenderer(window) : nullptr;
    int status = 1;
    if (sdlRenderer == nullptr) {
        engine::logError(std::string("cannot open a window: ") + SDL_GetError());
    } else {
        status = runGame(options, zoom, window, sdlRenderer);
    }

    engine.reset();
    closeAudio();
    if (sdlRenderer != nullptr) SDL_DestroyRenderer(sdlRenderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    return status;
}

}  // namespace lumo::desktop
