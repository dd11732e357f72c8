#pragma once
// What both game scenes share: the board and its geometry, the tray, dragging and dropping
// a piece, the line test and the score, the end-of-game test and the continue reward.
// Each mode derives from this class with a table of the values it differs in
// (GameModeValues) and fills in the few hooks where it behaves differently. The game is
// plain data, the scene's own BoardState (model/BoardState.h); the board's rules are plain
// functions over it (model/BoardRules.h), and the tiles only show it. Its members are split
// by job over the files named LumoBoardScene*.cpp; what needs none of its state has a unit
// of its own beside them.
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/GameSceneControl.h"
#include "core/JournalRecorder.h"
#include "engine/geometry.h"
#include "engine/input.h"
#include "engine/puppet.h"
#include "engine/sprite.h"
#include "engine/ui/widget.h"
#include "model/BoardRules.h"
#include "model/BoardState.h"
#include "model/GameRecords.h"
#include "scenes/common/BoardGeometry.h"
#include "scenes/common/ClearingExplosions.h"
#include "scenes/common/GameModeValues.h"

class LumoGameElement;
class LumoPendingPoint;
struct LumoPendingHead;

class LumoBoardScene : public engine::FillLayer, public GameSceneControl {
public:
    /// Left, middle and right tray slot, in cell widths from the tray centre.
    static constexpr const auto& slotOffsets = BoardGeometry::slotOffsets;
    /// Tag of the scene's delayed game-flow call-backs (the end-of-game test, the continue
    /// decision, the reward clearing); `restart` stops them so none reaches the new game.
    static constexpr int kGameFlowActionTag = 7301;
    /// Tag of the end-of-game banner; `restart` removes it with the dialog it would bring.
    static constexpr int kEndBannerTag = 7302;
    /// Tag of the continue offer while it is open.
    static constexpr int kOfferTag = 7304;

    // --- state ---------------------------------------------------------------------
    engine::Vec2 boardOrigin;  ///< centre of cell (0, 0)
    engine::Vec2 trayCentre;   ///< centre of the middle tray slot
    engine::Rect centreSlot;
    engine::Rect leftSlot;
    engine::Rect rightSlot;
    LumoPendingPoint* selectedPiece = nullptr;  ///< the piece being dragged; not owned
    std::vector<LumoPendingPoint*> tray;        ///< left to right, showing the state's tray; not owned
    int lastMatchRow = -1;                      ///< cell of the last drag preview; kept between drags
    int lastMatchCol = -1;
    bool isBusy = false;         ///< input locked: the end-of-game test is deciding, or the game is over
    bool hasShownVideo = false;  ///< the continue offer has been made in this game
    /// The end-of-game sequence of this game has begun; only `restart` clears it.
    bool hasEnded = false;
    /// The continue reward of this game has been given: one video, one reward.
    bool hasTakenReward = false;
    std::vector<int> crushList;  ///< cells waiting to be cleared, no duplicates
    int shownScore = 0;          ///< what the score label shows; counts up to the score
    int lineCount = 0;           ///< full rows plus columns found by the last line test
    engine::ui::DigitLabel* curScoreLabel = nullptr;
    engine::ui::DigitLabel* bestScoreLabel = nullptr;

    /// The game on the board: cells, tray and score.
    [[nodiscard]] const BoardState& boardState() const { return state_; }
    [[nodiscard]] const BoardCells& boardCells() const { return state_.cells; }
    [[nodiscard]] int score() const { return state_.score; }
    /// The score the next move adds to; the score label counts up to it (tests, the start bench).
    void setScore(int points) { state_.score = points; }
    /// Writes a whole cell and paints its tile afresh: how a resumed record, a test or a
    /// benchmark lays a board.
    void layCell(int row, int col, const BoardCell& cell);

