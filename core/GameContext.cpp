/*
 * Keeps the chain of game contexts and leads the global accessors to the newest one. The
 * constructor puts a context in front of the one before it and the destructor takes it off again;
 * the accessors below all go through current(), which aborts when there is none.
 */
#include "core/GameContext.h"

#include <cstdio>
#include <cstdlib>

#include "engine/app.h"
#include "model/PendingTileManager.h"

namespace {
GameContext* gCurrent = nullptr;
}  // namespace

GameContext::GameContext() : previous_(gCurrent) {
    gCurrent = this;
}

GameContext::~GameContext() {
    // Goes first, while this context is still current and its catalogue still exists.
    application_.reset();
    delete env_.tileManager;  // pieces point into it: the engine that held them is gone
    env_.tileManager = nullptr;
    if (gCurrent == this) gCurrent = previous_;
}

GameContext& GameContext::current() {
    if (gCurrent == nullptr) {
        std::fputs("lumo: no game context: the host makes one before it starts the game\n", stderr);
        std::abort();
    }
    return *gCurrent;
}

bool GameContext::exists() {
    return gCurrent != nullptr;
}

void GameContext::replaceApplication(std::unique_ptr<engine::AppShell> application) {
    // Emptied first, so that application() gives null, not the new application, while the old one
    // is destroyed.
    application_.reset();
    application_ = std::move(application);
}

GameManage& GameManage::shared() {
    return GameContext::current().manage();
}

GameEnv& gEnvObj() {
    return GameContext::current().env();
}

namespace GameRandom {

Generator& shared() {
    return GameContext::current().random();
}

void seed(unsigned seed) {
    shared() = Generator(seed);
}

int next() {
    return shared().next();
}

}  // namespace GameRandom

namespace GameScreens {

Makers& makers() {
    return GameContext::current().screenMakers();
}

}  // namespace GameScreens
