#pragma once
// Textured nodes. A sprite shows a rectangle of an image file: the whole file, or a
// named frame of a sprite sheet (see frame_atlas.h). Its content size is that
// rectangle's size in pixels, taken as design units.
#include <string>

#include "engine/node.h"

namespace engine {

class Sprite : public Node {
public:
    /// Sprites sit on their middle: the anchor starts at (0.5, 0.5).
    Sprite() noexcept;

    /// A sprite from an image file found through the search paths. A missing file logs a
    /// line and gives an empty sprite (no image, size 0) rather than failing.
    static Sprite* fromFile(const std::string& file) { return engine::create<Sprite>(file, false); }
    /// A sprite from a frame of a loaded sheet; a missing frame logs and gives an empty sprite.
    static Sprite* fromFrame(const std::string& frame) { return engine::create<Sprite>(frame, true); }

    bool init() override { return true; }
    bool init(const std::string& name, bool isFrame);
    /// Re-initialises from a frame in place; position, anchor, parent and children are kept.
    /// False when the frame (or file) is missing: the sprite is then empty.
    bool setFrame(const std::string& frame);
    bool setFile(const std::string& file);

    [[nodiscard]] const std::string& imagePath() const { return image_; }
    /// The sheet frame's name, or the file name as asked for.
    [[nodiscard]] const std::string& imageName() const { return imageName_; }
    [[nodiscard]] Rect sourceRect() const { return source_; }
    void setTint(Colour c) {
        tint_ = c;
        lookChanged();
    }

    void draw(DrawList& out, const Affine& world, float alpha) const override;

private:
    std::string image_;
    std::string imageName_;
    Rect source_;
    Colour tint_;
};

/// A full-screen node (content size = the visible size) that can own key input.
class Layer : public Node {
public:
    static Layer* create() { return engine::create<Layer>(); }
    bool init() override;
    ~Layer() override;

    /// The key-release handler, asked while key input is enabled and the layer runs.
    void setKeyHandler(std::function<void(int keyCode)> handler);
    void setKeyInputEnabled(bool enabled);
    [[nodiscard]] bool keyInputEnabled() const;
};

/// A full-screen layer filled with one colour (transparent by default).
class FillLayer : public Layer {
public:
    static FillLayer* create(Colour c = {0, 0, 0, 0}) { return engine::create<FillLayer>(c); }
    bool init() override { return init(Colour{0, 0, 0, 0}); }
    virtual bool init(Colour c);
    [[nodiscard]] Colour fill() const { return fill_; }
    void setFill(Colour c) {
        fill_ = c;
        lookChanged();
    }
    void draw(DrawList& out, const Affine& world, float alpha) const override;

private:
    Colour fill_{0, 0, 0, 0};
};

/// The root of a screen. The stage runs one at a time.
class Scene : public Node {
public:
    static Scene* create() { return engine::create<Scene>(); }
    bool init() override;
};

}  // namespace engine
