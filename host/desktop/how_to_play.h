#pragma once
// How to play, said by the host: the first time a player opens each mode a short card
// explains it, and the game screen names its mode under the tray with a "?" that shows the
// card again (so do H and F1). Which modes were explained is kept in the settings store.
// The card lies over the game below the host's video and leaderboards; a click or a key
// closes it, and while it is open no key reaches the game.
#include <SDL_events.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/ui/widget.h"

namespace lumo::desktop {

enum class PlayMode { Classic, Bomb };

struct ModeHelp {
    const char* name;     ///< as the game screen shows it
    const char* seenKey;  ///< the settings store's flag: the card was shown once
    std::vector<const char*> lines;
};
[[nodiscard]] const ModeHelp& helpFor(PlayMode mode);

/// The card: a dimmed screen and a panel with the mode's name and rules.
class HowToPlayCard : public engine::FillLayer {
public:
    /// Above the game's dialogs, below the host's video and leaderboards.
    static constexpr int kDrawingOrder = 90000;
    static HowToPlayCard* create(PlayMode mode) { return engine::create<HowToPlayCard>(mode); }
    using engine::FillLayer::init;
    bool init() override { return init(PlayMode::Classic); }
    bool init(PlayMode mode);
    void onEnter() override;
    void close();
    [[nodiscard]] bool closed() const { return closed_; }
    [[nodiscard]] PlayMode mode() const { return mode_; }
    /// The card's lines of text, title first.
    [[nodiscard]] std::vector<std::string> lines() const;

private:
    PlayMode mode_ = PlayMode::Classic;
    std::vector<engine::ui::Text*> texts_;
    bool closed_ = false;
};

class HowToPlay {
public:
    HowToPlay() = default;
    HowToPlay(const HowToPlay&) = delete;
    HowToPlay& operator=(const HowToPlay&) = delete;
    ~HowToPlay();

    /// Once after every frame: names the mode on a game screen that just opened, and shows
    /// the card there if that mode was never explained.
    void frame();
    /// A key went down or up; true when the host takes it from the game: H or F1 in a game
    /// open the card, and while the card is open every key is its own (released, any closes it).
    bool key(const SDL_KeyboardEvent& key);
    /// Shows the card of the running game's mode (nothing outside a game).
    void show();

    [[nodiscard]] HowToPlayCard* card() const { return card_.get(); }
    /// The mode's name under the tray while a game runs, else null.
    [[nodiscard]] engine::Node* modeLabel() const { return label_.get(); }

private:
    void showFor(PlayMode mode);
    void closeCard();
    void attachLabel(engine::Node& board, PlayMode mode);
    engine::Retained<HowToPlayCard> card_;
    engine::Retained<engine::Node> label_;
    const engine::Node* labelled_ = nullptr;
    PlayMode mode_ = PlayMode::Classic;
    std::uint64_t treeSeen_ = UINT64_MAX;
    bool dialogsOpen_ = false;
};

}  // namespace lumo::desktop
