/*
 * Hands touches and key releases to listeners that belong to nodes, the topmost drawn first. The
 * start of a touch is offered in that order, and the listeners that claim it are recorded; its
 * later events go to those alone until it ends or is cancelled. Since handlers may change the
 * lists while they run, removal only marks an entry, and a depth counter delays the cleanup until
 * the outermost dispatch is over. The dispatch order is cached and rebuilt when the scene tree or
 * the lists have changed.
 */
#include "engine/input.h"

#include <algorithm>
#include <cassert>

#include "engine/node.h"
#include "engine/stage.h"

namespace engine {

namespace {
// Checks the ancestors too, because a visible node under a hidden parent is not shown.
bool hiddenInTree(const Node* node) {
    for (const Node* n = node; n != nullptr; n = n->parent()) {
        if (!n->visible()) return true;
    }
    return false;
}
}  // namespace

// Handlers may add or remove listeners, key handlers and whole subtrees while they are
// called. During a dispatch nothing is erased (removed entries are only marked) and the
// lists are compacted once the outermost dispatch returns, so indices stay valid.
struct InputRouter::Impl {
    explicit Impl(const Stage& owner) : stage(owner) {}
    const Stage& stage;  // its running scene gives the dispatch order

    struct ListenerEntry {
        TouchListener* listener;  // retained
        // Not retained, so a node's entries have to be removed before the node is destroyed.
        Node* owner;
        // Once false, dispatches skip the entry, but it keeps its reference to the listener until
        // the sweep.
        bool alive;
    };
    struct KeyEntry {
        Node* owner;
        std::function<void(int)> handler;
        bool enabled;
        bool alive;
    };
    // Ending: its last event is being delivered; the slot is not free yet.
    enum class RecordState { Free, Live, Ending };
    struct TouchRecord {
        int id = 0;
        RecordState state = RecordState::Free;
        // Handed to handlers with each later event, so they can measure how far the touch has
        // moved.
        Vec2 start;
        std::vector<TouchListener*> claimers;  // retained; null once removed
    };

    std::vector<ListenerEntry> listeners;
    std::vector<KeyEntry> keys;
    std::vector<TouchRecord> touches;  // records are reused, keeping their buffers

    // Dispatch order, topmost first: indices into `listeners` and `keys`.
    std::vector<std::size_t> touchOrder;
    std::vector<std::size_t> keyOrder;
    std::uint64_t orderTree = 0;
    // Starts ahead of orderVersion, so the first refresh builds the order whatever the tree's
    // generation is.
    std::uint64_t listVersion = 1;
    std::uint64_t orderVersion = 0;
    std::vector<std::pair<const Node*, long>> ranks;  // owner -> drawing rank, sorted by owner

    // Number of dispatches in progress, one inside another; entries are erased only when it is 0.
    int depth = 0;
    bool needsSweep = false;

    void changed() { ++listVersion; }

    // Claims are set to null rather than erased, because follow() may be stepping through them by
    // index. The list entry still holds its own reference, so these releases do not destroy the
    // listener.
    void dropClaims(const TouchListener* listener) {
        for (auto& record : touches) {
            for (auto& claimer : record.claimers) {
                if (claimer == listener) {
                    claimer->release();
                    claimer = nullptr;
                }
            }
        }
    }

    void killListener(ListenerEntry& e) {
        e.alive = false;
        dropClaims(e.listener);
        needsSweep = true;
        changed();
    }

    void sweepIfIdle() {
        if (depth > 0 || !needsSweep) return;
        needsSweep = false;
        ++depth;  // a listener's last release may run destructors that come back here
        std::vector<TouchListener*> dead;
        std::erase_if(listeners, [&dead](const ListenerEntry& e) {
            if (e.alive) return false;
            // The reference moves to this list and is released only after both lists are
            // compacted, so a destructor that calls back finds them in order.
            dead.push_back(e.listener);
            return true;
        });
        std::erase_if(keys, [](const KeyEntry& e) { return !e.alive; });
        changed();
        for (TouchListener* l : dead) l->release();
        --depth;
        // Destructors run by the releases above could only mark their removals, so go round again
        // for those.
        if (needsSweep) sweepIfIdle();
    }

