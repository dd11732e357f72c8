/*
 * Owns the engine's services and makes the newest context the one that the shared() short forms
 * reach. A context remembers the one before it, so contexts nest like a stack and have to end in
 * reverse order. Its destructor empties the stage and the release pool, reports nodes that are
 * still alive, and only then frees the services one by one.
 */
#include "engine/context.h"

#include <cassert>
#include <cstdlib>
#include <string>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/frame_atlas.h"
#include "engine/java.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/puppet.h"
#include "engine/settings.h"
#include "engine/stage.h"

namespace engine {

namespace {
EngineContext* gCurrent = nullptr;
}  // namespace

EngineContext::EngineContext()
    : platform_(std::make_unique<Platform>()),
      assets_(std::make_unique<Assets>()),
      settings_(std::make_unique<SettingsStore>()),
      java_(std::make_unique<Java>()),
      audio_(std::make_unique<Audio>()),
      atlas_(std::make_unique<FrameAtlas>()),
      puppets_(std::make_unique<PuppetLibrary>()),
      pool_(std::make_unique<ReleasePool>()),
      stage_(std::make_unique<Stage>(*pool_)),
      previous_(gCurrent) {
    // Set only after the services exist; while they are being constructed, current() still means
    // the previous context, if there is one.
    gCurrent = this;
}

EngineContext::~EngineContext() {
    assert(gCurrent == this && "engine contexts end in the reverse order of their making");
    const std::size_t nodesBefore = stage_->liveNodes();
    stage_->tearDown();
    // Drained before the count below, so that nodes held only by the pool are not reported as left
    // over.
    pool_->drainAll();
    if (const std::size_t left = stage_->liveNodes(); left > 0) {
        // They would reach a dead stage when they go.
        logError("engine context destroyed with " + std::to_string(left) + " of " +
                 std::to_string(nodesBefore) + " nodes still held outside the tree");
        assert(left == 0 &&
               "nodes outlived their engine context: something outside the tree still retains them");
    }
    // The explicit order matters: the stage was given a reference to the pool, so it goes first.
    // gCurrent still points here meanwhile, so destructors can reach the services not yet reset.
    stage_.reset();
    pool_.reset();
    puppets_.reset();
    atlas_.reset();
    audio_.reset();
    java_.reset();
    settings_.reset();
    assets_.reset();
    gCurrent = previous_;  // the platform's own last words go to the one before, or stderr
    platform_.reset();
}

EngineContext& EngineContext::current() {
    if (gCurrent == nullptr) {
        // Going on would reach through a null pointer; say what is missing instead.
        writeToStderr(LogLevel::Error,
                      "no engine context: the host makes one (engine/context.h) before using the engine");
        // Unlike an assert, this also stops builds with NDEBUG.
        std::abort();
    }
    return *gCurrent;
}

bool EngineContext::exists() {
    return gCurrent != nullptr;
}

// The services' short forms, all in one place.
Stage& Stage::shared() {
    // Like the short forms below, this looks up the current context on every call, so the result
    // changes when contexts nest and must not be kept beyond its context.
    return EngineContext::current().stage();
}
ReleasePool& ReleasePool::shared() {
    return EngineContext::current().releasePool();
}
Assets& Assets::shared() {
    return EngineContext::current().assets();
}
Audio& Audio::shared() {
    return EngineContext::current().audio();
}
Platform& Platform::shared() {
    return EngineContext::current().platform();
}
Java& Java::shared() {
    return EngineContext::current().java();
}
FrameAtlas& FrameAtlas::shared() {
    return EngineContext::current().frameAtlas();
}
PuppetLibrary& PuppetLibrary::shared() {
    return EngineContext::current().puppets();
}
SettingsStore& SettingsStore::shared() {
    return EngineContext::current().settings();
}

}  // namespace engine
