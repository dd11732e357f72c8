#pragma once
// The engine context: the one object that owns every engine service.
//
// A host (the desktop, the runner, a test, a bench) makes one `EngineContext` before it
// touches the engine and destroys it when it is done. The newest context is the current
// one; destroying it tears everything down in one fixed order and makes the one before it
// (if any) current again:
//   1. the stage: the running scene and any fade are exited, and every action, per-frame
//      step, touch listener and key handler is dropped;
//   2. the release pool, drained until it is empty;
//   3. the puppet library, the frame atlas, audio, the Java side, the settings store and
//      the assets;
//   4. the platform last, so every step above may still log.
// The settings store is not flushed on the way out: when to save is the game's choice.
//
// The contract:
// - Contexts share nothing, so each test runs in a fresh one. They end in the reverse order
//   of their making (a test may make its own inside the one its binary gives it).
// - Every engine object (node, action, listener) belongs to the context that was current
//   when it was made and must be gone when that context is destroyed. Whatever still holds
//   a node after the stage's teardown is a fault, reported when the context goes.
// - A node reaches its timeline and input through the stage it was made on (`Node::stage`).
// - `X::shared()` of each service is the current context's X, a short form for game code.
//   Asking for it with no current context stops the process with a message. Logging works
//   without one (to stderr).
#include <memory>

namespace engine {

class Stage;
class ReleasePool;
class Assets;
class Audio;
class Platform;
class Java;
class FrameAtlas;
class PuppetLibrary;
class SettingsStore;

class EngineContext {
public:
    /// Builds every service in its start state and becomes the current context.
    EngineContext();
    /// Tears down in the order above; the context made before this one is current again.
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    /// The current context; without one the process stops with a message saying so.
    static EngineContext& current();
    [[nodiscard]] static bool exists();

    [[nodiscard]] Stage& stage() { return *stage_; }
    [[nodiscard]] ReleasePool& releasePool() { return *pool_; }
    [[nodiscard]] Assets& assets() { return *assets_; }
    [[nodiscard]] Audio& audio() { return *audio_; }
    [[nodiscard]] Platform& platform() { return *platform_; }
    [[nodiscard]] Java& java() { return *java_; }
    [[nodiscard]] FrameAtlas& frameAtlas() { return *atlas_; }
    [[nodiscard]] PuppetLibrary& puppets() { return *puppets_; }
    [[nodiscard]] SettingsStore& settings() { return *settings_; }

private:
    // Built in this order and torn down in the reverse one (see the top of this file).
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<Java> java_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<FrameAtlas> atlas_;
    std::unique_ptr<PuppetLibrary> puppets_;
    std::unique_ptr<ReleasePool> pool_;
    std::unique_ptr<Stage> stage_;
    EngineContext* previous_;
};

}  // namespace engine
