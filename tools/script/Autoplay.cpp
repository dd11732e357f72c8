// `autoplay N [classic|bomb]`: a simple built-in player for soak runs. It waits until the
// game takes input, plays the first placement the board's fit test accepts (tray
// pieces left to right, cells row by row), restarts from the game-over dialog, and checks
// the game's invariants after every move.
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "DumpFormat.h"
#include "GameAccess.h"
#include "GameInvariants.h"
#include "RunnerState.h"
#include "app/SceneSearch.h"
#include "engine/node.h"
#include "engine/stage.h"
#include "model/BoardRules.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/common/LumoBoardScene.h"

namespace lumo::script {

using SceneSearch::topmostShownWidget;
namespace {

/// Game time without a move or a restart after which the player gives up (60 s).
constexpr long kStuckFrames = 60 * 60;
/// Game time allowed for the menu's fade into a game scene.
constexpr long kSceneChangeFrames = 5 * 60;

struct Placement {
    int slot = 0, row = 0, col = 0;
};

/// Installs the runner's frame observer for as long as it lives.
class WatchingFrames {
public:
    WatchingFrames(RunnerState& s, std::function<void()> observer) : s_(s) {
        s_.frameObserver = std::move(observer);
    }
    ~WatchingFrames() { s_.frameObserver = nullptr; }
    WatchingFrames(const WatchingFrames&) = delete;
    WatchingFrames& operator=(const WatchingFrames&) = delete;

private:
    RunnerState& s_;
};

class SelfPlay {
public:
    SelfPlay(RunnerState& s, const Autoplay& c) : s_(s), target_(c.moves), mode_(c.mode) {}

    CommandError run() {
        const auto started = std::chrono::steady_clock::now();
        const long startFrame = s_.framesStepped;
        if (auto e = enterGameScene()) return e;
        // A resumed game shows its score at once; the label counts on from there.
        if (const LumoBoardScene* scene = game::runningBoardScene())
            lastLabel_ = game::scoreLabelValue(*scene).value_or(0);
        {
            const WatchingFrames watching(s_, [this] { watchScoreLabel(); });
            if (auto e = playMoves()) return e;
            if (auto e = scoreLabelReachesScore()) return e;
        }

        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const nlohmann::json summary = {
            {"autoplay",
             {{"moves", moves_},
              {"games", games_},
              {"frames", s_.framesStepped - startFrame},
              {"seconds", rounded(seconds)},
              {"movesPerSecond", rounded(seconds > 0 ? moves_ / seconds : 0.0)}}}};
        s_.out(oneLine(summary) + '\n');
        return std::nullopt;
    }

private:
    [[nodiscard]] bool wantsBomb(const LumoBoardScene& scene) const {
        return mode_ == GameMode::Current ? game::isBombScene(scene) : mode_ == GameMode::Bomb;
    }

    CommandError enterGameScene() {
        for (long waited = 0; waited < kSceneChangeFrames; ++waited) {
            if (LumoBoardScene* scene = game::runningBoardScene()) {
                if (game::isBombScene(*scene) != wantsBomb(*scene)) {
                    return std::string("autoplay: a game of the other mode is running");
                }
                return std::nullopt;
            }
            const game::SceneKind kind = game::runningSceneKind();
            if (kind == game::SceneKind::Menu && !pressedPlay_) {
                const engine::Scene* menu = engine::Stage::shared().runningScene();
                if (auto e = tapWidgetIn(*menu, mode_ == GameMode::Bomb ? "btnplay_bomb" : "btnplay")) {
                    return "autoplay: " + *e;
                }
                pressedPlay_ = true;
            } else if (kind != game::SceneKind::Transition && kind != game::SceneKind::Menu) {
                return std::string("autoplay needs the menu or a game scene");
            }
            if (!s_.stepFrame()) return std::string("autoplay: the main loop has ended");
        }
        return std::string("autoplay: no game scene came up");
    }

