#include "leaderboard_overlay.h"

#include <algorithm>
#include <string>

#include "host_layout.h"

namespace lumo::jni {
namespace {

constexpr engine::Colour kDim{0, 0, 0, 170};
constexpr float kOnlineFontSize = 22.0f;
constexpr float kOnlineLineHeight = 30.0f;
// The panel's own height (host_leaders.json), and the most lines that fit below it.
constexpr float kPanelHeight = 460.0f;
constexpr std::size_t kMostOnlineLines = 16;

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

void LeaderboardOverlay::showOnline(const std::string& lines) {
    for (engine::ui::Text* line : online_) line->removeFromParent();
    online_.clear();
    const engine::Size2 screen = contentSize();
    float y = screen.height * 0.5f - kPanelHeight * 0.5f - kOnlineLineHeight;
    std::size_t from = 0;
    while (from <= lines.size() && online_.size() < kMostOnlineLines) {
        const std::size_t end = std::min(lines.find('\n', from), lines.size());
        engine::ui::Text* line = engine::ui::Text::create();
        if (line == nullptr) return;
        setCentredText(line, lines.substr(from, end - from), kOnlineFontSize);
        line->setAnchor({0.5f, 0.5f});
        line->setPosition(screen.width * 0.5f, y);
        addChild(line);
        online_.push_back(line);
        y -= kOnlineLineHeight;
        from = end + 1;
    }
}

std::vector<std::string> LeaderboardOverlay::onlineLines() const {
    std::vector<std::string> texts;
    for (const engine::ui::Text* line : online_) texts.push_back(line->text());
    return texts;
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
