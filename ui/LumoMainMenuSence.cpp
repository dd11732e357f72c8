/*
 * Builds the start screen and turns its taps into scene changes, stored settings and platform
 * calls. init fits the resolution, loads the layout, binds the buttons under "middle" and then
 * listens for the back key. The sound and music handlers flip a flag on the shared GameManage,
 * apply it to the audio, store it and swap the button's picture. The back key opens a quit dialog
 * and stays off until onQuitNo installs it again.
 */
#include "ui/LumoMainMenuSence.h"

#include "bridge/LumoPlatform.h"
#include "core/GameManage.h"
#include "core/GameScreens.h"
#include "core/ScreenFit.h"
#include "engine/audio.h"
#include "engine/settings.h"
#include "engine/stage.h"
#include "engine/ui/layout.h"
#include "ui/BackKey.h"
#include "ui/ButtonBinding.h"
#include "ui/CommonSure.h"
#include "ui/Leaderboards.h"

namespace {
// Higher than the layout's order of 40, so the question is drawn over the menu.
constexpr int kQuitDialogOrder = 350;

constexpr float kEffectsVolumeOn = 0.8f;

engine::ui::ImageRef file(const char* name) {
    return {name, engine::ui::ImageSource::File};
}
engine::ui::ImageRef frame(const char* name) {
    return {name, engine::ui::ImageSource::Frame};
}

// Sets the first picture and passes empty references for the other two. A null button is skipped,
// so the result of a lookup or cast can be passed straight in.
void showNormalImage(engine::ui::Button* button, engine::ui::ImageRef image) {
    if (button != nullptr) button->setImages(std::move(image), {}, {});
}

// Moves the node relative to its present height, so a second call on the same node would add dy
// again.
void liftBy(engine::Node* node, float dy) {
    if (node != nullptr) node->setY(node->y() + dy);
}
}  // namespace

engine::Scene* LumoMainMenuSence::createScene() {
    LumoMainMenuSence* menu = create();
    engine::Scene* scene = menu != nullptr ? engine::Scene::create() : nullptr;
    if (scene == nullptr) return nullptr;
    scene->addChild(menu, 0, kLayerTag);
    return scene;
}

// The background step comes first, so the design resolution is fitted before setUpLayout reads the
// visible size. A layout that fails to load does not fail init: the screen then has no bound
// buttons, but the back key is still installed.
bool LumoMainMenuSence::init() {
    if (!engine::FillLayer::init()) return false;
    setUpBackground();
    setUpLayout();
    installBackKey();
    return true;
}

void LumoMainMenuSence::setUpBackground() {
    ScreenFit::fitDesignResolution();
    ScreenFit::addBackground(*this);
}

void LumoMainMenuSence::setUpLayout() {
    layout_ = engine::ui::loadLayout("login.ExportJson");
    if (layout_ == nullptr) return;
    addChild(layout_, 40);

    const engine::Size2 visible = engine::Stage::shared().view().visibleSize();
    // Half the visible width, so a width of 640 gives x = 320 for both groups.
    if (engine::ui::Widget* top = layout_->require("top")) top->setX(visible.width * 0.5f);
    engine::ui::Widget* middle = layout_->require("middle");
    if (middle != nullptr) middle->setX(visible.width * 0.5f);
    liftBy(layout_->require("Image_4"), GameManage::shared().offsetY);
    if (middle != nullptr) bindMenuButtons(middle);
}

void LumoMainMenuSence::bindMenuButtons(engine::ui::Widget* middle) {
    const float lift = GameManage::shared().offsetY;

    // The play buttons are optional: a layout may offer only one mode.
    if (auto* play = middle->findAs<engine::ui::Button>("btnplay")) {
        play->setTouchHandler(
            [this](engine::Object* s, engine::ui::TouchEvent e) { enterBtnPlayGame(s, e); });
        liftBy(play, lift);
        showNormalImage(play, file("btn_play_1.png"));
    }
    if (auto* playBomb = middle->findAs<engine::ui::Button>("btnplay_bomb")) {
        playBomb->setTouchHandler(
            [this](engine::Object* s, engine::ui::TouchEvent e) { enterBtnPlayBombGame(s, e); });
        liftBy(playBomb, lift);
        showNormalImage(playBomb, file("btn_rect.png"));
    }

    engine::ui::Button* sound = bindButton(middle, "btnsound", this, &LumoMainMenuSence::onBtnSound);
    liftBy(sound, lift);
    // The picture follows the flag now in force, so a menu built while the sound is off opens with
    // "no_sound.png".
    showNormalImage(sound, frame(GameManage::shared().SoundOn ? "sound.png" : "no_sound.png"));

    engine::ui::Button* music = bindButton(middle, "btnmusic", this, &LumoMainMenuSence::onBtnMusic);
    liftBy(music, lift);
    showNormalImage(music, frame(GameManage::shared().MusicOn ? "music.png" : "no_music.png"));

    engine::ui::Button* leaderboard =
        bindButton(middle, "btnpaihang", this, &LumoMainMenuSence::onBtnLeaderBoard);
    liftBy(leaderboard, lift);
    engine::ui::Button* rate = bindButton(middle, "btnrate", this, &LumoMainMenuSence::onBtnRate);
    liftBy(rate, lift);

    if (leaderboard != nullptr) {
        if (engine::ui::Widget* tips = leaderboard->find("paihangtips")) tips->setVisible(false);
    }
    if (rate != nullptr) {
        if (engine::ui::Widget* badge = rate->find("Image_6")) badge->setVisible(false);
    }
}

