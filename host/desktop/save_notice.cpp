#include "save_notice.h"

#include "notice_overlay.h"

namespace lumo::desktop {
namespace {

constexpr const char* kSavingFailed = "Saving failed: is the disk full?";

}  // namespace

std::string notSavingNotice(engine::NotSaving why) {
    switch (why) {
        case engine::NotSaving::No:
            return {};
        case engine::NotSaving::InUse:
            return "Already open in another window: not saving";
        case engine::NotSaving::Unreadable:
            return "Saved game unreadable: not saving";
        case engine::NotSaving::Newer:
            return "Saved by a newer version: not saving";
        case engine::NotSaving::CannotSetAside:
            return "Saved game damaged: not saving";
    }
    return {};
}

void announceSaving(const engine::SettingsStore& store) {
    const std::string line = notSavingNotice(store.notSaving());
    if (!line.empty()) notice::show(line);
}

void SaveFailureNotice::update(const engine::SettingsStore& store) {
    // A store that does not save said so at the start; its flushes fail by design.
    const bool failing = store.failing() && store.saving();
    if (failing == shown_) return;
    shown_ = failing;
    if (failing) {
        notice::show(kSavingFailed, notice::Length::UntilHidden);
    } else if (notice::current() == kSavingFailed) {
        notice::hide();
    }
}

}  // namespace lumo::desktop
