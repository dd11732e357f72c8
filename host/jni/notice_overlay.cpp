#include "notice_overlay.h"

#include <algorithm>

#include "core/ScreenFit.h"
#include "engine/stage.h"

namespace lumo::notice {
namespace {

constexpr double kBriefSeconds = 3.0;
constexpr float kFontSize = 24.0f;
constexpr float kCapHeight = 0.73f;  // of the font size
// Wider than DejaVu Sans' widest usual lines of this size, so the text stays inside.
constexpr float kGlyphWidth = 0.58f;  // of the font size
constexpr float kPadding = 20.0f;
constexpr float kHeight = 54.0f;
constexpr float kRimWidth = 3.0f;
constexpr float kMargin = 10.0f;  // from the sides of the visible area
// The tray's panel ends this far above the design's bottom edge; below it no scene draws a
// thing the player needs (a banner may take the lowest units).
constexpr float kClearBelow = 138.0f;
constexpr float kBarTopGap = 4.0f;
constexpr float kMarkFontSize = 17.0f;
constexpr float kMarkHeight = 28.0f;
constexpr float kMarkGap = 8.0f;
constexpr engine::Colour kRim{140, 155, 255, 200};
constexpr engine::Colour kBody{44, 50, 100, 255};
constexpr engine::Colour kInk{240, 242, 255, 255};
constexpr engine::Colour kMarkBody{120, 40, 60, 230};

struct Notice {
    std::string text;
    Length length = Length::Brief;
    long shownAtFrame = 0;
};

Notice& shown() {
    static Notice notice;
    return notice;
}

std::string& markText() {
    static std::string text;
    return text;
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

void setMark(const std::string& text) {
    markText() = text;
}

const std::string& mark() {
    return markText();
}

Boxes boxesFor(engine::Size2 visible, const std::string& text) {
    Boxes boxes;
    const float room = visible.width - 2.0f * (kMargin + kRimWidth);
    // A long line on a narrow frame takes a smaller font rather than leaving its bar.
    const float wanted = kGlyphWidth * static_cast<float>(text.size());
    boxes.fontSize = wanted > 0.0f ? std::min(kFontSize, (room - 2.0f * kPadding) / wanted) : kFontSize;
    const float width = std::min(room, wanted * boxes.fontSize + 2.0f * kPadding);
    // The design is centred in a taller visible area: its bottom edge is this high.
    const float designBottom = std::max(0.0f, (visible.height - ScreenFit::kDesignHeight) * 0.5f);
    const float barTop = designBottom + kClearBelow - kBarTopGap - kRimWidth;
    boxes.bar = {{(visible.width - width) * 0.5f, barTop - kHeight}, {width, kHeight}};
    boxes.markFontSize = kMarkFontSize;
    const float markWidth = kGlyphWidth * kMarkFontSize * static_cast<float>(markText().size()) + 24.0f;
    boxes.mark = {
        {(visible.width - markWidth) * 0.5f, boxes.bar.origin.y - kRimWidth - kMarkGap - kMarkHeight},
        {markWidth, kMarkHeight}};
    return boxes;
}

namespace {

void addLine(engine::DrawList& list, const std::string& text, float fontSize, const engine::Rect& box) {
    const float width = kGlyphWidth * fontSize * static_cast<float>(text.size());
    engine::DrawCommand line;
    line.kind = engine::DrawKind::Text;
    line.text = text;
    line.fontSize = fontSize;
    line.size = {width, fontSize};
    line.transform.tx = box.origin.x + (box.size.width - width) * 0.5f;
    line.transform.ty = box.origin.y + (box.size.height - kCapHeight * fontSize) * 0.5f;  // the baseline
    line.colour = kInk;
    list.commands.push_back(std::move(line));
}

}  // namespace

void drawOver(engine::DrawList& list, engine::Size2 visible) {
    const std::string text = current();
    if (text.empty() && markText().empty()) return;
    const Boxes boxes = boxesFor(visible, text);
    if (!text.empty()) {
        const engine::Rect& bar = boxes.bar;
        addFill(list, bar.origin.x - kRimWidth, bar.origin.y - kRimWidth, bar.size.width + 2.0f * kRimWidth,
                bar.size.height + 2.0f * kRimWidth, kRim);
        addFill(list, bar.origin.x, bar.origin.y, bar.size.width, bar.size.height, kBody);
        addLine(list, text, boxes.fontSize, bar);
    }
    if (!markText().empty()) {
        const engine::Rect& m = boxes.mark;
        addFill(list, m.origin.x, m.origin.y, m.size.width, m.size.height, kMarkBody);
        addLine(list, markText(), boxes.markFontSize, m);
    }
}

}  // namespace lumo::notice
