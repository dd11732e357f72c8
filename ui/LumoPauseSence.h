#pragma once
// The pause dialog over a game scene: go on, a new game of the same mode, or the menu.
// The game is not stopped; the dialog only takes every touch away from it.
#include "engine/sprite.h"
#include "engine/ui/widget.h"
#include "ui/ModalDialog.h"

class LumoPauseSence : public ModalDialog {
public:
    static LumoPauseSence* create() { return engine::create<LumoPauseSence>(); }

    /// Builds the dialog when it is shown.
    void onEnter() override;

    void onBtnClose(engine::Object* sender, engine::ui::TouchEvent event);
    void onBtnRestart(engine::Object* sender, engine::ui::TouchEvent event);
    void onBtnLeaveGame(engine::Object* sender, engine::ui::TouchEvent event);

private:
    void loadLayout();
    void restartParentScene();

    engine::ui::Widget* panel_ = nullptr;
    engine::Sprite* mask_ = nullptr;
};
