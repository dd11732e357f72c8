#pragma once
// What the piece tile and the board tile share: their cell coordinates, the caller flags
// behind virtual accessors, and a few small animations. Boolean setters keep only the
// lowest bit of their argument, so setIsBlinking(2) stores false.
#include <string>

#include "engine/puppet.h"
#include "engine/sprite.h"

class LumoTileSprite : public engine::Sprite {
public:
    using engine::Sprite::init;

    virtual int getRow() const { return row; }
    virtual void setRow(int value) { row = value; }
    virtual int getCol() const { return col; }
    virtual void setCol(int value) { col = value; }
    virtual int getImgIndex() const { return imgIndex; }
    virtual void setImgIndex(int value) { imgIndex = value; }
    virtual bool getIsNeedRemove() const { return isNeedRemove; }
    virtual void setIsNeedRemove(int value) { isNeedRemove = lowestBit(value); }
    virtual bool getIsBlinking() const { return isBlinking; }
    virtual void setIsBlinking(int value) { isBlinking = lowestBit(value); }
    virtual bool getIgnoreCheck() const { return ignoreCheck; }
    virtual void setIgnoreCheck(int value) { ignoreCheck = lowestBit(value); }

    /// Lifts (scale 1.2 over 0.08 s) or drops (1.0 over 0.06 s) the tile.
    void runTouchAnimation(bool lifted);
    /// A pulse to 1.3 and back over one second; sets the hint flag.
    void runTipsAnimation();
    /// Clears the hint flag; a running pulse goes on.
    void stopTipsAnimation();
    /// Sets the idle flag unless idle or hinting already; plays nothing.
    void runIdleAnimation();
    /// Clears the idle flag when a movement named "Idle" completes.
    void animationEvent(engine::Puppet* armature, engine::MovementEvent type, const std::string& movement);
    void resetState();
    /// Back to scale 1.0, hidden.
    void refresh(float dt);
    void refreshReady(float dt);
    /// Clears row, col and every flag; imgIndex stays.
    void reset();
    void runMoveAnimation();
    void bindMoveCallBack();

    [[nodiscard]] bool isIdle() const { return idle_; }
    [[nodiscard]] bool isShowingTips() const { return hint_; }
    [[nodiscard]] bool isLifted() const { return lifted_; }

protected:
    /// Shows "shadow.png" at (row, col) with every flag cleared.
    bool initTile(int tileRow, int tileCol);
    static bool lowestBit(int value) { return (value & 1) != 0; }

    int row = 0;
    int col = 0;
    int imgIndex = 0;
    bool isNeedRemove = false;
    bool isBlinking = false;
    bool ignoreCheck = false;

private:
    bool idle_ = false;
    bool hint_ = false;
    bool lifted_ = false;
};
