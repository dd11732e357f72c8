#pragma once
// The Bomb game: the Classic game's board, tray and rules (LumoBoardScene), plus bombs.
// Every fifth move that clears no line turns a random filled cell into a bomb showing 9;
// each such move counts every bomb down, and a bomb that reaches 0 shakes the scene and
// ends the game (with the one continue offer of the game). The game has its own saved
// record, best score and continue-offer setting.
#include <vector>

#include "engine/object.h"
#include "scenes/common/LumoBoardScene.h"

class LumoBombSence : public LumoBoardScene {
public:
    static LumoBombSence* create() { return engine::create<LumoBombSence>(); }
    /// Registers itself as the Bomb scene that exists now.
    LumoBombSence() noexcept;
    ~LumoBombSence() override;

    /// The touch dragging a piece in a Bomb scene, -1 when none; separate from the Classic
    /// scene's. Outlives the scenes.
    static int& activeTouchId();
    /// Tag of the explosion's shake, so a restart can stop it.
    static constexpr int kShakeActionTag = 7303;
    /// A bomb is drawn on every this many moves without a line.
    static constexpr int kMovesPerBomb = 5;

    /// Moves without a line since the last bomb draw; saved with the game.
    int movesSinceBomb = 0;

    bool bombMatchTileByRowAndCol(LumoPendingPoint* piece, int row, int col) {
        return fitPieceAt(piece, row, col);
    }
    bool bombMatchTiles() { return previewDraggedPiece(); }
    bool bombCanPlace() { return fitDraggedPieceOnDrop(); }
    bool bombNoMatchTiles(LumoPendingPoint* piece) { return fitsNowhere(piece); }
    void bombMoveToMatch(LumoPendingPoint* piece) { snapPieceOntoBoard(piece); }
    [[nodiscard]] engine::Vec2 bombGetMatchPos() const { return scoreLabelPoint(); }

    /// Counts every bomb down by one; a bomb that reaches 0 or less explodes (`shakeScreen`).
    void notifyBomb();
    /// Turns one random occupied tile into a bomb (one `GameRandom` draw) and starts the count of
    /// moves over; with no occupied tile, draws again at the next move without a line.
    void randBomb();
    /// The explosion: locks input, shakes the scene for 0.4 s, then the offer or the end.
    void shakeScreen();
    [[nodiscard]] bool isShaking() const { return shaking_; }

    void restart() override;
    /// Does nothing while input is locked: an explosion or a test already decides the end.
    void checkGameOver() override;
    void saveMatrixData() override;
    void loadFromArchieve() override;

protected:
    const LumoPendingHead* drawShape() override;
    [[nodiscard]] bool hasSavedGame() const override;
    void discardSavedGame() override;
    void requestAds() override;
    /// The cross, and every bomb wherever it stands.
    [[nodiscard]] bool collectsOnReward(int row, int col, const BoardCell& cell) const override;
    void onNewGame() override { movesSinceBomb = 0; }
    void afterMoveWithoutLine() override;

private:
    void stopShake();

    bool shaking_ = false;
    engine::Vec2 shakeHome_;                        ///< where the scene rests while it shakes
    std::vector<int> bombCandidates_;               ///< scratch of `randBomb`, reused
};
