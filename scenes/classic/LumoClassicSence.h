#pragma once
// The Classic game: the board, the tray of three pieces, the score bar. Every rule of play
// is shared with the Bomb game (LumoBoardScene); this class names the Classic operations
// and supplies what is Classic about them: its record, best score, pieces and reward.
#include "engine/object.h"
#include "scenes/common/LumoBoardScene.h"

class LumoClassicSence : public LumoBoardScene {
public:
    static LumoClassicSence* create() { return engine::create<LumoClassicSence>(); }
    /// Registers itself as the Classic scene that exists now.
    LumoClassicSence() noexcept;
    ~LumoClassicSence() override;

    /// The touch dragging a piece in a Classic scene, -1 when none. Outlives the scenes.
    static int& activeTouchId();

    bool matchTileByRowAndCol(LumoPendingPoint* piece, int row, int col) {
        return fitPieceAt(piece, row, col);
    }
    bool matchTiles() { return previewDraggedPiece(); }
    bool canPlace() { return fitDraggedPieceOnDrop(); }
    bool noMatchTiles(LumoPendingPoint* piece) { return fitsNowhere(piece); }
    void moveToMatch(LumoPendingPoint* piece) { snapPieceOntoBoard(piece); }
    [[nodiscard]] engine::Vec2 getMatchPos() const { return scoreLabelPoint(); }

    void saveMatrixData() override;
    void loadFromArchieve() override;

protected:
    const LumoPendingHead* drawShape() override;
    [[nodiscard]] bool hasSavedGame() const override;
    void discardSavedGame() override;
    void requestAds() override;
    [[nodiscard]] bool collectsOnReward(int row, int col, const BoardCell& cell) const override;
};