    // The pointer is good only until `keys` next grows or is swept.
    KeyEntry* keyFor(const Node* owner) {
        for (auto& k : keys) {
            if (k.alive && k.owner == owner) return &k;
        }
        return nullptr;
    }

    KeyEntry& keyForOrNew(Node* owner) {
        if (KeyEntry* k = keyFor(owner)) return *k;
        // A new entry is disabled and has no handler; the two are set separately, in either order.
        keys.push_back({owner, {}, false, true});
        changed();
        return keys.back();
    }

    long rankOf(const Node* owner) const {
        auto it = std::lower_bound(ranks.begin(), ranks.end(), owner,
                                   [](const auto& r, const Node* o) { return r.first < o; });
        // Gives -1 both for an owner that is not listed and for one the scene walk did not reach.
        return it != ranks.end() && it->first == owner ? it->second : -1;
    }

    // Numbers the listed owners in drawing order: children of negative order, the node, then the
    // other children. For a listed node with listed children A (order -1) and B (order 2), A gets
    // 0, the node 1 and B 2, so B is asked first.
    void rankSubtree(const Node* node, long& next) {
        const auto& children = node->children();
        std::size_t i = 0;
        for (; i < children.size() && children[i]->order() < 0; ++i) rankSubtree(children[i], next);
        auto it = std::lower_bound(ranks.begin(), ranks.end(), node,
                                   [](const auto& r, const Node* o) { return r.first < o; });
        if (it != ranks.end() && it->first == node) it->second = next++;
        for (; i < children.size(); ++i) rankSubtree(children[i], next);
    }

    // The order is that of drawing, found by walking the running scene; it only changes
    // with the tree or the listener set, so it is rebuilt only then.
    void refreshOrder() {
        if (depth > 0) return;  // a nested dispatch keeps the outer one's order
        // Sweeping comes before the version check because it shifts indices and counts as a change
        // itself.
        sweepIfIdle();
        if (orderTree == stage.treeGeneration() && orderVersion == listVersion) return;
        ranks.clear();
        for (const auto& e : listeners) {
            if (e.alive) ranks.emplace_back(e.owner, -1);
        }
        for (const auto& k : keys) {
            if (k.alive) ranks.emplace_back(k.owner, -1);
        }
        std::sort(ranks.begin(), ranks.end());
        // Entries of one owner are equal here, all still at -1, so an owner with several listeners
        // is left with one rank.
        ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
        long next = 0;
        // Without a running scene the ranks stay at -1 and both orders come out empty.
        if (const Scene* scene = stage.runningScene()) rankSubtree(scene, next);

        auto build = [this](auto& list, std::vector<std::size_t>& order) {
            order.clear();
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (list[i].alive && rankOf(list[i].owner) >= 0) order.push_back(i);
            }
            // Topmost first; of one owner's listeners, the one added last.
            std::sort(order.begin(), order.end(), [this, &list](std::size_t a, std::size_t b) {
                const long ra = rankOf(list[a].owner);
                const long rb = rankOf(list[b].owner);
                return ra != rb ? ra > rb : a > b;
            });
        };
        build(listeners, touchOrder);
        build(keys, keyOrder);
        orderTree = stage.treeGeneration();
        orderVersion = listVersion;
    }

    std::size_t recordFor(int id) {
        for (std::size_t i = 0; i < touches.size(); ++i) {
            // A record in the Ending state is not found, so an event sent from within the last
            // handler cannot end the same touch twice.
            if (touches[i].state == RecordState::Live && touches[i].id == id) return i;
        }
        return touches.size();
    }

    std::size_t newRecord(int id, Vec2 start) {
        std::size_t i = 0;
        while (i < touches.size() && touches[i].state != RecordState::Free) ++i;
        // Growing may move the records, which is why callers keep an index and not a reference.
        if (i == touches.size()) touches.emplace_back();
        TouchRecord& r = touches[i];
        r.id = id;
        r.state = RecordState::Live;
        r.start = start;
        r.claimers.clear();
        return i;
    }