    CommandError playMoves() {
        long idle = 0;
        while (moves_ < target_) {
            if (failure_) return failure_;
            if (++idle > kStuckFrames) return stuck();
            LumoBoardScene* scene = game::runningBoardScene();
            if (scene == nullptr) {
                if (game::runningSceneKind() != game::SceneKind::Transition)
                    return std::string("autoplay: the game scene was left");
                if (!s_.stepFrame()) return ended();
                continue;
            }
            bool answered = false;
            if (auto e = answerDialogs(*scene, answered)) return e;
            if (answered) {
                idle = 0;
                continue;
            }
            // Input is locked, or the end-of-game test of the last move is still pending.
            if (scene->isBusy || scene->runningActionCount() > 0) {
                if (!s_.stepFrame()) return ended();
                continue;
            }
            const std::optional<Placement> placement = findPlacement(*scene);
            if (!placement) {
                if (!s_.stepFrame()) return ended();
                continue;
            }
            if (auto e = play(*scene, *placement)) return e;
            idle = 0;
        }
        return failure_;
    }

    /// Answers the dialog that stands between the player and the board, if one is open:
    /// declines the rating and the continue offer, closes a pause, restarts after a game over.
    CommandError answerDialogs(LumoBoardScene& scene, bool& answered) {
        answered = true;
        const std::vector<const engine::Node*>& dialogs = openDialogs();
        if (dialogs.empty()) {
            answered = false;
            return std::nullopt;
        }
        if (engine::Node* rating = game::topmostDialog(dialogs, "CommonRateMe"))
            return declineRating(*rating);
        if (engine::Node* offer = game::topmostDialog(dialogs, "ShipinLayer"))
            return tap(*offer, "Button_close");
        if (engine::Node* pause = game::topmostDialog(dialogs, "LumoPauseSence"))
            return tap(*pause, "btnplay");
        if (engine::Node* over = game::topmostDialog(dialogs, "LumoEndSence"))
            return restartAfterGameOver(scene, *over);
        answered = false;
        return std::nullopt;
    }

    CommandError declineRating(engine::Node& rating) {
        return tap(rating, topmostShownWidget(rating, "s_btnno") != nullptr ? "s_btnno" : "btnno");
    }

    CommandError restartAfterGameOver(LumoBoardScene& scene, engine::Node& over) {
        if (auto e = scoreLabelReachesScore()) return e;
        // The frames just stepped may have let the dialog's count arrive: above 10,000 points
        // the rating dialog then opens over it and takes the touches.
        dialogsKnown_ = false;
        if (engine::Node* rating = game::topmostDialog(openDialogs(), "CommonRateMe"))
            return declineRating(*rating);
        const engine::Retained<engine::Node> keep(&over);
        if (auto e = tapWidgetIn(over, "btnreplay")) return "autoplay: game-over dialog: " + *e;
        // The dialog restarts the scene at once, and the label starts again from 0.
        if (game::topmostDialog(openDialogs(), "LumoEndSence") == &over)
            return std::string("autoplay: the game-over dialog's restart did nothing");
        if (scene.score() != 0) return std::string("autoplay: the restarted game does not start at 0");
        ++games_;
        lastLabel_ = 0;
        if (!s_.stepFrame()) return ended();
        return std::nullopt;
    }

    CommandError tap(engine::Node& dialog, const char* widget) {
        if (auto e = tapWidgetIn(dialog, widget)) return "autoplay: " + std::string(widget) + ": " + *e;
        if (!s_.stepFrame()) return ended();
        return std::nullopt;
    }

    /// The open dialogs, looked up again only when the node tree has changed.
    const std::vector<const engine::Node*>& openDialogs() {
        if (!dialogsKnown_ || dialogsGeneration_ != engine::Stage::shared().treeGeneration()) {
            dialogs_ = game::openDialogs();
            dialogsGeneration_ = engine::Stage::shared().treeGeneration();
            dialogsKnown_ = true;
        }
        return dialogs_;
    }

