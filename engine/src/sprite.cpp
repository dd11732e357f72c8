/*
 * Gives nodes their look and size: sprites show an image or a sheet frame, fill layers a flat
 * colour, while plain layers and scenes just take the visible size of the stage's view. Setting a
 * sprite's look resolves the name to an image path and source rectangle, and drawing later turns
 * these into a command in the draw list. Layers pass key handling on to the stage's input router.
 */
#include "engine/sprite.h"

#include <cmath>

#include "engine/assets.h"
#include "engine/frame_atlas.h"
#include "engine/log.h"
#include "engine/stage.h"

namespace engine {

namespace {
Colour faded(Colour c, float alpha) {
    // Rounds to nearest: alpha 255 at 0.5 is 127.5 and becomes 128. The factor must lie in 0 to 1
    // for the result to fit the byte.
    c.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(c.a) * alpha));
    return c;
}

Size2 screenSize(Stage& stage) {
    // Asks hasView() first because view() asserts when there is none; a node initialised that
    // early gets a default Size2.
    return stage.hasView() ? stage.view().visibleSize() : Size2{};
}
}  // namespace

// --- Sprite -------------------------------------------------------------------------

Sprite::Sprite() noexcept {
    setAnchor({0.5f, 0.5f});
}

// Returns true even when the name isn't found; the sprite is then left without an image and draws
// nothing. setFrame and setFile tell the caller by testing image_ afterwards.
bool Sprite::init(const std::string& name, bool isFrame) {
    // Only the look changes: position, anchor, parent and children stay, so setFrame can
    // re-dress a sprite in place.
    imageName_ = name;
    image_.clear();
    source_ = {};
    if (isFrame) {
        if (const AtlasFrame* frame = FrameAtlas::shared().find(name)) {
            image_ = frame->image;
            source_ = frame->source;
        } else {
            logWarning("sprite: no sheet frame named '" + name + "'");
        }
    } else if (const auto image = Assets::shared().findImage(name)) {
        image_ = image->path;
        source_ = {{0, 0}, {static_cast<float>(image->size.width), static_cast<float>(image->size.height)}};
    } else {
        logWarning("sprite: image file '" + name + "' not found or not a readable PNG or JPEG image");
    }
    setContentSize(source_.size);
    lookChanged();
    return true;
}

bool Sprite::setFrame(const std::string& frame) {
    init(frame, true);
    return !image_.empty();
}

bool Sprite::setFile(const std::string& file) {
    init(file, false);
    return !image_.empty();
}

void Sprite::draw(DrawList& out, const Affine& world, float alpha) const {
    if (image_.empty()) return;
    DrawCommand& c = out.commands.emplace_back();
    c.kind = DrawKind::Image;
    c.image = image_;
    c.source = source_;
    c.transform = world;
    c.size = contentSize();
    c.colour = faded(tint_, alpha);
}

// --- Layer --------------------------------------------------------------------------

bool Layer::init() {
    setContentSize(screenSize(stage()));
    return true;
}

Layer::~Layer() = default;  // the node's destructor drops the key handler with the rest

void Layer::setKeyHandler(std::function<void(int keyCode)> handler) {
    stage().input().setKeyHandler(this, std::move(handler));
}

void Layer::setKeyInputEnabled(bool enabled) {
    stage().input().setKeyEnabled(this, enabled);
}

bool Layer::keyInputEnabled() const {
    return stage().input().keyEnabled(this);
}

// --- FillLayer ----------------------------------------------------------------------

bool FillLayer::init(Colour c) {
    if (!Layer::init()) return false;
    setFill(c);
    return true;
}

void FillLayer::draw(DrawList& out, const Affine& world, float alpha) const {
    // A fully transparent fill adds no command at all.
    if (fill_.a == 0) return;
    DrawCommand& c = out.commands.emplace_back();
    c.kind = DrawKind::Fill;
    c.transform = world;
    c.size = contentSize();
    c.colour = faded(fill_, alpha);
}

// --- Scene --------------------------------------------------------------------------

bool Scene::init() {
    setContentSize(screenSize(stage()));
    return true;
}

}  // namespace engine