    void began(int id, Vec2 location) {
        refreshOrder();
        const std::size_t rec = newRecord(id, location);
        const Touch touch{id, location, location};
        // Listeners added by a handler are not in this order, so they first take part in a later
        // touch.
        for (std::size_t k : touchOrder) {
            if (!listeners[k].alive) continue;
            TouchListener* l = listeners[k].listener;
            Node* owner = listeners[k].owner;
            if (!l->enabled || !l->onBegan || !owner->isRunning() || hiddenInTree(owner)) continue;
            // Both stay alive through the call even if the handler removes its own node.
            l->retain();
            owner->retain();
            const bool claimed = l->onBegan(touch);
            const bool live = touches[rec].state == RecordState::Live;  // not cancelled meanwhile
            // A handler may have removed its own listener. A claim stored after that would have
            // missed dropClaims and stayed behind.
            if (claimed && live && listeners[k].alive) {
                // This reference belongs to the claim, apart from the one held for the call; it is
                // given back when the touch ends or the claim is dropped.
                l->retain();
                touches[rec].claimers.push_back(l);
            }
            // A swallowing listener stops the touch here even if it removed itself during the
            // call.
            const bool stop = !live || (claimed && l->swallows);
            owner->release();
            l->release();
            if (stop) break;
        }
    }

    void follow(TouchPhase phase, int id, Vec2 location) {
        const std::size_t rec = recordFor(id);
        // Events for an unknown id are ignored, such as a move that arrives after the touch was
        // cancelled.
        if (rec == touches.size()) return;
        const Touch touch{id, location, touches[rec].start};
        const bool last = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
        if (last) touches[rec].state = RecordState::Ending;
        // The record is looked up afresh at each step because a handler may start another touch
        // and make `touches` grow.
        for (std::size_t j = 0; j < touches[rec].claimers.size(); ++j) {
            TouchListener* l = touches[rec].claimers[j];
            if (l == nullptr) continue;
            // Removing the listener from its own handler drops the claim's reference, so this one
            // keeps the running function alive.
            l->retain();
            switch (phase) {
                case TouchPhase::Moved:
                    if (l->onMoved) l->onMoved(touch);
                    break;
                case TouchPhase::Ended:
                    if (l->onEnded) l->onEnded(touch);
                    break;
                case TouchPhase::Cancelled:
                    if (l->onCancelled) l->onCancelled(touch);
                    break;
                case TouchPhase::Began:
                    break;
            }
            l->release();
        }
        if (last) {
            for (TouchListener*& l : touches[rec].claimers) {
                if (l != nullptr) l->release();
                l = nullptr;
            }
            touches[rec].claimers.clear();
            touches[rec].state = RecordState::Free;
        }
    }
};

InputRouter::InputRouter(const Stage& stage) : impl_(std::make_unique<Impl>(stage)) {}

InputRouter::~InputRouter() {
    clear();
}

void InputRouter::add(TouchListener* listener, Node* owner) {
    assert(listener != nullptr && owner != nullptr && "InputRouter::add needs a listener and its node");
    if (listener == nullptr || owner == nullptr) return;
    for (const auto& e : impl_->listeners) {
        // Adding a listener again to the same node does nothing, so one removal is enough.
        if (e.alive && e.listener == listener) {
            assert(e.owner == owner && "this listener already belongs to another node");
            return;
        }
    }
    listener->retain();
    impl_->listeners.push_back({listener, owner, true});
    impl_->changed();
}

void InputRouter::remove(TouchListener* listener) {
    for (auto& e : impl_->listeners) {
        if (e.alive && e.listener == listener) impl_->killListener(e);
    }
    // Outside a dispatch this erases the entry at once; inside one it does nothing, and the
    // outermost dispatch cleans up.
    impl_->sweepIfIdle();
}

void InputRouter::removeTouchListenersFor(const Node* owner) {
    for (auto& e : impl_->listeners) {
        if (e.alive && e.owner == owner) impl_->killListener(e);
    }
    impl_->sweepIfIdle();
}