    std::optional<Placement> findPlacement(LumoBoardScene& scene) {
        // The end-of-game test leaves the marks of the last fit it found; the drop clears
        // them the same way before its own test.
        scene.resetTipsTiles();
        const BoardRules::BoardCells cells = scene.boardCells();
        for (std::size_t slot = 0; slot < scene.tray.size(); ++slot) {
            const BoardRules::Footprint piece = LumoBoardScene::footprintOf(*scene.tray[slot]);
            for (int row = 0; row < kBoardRows; ++row) {
                for (int col = 0; col < kBoardCols; ++col) {
                    if (BoardRules::fitAt(cells, piece, row, col).fits)
                        return Placement{static_cast<int>(slot), row, col};
                }
            }
        }
        return std::nullopt;
    }

    CommandError play(LumoBoardScene& scene, const Placement& p) {
        const engine::Retained<LumoBoardScene> keep(&scene);
        const LumoPendingPoint* piece = scene.tray[static_cast<std::size_t>(p.slot)];
        if (auto e = dragPiece(s_, p.slot, p.row, p.col)) return "autoplay: " + *e;
        if (failure_) return failure_;
        for (const LumoPendingPoint* inTray : scene.tray) {
            if (inTray == piece) {
                return "autoplay: the piece of slot " + std::to_string(p.slot) + " fits at (" +
                       std::to_string(p.row) + ", " + std::to_string(p.col) +
                       ") but the drop did not place it";
            }
        }
        ++moves_;
        if (auto broken = game::brokenInvariant(scene))
            return "autoplay, move " + std::to_string(moves_) + ": " + *broken;
        return std::nullopt;
    }

    void watchScoreLabel() {
        if (failure_) return;
        const LumoBoardScene* scene = game::runningBoardScene();
        if (scene == nullptr) return;
        const std::optional<int> shown = game::scoreLabelValue(*scene);
        if (!shown) {
            failure_ = std::string("autoplay: the score label does not show a number");
        } else if (*shown < lastLabel_) {
            failure_ = "autoplay: the score label counted down from " + std::to_string(lastLabel_) + " to " +
                       std::to_string(*shown);
        } else if (*shown > scene->score()) {
            failure_ = "autoplay: the score label shows " + std::to_string(*shown) + " above the score " +
                       std::to_string(scene->score());
        } else {
            lastLabel_ = *shown;
        }
    }

    /// Steps as many frames as counting up at 3 points a frame needs, and then some.
    CommandError scoreLabelReachesScore() {
        const engine::Retained<LumoBoardScene> scene(game::runningBoardScene());
        if (!scene) return std::nullopt;
        const long gap = static_cast<long>(scene->score()) - static_cast<long>(scene->shownScore);
        const long frames = gap > 0 ? gap / 3 + 2 : 0;
        for (long i = 0; i < frames && scene->shownScore < scene->score(); ++i) {
            if (!s_.stepFrame()) return ended();
        }
        if (failure_) return failure_;
        const std::optional<int> shown = game::scoreLabelValue(*scene);
        if (!shown || *shown != scene->score()) {
            return "autoplay: the score label did not reach the score " + std::to_string(scene->score());
        }
        return std::nullopt;
    }

    CommandError stuck() const {
        const LumoBoardScene* scene = game::runningBoardScene();
        std::string where =
            scene == nullptr ? "no game scene" : (scene->isBusy ? "input locked" : "input open");
        return "autoplay: no move for 60 s of game time (" + where + ", move " + std::to_string(moves_) + ")";
    }

    static CommandError ended() { return std::string("autoplay: the main loop has ended"); }

    RunnerState& s_;
    long target_;
    GameMode mode_;
    long moves_ = 0;
    long games_ = 1;
    int lastLabel_ = 0;
    bool pressedPlay_ = false;
    CommandError failure_;
    std::vector<const engine::Node*> dialogs_;
    std::uint64_t dialogsGeneration_ = 0;
    bool dialogsKnown_ = false;
};

}  // namespace

CommandError execute(RunnerState& s, const Autoplay& c) {
    if (!s.launched) return std::string("'autoplay' needs 'launch' first");
    return SelfPlay(s, c).run();
}

}  // namespace lumo::script
