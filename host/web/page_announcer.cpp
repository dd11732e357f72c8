#include "page_announcer.h"

#include <algorithm>
#include <vector>

#include "GameAccess.h"
#include "board/LumoGameElement.h"
#include "engine/node.h"
#include "engine/ui/widget.h"
#include "scenes/common/LumoBoardScene.h"

namespace lumo::web {
namespace {

namespace game = script::game;
/// A bomb is worth a word from this many moves left.
constexpr int kLowBomb = 3;

const char* screenName(game::SceneKind kind) {
    switch (kind) {
        case game::SceneKind::Menu:
            return "Menu";
        case game::SceneKind::Classic:
            return "Classic game";
        case game::SceneKind::Bomb:
            return "Bomb game";
        default:
            return "";
    }
}

const char* dialogName(const char* className) {
    const std::string name = className != nullptr ? className : "";
    if (name == "LumoEndSence") return "Game over";
    if (name == "LumoPauseSence") return "Paused";
    if (name == "CommonSure") return "Question";
    if (name == "CommonRateMe") return "Rate the game";
    if (name == "ShipinLayer") return "Continue with a video?";
    return "Dialog";
}

void collectTexts(const engine::Node& node, std::vector<std::string>& out) {
    if (!node.visible()) return;
    if (const auto* text = dynamic_cast<const engine::ui::Text*>(&node); text != nullptr && !text->text().empty())
        out.push_back(text->text());
    for (const engine::Node* child : node.children()) collectTexts(*child, out);
}

std::string describeDialog(const engine::Node& dialog) {
    std::string words = dialogName(game::gameClassName(dialog));
    std::vector<std::string> texts;
    collectTexts(dialog, texts);
    for (const std::string& t : texts) words += ". " + t;
    return words;
}

std::optional<int> lowestBomb(const LumoBoardScene& scene) {
    std::optional<int> lowest;
    for (const LumoGameElement* tile : scene.board)
        if (tile != nullptr && tile->isBomb && (!lowest || tile->bombCount < *lowest)) lowest = tile->bombCount;
    return lowest;
}

void addSentence(std::string& out, const std::string& sentence) {
    if (sentence.empty()) return;
    if (!out.empty()) out += ". ";
    out += sentence;
}

}  // namespace

std::string PageAnnouncer::update() {
    const game::SceneKind kind = game::runningSceneKind();
    if (kind == game::SceneKind::Transition || kind == game::SceneKind::None) return {};
    std::string said;

    const std::string screen = screenName(kind);
    if (screen != screen_) {
        screen_ = screen;
        score_.reset();
        lowestBomb_.reset();
        dialog_.clear();
        addSentence(said, screen);
    }

    const LumoBoardScene* board = game::runningBoardScene();
    if (board != nullptr) {
        if (score_ && board->score != *score_) {
            std::string move = "Score " + std::to_string(board->score);
            if (board->lineCount == 1) move += ", 1 line cleared";
            if (board->lineCount > 1) move += ", " + std::to_string(board->lineCount) + " lines cleared";
            addSentence(said, move);
        } else if (!score_) {
            addSentence(said, "Score " + std::to_string(board->score));
        }
        score_ = board->score;
        const std::optional<int> bomb = lowestBomb(*board);
        if (bomb && *bomb <= kLowBomb && bomb != lowestBomb_)
            addSentence(said, "A bomb goes off in " + std::to_string(*bomb) + (*bomb == 1 ? " move" : " moves"));
        lowestBomb_ = bomb;
    }

    const std::vector<const engine::Node*> dialogs = game::openDialogs();
    const std::string dialog = dialogs.empty() ? std::string() : describeDialog(*dialogs.back());
    if (dialog != dialog_) {
        dialog_ = dialog;
        addSentence(said, dialog);
    }
    return said;
}

}  // namespace lumo::web
