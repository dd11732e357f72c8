#pragma once
// A dialog's answer to its owner: the owner and one of its button-handler-shaped member
// functions. The dialog holds no reference on the owner, which outlives it.
#include "engine/object.h"
#include "engine/ui/widget.h"

using DialogCallback = void (engine::Object::*)(engine::Object* sender, engine::ui::TouchEvent event);

/// Turns a handler of an engine object class into a DialogCallback.
template <class Owner>
DialogCallback dialogCallback(void (Owner::*handler)(engine::Object*, engine::ui::TouchEvent)) {
    return static_cast<DialogCallback>(handler);
}

struct DialogTarget {
    engine::Object* target = nullptr;
    DialogCallback callback = nullptr;

    [[nodiscard]] bool isSet() const { return target != nullptr && callback != nullptr; }
    void invoke(engine::Object* sender, engine::ui::TouchEvent event) const {
        (target->*callback)(sender, event);
    }
};
