#pragma once
// Timed actions.
//
// Stepping rule. Each frame the timeline gives every running action the frame time dt.
// An action started during a frame first receives time in the next frame. A timed action
// of duration D accumulates elapsed time e; it applies its progress min(e / D, 1) and is
// done once e >= D, handing the surplus e - D back to its caller. A sequence passes that
// surplus straight to its next action in the same frame (so a 0.2 s + 0.15 s sequence
// stepped at 1/60 s ends after 21 frames, not 22). Instant actions (call, zero delay) take
// no time and pass all of it on. A "to" action reads its start value when it starts, so
// the second scale of a sequence starts where the first ended. Spawn steps all of its
// actions with the same dt and is done when the longest is done.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/geometry.h"
#include "engine/object.h"

namespace engine {

class Node;

class Action : public Object {
public:
    /// Captures start values from `target`. Called once, just before the first time step.
    virtual void start(Node* target);
    /// Advances by dt seconds; returns the time left over once done (0 while running).
    virtual float advance(float dt) = 0;
    /// Seconds the action lasts in all (0 for instant actions).
    [[nodiscard]] virtual float duration() const = 0;
    /// Seconds from now during which stepping it would change nothing (a delay's wait);
    /// 0 when its next step may change something.
    [[nodiscard]] virtual float idleSeconds() const { return 0.0f; }
    [[nodiscard]] bool done() const { return done_; }
    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] Node* target() const { return target_; }
    int tag = -1;

protected:
    void finish() { done_ = true; }
    Node* target_ = nullptr;  // not retained: the timeline keeps the target alive

private:
    bool done_ = false;
    bool started_ = false;
    friend class Timeline;
    friend class SequenceAction;
    friend class SpawnAction;
};

/// An action with a duration whose effect is a function of progress 0..1.
class TimedAction : public Action {
public:
    /// Starts the clock from zero (running a finished action again replays it).
    void start(Node* target) override;
    float advance(float dt) override;
    [[nodiscard]] float duration() const override { return duration_; }
    /// Applies the effect at progress t (0..1, possibly eased beyond).
    virtual void apply(float t) = 0;

protected:
    explicit TimedAction(float duration) : duration_(duration) {}
    float duration_;
    float elapsed_ = 0.0f;
};

using Easing = float (*)(float);
namespace easing {
float exponentialOut(float t);
float sineIn(float t);
float sineOut(float t);
}  // namespace easing

// Factories. Each returns an object that the release pool owns until it is run.
Action* moveTo(float seconds, Vec2 to);
Action* moveBy(float seconds, Vec2 by);
Action* scaleTo(float seconds, float scale);
Action* scaleTo(float seconds, float sx, float sy);
Action* fadeIn(float seconds);
Action* fadeOut(float seconds);
Action* delay(float seconds);
Action* call(std::function<void()> fn);
/// Runs `actions` one after the other. Null entries are skipped.
Action* sequence(std::vector<Action*> actions);
/// Runs `actions` together.
Action* spawn(std::vector<Action*> actions);
/// Wraps a timed action (move, scale, fade, delay) in an easing curve.
Action* eased(Easing curve, Action* timed);
inline Action* exponentialOut(Action* a) { return eased(easing::exponentialOut, a); }
inline Action* sineIn(Action* a) { return eased(easing::sineIn, a); }
inline Action* sineOut(Action* a) { return eased(easing::sineOut, a); }

/// Runs actions and per-frame steps. One per stage. Changes made while it steps (new
/// actions, stopped actions, removed nodes) take effect safely: stopped entries are
/// skipped and swept after the pass, new ones join the next frame.
class Timeline {
public:
    Timeline();
    ~Timeline();
    void add(Node* target, Action* action);
    void stop(Node* target, Action* action);
    void stopByTag(Node* target, int tag);
    void stopAll(Node* target);
    [[nodiscard]] int countFor(const Node* target) const;

    void addStep(Node* target);
    void removeStep(Node* target);

    /// One frame: first the per-frame steps (in the order they were started), then the
    /// actions. Only nodes that are running (in the running scene) are stepped.
    void advance(float dt);
    /// Drops everything, for tests and shutdown.
    void clear();
    /// When the next pass can change something: 0 while a running node has a per-frame
    /// step that is not idle (Node::stepIsIdle) or a moving action; the shortest wait while its actions only wait; none when
    /// nothing runs. Lets a host sleep instead of stepping frames that change nothing.
    [[nodiscard]] std::optional<float> secondsUntilDue() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
