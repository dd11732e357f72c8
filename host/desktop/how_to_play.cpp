#include "how_to_play.h"

#include <algorithm>
#include <optional>

#include "app/GameFace.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "engine/stage.h"
#include "host_layout.h"

namespace lumo::desktop {
namespace {

constexpr engine::Colour kDim{0, 0, 0, 170};
constexpr engine::Colour kTitleInk{255, 255, 255, 255};
constexpr engine::Colour kBodyInk{201, 208, 255, 255};
constexpr engine::Colour kModeInk{255, 210, 90, 255};
constexpr engine::Colour kPillRim{140, 155, 255, 160};
constexpr engine::Colour kPillBody{30, 34, 72, 230};
constexpr float kTitleSize = 40.0f;
constexpr float kBodySize = 24.0f;
constexpr float kHintSize = 20.0f;
constexpr float kLineGap = 40.0f;
/// The panel art the leaderboards use (560 x 460).
constexpr const char* kPanel = "panel_leaders.png";
constexpr float kPanelWidth = 560.0f;
constexpr float kPanelHeight = 460.0f;
constexpr float kPanelMargin = 56.0f;

constexpr float kLabelSize = 30.0f;
constexpr float kLabelHeight = 60.0f;
constexpr float kLabelPadding = 24.0f;
constexpr float kLabelGap = 28.0f;
/// The label's centre above the visible bottom: below the tray on every screen shape.
constexpr float kLabelLift = 70.0f;
/// Over the board scene's pieces and the keyboard's frames, under its dialogs' masks.
constexpr int kLabelOrder = 4000;

float estimatedWidth(const std::string& text, float size) {
    // Text is measured by the renderer only; 0.52 em is DejaVu Sans's mean width.
    return 0.52f * size * static_cast<float>(text.size());
}

/// The mode's name and a "?" on a pill under the tray; a click on it shows the card. The
/// name stands flush left and the "?" flush right, so no estimate of text widths can make
/// either run out of the pill.
class ModeLabel : public engine::Node {
public:
    static ModeLabel* create(std::string name) { return engine::create<ModeLabel>(std::move(name)); }
    bool init() override { return true; }
    bool init(std::string name) {
        name_ = std::move(name);
        setAnchor({0.5f, 0.5f});
        // Wide enough for the widest glyphs; "?" is about 0.55 em.
        const float nameWidth = 0.65f * kLabelSize * static_cast<float>(name_.size());
        setContentSize({kLabelPadding + nameWidth + kLabelGap + 0.55f * kLabelSize + kLabelPadding, kLabelHeight});
        return true;
    }
    void draw(engine::DrawList& out, const engine::Affine& world, float alpha) const override {
        const engine::Size2 size = contentSize();
        auto faded = [alpha](engine::Colour c) {
            return engine::Colour{c.r, c.g, c.b, static_cast<std::uint8_t>(c.a * alpha)};
        };
        auto fill = [&](float x, float y, float w, float h, engine::Colour c) {
            engine::DrawCommand d;
            d.kind = engine::DrawKind::Fill;
            d.transform = world.then(engine::Affine{1, 0, 0, 1, x, y});
            d.size = {w, h};
            d.colour = faded(c);
            out.commands.push_back(std::move(d));
        };
        auto text = [&](const std::string& words, float x, engine::Colour c) {
            engine::DrawCommand line;
            line.kind = engine::DrawKind::Text;
            line.text = words;
            line.fontSize = kLabelSize;
            line.size = {estimatedWidth(words, kLabelSize), kLabelSize};
            // On the baseline, so that the capitals stand in the middle of the pill.
            line.transform = world.then(engine::Affine{1, 0, 0, 1, x, (size.height - 0.73f * kLabelSize) * 0.5f});
            line.colour = faded(c);
            out.commands.push_back(std::move(line));
        };
        fill(-3.0f, -3.0f, size.width + 6.0f, size.height + 6.0f, kPillRim);
        fill(0.0f, 0.0f, size.width, size.height, kPillBody);
        text(name_, kLabelPadding, kModeInk);
        text("?", size.width - kLabelPadding - 0.55f * kLabelSize, kTitleInk);
    }

private:
    std::string name_;
};

bool inside(const engine::Node& node, engine::Vec2 world) {
    const engine::Vec2 local = node.toLocal(world);
    const engine::Size2 size = node.contentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool shownInTree(const engine::Node& node) {
    for (const engine::Node* n = &node; n != nullptr; n = n->parent()) {
        if (!n->visible()) return false;
    }
    return true;
}

}  // namespace

const ModeHelp& helpFor(PlayMode mode) {
    static const ModeHelp classic{"Classic",
                                  "howToPlayClassic",
                                  {"Drag a piece from the tray", "onto the board. A full row or",
                                   "column clears and scores; more", "at once score more. The game",
                                   "ends when no piece fits."}};
    static const ModeHelp bomb{"Bomb",
                               "howToPlayBomb",
                               {"As in Classic, but every fifth", "move without a line plants a",
                                "bomb that counts down. Clear", "its row or column before it",
                                "reaches zero, or the game ends."}};
    return mode == PlayMode::Bomb ? bomb : classic;
}

bool HowToPlayCard::init(PlayMode mode) {
    if (!FillLayer::init(kDim)) return false;
    mode_ = mode;
    const ModeHelp& help = helpFor(mode);
    const engine::Size2 screen = contentSize();
    const engine::Vec2 centre{screen.width * 0.5f, screen.height * 0.5f};
    if (engine::Sprite* panel = engine::Sprite::fromFile(kPanel)) {
        panel->setPosition(centre.x, centre.y);
        addChild(panel);
    }
    // `left` none: centred on the panel; else that far left of its middle (the rules, flush
    // left, so an estimate of their width cannot make them ragged on both sides).
    auto addLine = [&](const std::string& words, float size, engine::Colour ink, float y,
                       std::optional<float> left = std::nullopt) {
        engine::ui::Text* text = engine::ui::Text::create();
        if (text == nullptr) return;
        text->setFontSize(size);
        text->setColour(ink);
        text->setAnchor({left ? 0.0f : 0.5f, 0.5f});
        jni::setCentredText(text, words, size);
        text->setPosition(centre.x - left.value_or(0.0f), centre.y + y);
        addChild(text, 1);
        texts_.push_back(text);
    };
    const float top = kPanelHeight * 0.5f;
    addLine(std::string("How to play: ") + help.name, kTitleSize, kTitleInk, top - 52.0f);
    float y = top - 130.0f;
    for (const char* line : help.lines) {
        addLine(line, kBodySize, kBodyInk, y, kPanelWidth * 0.5f - kPanelMargin);
        y -= kLineGap;
    }
    addLine("Click or press Escape to close; H shows it again", kHintSize, kBodyInk, -top + 70.0f);
    return true;
}

void HowToPlayCard::onEnter() {
    FillLayer::onEnter();
    jni::takeEveryTouch(this, [this] { close(); });
}

void HowToPlayCard::close() {
    if (closed_) return;
    closed_ = true;
    // Hidden, it takes no more touches; its owner removes it outside the touch that closed it.
    setVisible(false);
}

std::vector<std::string> HowToPlayCard::lines() const {
    std::vector<std::string> out;
    for (const engine::ui::Text* text : texts_) out.push_back(text->text());
    return out;
}

HowToPlay::~HowToPlay() {
    closeCard();
    if (label_) label_->removeFromParent();
}

void HowToPlay::frame() {
    if (card_ && (card_->closed() || card_->parent() != engine::Stage::shared().runningScene())) closeCard();
    engine::Node* board = GameFace::boardLayer();
    if (board == nullptr) {
        if (engine::Stage::shared().inTransition()) return;
        labelled_ = nullptr;  // the menu: the next game is a new screen
        return;
    }
    if (board != labelled_) {
        labelled_ = board;
        mode_ = GameFace::screenShown() == GameFace::Screen::Bomb ? PlayMode::Bomb : PlayMode::Classic;
        attachLabel(*board, mode_);
        engine::SettingsStore& store = engine::SettingsStore::shared();
        const char* seen = helpFor(mode_).seenKey;
        if (store.getInt(seen, 0) == 0) {
            store.setInt(seen, 1);
            showFor(mode_);
        }
    }
    // The label stands aside while a dialog or the card is over the game; dialogs are
    // looked for only when the node tree changed.
    if (treeSeen_ != engine::Stage::shared().treeGeneration()) {
        treeSeen_ = engine::Stage::shared().treeGeneration();
        dialogsOpen_ = GameFace::dialogsOpen() > 0;
    }
    if (label_) label_->setVisible(!card_ && !dialogsOpen_);
}

void HowToPlay::attachLabel(engine::Node& board, PlayMode mode) {
    if (label_) label_->removeFromParent();
    ModeLabel* label = ModeLabel::create(helpFor(mode).name);
    label_ = label;
    if (label == nullptr) return;
    const engine::View& view = engine::Stage::shared().view();
    const engine::Vec2 world{view.visibleOrigin().x + view.visibleSize().width * 0.5f,
                             view.visibleOrigin().y + kLabelLift};
    label->setPosition(board.toLocal(world));
    board.addChild(label, kLabelOrder);
    engine::TouchListener* listener = engine::TouchListener::create();
    if (listener == nullptr) return;
    listener->swallows = true;
    listener->onBegan = [label](const engine::Touch& t) { return shownInTree(*label) && inside(*label, t.location); };
    listener->onEnded = [this, label](const engine::Touch& t) {
        if (inside(*label, t.location)) show();
    };
    engine::Stage::shared().input().add(listener, label);
}

void HowToPlay::show() {
    if (GameFace::boardLayer() == nullptr) return;
    showFor(mode_);
}

void HowToPlay::showFor(PlayMode mode) {
    engine::Scene* scene = engine::Stage::shared().runningScene();
    if (scene == nullptr) return;
    closeCard();
    card_ = HowToPlayCard::create(mode);
    if (card_) scene->addChild(card_.get(), HowToPlayCard::kDrawingOrder);
    if (label_) label_->setVisible(false);
}

void HowToPlay::closeCard() {
    if (!card_) return;
    card_->removeFromParent();
    card_ = nullptr;
}

bool HowToPlay::key(const SDL_KeyboardEvent& key) {
    if (card_ && !card_->closed()) {
        if (key.type == SDL_KEYUP) card_->close();
        return true;
    }
    const SDL_Keycode sym = key.keysym.sym;
    if (sym != SDLK_h && sym != SDLK_F1) return false;
    if (!GameFace::boardTakesPlay()) return false;
    if (key.type == SDL_KEYUP) show();
    return true;
}

}  // namespace lumo::desktop
