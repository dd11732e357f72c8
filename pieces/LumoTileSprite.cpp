/*
 * Runs the scale animations of a tile and keeps the flags that go with them. The flags do not
 * follow the actions: the caller clears the hint with stopTipsAnimation, and a completed "Idle"
 * movement clears the idle flag. While the hint is set, runIdleAnimation does not set the idle
 * flag.
 */
#include "pieces/LumoTileSprite.h"

#include "engine/actions.h"

bool LumoTileSprite::initTile(int tileRow, int tileCol) {
    if (!engine::Sprite::init("shadow.png", false)) return false;
    row = tileRow;
    col = tileCol;
    imgIndex = 0;
    isNeedRemove = false;
    isBlinking = false;
    ignoreCheck = false;
    idle_ = false;
    hint_ = false;
    lifted_ = false;
    return true;
}

void LumoTileSprite::runTouchAnimation(bool lifted) {
    lifted_ = lifted;
    runAction(lifted ? engine::scaleTo(0.08f, 1.2f) : engine::scaleTo(0.06f, 1.0f));
}

void LumoTileSprite::runTipsAnimation() {
    runAction(engine::sequence({engine::scaleTo(0.5f, 1.3f), engine::scaleTo(0.5f, 1.0f)}));
    // Stays set after the one-second pulse has ended, until stopTipsAnimation, reset or initTile
    // clears it.
    hint_ = true;
}

void LumoTileSprite::stopTipsAnimation() { hint_ = false; }

void LumoTileSprite::runIdleAnimation() {
    if (!idle_ && !hint_) idle_ = true;
}

void LumoTileSprite::animationEvent(engine::Puppet* armature, engine::MovementEvent type,
                                    const std::string& movement) {
    (void)armature;
    // Other movements, and events of "Idle" other than its completion, leave the flag as it is.
    if (type == engine::MovementEvent::Complete && movement == "Idle") idle_ = false;
}

void LumoTileSprite::resetState() {}

void LumoTileSprite::refresh(float dt) {
    (void)dt;
    setScale(1.0f);
    setVisible(false);
}

void LumoTileSprite::refreshReady(float dt) { (void)dt; }

void LumoTileSprite::reset() {
    row = 0;
    col = 0;
    isNeedRemove = false;
    isBlinking = false;
    ignoreCheck = false;
    idle_ = false;
    hint_ = false;
    lifted_ = false;
}

void LumoTileSprite::runMoveAnimation() {}

void LumoTileSprite::bindMoveCallBack() {}
