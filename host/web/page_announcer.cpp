/*
 * Compares the game's present state with what the previous update() kept and joins the differences
 * into one string, in the order screen, score, bomb, dialog. A new screen name clears the kept
 * score, bomb and dialog, so these are said afresh for that screen. While the game shows
 * Transition or None, update() returns before it touches the kept state, so a change made
 * meanwhile is told by a later call.
 */
#include "page_announcer.h"

#include <algorithm>
#include <vector>

#include "app/GameFace.h"
#include "engine/node.h"
#include "engine/ui/widget.h"

namespace lumo::web {
namespace {

/// A bomb is worth a word from this many moves left.
constexpr int kLowBomb = 3;

const char* screenName(GameFace::Screen screen) {
    switch (screen) {
        case GameFace::Screen::MainMenu:
            return "Menu";
        case GameFace::Screen::Classic:
            return "Classic game";
        case GameFace::Screen::Bomb:
            return "Bomb game";
        default:
            // The empty name makes addSentence() say nothing, yet update() still sees a change of
            // screen and clears what it kept.
            return "";
    }
}

const char* dialogName(const char* className) {
    // A std::string must not be built from null, so a null name becomes "" and ends as "Dialog".
    const std::string name = className != nullptr ? className : "";
    if (name == "LumoEndSence") return "Game over";
    if (name == "LumoPauseSence") return "Paused";
    if (name == "CommonSure") return "Question";
    if (name == "CommonRateMe") return "Rate the game";
    if (name == "ShipinLayer") return "Continue with a video?";
    return "Dialog";
}

void collectTexts(const engine::Node& node, std::vector<std::string>& out) {
    // A hidden node ends the walk here, so its whole subtree stays unsaid even where a child is
    // itself visible.
    if (!node.visible()) return;
    if (const auto* text = dynamic_cast<const engine::ui::Text*>(&node); text != nullptr && !text->text().empty())
        out.push_back(text->text());
    for (const engine::Node* child : node.children()) collectTexts(*child, out);
}

std::string describeDialog(const engine::Node& dialog) {
    std::string words = dialogName(GameFace::topDialogName());
    std::vector<std::string> texts;
    collectTexts(dialog, texts);
    // A CommonSure dialog with the texts A and B becomes "Question. A. B".
    for (const std::string& t : texts) words += ". " + t;
    return words;
}

void addSentence(std::string& out, const std::string& sentence) {
    if (sentence.empty()) return;
    if (!out.empty()) out += ". ";
    out += sentence;
}

}  // namespace

std::string PageAnnouncer::update() {
    const GameFace::Screen kind = GameFace::screenShown();
    if (kind == GameFace::Screen::Transition || kind == GameFace::Screen::None) return {};
    std::string said;

    const std::string screen = screenName(kind);
    if (screen != screen_) {
        screen_ = screen;
        score_.reset();
        lowestBomb_.reset();
        dialog_.clear();
        addSentence(said, screen);
    }

    if (const std::optional<int> score = GameFace::score()) {
        // Going from 40 to 60 with two lines gives "Score 60, 2 lines cleared"; an unchanged score
        // is not repeated.
        if (score_ && *score != *score_) {
            const int lines = GameFace::linesOfLastMove();
            std::string move = "Score " + std::to_string(*score);
            if (lines == 1) move += ", 1 line cleared";
            if (lines > 1) move += ", " + std::to_string(lines) + " lines cleared";
            addSentence(said, move);
        } else if (!score_) {
            addSentence(said, "Score " + std::to_string(*score));
        }
        score_ = *score;
        const std::optional<int> bomb = GameFace::lowestBombCount();
        if (bomb && *bomb <= kLowBomb && bomb != lowestBomb_)
            addSentence(said, "A bomb goes off in " + std::to_string(*bomb) + (*bomb == 1 ? " move" : " moves"));
        // Kept even when it is above the limit or absent, so a count going 3, 5, 3 is spoken both
        // times it is 3.
        lowestBomb_ = bomb;
    }

    const engine::Node* top = GameFace::topDialog();
    const std::string dialog = top == nullptr ? std::string() : describeDialog(*top);
    // A closed dialog gives "", which is stored but adds no sentence; opening the same dialog
    // later therefore counts as a change and is read again.
    if (dialog != dialog_) {
        dialog_ = dialog;
        addSentence(said, dialog);
    }
    return said;
}

}  // namespace lumo::web
