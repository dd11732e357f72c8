/*
 * Draws a string as a row of equal cells cut from one horizontal strip image, where a character's
 * distance from firstChar_ picks its cell. init stores the glyph size before it ends in setText,
 * because setText computes the widget's size from it. draw then queues one image command per
 * character that has a cell, on top of the background.
 */
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/ui/widget.h"
#include "widget_drawing.h"

namespace engine::ui {

bool DigitLabel::init(const std::string& text, const std::string& stripFile, int glyphWidth, int glyphHeight,
                      char firstChar) {
    glyphWidth_ = std::max(glyphWidth, 0);
    glyphHeight_ = std::max(glyphHeight, 0);
    firstChar_ = firstChar;
    const auto image = Assets::shared().findImage(stripFile);
    if (!image) {
        logWarning("digit strip '" + stripFile + "' not found or unreadable");
    } else if (glyphWidth_ == 0 || glyphHeight_ == 0) {
        logWarning("digit strip '" + stripFile + "': glyph size must be above 0");
    } else {
        strip_ = image->path;
        // Whole cells count: a strip 105 pixels wide with 10 pixel glyphs gives 10, and the
        // remainder is not drawn.
        glyphCount_ = image->size.width / glyphWidth_;
    }
    setText(text);
    return true;
}

void DigitLabel::setText(const std::string& text) {
    text_ = text;
    setContentSize({static_cast<float>(text_.size()) * static_cast<float>(glyphWidth_),
                    static_cast<float>(glyphHeight_)});
    lookChanged();
}

void DigitLabel::draw(DrawList& out, const Affine& world, float alpha) const {
    Widget::draw(out, world, alpha);
    if (strip_.empty()) return;
    const Colour colour = detail::faded(Colour{}, alpha);
    const ResolvedImage strip{strip_, {}};
    const auto w = static_cast<float>(glyphWidth_);
    const auto h = static_cast<float>(glyphHeight_);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        const int glyph = static_cast<unsigned char>(text_[i]) - static_cast<unsigned char>(firstChar_);
        // A character without a cell leaves a gap, since x comes from i. With '0' as first
        // character, a space gives 32 - 48 = -16 and is skipped.
        if (glyph < 0 || glyph >= glyphCount_) continue;
        const Rect source{{static_cast<float>(glyph) * w, 0}, {w, h}};
        detail::drawImage(out, strip, source, detail::translated(world, {static_cast<float>(i) * w, 0}),
                          {w, h}, colour);
    }
}

}  // namespace engine::ui
