// Creating a game scene, where its cells lie, the score display and starting a new game.
#include "scenes/common/LumoBoardScene.h"

#include <algorithm>
#include <tuple>

#include "board/LumoGameElement.h"
#include "core/GameManage.h"
#include "core/GameScreens.h"
#include "core/ScreenFit.h"
#include "engine/settings.h"
#include "engine/stage.h"
#include "engine/ui/layout.h"
#include "model/CheckedMath.h"
#include "model/StringConverter.h"
#include "pieces/LumoPendingPoint.h"

namespace {
constexpr engine::Colour kBackgroundColour{39, 39, 41, 255};
constexpr int kBoardTileOrder = 1;
constexpr int kLayoutOrder = 40;
constexpr int kScoreCountStep = 3;
}  // namespace

// Ends the step updates before the lists are emptied.
LumoBoardScene::~LumoBoardScene() {
    stopStep();
    crushList.clear();
    tray.clear();
}

// Builds the screen, then resumes the saved game or starts a new one. The order matters: both ways
// write the score labels that bindLayout looks up and place tiles by the points that setGeometry
// works out.
bool LumoBoardScene::init() {
    if (!layOutScreen()) return false;
    bindLayout();
    setGeometry();
    listenToTouches();

    state_.score = 0;
    shownScore = 0;
    // Resets the mode's own counters first; a saved game then overwrites them while it loads.
    onNewGame();
    startStep();

    if (hasSavedGame()) {
        loadFromArchieve();
        // The saved board may already have no room for the saved pieces. The test works only after
        // finishDeal has cleared isBusy, since the Bomb game skips it while input is locked.
        checkGameOver();
    } else {
        restart();
    }
    return true;
}

bool LumoBoardScene::layOutScreen() {
    ScreenFit::fitDesignResolution();
    if (!engine::FillLayer::init(kBackgroundColour)) return false;
    tiles_.fill(nullptr);
    if (!ScreenFit::addBackground(*this)) return false;
    // This picture is optional: without it the scene still comes up, while a missing background
    // makes init fail.
    if (engine::Sprite* gameLayer = engine::Sprite::fromFile("lumo_gamelayer.png")) {
        gameLayer->setPosition(ScreenFit::visibleCentre());
        addChild(gameLayer, 0);
    }
    return true;
}

// Hooks the buttons and score labels of the loaded layout to the scene and finds the lower edge of
// the top bar. Without a layout, topBarBottom_ stays at the screen's height and there are no
// buttons.
void LumoBoardScene::bindLayout() {
    topBarBottom_ = engine::Stage::shared().view().visibleSize().height;
    engine::ui::Widget* root = engine::ui::loadLayout("game.ExportJson");
    if (root == nullptr) return;
    addChild(root, kLayoutOrder);

    const float width = engine::Stage::shared().view().visibleSize().width;
    const float offsetY = GameManage::shared().offsetY;
    const std::pair<const char*, float> topContainers[] = {
        {"topleft", 0.0f}, {"topmiddle", width * 0.5f}, {"topright", width}};
    for (const auto& [name, x] : topContainers) {
        if (engine::ui::Widget* container = root->require(name)) {
            container->setX(x);
            container->setY(container->y() + offsetY);
        }
    }

    if (auto* back = root->requireAs<engine::ui::Button>("btnprev")) {
        back->setTouchHandler(
            [this](engine::Object* sender, engine::ui::TouchEvent event) { enterBtnPrev(sender, event); });
        back->setY(back->y() + mode_.backButtonLift);
    }
    if (auto* pause = root->requireAs<engine::ui::Button>("btnreplay")) {
        pause->setTouchHandler(
            [this](engine::Object* sender, engine::ui::TouchEvent event) { enterBtnRefresh(sender, event); });
        pause->setY(pause->y() + 10.0f);
    }
    // A second pass, because the containers and both buttons must be in their final places before
    // they are measured. The lowest bottom edge wins: edges at 1050 and 1032 give 1032.
    for (const auto& [name, x] : topContainers) {
        (void)x;
        engine::ui::Widget* container = root->find(name);
        if (container == nullptr) continue;
        for (const engine::Node* widget : container->children()) {
            const engine::Rect box = widget->boundsInParent();
            topBarBottom_ = std::min(topBarBottom_, toLocal(container->toWorld(box.origin)).y);
        }
    }
    curScoreLabel = root->requireAs<engine::ui::DigitLabel>("curScore");
    bestScoreLabel = root->requireAs<engine::ui::DigitLabel>("maxScore_dongri");
    writeScoreLabels(0);
}

// Has to run before any tile or piece is placed. On a screen 640 wide with offset 0, cell (0, 0)
// is centred at (24, 1015.8) and the tray at (320, 233.2); the left slot then starts at x = 320 -
// 237.6 - 82.5 = -0.1.
void LumoBoardScene::setGeometry() {
    const BoardGeometry laid = BoardGeometry::forScreen(engine::Stage::shared().view().visibleSize().width,
                                                        GameManage::shared().offsetY);
    boardOrigin = laid.boardOrigin;
    trayCentre = laid.trayCentre;
    leftSlot = laid.slotRect(0);
    centreSlot = laid.slotRect(1);
    rightSlot = laid.slotRect(2);
}

