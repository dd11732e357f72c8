#pragma once
// UI widgets and layouts. A layout file (JSON, docs/formats.md "Layouts") becomes a
// widget tree; widgets are nodes, so they are placed, scaled and drawn like any other.
#include <functional>
#include <string>

#include "engine/input.h"
#include "engine/node.h"

namespace engine::ui {

/// Where an image name is looked up.
enum class ImageSource { File, Frame };

/// An image reference: a file found through the search paths, or a sheet frame.
struct ImageRef {
    std::string name;  ///< empty means none
    ImageSource source = ImageSource::File;
};

/// An image reference found: the file to draw and its pixel rectangle (top-left origin).
/// An empty `path` means none was asked for or it is missing.
struct ResolvedImage {
    std::string path;
    Rect source;
};
/// Finds `ref` through the search paths (File) or the loaded sheets (Frame); logs a miss.
ResolvedImage resolveImage(const ImageRef& ref);

class Widget : public Node {
public:
    static Widget* create() { return engine::create<Widget>(); }
    bool init() override { return true; }

    /// The first widget named `name` below this one (depth first, in child order), or null.
    [[nodiscard]] Widget* find(const std::string& name) const;
    /// As `find`, but logs "<layout>: missing widget '<name>'" when it is absent.
    Widget* require(const std::string& name) const;
    template <class T>
    T* findAs(const std::string& name) const {
        return dynamic_cast<T*>(find(name));
    }
    template <class T>
    T* requireAs(const std::string& name) const;

    /// The layout file this widget was loaded from (set on every widget of the tree).
    [[nodiscard]] const std::string& layoutFile() const { return layoutFile_; }
    void setLayoutFile(const std::string& f) { layoutFile_ = f; }

    /// A panel's optional background colour (alpha 0: none).
    void setBackground(Colour c) {
        background_ = c;
        lookChanged();
    }
    void draw(DrawList& out, const Affine& world, float alpha) const override;

private:
    std::string layoutFile_;
    Colour background_{0, 0, 0, 0};
};

/// What a widget's handler hears: the touch's phase (Ended only when it lets go on the widget).
using TouchEvent = TouchPhase;
using TouchHandler = std::function<void(Object* sender, TouchEvent event)>;

/// A button: normal, pressed and disabled images, an enabled flag and one touch handler.
/// It claims a touch that begins inside it (while it and its ancestors are visible and it
/// is enabled) and swallows it. "Ended" fires when the touch is released inside,
/// "Cancelled" when it is released outside.
class Button : public Widget {
public:
    static Button* create() { return engine::create<Button>(); }
    bool init() override;
    ~Button() override;

    void setImages(ImageRef normal, ImageRef pressed, ImageRef disabled);
    void setNormalImage(ImageRef normal);
    [[nodiscard]] const ImageRef& normalImage() const { return normal_; }
    [[nodiscard]] const ImageRef& pressedImage() const { return pressed_; }
    [[nodiscard]] const ImageRef& disabledImage() const { return disabled_; }
    void setEnabled(bool enabled) {
        enabled_ = enabled;
        lookChanged();
    }
    [[nodiscard]] bool enabled() const { return enabled_; }
    [[nodiscard]] bool pressed() const { return pressed_now_; }
    void setTitle(std::string text, float fontSize) {
        title_ = std::move(text);
        titleSize_ = fontSize;
        lookChanged();
    }
    [[nodiscard]] const std::string& title() const { return title_; }

    void setTouchHandler(TouchHandler handler) { handler_ = std::move(handler); }
    void onEnter() override;

    void draw(DrawList& out, const Affine& world, float alpha) const override;

private:
    bool hit(Vec2 world) const;
    void notify(TouchEvent event);
    void setPressed(bool pressed);
    ImageRef normal_, pressed_, disabled_;
    ResolvedImage normalLook_, pressedLook_, disabledLook_;
    bool enabled_ = true;
    bool pressed_now_ = false;
    std::string title_;
    float titleSize_ = 28.0f;
    TouchHandler handler_;
    TouchListener* listener_ = nullptr;
};

/// An image view.
class Picture : public Widget {
public:
    static Picture* create() { return engine::create<Picture>(); }
    void setImage(ImageRef image);
    [[nodiscard]] const ImageRef& image() const { return image_; }
    void draw(DrawList& out, const Affine& world, float alpha) const override;

private:
    ImageRef image_;
    ResolvedImage look_;
};

/// A line of text.
class Text : public Widget {
public:
    static Text* create() { return engine::create<Text>(); }
    void setText(std::string t) {
        text_ = std::move(t);
        lookChanged();
    }
    [[nodiscard]] const std::string& text() const { return text_; }
    void setFontSize(float s) {
        fontSize_ = s;
        lookChanged();
    }
    void setColour(Colour c) {
        colour_ = c;
        lookChanged();
    }
    void draw(DrawList& out, const Affine& world, float alpha) const override;

private:
    std::string text_;
    float fontSize_ = 28.0f;
    Colour colour_;
};

/// A loading bar: the left `percent` of its image shows.
class ProgressBar : public Widget {
public:
    static ProgressBar* create() { return engine::create<ProgressBar>(); }
    void setImage(ImageRef image);
    /// Clamped to 0..100.
    void setPercent(float p);
    [[nodiscard]] float percent() const { return percent_; }
    void draw(DrawList& out, const Affine& world, float alpha) const override;

private:
    ImageRef image_;
    ResolvedImage look_;
    float percent_ = 100.0f;
};

/// A character-map label: glyphs cut from a strip image, `glyphWidth` by `glyphHeight`
/// each, the first being `firstChar`. Characters outside the strip are skipped when drawn.
class DigitLabel : public Widget {
public:
    static DigitLabel* create(const std::string& text, const std::string& stripFile, int glyphWidth,
                              int glyphHeight, char firstChar) {
        return engine::create<DigitLabel>(text, stripFile, glyphWidth, glyphHeight, firstChar);
    }
    bool init() override { return true; }
    bool init(const std::string& text, const std::string& stripFile, int glyphWidth, int glyphHeight,
              char firstChar);
    /// Sets the text; the content size becomes text length x glyph size.
    void setText(const std::string& text);
    [[nodiscard]] const std::string& text() const { return text_; }
    void draw(DrawList& out, const Affine& world, float alpha) const override;

private:
    std::string text_;
    std::string strip_;  // resolved path
    int glyphWidth_ = 0;
    int glyphHeight_ = 0;
    int glyphCount_ = 0;  // glyphs in the strip
    char firstChar_ = '0';
};

/// Logs that `name` below `root` is not of the kind its user expects.
void logWrongWidgetKind(const Widget& root, const std::string& name);

template <class T>
T* Widget::requireAs(const std::string& name) const {
    Widget* w = require(name);
    T* t = dynamic_cast<T*>(w);
    if (w != nullptr && t == nullptr) logWrongWidgetKind(*this, name);
    return t;
}

}  // namespace engine::ui
