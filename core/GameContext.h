#pragma once
// The game context: the one object that owns the game's own state, as the engine context
// (engine/context.h) owns the engine's services. The game manager's switches, scores and
// saved games, the environment record (`gEnvObj()`), the random sequence, the screen
// makers, the game scenes' touch in progress and the application object all live here.
//
// The contract:
// - A host (the desktop, the page, the runner, a test, a bench) makes one before its
//   engine context and destroys it after that one, so that no node outlives what it
//   points into (the shape catalogue, the scenes' entries in `gEnvObj()`).
// - The newest context is the current one; destroying it makes the one before it current
//   again. Contexts share nothing: a test that makes one starts from a new process's state.
// - `GameManage::shared()`, `gEnvObj()`, `GameRandom::next`, `GameScreens::makers` reach
//   the current context's part. Asking for one with no context stops the process with a
//   message.
#include <memory>

#include "core/GameEnv.h"
#include "core/GameManage.h"
#include "core/GameScreens.h"
#include "model/GameRandom.h"

namespace engine {
class AppShell;
}

namespace GameRandom {
/// The current game context's sequence: the game's own.
Generator& shared();
/// Restarts it, as `srand(seed)`. Before any call it is that of seed 1.
void seed(unsigned seed);
/// Its next value.
int next();
}  // namespace GameRandom

class GameContext {
public:
    /// A new process's game state; becomes the current context.
    GameContext();
    /// Drops the application, then the catalogue; the context made before is current again.
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    /// The current context; without one the process stops with a message saying so.
    static GameContext& current();
    [[nodiscard]] static bool exists();

    [[nodiscard]] GameManage& manage() { return manage_; }
    [[nodiscard]] GameEnv& env() { return env_; }
    [[nodiscard]] GameRandom::Generator& random() { return random_; }
    [[nodiscard]] GameScreens::Makers& screenMakers() { return makers_; }
    /// The touch a Classic or a Bomb scene follows now (-1: none); it outlives the scene.
    [[nodiscard]] int& classicTouchId() { return classicTouchId_; }
    [[nodiscard]] int& bombTouchId() { return bombTouchId_; }

    /// The application lumoStartLibrary made (null before).
    [[nodiscard]] engine::AppShell* application() const { return application_.get(); }
    /// Deletes the application held so far, then holds `application`.
    void replaceApplication(std::unique_ptr<engine::AppShell> application);

private:
    GameManage manage_;
    GameEnv env_;
    GameRandom::Generator random_;
    GameScreens::Makers makers_;
    int classicTouchId_ = -1;
    int bombTouchId_ = -1;
    std::unique_ptr<engine::AppShell> application_;
    GameContext* previous_;
};