engine::Vec2 LumoBoardScene::getPointByRowCol(int row, int col) const {
    return geometry().cellCentre(row, col);
}

// May give a row or column off the board, so check it before using it as an index. With column 0
// centred at x = 24, a point at x = 57 is still in column 0 and one at x = 58 is in column 1.
void LumoBoardScene::getRowAndColByPoint(engine::Vec2 point, int& row, int& col) const {
    std::tie(row, col) = geometry().cellAt(point);
}

// Null off the board, and also for a cell on it that has no tile; callers must handle both.
LumoGameElement* LumoBoardScene::tileAt(int row, int col) const {
    if (!BoardRules::onBoard(row, col)) return nullptr;
    return tiles_[static_cast<std::size_t>(BoardRules::cellIndex(row, col))];
}

// The anchor tile's point in scene coordinates, taken through world coordinates because the tile
// belongs to the piece and not to the scene. A piece without tiles answers with its own position.
engine::Vec2 LumoBoardScene::anchorPoint(const LumoPendingPoint* piece) const {
    if (piece->anchorTile == nullptr) return piece->position();
    return toLocal(piece->anchorTile->anchorInWorld());
}

BoardRules::Footprint LumoBoardScene::footprintOf(const LumoPendingPoint& piece) {
    return {piece.shape, piece.anchorRow, piece.anchorCol};
}

void LumoBoardScene::listenToTouches() {
    engine::TouchListener* listener = engine::TouchListener::create();
    if (listener == nullptr) return;
    // The handlers hold a bare pointer to the scene, so the listener must not be called after the
    // scene is gone.
    listener->onBegan = [this](const engine::Touch& touch) { return onTouchBegan(touch); };
    listener->onMoved = [this](const engine::Touch& touch) { onTouchMoved(touch); };
    listener->onEnded = [this](const engine::Touch& touch) { onTouchEnded(touch); };
    listener->onCancelled = [this](const engine::Touch& touch) { onTouchCancelled(touch); };
    engine::Stage::shared().input().add(listener, this);
}

// Lets the shown score catch up with the real one by 3 a call, whatever the time passed: from 10
// towards 14 it shows 13, then 14. It only counts up, so a new game has to reset shownScore
// itself.
void LumoBoardScene::step(float dt) {
    (void)dt;
    if (shownScore >= state_.score) return;
    // Saturating: a resumed record may hold a score close to the top of the range.
    shownScore = std::min(checked::saturatingAdd(shownScore, kScoreCountStep), state_.score);
    if (curScoreLabel != nullptr) curScoreLabel->setText(StringConverter::toString(shownScore));
}

// Starts a new game in the same scene: first it cuts off what the old game left running, then
// forgets its saved record, and only then rebuilds the board and tray.
void LumoBoardScene::restart() {
    selectedPiece = nullptr;
    // The touch id outlives the scene, so a drag cut short would otherwise still count as going
    // on.
    activeTouch() = -1;
    // Whatever the last game still had scheduled (a test, the continue decision, the end
    // banner) must not reach into the new one.
    stopActionsByTag(kGameFlowActionTag);
    while (engine::Node* banner = childByTag(kEndBannerTag)) removeChild(banner);

    requestAds();
    hasShownVideo = false;
    hasEnded = false;
    hasTakenReward = false;
    // The setting is what resumeGame reads, so clearing hasShownVideo alone would lose the new
    // game its offer after a resume.
    engine::SettingsStore::shared().setInt(mode_.continueOfferKey, 0);
    onNewGame();
    journal_.begin();
    discardSavedGame();

    // Must come before createBoardTiles, which overwrites the pointers: the old tiles would stay
    // on screen with nothing left to remove them by.
    removeBoardTiles();
    writeScoreLabels(0);
    createBoardTiles();
    // Set before the shapes are drawn, because drawShape passes the score on to the draw.
    state_.score = 0;
    shownScore = 0;

    std::array<const LumoPendingHead*, kTraySize> shapes{};
    for (const LumoPendingHead*& shape : shapes) shape = drawShape();  // left, middle, right
    dealTray(shapes);
    finishDeal();
}

// Empties the board's state and lays a blank tile on each cell. It does not remove earlier tiles.
// A tile that cannot be created leaves its entry null, and the cell still works in the state
// without a picture.
void LumoBoardScene::createBoardTiles() {
    state_.cells = {};
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            LumoGameElement* tile = LumoGameElement::create(row, col);
            if (tile == nullptr) continue;
            tile->setPosition(getPointByRowCol(row, col));
            addChild(tile, kBoardTileOrder);
            tiles_[static_cast<std::size_t>(BoardRules::cellIndex(row, col))] = tile;
            tile->setMyColor(kNoTileColour);
        }
    }
}

