#pragma once
// What every dialog of the game shares: a dimming mask over the screen, the panel's
// pop-in, and a touch listener that claims and swallows every touch, so nothing beneath
// the dialog can be touched while it is open (its own buttons sit above it and still get
// theirs).
#include "engine/actions.h"
#include "engine/input.h"
#include "engine/sprite.h"
#include "engine/ui/widget.h"

class ModalDialog : public engine::Layer {
public:
    ~ModalDialog() override;

    /// How a dialog's panel grows in and where it rests.
    struct PanelPop {
        /// Scale to `peak` over 0.2 s with a sine ease-out, then to `rest` over 0.15 s.
        float peak = 1.0f;
        float rest = 0.98f;
        /// Where the panel's centre rests, as a share of the visible height.
        double heightShare = 0.58;
    };

    /// Re-registers the touch listener, which leaving the tree drops.
    void onEnter() override;

    /// Claims every touch.
    virtual bool onTouchBegan(const engine::Touch& touch);
    virtual void onTouchMoved(const engine::Touch& touch);
    virtual void onTouchEnded(const engine::Touch& touch);

protected:
    /// Adds "layermask.png" scaled by visible height / 128, centred on the visible area.
    engine::Sprite* addMask(int order, bool visible);
    /// Registers the dialog's one-by-one, swallowing touch listener (again, if it was).
    void claimAllTouches();
    /// Centres `panel` across the screen at its height, starts its pop-in and then sets its
    /// scale of 0.8, in that order.
    static void popInPanel(engine::ui::Widget& panel, const PanelPop& pop);
    /// The same, and adds the panel to the dialog at order 40.
    void addPanel(engine::ui::Widget& panel, const PanelPop& pop);
    /// Starts a new game on the game scene the dialog was added to, whichever mode it plays.
    void restartGameBeneath();

private:
    engine::TouchListener* listener_ = nullptr;
};
