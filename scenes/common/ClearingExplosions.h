#pragma once
// The explosions that decorate a clearing: one over each cleared cell, all taken away
// together when they have played. Finished ones are kept for the next clearing, since
// they come by the dozen with every one.
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/puppet.h"

class ClearingExplosions {
public:
    /// Plays one explosion at each point, as children of `host`, and removes them from it
    /// when they have played. `host` outlives them: it owns this object.
    void play(engine::Node& host, const std::vector<engine::Vec2>& points);

private:
    /// One that has finished before, or a new one.
    engine::Retained<engine::Puppet> take();

    std::vector<engine::Retained<engine::Puppet>> spare_;
};
