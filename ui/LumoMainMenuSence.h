#pragma once
// The start screen: the two game modes, the sound and music switches, the leaderboards
// and the store page. The back key asks whether to quit.
#include "engine/sprite.h"
#include "engine/ui/widget.h"

class LumoMainMenuSence : public engine::FillLayer {
public:
    /// The menu layer's tag in its scene.
    static constexpr int kLayerTag = 50;

    static LumoMainMenuSence* create() { return engine::create<LumoMainMenuSence>(); }
    /// A new scene holding a new menu layer (order 0, tag 50); null if the menu cannot be made.
    static engine::Scene* createScene();

    bool init() override;

    void enterBtnPlayGame(engine::Object* sender, engine::ui::TouchEvent event);
    void enterBtnPlayBombGame(engine::Object* sender, engine::ui::TouchEvent event);
    void onBtnSound(engine::Object* sender, engine::ui::TouchEvent event);
    void onBtnMusic(engine::Object* sender, engine::ui::TouchEvent event);
    void onBtnLeaderBoard(engine::Object* sender, engine::ui::TouchEvent event);
    void onBtnRate(engine::Object* sender, engine::ui::TouchEvent event);
    void onQuitYes(engine::Object* sender, engine::ui::TouchEvent event);
    void onQuitNo(engine::Object* sender, engine::ui::TouchEvent event);

private:
    void setUpBackground();
    void setUpLayout();
    void bindMenuButtons(engine::ui::Widget* middle);
    void installBackKey();
    void onKeyReleased(int keyCode);

    engine::ui::Widget* layout_ = nullptr;
};