void LumoBoardScene::removeBoardTiles() {
    for (LumoGameElement*& tile : tiles_) {
        if (tile == nullptr) continue;
        // A tile that has already left the scene is only forgotten.
        if (tile->parent() == this) removeChild(tile);
        tile = nullptr;
    }
    crushList.clear();
}

// Changes the state first and then shows the colour the state has stored, not the argument, so
// that the board and the screen agree.
void LumoBoardScene::colourCell(int cell, eTileColorType colour) {
    BoardCell& state = cellAt(cell);
    state.recolour(colour);
    if (LumoGameElement* tile = tiles_[static_cast<std::size_t>(cell)]) tile->setMyColor(state.colour);
}

void LumoBoardScene::bombCell(int cell) {
    BoardCell& state = cellAt(cell);
    state.becomeBomb();
    if (LumoGameElement* tile = tiles_[static_cast<std::size_t>(cell)]) tile->changeToBomb(state.bombCount);
}

// Only updates the count and its tile; shaking the scene and ending the game are left to the
// caller.
void LumoBoardScene::countDownBomb(int cell) {
    BoardCell& state = cellAt(cell);
    state.countDown();
    if (LumoGameElement* tile = tiles_[static_cast<std::size_t>(cell)]) tile->setBombCount(state.bombCount);
}

// Puts a whole cell on the board, as when a saved game is resumed. The state is stored even if the
// cell has no tile; a position off the board is ignored.
void LumoBoardScene::layCell(int row, int col, const BoardCell& cell) {
    if (!BoardRules::onBoard(row, col)) return;
    state_.at(row, col) = cell;
    LumoGameElement* tile = tileAt(row, col);
    if (tile == nullptr) return;
    // Wipes the old look first, so a cell without a bomb or colour ends up blank.
    tile->setMyColor(kNoTileColour);
    if (cell.bomb) {
        // As a new bomb first, so the count then warns or explodes as it would in play.
        tile->changeToBomb(BoardCell::kBombStartCount);
        tile->setBombCount(cell.bombCount);
    } else if (cell.colour != kNoTileColour) {
        tile->setMyColor(cell.colour);
    }
}

int LumoBoardScene::bestScore() const {
    // The mode's table holds a pointer to a member, so this reads maxScore in the Classic game and
    // bombMaxScore in the Bomb game.
    return GameManage::shared().playerData.*mode_.bestScore;
}

void LumoBoardScene::writeScoreLabels(int shown) {
    if (curScoreLabel != nullptr) curScoreLabel->setText(StringConverter::toString(shown));
    if (bestScoreLabel != nullptr) bestScoreLabel->setText(StringConverter::toString(bestScore()));
}

// Rebuilds a game from its record. Unlike restart, it neither removes old tiles nor stops running
// actions, so it is meant for a scene that has just been created.
void LumoBoardScene::resumeGame(int savedScore, const BoardCells& cells, const TraySlot (&slots)[kTraySize]) {
    requestAds();
    // An offer already made in this game stays used up: leaving and resuming does not bring a
    // second one.
    hasShownVideo = engine::SettingsStore::shared().getInt(mode_.continueOfferKey, 0) == 1;
    // Points only add up from 0, and the record keeps only scores of 1 or more: a negative
    // saved score resumes as 0, so the screen shows what the next save will keep.
    state_.score = std::max(savedScore, 0);
    shownScore = state_.score;  // shown at once, without counting up
    writeScoreLabels(state_.score);

    // Clears the state and makes the tiles, so it has to come before the saved cells are laid.
    createBoardTiles();
    // Cells are stored row by row: index kBoardCols + 2 is row 1, column 2.
    for (int cell = 0; cell < kBoardCells; ++cell) {
        // A count of 0 or less explodes on the spot (sound and look only): the move that
        // took it there has had its shake already.
        if (cells[static_cast<std::size_t>(cell)].occupied)
            layCell(cell / kBoardCols, cell % kBoardCols, cells[static_cast<std::size_t>(cell)]);
    }
    dealTrayFromRecord(slots);
    finishDeal();
}

// The last step of both a new and a resumed game. Input is unlocked only here, when the board and
// tray are complete.
void LumoBoardScene::finishDeal() {
    GameManage::playSoundEffect("tile_wind.mp3");
    isBusy = false;
}

void LumoBoardScene::enterBtnPrev(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    GameManage::playSoundEffect("button.mp3");
    // The saved game stays: choosing this mode again resumes it.
    GameScreens::fadeToMainMenu();
}

void LumoBoardScene::enterBtnRefresh(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    GameManage::playSoundEffect("button.mp3");
    // Order 1000 puts the dialog above the layout at 40. The game is not halted under it, so
    // restart has to stop whatever is still running.
    if (engine::Layer* pause = GameScreens::make(GameScreens::makers().pauseDialog)) addChild(pause, 1000);
}
