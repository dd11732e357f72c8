/*
 * Shows a short puppet animation at each given point and recycles the puppets. Each one comes from
 * the spare list or is newly created, hangs on the host for half a second, and goes back to the
 * list in a single call-back. That call-back holds this object and the host by plain pointer, so
 * both must still exist when it runs.
 */
#include "scenes/common/ClearingExplosions.h"

#include <utility>

#include "engine/actions.h"

namespace {
constexpr int kEffectOrder = 1000;
constexpr float kExplosionScale = 0.8f;
constexpr float kExplosionSeconds = 0.5f;
}  // namespace

void ClearingExplosions::play(engine::Node& host, const std::vector<engine::Vec2>& points) {
    std::vector<engine::Retained<engine::Puppet>> explosions;
    explosions.reserve(points.size());
    for (const engine::Vec2 point : points) {
        engine::Retained<engine::Puppet> explosion = take();
        if (!explosion) continue;
        explosion->setPosition(point);
        explosion->setScale(kExplosionScale);
        host.addChild(explosion.get(), kEffectOrder);
        explosion->play("Animation1");
        explosions.push_back(std::move(explosion));
    }
    if (explosions.empty()) return;
    // All of one clearing started together, so one call-back takes them all away.
    engine::Node* owner = &host;
    host.runAction(
        engine::sequence({engine::delay(kExplosionSeconds), engine::call([this, owner, explosions] {
                              for (const engine::Retained<engine::Puppet>& explosion : explosions) {
                                  // A puppet that has left the host meanwhile is not removed
                                  // again, but still becomes a spare: the captured list has kept
                                  // it alive.
                                  if (explosion->parent() == owner) owner->removeChild(explosion.get());
                                  spare_.push_back(explosion);
                              }
                          })}));
}

engine::Retained<engine::Puppet> ClearingExplosions::take() {
    if (spare_.empty()) return engine::Puppet::create("candyxiaochu");
    engine::Retained<engine::Puppet> spare = std::move(spare_.back());
    spare_.pop_back();
    return spare;
}
