/*
 * Builds a yes/no dialog from a layout and passes the answer to its owner. InitMenu binds the two
 * buttons and picks the pictures, while the Register methods store a target and a member function
 * for each answer. A finished tap calls the matching callback, if one is set, and then removes the
 * dialog.
 */
#include "ui/CommonSure.h"

#include "engine/stage.h"
#include "engine/ui/layout.h"
#include "ui/ButtonBinding.h"

namespace {
constexpr const char* kQuestionText = "Congratulations! Enjoy Lumo Block Puzzle ?";

engine::ui::ImageRef file(const char* name) {
    return {name, engine::ui::ImageSource::File};
}
}  // namespace

void CommonSure::InitMenu(int kind) {
    mask_ = addMask(30, true);
    claimAllTouches();

    panel_ = engine::ui::loadLayout("common_sure.json");
    if (panel_ == nullptr) return;
    addPanel(*panel_, {.peak = 1.1f, .rest = 1.08f, .heightShare = 0.56});

    engine::ui::Button* yes = bindButton(panel_, "btnyes", this, &CommonSure::onSure);
    engine::ui::Button* no = bindButton(panel_, "btnno", this, &CommonSure::onNo);
    auto* picture = panel_->requireAs<engine::ui::Picture>("Image_1");

    // Any other kind keeps the pictures that come with the layout.
    if (kind == kQuitKind) {
        if (yes != nullptr) yes->setImages(file("quit_yes.png"), {}, {});
        if (no != nullptr) no->setImages(file("quit_no.png"), {}, {});
        if (picture != nullptr) picture->setImage(file("quitgame.png"));
    }
    // The text widget is optional, and the wording does not depend on the kind.
    if (auto* text = panel_->findAs<engine::ui::Text>("textexp")) text->setText(kQuestionText);
}

void CommonSure::RegisterSureCallBack(engine::Object* target, DialogCallback callback) {
    // Replaces any earlier pair. It is read only when the button is tapped, so it may be set
    // before or after InitMenu.
    sure_ = {target, callback};
}

void CommonSure::RegisterCancelCallBack(engine::Object* target, DialogCallback callback) {
    cancel_ = {target, callback};
}

void CommonSure::onSure(engine::Object* sender, engine::ui::TouchEvent event) {
    if (event != engine::ui::TouchEvent::Ended) return;
    // The callback runs before the removal, so the dialog and the sending button are still in
    // place during it. With no callback, yes simply closes the dialog.
    if (sure_.isSet()) sure_.invoke(sender, engine::ui::TouchEvent::Ended);
    removeFromParent();
}

void CommonSure::onNo(engine::Object* sender, engine::ui::TouchEvent event) {
    if (event != engine::ui::TouchEvent::Ended) return;
    // The mask is already hidden while the cancel callback runs.
    if (mask_ != nullptr) mask_->setVisible(false);
    if (cancel_.isSet()) cancel_.invoke(sender, engine::ui::TouchEvent::Ended);
    removeFromParent();
}
