/*
 * Keeps a tree of reference-counted nodes, with their placement, change marks, lifecycle and
 * drawing order. A parent holds one reference to each child and keeps its children sorted by
 * order, then by arrival, which visit relies on. Setters return early when nothing changes;
 * otherwise they mark the node and its ancestors so that the kept frame can tell what to redo.
 * Entering and leaving a running tree goes through onEnter and onExit, while actions and steps are
 * handed to the stage's timeline.
 */
#include "engine/node.h"

#include <algorithm>
#include <cassert>

#include "engine/actions.h"
#include "engine/input.h"
#include "engine/stage.h"

namespace engine {

namespace {
// A detached subtree keeps no actions, steps or touch listeners: nothing of it may fire
// after the game has let go of it.
void stopSubtree(Node* node) {
    node->stopAllActions();
    node->stopStep();
    node->stage().input().removeTouchListenersFor(node);
    for (Node* child : node->children()) stopSubtree(child);
}

// Each entry holds a reference, so a child that a hook removes is not destroyed while the copy is
// being walked.
std::vector<Retained<Node>> snapshot(const std::vector<Node*>& children) {
    return {children.begin(), children.end()};
}
}  // namespace

Node::Node() noexcept : stage_(&Stage::shared()) {
    ++stage_->liveNodes_;
}

Node::~Node() {
    for (Node* child : children_) {
        // A child may be held elsewhere and outlive this node, so its parent link is cleared
        // before the reference is given up.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    stopAllActions();
    stopStep();
    stage_->input().removeAllFor(this);
    --stage_->liveNodes_;
    stage_->bumpTreeGeneration();
}

// --- properties ---------------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    if (p == position_) return;
    position_ = p;
    markTransformDirty();
}

void Node::setAnchor(Vec2 a) {
    if (a == anchor_) return;
    anchor_ = a;
    markTransformDirty();
}

void Node::setContentSize(Size2 s) {
    if (s == size_) return;
    size_ = s;
    markTransformDirty();
}

void Node::setScale(float s) {
    if (s == scaleX_ && s == scaleY_) return;
    scaleX_ = s;
    scaleY_ = s;
    markTransformDirty();
}

void Node::setScaleX(float s) {
    if (s == scaleX_) return;
    scaleX_ = s;
    markTransformDirty();
}

void Node::setScaleY(float s) {
    if (s == scaleY_) return;
    scaleY_ = s;
    markTransformDirty();
}

void Node::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    // A hidden subtree was left out of the kept frame, so nothing of it can be reused.
    if (v)
        placedAnew();
    else
        lookChanged();
}

void Node::setOpacity(int o) {
    // Clamping comes before the comparison, so setting 300 on a node already at 255 counts as no
    // change.
    o = std::clamp(o, 0, 255);
    if (o == opacity_) return;
    opacity_ = o;
    lookChanged();
}

void Node::setOrder(int order) {
    if (order == order_) return;
    order_ = order;
    if (parent_ == nullptr) return;
    // A re-ordered node goes on top of the siblings that share its new order.
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // The fresh arrival number keeps the stored numbers in step with the list, where insertSorted
    // puts this node after its equals.
    arrival_ = ++stage_->arrivals_;
    parent_->insertSorted(this);
    stage_->bumpTreeGeneration();
    // Drawn in another place among its siblings: what it covers changes even if it looks the same.
    placedAnew();
}

void Node::markTransformDirty() {
    transformDirty_ = true;
    lookChanged();
}

void Node::lookChanged() {
    lookChanged_ = true;
    markAncestors();
}

void Node::placedAnew() {
    // Both marks are set: a node that has come to a new place must also count as looking
    // different. A change made in place sets only lookChanged_.
    placedAnew_ = true;
    lookChanged_ = true;
    markAncestors();
}

void Node::childrenChanged() {
    // The mark goes on this node as well as its ancestors, because its own list of children is
    // what changed.
    subtreeChanged_ = true;
    markAncestors();
}

void Node::markAncestors() {
    // A marked ancestor has its own ancestors marked already (the kept frame clears marks top down).
    for (Node* p = parent_; p != nullptr && !p->subtreeChanged_; p = p->parent_) p->subtreeChanged_ = true;
}

// --- structure ----------------------------------------------------------------------

void Node::addChild(Node* child) {
    assert(child != nullptr && "addChild(nullptr)");
    if (child == nullptr) return;
    addChild(child, child->order_, child->tag_);
}

void Node::addChild(Node* child, int order) {
    assert(child != nullptr && "addChild(nullptr)");
    if (child == nullptr) return;
    addChild(child, order, child->tag_);
}

void Node::addChild(Node* child, int order, int tag) {
    assert(child != nullptr && "addChild(nullptr)");
    assert(child != this && "a node cannot be its own child");
    assert(child->parent_ == nullptr && "the child already has a parent: removeFromParent() first");
    assert(child->stage_ == stage_ && "a node joins only trees of the engine context it was made in");
    if (child == nullptr || child == this || child->parent_ != nullptr || child->stage_ != stage_) return;
    // This is the parent's reference. It is given back in removeChild, removeAllChildren or the
    // parent's destructor.
    child->retain();
    child->parent_ = this;
    child->order_ = order;
    child->tag_ = tag;
    child->arrival_ = ++stage_->arrivals_;
    insertSorted(child);
    stage_->bumpTreeGeneration();
    child->placedAnew();
    // Entering comes last, so an enter hook finds the child linked, sorted and marked. Under a
    // parent that is not running, the child waits for the parent's own onEnter.
    if (running_ && !child->running_) child->onEnter();
}

