#pragma once
// What a sighted player sees change, in words for the page's live region: the screen, an
// open dialog and its question, the score after a move with the lines it cleared, a bomb
// close to going off, and the game's end. Read from the game after each frame.
#include <optional>
#include <string>

namespace lumo::web {

class PageAnnouncer {
public:
    /// What changed since the last call, as one sentence; empty when nothing did.
    std::string update();

private:
    std::string screen_;
    std::string dialog_;
    std::optional<int> score_;
    std::optional<int> lowestBomb_;
};

}  // namespace lumo::web
