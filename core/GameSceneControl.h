#pragma once
// A game scene as the layers beside and below the scenes see it: what the game manager and
// the dialogs ask of the game in progress. Both game scenes implement it.
namespace engine {
class Node;
}

class GameSceneControl {
public:
    /// Starts a new game on this scene.
    virtual void restart() = 0;
    /// The end-of-game sequence.
    virtual void showGameOver() = 0;
    /// The rewarded video was watched: the reward clearing follows.
    virtual void onVideoReward() = 0;

    /// The game scene that `node` is, or null when it is none (a dialog's parent, say).
    static GameSceneControl* of(engine::Node* node);

protected:
    ~GameSceneControl() = default;
};
