#include "notice_overlay.h"

#include <algorithm>

#include "engine/stage.h"

namespace lumo::notice {
namespace {

constexpr double kBriefSeconds = 3.0;
constexpr float kFontSize = 28.0f;
constexpr float kCapHeight = 0.73f * kFontSize;
constexpr float kPadding = 28.0f;
constexpr float kHeight = 76.0f;
// Low on the screen, clear of the top bar and of the menu's buttons.
constexpr float kCentreHeight = 0.15f;
constexpr engine::Colour kRim{140, 155, 255, 200};
constexpr engine::Colour kBody{44, 50, 100, 255};
constexpr engine::Colour kInk{240, 242, 255, 255};

struct Notice {
    std::string text;
    Length length = Length::Brief;
    long shownAtFrame = 0;
};

Notice& shown() {
    static Notice notice;
    return notice;
}

bool expired(const Notice& n) {
    if (n.text.empty()) return true;
    if (n.length == Length::UntilHidden) return false;
    engine::Stage& stage = engine::Stage::shared();
    const double interval = std::max(stage.frameInterval(), 1e-6);
    return static_cast<double>(stage.frameCount() - n.shownAtFrame) * interval >= kBriefSeconds;
}

void addFill(engine::DrawList& list, float x, float y, float w, float h, engine::Colour colour) {
    engine::DrawCommand c;
    c.kind = engine::DrawKind::Fill;
    c.transform.tx = x;
    c.transform.ty = y;
    c.size = {w, h};
    c.colour = colour;
    list.commands.push_back(std::move(c));
}

}  // namespace

void show(const std::string& text, Length length) {
    shown() = {text, length, engine::Stage::shared().frameCount()};
}

void hide() {
    shown() = {};
}

std::string current() {
    if (expired(shown())) shown() = {};
    return shown().text;
}

bool counting() {
    return !current().empty() && shown().length == Length::Brief;
}

void drawOver(engine::DrawList& list, engine::Size2 visible) {
    const std::string text = current();
    if (text.empty()) return;
    // Text is measured by the renderer only; size the bar on a typical glyph width.
    const float textWidth = 0.52f * kFontSize * static_cast<float>(text.size());
    const float width = std::min(visible.width - 20.0f, textWidth + 2.0f * kPadding);
    const float x = (visible.width - width) * 0.5f;
    const float y = visible.height * kCentreHeight - kHeight * 0.5f;
    addFill(list, x - 3.0f, y - 3.0f, width + 6.0f, kHeight + 6.0f, kRim);
    addFill(list, x, y, width, kHeight, kBody);

    engine::DrawCommand line;
    line.kind = engine::DrawKind::Text;
    line.text = text;
    line.fontSize = kFontSize;
    line.size = {textWidth, kFontSize};
    line.transform.tx = (visible.width - textWidth) * 0.5f;
    line.transform.ty = y + (kHeight - kCapHeight) * 0.5f;  // the baseline
    line.colour = kInk;
    list.commands.push_back(std::move(line));
}

}  // namespace lumo::notice
