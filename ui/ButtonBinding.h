#pragma once
// Attaching a layer's named button handlers to the buttons of its layout.
#include <string>

#include "engine/ui/widget.h"

template <class Owner>
using ButtonHandler = void (Owner::*)(engine::Object* sender, engine::ui::TouchEvent event);

/// Finds button `name` below `root` and attaches `owner`'s `handler`. A missing button is
/// logged (by `requireAs`) and skipped. The button is a descendant of `owner`, so it never
/// outlives the object its handler points at. Returns the button or null.
template <class Owner>
engine::ui::Button* bindButton(engine::ui::Widget* root, const std::string& name, Owner* owner,
                               ButtonHandler<Owner> handler) {
    if (root == nullptr) return nullptr;
    auto* button = root->requireAs<engine::ui::Button>(name);
    if (button != nullptr) {
        button->setTouchHandler([owner, handler](engine::Object* sender, engine::ui::TouchEvent event) {
            (owner->*handler)(sender, event);
        });
    }
    return button;
}
