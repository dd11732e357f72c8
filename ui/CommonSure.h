#pragma once
// A small modal yes/no dialog. The owner chooses the content with InitMenu and gets the
// answer through the two callbacks; the dialog removes itself after either button.
#include "engine/sprite.h"
#include "engine/ui/widget.h"
#include "ui/DialogCallback.h"
#include "ui/ModalDialog.h"

class CommonSure : public ModalDialog {
public:
    /// The quit question of the main menu.
    static constexpr int kQuitKind = 1;

    static CommonSure* create() { return engine::create<CommonSure>(); }

    /// Builds the dialog; kind 1 shows the quit pictures. Call once, right after creation.
    void InitMenu(int kind);
    void RegisterSureCallBack(engine::Object* target, DialogCallback callback);
    void RegisterCancelCallBack(engine::Object* target, DialogCallback callback);

    void onSure(engine::Object* sender, engine::ui::TouchEvent event);
    void onNo(engine::Object* sender, engine::ui::TouchEvent event);

private:
    engine::ui::Widget* panel_ = nullptr;
    engine::Sprite* mask_ = nullptr;
    DialogTarget sure_;
    DialogTarget cancel_;
};