    // --- creation ------------------------------------------------------------------
    using engine::FillLayer::init;
    /// Lays the scene out, then resumes the saved game or starts a new one.
    bool init() override;
    /// Counts the score label up by 3 per frame.
    void step(float dt) override;
    [[nodiscard]] bool stepIsIdle() const override { return shownScore >= state_.score; }

    // --- geometry ------------------------------------------------------------------
    /// The board's and the tray's geometry as it stands: over `boardOrigin` and `trayCentre`.
    [[nodiscard]] BoardGeometry geometry() const { return {boardOrigin, trayCentre}; }
    [[nodiscard]] engine::Vec2 getPointByRowCol(int row, int col) const;
    void getRowAndColByPoint(engine::Vec2 point, int& row, int& col) const;
    /// The picture of (row, col), or null off the board.
    [[nodiscard]] LumoGameElement* tileAt(int row, int col) const;
    /// Where the piece's anchor tile lies, in scene coordinates.
    [[nodiscard]] engine::Vec2 anchorPoint(const LumoPendingPoint* piece) const;
    [[nodiscard]] static BoardRules::Footprint footprintOf(const LumoPendingPoint& piece);

    // --- a game --------------------------------------------------------------------
    void restart() override;
    /// Replaces the tray with pieces of these shapes (left, middle, right) sliding in.
    void dealTray(const std::array<const LumoPendingHead*, kTraySize>& shapes);
    /// Writes the game in progress into the mode's saved record and persists it.
    virtual void saveMatrixData() = 0;
    /// Rebuilds board, tray and score from the mode's saved record on a fresh scene.
    virtual void loadFromArchieve() = 0;

    // --- input ---------------------------------------------------------------------
    /// The touch listener's call-backs. Began always claims the touch; a cancelled touch
    /// ends a drag without placing the piece.
    bool onTouchBegan(const engine::Touch& touch);
    void onTouchMoved(const engine::Touch& touch);
    void onTouchEnded(const engine::Touch& touch);
    void onTouchCancelled(const engine::Touch& touch);
    void fadeIn(LumoPendingPoint* piece, engine::Vec2 point);
    void fadeOut(LumoPendingPoint* piece);
    void enterBtnPrev(engine::Object* sender, engine::ui::TouchEvent event);
    void enterBtnRefresh(engine::Object* sender, engine::ui::TouchEvent event);

    // --- placing -------------------------------------------------------------------
    void showTipsTiles();
    void resetTipsTiles();
    void removePendingNode(LumoPendingPoint* piece);
    void bornPendingNode();
    void resetAllPendingNode();

    // --- lines and score -----------------------------------------------------------
    void checkToCrush();
    void pushToCrushList(const std::vector<int>& cells);
    void crushPendingTiles();
    void animScore(engine::Vec2 point, int value);

    // --- end of a game -------------------------------------------------------------
    virtual void checkGameOver();
    virtual void checkVideoOrOver();
    void showGameOver() override;
    void onVideoReward() override;
    void crushRewardTiles();
    /// Rows 3 and 4 and columns 3 to 5: the cells the continue reward clears.
    [[nodiscard]] static bool inRewardCross(int row, int col);
    /// The end of this game is decided: the continue offer is open, or the game has ended.
    /// End-of-game tests, decisions and video outcomes that come later do nothing.
    [[nodiscard]] bool isEndDecided() const;
    /// What a replay of the game in progress needs.
    [[nodiscard]] const JournalRecorder& journal() const { return journal_; }

protected:
    explicit LumoBoardScene(const GameModeValues& mode) noexcept
        : mode_(mode), journal_(mode.journalMode, mode.journalKey, mode.bestJournalKey) {}
    ~LumoBoardScene() override;

