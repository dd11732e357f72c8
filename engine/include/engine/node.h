#pragma once
// The scene graph.
//
// A parent owns its children (one reference each). Children are kept sorted by local
// drawing order; among equal orders, the one added first is drawn first. The tree may be
// changed at any time, including from inside an action call-back, a touch handler or a
// per-frame step: the frame loop and the input router tolerate removal of any node,
// itself included, while they walk.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/geometry.h"
#include "engine/object.h"

namespace engine {

class Action;
class Stage;
class TouchListener;

class Node : public Object {
public:
    /// Belongs to the current context's stage from now on.
    Node() noexcept;
    ~Node() override;

    static Node* create() { return engine::create<Node>(); }
    virtual bool init() { return true; }

    // --- properties -----------------------------------------------------------------
    [[nodiscard]] Vec2 position() const { return position_; }
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    [[nodiscard]] float x() const { return position_.x; }
    [[nodiscard]] float y() const { return position_.y; }
    void setX(float x) { setPosition({x, position_.y}); }
    void setY(float y) { setPosition({position_.x, y}); }

    /// Fraction of the content size that sits on `position`; (0,0) lower-left, (0.5,0.5) middle.
    [[nodiscard]] Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 a);
    [[nodiscard]] Size2 contentSize() const { return size_; }
    void setContentSize(Size2 s);

    /// Uniform scale; reading it when the axes differ gives the x scale.
    [[nodiscard]] float scale() const { return scaleX_; }
    void setScale(float s);
    [[nodiscard]] float scaleX() const { return scaleX_; }
    [[nodiscard]] float scaleY() const { return scaleY_; }
    void setScaleX(float s);
    void setScaleY(float s);

    [[nodiscard]] bool visible() const { return visible_; }
    void setVisible(bool v);
    /// 0 (invisible) to 255 (opaque); cascades multiplicatively to the children when drawn.
    [[nodiscard]] int opacity() const { return opacity_; }
    void setOpacity(int o);

    /// Local drawing order among siblings; higher is drawn later (on top).
    [[nodiscard]] int order() const { return order_; }
    /// A changed order puts the node above the siblings that already have the new order.
    void setOrder(int order);
    [[nodiscard]] int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // --- structure ------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int order);
    void addChild(Node* child, int order, int tag);
    /// Detaches `child`; stops its actions, per-frame step and touch listeners (the whole
    /// subtree's) and drops the parent's reference.
    void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();
    [[nodiscard]] Node* parent() const { return parent_; }
    /// Sorted by drawing order, then insertion.
    [[nodiscard]] const std::vector<Node*>& children() const { return children_; }
    [[nodiscard]] Node* childByTag(int tag) const;
    [[nodiscard]] Node* childByName(const std::string& name) const;
    /// True while the node hangs under the running scene (between enter and exit).
    [[nodiscard]] bool isRunning() const { return running_; }
    /// The stage this node was made on: its actions, steps and input live there.
    [[nodiscard]] Stage& stage() const { return *stage_; }

    // --- transforms -----------------------------------------------------------------
    /// Maps local coordinates (origin at the lower-left of the content box) to the parent's.
    [[nodiscard]] const Affine& localTransform() const;
    [[nodiscard]] Affine worldTransform() const;
    [[nodiscard]] Vec2 toWorld(Vec2 local) const;
    [[nodiscard]] Vec2 toLocal(Vec2 world) const;
    /// The anchor point in world coordinates.
    [[nodiscard]] Vec2 anchorInWorld() const;
    /// The content box in the parent's coordinates (axis-aligned bounds).
    [[nodiscard]] Rect boundsInParent() const;

    // --- timing ---------------------------------------------------------------------
    /// Starts calling `step(dt)` once per frame, dt in seconds.
    void startStep();
    void stopStep();
    [[nodiscard]] bool isStepping() const { return stepping_; }
    virtual void step(float dt) { (void)dt; }
    /// True while `step` would change nothing (a count caught up, a movement over): a step
    /// that stays registered then does not keep a host awake (Timeline::secondsUntilDue).
    [[nodiscard]] virtual bool stepIsIdle() const { return false; }

    /// Runs `action` on this node from the next frame on and returns it.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionsByTag(int tag);
    void stopAllActions();
    [[nodiscard]] int runningActionCount() const;

    // --- lifecycle hooks (call the base when overriding) ---------------------------
    virtual void onEnter();
    virtual void onExit();

    // --- drawing --------------------------------------------------------------------
    /// Appends this node's own look; `world` maps its content box, `alpha` is cascaded 0..1.
    virtual void draw(DrawList& out, const Affine& world, float alpha) const;
    /// Appends the subtree in drawing order (children below 0, self, the rest).
    void visit(DrawList& out, const Affine& parentWorld, float parentAlpha) const;

protected:
    /// What `draw` appends changed by other means than the setters above (which say so
    /// themselves): the stage's kept frame draws the node again (see Stage::updateFrame).
    /// A subclass whose `draw` reads state of its own calls this whenever that state changes.
    void lookChanged();

private:
    friend class Timeline;
    friend class FrameKeeper;
    /// The node and its subtree are drawn afresh: they were not in the last frame as they are.
    void placedAnew();
    /// A child left: the frame walks this node's children again.
    void childrenChanged();
    void markAncestors();
    void markTransformDirty();
    void insertSorted(Node* child);

    Stage* stage_;
    Vec2 position_;
    Vec2 anchor_;
    Size2 size_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    int opacity_ = 255;
    bool visible_ = true;
    int order_ = 0;
    std::uint64_t arrival_ = 0;  // insertion sequence, breaks ties between equal orders
    int tag_ = -1;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool running_ = false;
    bool stepping_ = false;
    mutable bool transformDirty_ = true;
    mutable Affine local_;

    // The kept frame's record of this subtree (FrameKeeper): where its commands lie,
    // relative to the parent's first, and what it inherited when drawn.
    bool lookChanged_ = true;
    bool subtreeChanged_ = true;
    bool placedAnew_ = true;
    std::uint32_t keptStart_ = 0;     // the subtree's first command, after the parent's first
    std::uint32_t keptCount_ = 0;     // the subtree's commands
    std::uint32_t keptOwnStart_ = 0;  // its own, after the subtree's first
    std::uint32_t keptOwnCount_ = 0;
    float keptParentAlpha_ = 0.0f;
    Affine keptParentWorld_;
};

}  // namespace engine
