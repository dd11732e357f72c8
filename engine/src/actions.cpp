/*
 * Changes a node over time by moves, scales, fades, waits and call-backs, joined one after another
 * or side by side. An action is started on a node, which lets it note the node's present state,
 * then advanced by each frame's seconds until it is done. `advance` returns the seconds it did not
 * need, and a sequence hands these to its next part, so a chain loses no time at the joins. Timed
 * actions turn elapsed time into a fraction from 0 to 1 and leave the effect to `apply`.
 */
#include "engine/actions.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/node.h"

namespace engine {

namespace {
// Frame times summed in single precision drift by a few ulps; without this slack a 0.35 s
// action stepped at 1/60 s would need a 22nd frame for the last microsecond.
constexpr float kTimeSlack = 1e-5f;
}  // namespace

void Action::start(Node* target) {
    target_ = target;
    started_ = true;
    done_ = false;
}

void TimedAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0.0f;
}

// Returns the time left over after the end: a 0.5 s action at 0.4 s, advanced by 0.2 s, returns
// about 0.1 s. A zero duration takes the finishing branch at once, so it never reaches the
// division below. Where the slack ends the action slightly early, the negative difference becomes
// 0.
float TimedAction::advance(float dt) {
    elapsed_ += dt;
    if (elapsed_ + kTimeSlack >= duration_) {
        apply(1.0f);
        finish();
        return std::max(0.0f, elapsed_ - duration_);
    }
    apply(elapsed_ / duration_);
    return 0.0f;
}

namespace easing {
// The formula alone gives 1 - 2^-10, about 0.999, at t = 1; the special case makes the curve end
// exactly on 1.
float exponentialOut(float t) {
    return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
}
float sineIn(float t) {
    return 1.0f - std::cos(t * std::numbers::pi_v<float> * 0.5f);
}
float sineOut(float t) {
    return std::sin(t * std::numbers::pi_v<float> * 0.5f);
}
}  // namespace easing

namespace {

class TimedBase : public TimedAction {
public:
    explicit TimedBase(float seconds) : TimedAction(std::max(0.0f, seconds)) {}
};

class MoveAction final : public TimedBase {
public:
    MoveAction(float seconds, Vec2 v, bool relative) : TimedBase(seconds), value_(v), relative_(relative) {}
    void start(Node* target) override {
        TimedBase::start(target);
        // Read at the start, not when the action is made, so a move later in a sequence sets off
        // from where the earlier ones left the node.
        from_ = target->position();
        delta_ = relative_ ? value_ : value_ - from_;
    }
    // Works from the start point, not the current one, so rounding does not build up, and a
    // position set by others meanwhile is overwritten.
    void apply(float t) override { target_->setPosition(from_ + delta_ * t); }

private:
    Vec2 value_, from_, delta_;
    bool relative_;
};

class ScaleAction final : public TimedBase {
public:
    ScaleAction(float seconds, float sx, float sy) : TimedBase(seconds), toX_(sx), toY_(sy) {}
    void start(Node* target) override {
        TimedBase::start(target);
        fromX_ = target->scaleX();
        fromY_ = target->scaleY();
    }
    void apply(float t) override {
        target_->setScaleX(fromX_ + (toX_ - fromX_) * t);
        target_->setScaleY(fromY_ + (toY_ - fromY_) * t);
    }

private:
    float toX_, toY_, fromX_ = 1.0f, fromY_ = 1.0f;
};

class FadeAction final : public TimedBase {
public:
    FadeAction(float seconds, int to) : TimedBase(seconds), to_(to) {}
    void start(Node* target) override {
        TimedBase::start(target);
        from_ = target->opacity();
    }
    void apply(float t) override {
        // Opacity is an integer, so the value is rounded: 255 to 0 at t = 0.5 is 127.5, which
        // becomes 128.
        target_->setOpacity(
            static_cast<int>(std::lround(static_cast<float>(from_) + static_cast<float>(to_ - from_) * t)));
    }

private:
    int to_, from_ = 255;
};

class DelayAction final : public TimedBase {
public:
    explicit DelayAction(float seconds) : TimedBase(seconds) {}
    void apply(float) override {}
    // Less the slack, so that a host waking after exactly this long finishes the wait.
    [[nodiscard]] float idleSeconds() const override {
        // Before the start `elapsed_` may still hold an earlier run's time, so it counts as 0.
        const float left = duration_ - (started() ? elapsed_ : 0.0f) - kTimeSlack;
        return std::max(0.0f, left);
    }
};

class CallAction final : public Action {
public:
    explicit CallAction(std::function<void()> fn) : fn_(std::move(fn)) {}
    float advance(float dt) override {
        // Marked done first, so the call-back finds the action finished. It takes no time: the
        // whole `dt` goes back to the caller.
        finish();
        if (fn_) fn_();
        return dt;
    }
    [[nodiscard]] float duration() const override { return 0.0f; }

private:
    std::function<void()> fn_;
};

// Keeps the time itself and uses the inner action only for `start` and `apply`; the inner one is
// never advanced, so its own elapsed time and done flag play no part.
class EasedAction final : public TimedBase {
public:
    EasedAction(Easing curve, TimedAction* inner)
        : TimedBase(inner->duration()), curve_(curve), inner_(inner) {}
    void start(Node* target) override {
        TimedBase::start(target);
        inner_->start(target);
    }
    // The curve is not asked at the end, so one that misses 1 by rounding still lands on the
    // target.
    void apply(float t) override { inner_->apply(t >= 1.0f ? 1.0f : curve_(t)); }

private:
    Easing curve_;
    Retained<TimedAction> inner_;
};

// Holding the children retained (and the pool's reference handed over) makes a composite
// the single owner of its parts.
std::vector<Retained<Action>> adopt(const std::vector<Action*>& actions) {
    std::vector<Retained<Action>> kept;
    kept.reserve(actions.size());
    for (Action* a : actions) {
        if (a != nullptr) kept.emplace_back(a);
    }
    return kept;
}

template <class T, class... Args>
Action* make(Args&&... args) {
    // Null when memory runs out, an entry `adopt` leaves out. The new action's first reference
    // goes to the pool, so something must retain it before the pool is drained.
    T* action = new (std::nothrow) T(std::forward<Args>(args)...);
    if (action != nullptr) action->releaseLater();
    return action;
}

}  // namespace

