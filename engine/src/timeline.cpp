#include <algorithm>
#include <cassert>

#include "engine/actions.h"
#include "engine/node.h"

namespace engine {

// Entries are never erased while a pass runs: stopping only marks them, and the sweep after
// the pass compacts the lists. A pass visits only the entries that existed when it began,
// so whatever is added during it waits for the next frame.
struct Timeline::Impl {
    struct StepEntry {
        Node* target;
        bool alive;
    };
    struct ActionEntry {
        Node* target;
        Action* action;  // retained
        bool alive;
    };

    std::vector<StepEntry> steps;
    std::vector<ActionEntry> actions;
    std::vector<Action*> releasing;  // scratch for the sweep
    int passDepth = 0;
    bool needsSweep = false;

    void kill(ActionEntry& e) {
        e.alive = false;
        // Lets a running sequence see that it was stopped from inside one of its call-backs.
        e.action->done_ = true;
        needsSweep = true;
    }

    void sweepIfIdle() {
        if (passDepth > 0 || !needsSweep) return;
        ++passDepth;  // releasing actions can destroy nodes, which stop their own entries
        while (needsSweep) {
            needsSweep = false;
            std::erase_if(steps, [](const StepEntry& e) { return !e.alive; });
            std::erase_if(actions, [this](const ActionEntry& e) {
                if (e.alive) return false;
                releasing.push_back(e.action);
                return true;
            });
            // Walk by index: a release may stop more entries, never add to this list.
            for (std::size_t i = 0; i < releasing.size(); ++i) releasing[i]->release();
            releasing.clear();
        }
        --passDepth;
    }
};

Timeline::Timeline() : impl_(std::make_unique<Impl>()) {}

Timeline::~Timeline() {
    clear();
}

void Timeline::add(Node* target, Action* action) {
    assert(target != nullptr && action != nullptr && "Timeline::add needs a node and an action");
    if (target == nullptr || action == nullptr) return;
    assert(std::none_of(impl_->actions.begin(), impl_->actions.end(),
                        [action](const Impl::ActionEntry& e) { return e.alive && e.action == action; }) &&
           "this action is already running; create a new one or stop it first");
    action->retain();
    // A finished action run again starts over.
    action->started_ = false;
    action->done_ = false;
    impl_->actions.push_back({target, action, true});
}

void Timeline::stop(Node* target, Action* action) {
    for (auto& e : impl_->actions) {
        if (e.alive && e.target == target && e.action == action) impl_->kill(e);
    }
    impl_->sweepIfIdle();
}

void Timeline::stopByTag(Node* target, int tag) {
    for (auto& e : impl_->actions) {
        if (e.alive && e.target == target && e.action->tag == tag) impl_->kill(e);
    }
    impl_->sweepIfIdle();
}

void Timeline::stopAll(Node* target) {
    for (auto& e : impl_->actions) {
        if (e.alive && e.target == target) impl_->kill(e);
    }
    impl_->sweepIfIdle();
}

int Timeline::countFor(const Node* target) const {
    int n = 0;
    for (const auto& e : impl_->actions) {
        if (e.alive && e.target == target) ++n;
    }
    return n;
}

void Timeline::addStep(Node* target) {
    assert(target != nullptr && "Timeline::addStep(nullptr)");
    if (target == nullptr) return;
    target->stepping_ = true;
    for (const auto& e : impl_->steps) {
        if (e.alive && e.target == target) return;
    }
    impl_->steps.push_back({target, true});
}

void Timeline::removeStep(Node* target) {
    if (target != nullptr) target->stepping_ = false;
    for (auto& e : impl_->steps) {
        if (e.alive && e.target == target) {
            e.alive = false;
            impl_->needsSweep = true;
        }
    }
    impl_->sweepIfIdle();
}

void Timeline::advance(float dt) {
    Impl& m = *impl_;
    m.sweepIfIdle();
    ++m.passDepth;
    const std::size_t stepCount = m.steps.size();
    const std::size_t actionCount = m.actions.size();

    for (std::size_t i = 0; i < stepCount; ++i) {
        if (!m.steps[i].alive) continue;
        Node* node = m.steps[i].target;
        if (!node->isRunning()) continue;
        // Kept alive across its own step, which may remove it from the tree.
        node->retain();
        node->step(dt);
        node->release();
    }

    for (std::size_t i = 0; i < actionCount; ++i) {
        if (!m.actions[i].alive) continue;
        Node* node = m.actions[i].target;
        if (!node->isRunning()) continue;
        Action* action = m.actions[i].action;
        node->retain();
        if (!action->started_) action->start(node);
        action->advance(dt);
        // Index again: call-backs may have grown the list.
        if (m.actions[i].alive && action->done()) m.kill(m.actions[i]);
        node->release();
    }

    --m.passDepth;
    m.sweepIfIdle();
}

std::optional<float> Timeline::secondsUntilDue() const {
    std::optional<float> soonest;
    for (const auto& e : impl_->steps) {
        if (e.alive && e.target->isRunning() && !e.target->stepIsIdle()) return 0.0f;
    }
    for (const auto& e : impl_->actions) {
        if (!e.alive || !e.target->isRunning()) continue;
        const float idle = e.action->idleSeconds();
        if (idle <= 0.0f) return 0.0f;
        soonest = std::min(soonest.value_or(idle), idle);
    }
    return soonest;
}

void Timeline::clear() {
    for (auto& e : impl_->steps) {
        if (e.alive) e.target->stepping_ = false;
        e.alive = false;
    }
    for (auto& e : impl_->actions) {
        if (e.alive) impl_->kill(e);
    }
    impl_->needsSweep = true;
    impl_->sweepIfIdle();
}

}  // namespace engine