void LumoMainMenuSence::installBackKey() {
    setKeyInputEnabled(true);
    setKeyHandler([this](int keyCode) { onKeyReleased(keyCode); });
}

// If the dialog cannot be made, the method leaves before the key input is disabled, so a later
// press can try again.
void LumoMainMenuSence::onKeyReleased(int keyCode) {
    if (!isBackKey(keyCode)) return;
    CommonSure* question = CommonSure::create();
    if (question == nullptr) return;
    question->InitMenu(CommonSure::kQuitKind);
    question->RegisterSureCallBack(this, dialogCallback(&LumoMainMenuSence::onQuitYes));
    question->RegisterCancelCallBack(this, dialogCallback(&LumoMainMenuSence::onQuitNo));
    addChild(question, kQuitDialogOrder);
    // One question at a time: the back key rests until the answer is "no".
    setKeyInputEnabled(false);
}

// Acts on Ended alone, so the other phases of a touch start nothing. The mode flag is set before
// the scene is made, so code that runs while building it already sees the new mode.
void LumoMainMenuSence::enterBtnPlayGame(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    GameManage::shared().bBombLayer = false;
    GameManage::playSoundEffect("button.mp3");
    GameScreens::fadeToGame(GameScreens::make(GameScreens::makers().classicScene));
}

void LumoMainMenuSence::enterBtnPlayBombGame(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    GameManage::shared().bBombLayer = true;
    GameManage::playSoundEffect("button.mp3");
    GameScreens::fadeToGame(GameScreens::make(GameScreens::makers().bombScene));
}

void LumoMainMenuSence::onBtnSound(engine::Object* sender, engine::ui::TouchEvent event) {
    if (event != engine::ui::TouchEvent::Ended) return;
    // The click comes before the flip, so it is requested under the old setting.
    GameManage::playSoundEffect("button.mp3");
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    // Leaves before the flag is touched: a sender that is not a button changes neither the setting
    // nor the stored value.
    if (button == nullptr) return;
    engine::SettingsStore& store = engine::SettingsStore::shared();
    // Starting from on, the flag becomes false, the effects volume 0, the stored value 0 and the
    // picture "no_sound.png"; the next tap gives true, 0.8, 1 and "sound.png".
    GameManage::shared().SoundOn = !GameManage::shared().SoundOn;
    engine::Audio::shared().setEffectsVolume(GameManage::shared().SoundOn ? kEffectsVolumeOn : 0.0f);
    store.setInt("soundeffect", GameManage::shared().SoundOn ? 1 : 0);
    GameManage::flushSettings();
    showNormalImage(button, frame(GameManage::shared().SoundOn ? "sound.png" : "no_sound.png"));
}

void LumoMainMenuSence::onBtnMusic(engine::Object* sender, engine::ui::TouchEvent event) {
    if (event != engine::ui::TouchEvent::Ended) return;
    GameManage::playSoundEffect("button.mp3");
    engine::SettingsStore& store = engine::SettingsStore::shared();
    // The music keeps playing while off; the switch only silences it. A return from the
    // background leaves music that was off paused, so switching it on resumes it too.
    GameManage::shared().MusicOn = !GameManage::shared().MusicOn;
    // The call is given no value, so the flag has to be flipped before it.
    GameManage::applyMusicVolume();
    engine::Audio& audio = engine::Audio::shared();
    if (GameManage::shared().MusicOn && audio.music().paused) audio.resumeMusic();
    store.setInt("soundmusic", GameManage::shared().MusicOn ? 1 : 0);
    GameManage::flushSettings();
    // The cast may give null: the setting has then still changed, and just the picture stays as it
    // was.
    showNormalImage(dynamic_cast<engine::ui::Button*>(sender),
                    frame(GameManage::shared().MusicOn ? "music.png" : "no_music.png"));
}

void LumoMainMenuSence::onBtnLeaderBoard(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    GameManage::playSoundEffect("button.mp3");
    Leaderboards::reportBestScoresAndShow();
}

void LumoMainMenuSence::onBtnRate(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    // Stored first, so that it holds even when the store page cannot be opened.
    engine::SettingsStore::shared().setInt("rate", 1);
    GameManage::playSoundEffect("button.mp3");
    LumoPlatform::jumpToCommentArea();
}

void LumoMainMenuSence::onQuitYes(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    engine::Stage::shared().endMainLoop();
}

// Turns the key input back on after onKeyReleased turned it off; setting the same handler again
// changes nothing.
void LumoMainMenuSence::onQuitNo(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    installBackKey();
}