void Node::insertSorted(Node* child) {
    // Arrival numbers only grow, so the newcomer goes after every sibling of equal order.
    auto at = std::upper_bound(children_.begin(), children_.end(), child->order_,
                               [](int order, const Node* n) { return order < n->order_; });
    // With siblings of order 0, 0 and 5, a newcomer of order 0 goes to index 2, just before the 5.
    children_.insert(at, child);
}

void Node::removeChild(Node* child) {
    if (child == nullptr) return;
    assert(child->parent_ == this && "removeChild: not a child of this node");
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The child leaves the list first, but parent_ stays set until after onExit, so an exit hook
    // can still reach the old parent.
    children_.erase(it);
    stage_->bumpTreeGeneration();
    childrenChanged();
    if (child->running_) child->onExit();
    stopSubtree(child);
    child->parent_ = nullptr;
    // The release must be the last use of the child, since it may destroy it.
    child->release();
}

void Node::removeFromParent() {
    if (parent_ != nullptr) parent_->removeChild(this);
}

void Node::removeAllChildren() {
    std::vector<Node*> leaving;
    // The list is emptied before the first exit hook runs. A hook that adds a child here puts it
    // into the new list, so it is not swept out with the others.
    leaving.swap(children_);
    if (leaving.empty()) return;
    stage_->bumpTreeGeneration();
    childrenChanged();
    for (Node* child : leaving) {
        if (child->running_) child->onExit();
        stopSubtree(child);
        child->parent_ = nullptr;
        child->release();
    }
}

Node* Node::childByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::childByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

// --- transforms ---------------------------------------------------------------------

const Affine& Node::localTransform() const {
    if (transformDirty_) {
        // translate(position) * scale * translate(-anchor * size)
        const float ox = anchor_.x * size_.width;
        const float oy = anchor_.y * size_.height;
        // The matrix is rebuilt only when marked dirty. For position (100, 50), scale 2, anchor
        // (0.5, 0.5) and size 40 by 20, ox is 20 and oy is 10, so the translation is (100 - 40, 50
        // - 20) = (60, 30).
        local_ = {scaleX_, 0.0f, 0.0f, scaleY_, position_.x - scaleX_ * ox, position_.y - scaleY_ * oy};
        transformDirty_ = false;
    }
    return local_;
}

Affine Node::worldTransform() const {
    Affine world = localTransform();
    // Each step up puts the parent's transform outside what has been gathered so far, so the
    // result maps this node's space to the root's.
    for (const Node* p = parent_; p != nullptr; p = p->parent_) world = p->localTransform().then(world);
    return world;
}

Vec2 Node::toWorld(Vec2 local) const {
    return worldTransform().apply(local);
}

Vec2 Node::toLocal(Vec2 world) const {
    return worldTransform().inverse().apply(world);
}

Vec2 Node::anchorInWorld() const {
    return toWorld({anchor_.x * size_.width, anchor_.y * size_.height});
}

Rect Node::boundsInParent() const {
    const Affine& m = localTransform();
    const Vec2 corners[] = {m.apply({0, 0}), m.apply({size_.width, 0}), m.apply({0, size_.height}),
                            m.apply({size_.width, size_.height})};
    Vec2 lo = corners[0];
    Vec2 hi = corners[0];
    // A negative scale swaps the corners, so both ends have to be searched for. With width 10,
    // scaleX -1 and anchor and position at 0, x runs from -10 to 0 and the width is still 10.
    for (const Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo, {hi.x - lo.x, hi.y - lo.y}};
}

// --- timing -------------------------------------------------------------------------

void Node::startStep() {
    if (!stepping_) stage_->timeline().addStep(this);
}

void Node::stopStep() {
    if (!stepping_) return;
    stepping_ = false;
    stage_->timeline().removeStep(this);
}

Action* Node::runAction(Action* action) {
    assert(action != nullptr && "runAction(nullptr)");
    if (action == nullptr) return nullptr;
    stage_->timeline().add(this, action);
    return action;
}

void Node::stopAction(Action* action) {
    stage_->timeline().stop(this, action);
}

void Node::stopActionsByTag(int tag) {
    stage_->timeline().stopByTag(this, tag);
}

void Node::stopAllActions() {
    stage_->timeline().stopAll(this);
}

int Node::runningActionCount() const {
    return stage_->timeline().countFor(this);
}

// --- lifecycle ----------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked: a child added by an enter hook is then entered by
    // addChild itself, as it is not in the copy below.
    running_ = true;
    // Enter hooks may change the tree; walk a retained copy and skip whoever left meanwhile.
    for (const Retained<Node>& child : snapshot(children_)) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    // Cleared first, so a child added by an exit hook is not entered under a node that is leaving.
    running_ = false;
    for (const Retained<Node>& child : snapshot(children_)) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

// --- drawing ------------------------------------------------------------------------

void Node::draw(DrawList& out, const Affine& world, float alpha) const {
    (void)out;
    (void)world;
    (void)alpha;
}

void Node::visit(DrawList& out, const Affine& parentWorld, float parentAlpha) const {
    if (!visible_) return;
    const Affine world = parentWorld.then(localTransform());
    // Opacity multiplies down the tree: 51 under a parent alpha of 0.5 gives 0.5 * 51 / 255 = 0.1.
    const float alpha = parentAlpha * static_cast<float>(opacity_) / 255.0f;
    std::size_t i = 0;
    // Children of negative order are drawn behind this node and the rest in front. One index
    // serves both loops because the list is sorted: orders -1, 0, 3 give one child, the node, then
    // two children.
    for (; i < children_.size() && children_[i]->order_ < 0; ++i) children_[i]->visit(out, world, alpha);
    draw(out, world, alpha);
    for (; i < children_.size(); ++i) children_[i]->visit(out, world, alpha);
}

}  // namespace engine