class SequenceAction final : public Action {
public:
    explicit SequenceAction(std::vector<Action*> actions) : actions_(adopt(actions)) {}

    void start(Node* target) override {
        Action::start(target);
        current_ = 0;
        // Only `started_` needs clearing: `advance` starts each part when its turn comes, and that
        // start clears `done_`.
        for (auto& a : actions_) a->started_ = false;
    }

    float advance(float dt) override {
        // With a 0.1 s delay before a 1 s move, a 0.25 s frame ends the delay and gives the move
        // the remaining 0.15 s in the same call. An empty sequence finishes at once and returns
        // all of `dt`.
        float left = dt;
        while (current_ < actions_.size()) {
            Action* a = actions_[current_].get();
            if (!a->started_) a->start(target_);
            left = a->advance(left);
            // A call-back may have stopped this very sequence; it must not run on.
            if (done()) return 0.0f;
            if (!a->done()) return 0.0f;
            ++current_;
        }
        finish();
        return left;
    }

    [[nodiscard]] float duration() const override {
        float total = 0.0f;
        for (const auto& a : actions_) total += a->duration();
        return total;
    }
    [[nodiscard]] float idleSeconds() const override {
        return current_ < actions_.size() ? actions_[current_]->idleSeconds() : 0.0f;
    }

private:
    std::vector<Retained<Action>> actions_;
    std::size_t current_ = 0;
};

class SpawnAction final : public Action {
public:
    explicit SpawnAction(std::vector<Action*> actions) : actions_(adopt(actions)) {}

    void start(Node* target) override {
        Action::start(target);
        for (auto& a : actions_) {
            // `advance` skips a part whose `done_` is set before it would start it, so a second
            // run needs both flags cleared here.
            a->started_ = false;
            a->done_ = false;
        }
    }

    float advance(float dt) override {
        // The surplus is what the longest part leaves over: the smallest of this frame's.
        float left = dt;
        bool allDone = true;
        for (auto& part : actions_) {
            Action* a = part.get();
            if (a->done_) continue;
            if (!a->started_) a->start(target_);
            // Each part gets the full `dt`. Parts of 0.2 s and 0.5 s that both end in a 1 s frame
            // leave 0.8 s and 0.5 s, so 0.5 s is returned.
            const float partLeft = a->advance(dt);
            if (done()) return 0.0f;
            if (a->done())
                left = std::min(left, partLeft);
            else
                allDone = false;
        }
        if (!allDone) return 0.0f;
        finish();
        return left;
    }

    [[nodiscard]] float duration() const override {
        float longest = 0.0f;
        for (const auto& a : actions_) longest = std::max(longest, a->duration());
        return longest;
    }
    [[nodiscard]] float idleSeconds() const override {
        float soonest = std::numeric_limits<float>::infinity();
        for (const auto& a : actions_) {
            // Until this spawn is started, the parts' done flags may be from an earlier run and
            // are ignored.
            if (!(started() && a->done_)) soonest = std::min(soonest, a->idleSeconds());
        }
        return std::isinf(soonest) ? 0.0f : soonest;
    }

private:
    std::vector<Retained<Action>> actions_;
};

Action* moveTo(float seconds, Vec2 to) {
    return make<MoveAction>(seconds, to, false);
}
Action* moveBy(float seconds, Vec2 by) {
    return make<MoveAction>(seconds, by, true);
}
Action* scaleTo(float seconds, float scale) {
    return make<ScaleAction>(seconds, scale, scale);
}
Action* scaleTo(float seconds, float sx, float sy) {
    return make<ScaleAction>(seconds, sx, sy);
}
Action* fadeIn(float seconds) {
    return make<FadeAction>(seconds, 255);
}
Action* fadeOut(float seconds) {
    return make<FadeAction>(seconds, 0);
}
Action* delay(float seconds) {
    return make<DelayAction>(seconds);
}
Action* call(std::function<void()> fn) {
    return make<CallAction>(std::move(fn));
}
Action* sequence(std::vector<Action*> actions) {
    return make<SequenceAction>(std::move(actions));
}
Action* spawn(std::vector<Action*> actions) {
    return make<SpawnAction>(std::move(actions));
}

Action* eased(Easing curve, Action* timed) {
    auto* inner = dynamic_cast<TimedAction*>(timed);
    assert(curve != nullptr && inner != nullptr &&
           "eased() takes a curve and a timed action (move, scale, fade, delay)");
    // Where asserts are compiled out, an action that is not timed, such as a sequence, comes back
    // uneased.
    if (curve == nullptr || inner == nullptr) return timed;
    return make<EasedAction>(curve, inner);
}

}  // namespace engine
