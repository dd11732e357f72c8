#pragma once
// Touch and key input.
//
// Touch listeners belong to a node and are ordered by the scene graph: the listener of
// the node drawn last (topmost) is asked first. A listener that claims a touch in
// `began` receives that touch's moved/ended/cancelled events; if it also swallows, no
// listener below it sees the touch at all. Listeners of nodes that are not running, or
// that are hidden (the node or any ancestor), are skipped. Widget buttons use the same
// listeners, so they take part in the same order. A claimed touch stays with its listener
// to the end even if the node is hidden meanwhile; removing the listener (or its node)
// ends it silently for that listener.
//
// Locations are design units in world (scene) coordinates.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/geometry.h"
#include "engine/object.h"

namespace engine {

class Node;
class Stage;

struct Touch {
    int id = 0;
    Vec2 location;       ///< current, world design units
    Vec2 startLocation;  ///< where it began
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchListener : public Object {
public:
    static TouchListener* create() { return engine::create<TouchListener>(); }
    bool init() { return true; }

    std::function<bool(const Touch&)> onBegan;  ///< true claims the touch
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    bool swallows = false;
    bool enabled = true;
};

/// Engine key codes.
enum KeyCode : int { KeyBack = 6, KeyBackspace = 7, KeyEnter = 10 };

class InputRouter {
public:
    /// Dispatches in the drawing order of `stage`'s running scene.
    explicit InputRouter(const Stage& stage);
    ~InputRouter();
    /// Registers `listener` for `owner` with scene-graph priority; retains the listener.
    void add(TouchListener* listener, Node* owner);
    void remove(TouchListener* listener);
    /// Drops the owner's touch listeners and key handler; called by Node on destruction.
    void removeAllFor(const Node* owner);
    /// Drops the owner's touch listeners only; called by Node on removal from the tree.
    void removeTouchListenersFor(const Node* owner);
    [[nodiscard]] std::size_t listenerCount() const;

    /// Feeds one touch event, location in world design units.
    void touch(TouchPhase phase, int id, Vec2 location);
    /// Cancels every touch in flight (a scene change does this).
    void cancelAll();
    /// Drops every listener, key handler and touch in flight without calling anyone.
    void clear();

    /// Key-release handlers per node (layers use this); asked topmost first, all of them.
    /// Key input of an owner starts disabled.
    void setKeyHandler(Node* owner, std::function<void(int keyCode)> handler);
    void setKeyEnabled(Node* owner, bool enabled);
    [[nodiscard]] bool keyEnabled(const Node* owner) const;
    void keyReleased(int keyCode);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
