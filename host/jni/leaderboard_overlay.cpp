#include "leaderboard_overlay.h"

#include <string>

#include "host_layout.h"

namespace lumo::jni {
namespace {

constexpr engine::Colour kDim{0, 0, 0, 170};

std::string shown(std::optional<int> score) {
    // The digit strip has digits only; no score yet reads as 0, as the game's own labels do.
    return std::to_string(score.value_or(0) < 0 ? 0 : score.value_or(0));
}

}  // namespace

bool LeaderboardOverlay::init(std::optional<int> classic, std::optional<int> bomb) {
    if (!FillLayer::init(kDim)) return false;
    engine::ui::Widget* panel = addCentredLayout(this, "host_leaders.json");
    if (panel == nullptr) return false;
    classic_ = panel->requireAs<engine::ui::DigitLabel>("classicScore");
    bomb_ = panel->requireAs<engine::ui::DigitLabel>("bombScore");
    if (classic_ == nullptr || bomb_ == nullptr) return false;
    classic_->setText(shown(classic));
    bomb_->setText(shown(bomb));
    return true;
}

void LeaderboardOverlay::onEnter() {
    FillLayer::onEnter();
    takeEveryTouch(this, [this] { close(); });
}

void LeaderboardOverlay::close() {
    if (closed_) return;
    closed_ = true;
    // Hidden, it takes no more touches; its owner removes it outside the touch that closed it.
    setVisible(false);
}

}  // namespace lumo::jni