void InputRouter::removeAllFor(const Node* owner) {
    if (Impl::KeyEntry* k = impl_->keyFor(owner)) {
        k->alive = false;
        impl_->needsSweep = true;
        impl_->changed();
    }
    // Its sweep also erases the key entry marked above.
    removeTouchListenersFor(owner);
}

// Leaves out removed entries that still wait for the sweep.
std::size_t InputRouter::listenerCount() const {
    return static_cast<std::size_t>(std::count_if(impl_->listeners.begin(), impl_->listeners.end(),
                                                  [](const Impl::ListenerEntry& e) { return e.alive; }));
}

void InputRouter::touch(TouchPhase phase, int id, Vec2 location) {
    Impl& m = *impl_;
    if (phase == TouchPhase::Began) {
        // A new touch under an id still in flight means its end got lost: close it first.
        if (m.recordFor(id) != m.touches.size()) {
            ++m.depth;
            m.follow(TouchPhase::Cancelled, id, location);
            --m.depth;
        }
        // Has to happen while depth is still that of the caller: once it is raised, refreshOrder
        // returns early, as it does when began() calls it.
        m.refreshOrder();
        ++m.depth;
        m.began(id, location);
    } else {
        ++m.depth;
        m.follow(phase, id, location);
    }
    --m.depth;
    m.sweepIfIdle();
}

void InputRouter::cancelAll() {
    Impl& m = *impl_;
    ++m.depth;
    // Goes by index and reads the size each time, since a cancel handler may start a touch; one
    // that lands in a later slot is cancelled too.
    for (std::size_t i = 0; i < m.touches.size(); ++i) {
        if (m.touches[i].state == Impl::RecordState::Live)
            m.follow(TouchPhase::Cancelled, m.touches[i].id, m.touches[i].start);
    }
    --m.depth;
    m.sweepIfIdle();
}

// Drops touches without telling their listeners; cancelAll() is the call that sends cancel events.
// During a dispatch the entries are only marked, and they are erased when it ends.
void InputRouter::clear() {
    Impl& m = *impl_;
    for (auto& record : m.touches) {
        for (TouchListener* l : record.claimers) {
            if (l != nullptr) l->release();
        }
        record.claimers.clear();
        record.state = Impl::RecordState::Free;
    }
    for (auto& e : m.listeners) e.alive = false;
    for (auto& k : m.keys) k.alive = false;
    m.needsSweep = true;
    m.sweepIfIdle();
}

void InputRouter::setKeyHandler(Node* owner, std::function<void(int keyCode)> handler) {
    assert(owner != nullptr && "setKeyHandler needs the owning node");
    if (owner == nullptr) return;
    impl_->keyForOrNew(owner).handler = std::move(handler);
}

void InputRouter::setKeyEnabled(Node* owner, bool enabled) {
    assert(owner != nullptr && "setKeyEnabled needs the owning node");
    if (owner == nullptr) return;
    impl_->keyForOrNew(owner).enabled = enabled;
}

bool InputRouter::keyEnabled(const Node* owner) const {
    // Asking does not create an entry; an unknown owner simply counts as disabled.
    const Impl::KeyEntry* k = impl_->keyFor(owner);
    return k != nullptr && k->enabled;
}

// Unlike a touch, a key is not swallowed: the enabled handlers in the running scene are called in
// turn, topmost first, and an owner that is merely hidden still gets it.
void InputRouter::keyReleased(int keyCode) {
    Impl& m = *impl_;
    m.refreshOrder();
    ++m.depth;
    for (std::size_t k : m.keyOrder) {
        // Checked at the moment of the call, because an earlier handler may have removed or
        // disabled this one.
        if (!m.keys[k].alive || !m.keys[k].enabled || !m.keys[k].handler) continue;
        Node* owner = m.keys[k].owner;
        if (!owner->isRunning()) continue;
        // A copy: the handler may replace itself, and the list may grow, while it runs.
        const std::function<void(int)> handler = m.keys[k].handler;
        // Lets the handler remove its own node without destroying it in the middle of the call.
        owner->retain();
        handler(keyCode);
        owner->release();
    }
    --m.depth;
    m.sweepIfIdle();
}

}  // namespace engine