    // The shared rules behind the operations each scene names after its mode.
    /// The fit test with the anchor tile on (row, col); marks the cells it would fill.
    bool fitPieceAt(LumoPendingPoint* piece, int row, int col);
    /// The preview while dragging; true when this call found a new fit and shows it.
    bool previewDraggedPiece();
    /// The fit test and preview at drop time.
    bool fitDraggedPieceOnDrop();
    /// Clears the preview, then tests the dragged piece on (row, col) and shows its fit.
    bool showDraggedPieceAt(int row, int col);
    [[nodiscard]] std::pair<int, int> cellUnderDraggedPiece() const;
    void markPreviewed(const BoardRules::Marks& marks);
    /// True when the piece fits nowhere; leaves the marks of the last cell it tried (its fit).
    bool fitsNowhere(LumoPendingPoint* piece);
    void snapPieceOntoBoard(LumoPendingPoint* piece);
    [[nodiscard]] engine::Vec2 scoreLabelPoint() const;

    // What differs between the modes.
    /// The next random shape for this mode at the current score.
    virtual const LumoPendingHead* drawShape() = 0;
    [[nodiscard]] virtual bool hasSavedGame() const = 0;
    /// Resets the mode's saved record and persists it.
    virtual void discardSavedGame() = 0;
    /// Advertising asked for whenever a game is started or resumed.
    virtual void requestAds() = 0;
    /// Whether the continue reward collects this occupied cell.
    [[nodiscard]] virtual bool collectsOnReward(int row, int col, const BoardCell& cell) const = 0;
    /// A new game begins (creation and restart); for the mode's own counters.
    virtual void onNewGame() {}
    /// The end of a move that completed no line, after its points and the scheduled test.
    virtual void afterMoveWithoutLine() {}

    // Changes to a cell, each shown on its tile at once.
    [[nodiscard]] BoardCell& cellAt(int cell) { return state_.cells[static_cast<std::size_t>(cell)]; }
    /// BoardCell::recolour; the tile lays the colour over what it shows, or empties for -1.
    void colourCell(int cell, eTileColorType colour);
    /// The cell becomes a bomb with 9 moves left.
    void bombCell(int cell);
    /// One move less on a bomb; at 0 or less it explodes on its tile.
    void countDownBomb(int cell);

    /// Resumes a saved game on a fresh scene: the mode's ads and continue-offer flag, the
    /// saved score shown at once, the cells (BoardRecords::cellsOf), and the shapes the
    /// slots name, where a slot that names no shape gets a random one. The game's journal
    /// then goes on from the stored one.
    void resumeGame(int savedScore, const BoardCells& cells, const TraySlot (&slots)[kTraySize]);
    /// Runs `callback` `seconds` from now as a game-flow action of the scene.
    void runDelayed(float seconds, std::function<void()> callback);

private:
    [[nodiscard]] int& activeTouch() const { return mode_.activeTouchId(); }
    [[nodiscard]] int bestScore() const;

    bool layOutScreen();
    void bindLayout();
    void setGeometry();
    void listenToTouches();
    void sendSelectedHome();
    /// Empties every cell and makes the board's tiles afresh, each at its place, order 1, empty.
    void createBoardTiles();
    void removeBoardTiles();
    /// Writes `shown` on the score label and the mode's best score beside it.
    void writeScoreLabels(int shown);
    void dealTrayFromRecord(const TraySlot (&slots)[kTraySize]);
    /// The end of set-up: the deal sound and input unlocked.
    void finishDeal();
    /// Adds the points of the move `selectedPiece` made, completing `lines` lines, and shows them.
    void scoreMove(int lines);
    void placePreviewedCells(bool place);
    /// Empties the tiles of `crushList` with their explosions and the sound, then clears it.
    void explodeCrushList();
    /// The lowest edge of the top bar's widgets, in scene coordinates.
    float topBarBottom_ = 0.0f;

    BoardState state_;
    /// The pictures of `state_.cells`, children of the scene.
    std::array<LumoGameElement*, kBoardCells> tiles_{};

    const GameModeValues& mode_;
    JournalRecorder journal_;
    ClearingExplosions explosions_;
};
