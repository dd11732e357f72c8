/*
 * A button that turns touches into a pressed state and events for its handler, and draws the look
 * that fits. init() builds the touch listener, onEnter() registers it with the stage's input
 * router, and the destructor takes it out again. The listener's call-backs set the pressed flag
 * before they notify, since the handler may destroy the button; draw() then picks image and tint
 * from the enabled and pressed flags.
 */
#include "engine/stage.h"
#include "engine/ui/widget.h"
#include "widget_drawing.h"

namespace engine::ui {

namespace {
// Looks used when a button has no picture of its own for the state.
constexpr Colour kPressedTint{200, 200, 200, 255};
constexpr Colour kDisabledTint{140, 140, 140, 255};
}  // namespace

bool Button::init() {
    if (!Widget::init()) return false;
    listener_ = TouchListener::create();
    if (listener_ == nullptr) return false;
    listener_->retain();
    listener_->swallows = true;
    listener_->onBegan = [this](const Touch& touch) {
        if (!enabled_ || !hit(touch.location)) return false;
        // hit() checks only the box, so a hidden parent has to be looked for here, or a button on
        // a hidden panel would still react.
        for (const Node* n = this; n != nullptr; n = n->parent()) {
            if (!n->visible()) return false;
        }
        setPressed(true);
        notify(TouchEvent::Began);
        return true;
    };
    listener_->onMoved = [this](const Touch& touch) {
        // Sliding off the button releases its look and sliding back presses it again; Moved is
        // sent either way.
        setPressed(hit(touch.location));
        notify(TouchEvent::Moved);
    };
    listener_->onEnded = [this](const Touch& touch) {
        setPressed(false);
        notify(hit(touch.location) ? TouchEvent::Ended : TouchEvent::Cancelled);
    };
    listener_->onCancelled = [this](const Touch&) {
        setPressed(false);
        notify(TouchEvent::Cancelled);
    };
    return true;
}

Button::~Button() {
    if (listener_ == nullptr) return;
    stage().input().remove(listener_);
    // The call-backs capture `this`, so they are emptied in case someone else still holds the
    // listener.
    listener_->onBegan = nullptr;
    listener_->onMoved = nullptr;
    listener_->onEnded = nullptr;
    listener_->onCancelled = nullptr;
    listener_->release();
}

void Button::onEnter() {
    Widget::onEnter();
    InputRouter& input = stage().input();
    input.remove(listener_);  // entering again must not register twice
    input.add(listener_, this);
}

void Button::notify(TouchEvent event) {
    if (!handler_) return;
    // The handler may remove (and so destroy) this button: nothing here touches it afterwards.
    const TouchHandler handler = handler_;
    // Calling the local copy keeps the callable alive even if the handler replaces handler_ or
    // destroys the button.
    handler(this, event);
}

bool Button::hit(Vec2 world) const {
    return Rect{{0, 0}, contentSize()}.contains(toLocal(world));
}

void Button::setImages(ImageRef normal, ImageRef pressed, ImageRef disabled) {
    pressed_ = std::move(pressed);
    disabled_ = std::move(disabled);
    pressedLook_ = resolveImage(pressed_);
    disabledLook_ = resolveImage(disabled_);
    // Only the normal image goes through adoptImageSize; the other looks are drawn at whatever
    // content size the button has.
    setNormalImage(std::move(normal));
    lookChanged();
}

void Button::setNormalImage(ImageRef normal) {
    normal_ = std::move(normal);
    normalLook_ = resolveImage(normal_);
    detail::adoptImageSize(*this, normalLook_);
    lookChanged();
}

void Button::setPressed(bool pressed) {
    if (pressed == pressed_now_) return;
    pressed_now_ = pressed;
    lookChanged();
}

void Button::draw(DrawList& out, const Affine& world, float alpha) const {
    Widget::draw(out, world, alpha);
    // The grey tints are a fallback: a state with its own image is drawn untinted. Disabled wins
    // over pressed.
    const ResolvedImage* look = &normalLook_;
    Colour tint;
    if (!enabled_) {
        if (disabledLook_.path.empty())
            tint = kDisabledTint;
        else
            look = &disabledLook_;
    } else if (pressed_now_) {
        if (pressedLook_.path.empty())
            tint = kPressedTint;
        else
            look = &pressedLook_;
    }
    detail::drawImage(out, *look, look->source, world, contentSize(), detail::faded(tint, alpha));

    if (title_.empty() || titleSize_ <= 0.0f) return;
    // Text is measured by the renderer only; centre on a typical glyph width.
    const float width = 0.55f * titleSize_ * static_cast<float>(title_.size());
    // A 4-character title at size 20 is taken as 44 wide, so in a 100 by 40 button it starts at
    // 28, 13.
    const Vec2 origin{(contentSize().width - width) * 0.5f,
                      (contentSize().height - titleSize_ * 0.7f) * 0.5f};
    DrawCommand command;
    command.kind = DrawKind::Text;
    command.transform = detail::translated(world, origin);
    command.size = {width, titleSize_};
    command.colour = detail::faded(Colour{}, alpha);
    command.text = title_;
    command.fontSize = titleSize_;
    out.commands.push_back(std::move(command));
}

}  // namespace engine::ui
