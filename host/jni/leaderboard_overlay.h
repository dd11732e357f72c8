#pragma once
// The leaderboards, drawn by the host over the running scene when the Java side is asked
// to show them: both modes' best scores on the generated panel (host_leaders.json) over a
// dimmed screen, and below it what the global boards said when a score server is set.
// A click anywhere or the back key (Escape) closes it.
#include <optional>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "engine/ui/widget.h"

namespace lumo::jni {

class LeaderboardOverlay : public engine::FillLayer {
public:
    static constexpr int kDrawingOrder = 100000;

    /// A score is none when that leaderboard holds none yet.
    static LeaderboardOverlay* create(std::optional<int> classic, std::optional<int> bomb) {
        return engine::create<LeaderboardOverlay>(classic, bomb);
    }
    using engine::FillLayer::init;
    bool init() override { return init(std::nullopt, std::nullopt); }
    bool init(std::optional<int> classic, std::optional<int> bomb);
    void onEnter() override;

    /// Hides the overlay; its owner then takes it out of the scene.
    void close();
    [[nodiscard]] bool closed() const { return closed_; }
    [[nodiscard]] const std::string& classicScore() const { return classic_->text(); }
    [[nodiscard]] const std::string& bombScore() const { return bomb_->text(); }
    /// Shows `lines` ('\n' between them) under the panel, in place of any shown before.
    void showOnline(const std::string& lines);
    [[nodiscard]] std::vector<std::string> onlineLines() const;

private:
    engine::ui::DigitLabel* classic_ = nullptr;
    engine::ui::DigitLabel* bomb_ = nullptr;
    std::vector<engine::ui::Text*> online_;
    bool closed_ = false;
};

}  // namespace lumo::jni
