#include "save_notice.h"

#include "not_saving_words.h"
#include "notice_overlay.h"

namespace lumo::desktop {
namespace {

constexpr const char* kNotSavingMark = "Not saving";

}  // namespace

std::string notSavingMark() {
    return kNotSavingMark;
}

std::string savingFailedNotice(engine::SaveFailure why) {
    switch (why) {
        case engine::SaveFailure::NoSpace:
            return "Saving failed: the disk is full";
        case engine::SaveFailure::ReadOnly:
            return "Saving failed: the disk is read-only";
        case engine::SaveFailure::NoPermission:
            return "Saving failed: no permission to write";
        case engine::SaveFailure::NoFolder:
            return "Saving failed: its folder is missing";
        case engine::SaveFailure::None:
        case engine::SaveFailure::Other:
            break;
    }
    return "Saving failed";
}

std::string notSavingNotice(engine::NotSaving why) {
    return notSavingWords(why, "window");
}

void announceSaving(const engine::SettingsStore& store) {
    const std::string line = notSavingNotice(store.notSaving());
    if (!line.empty()) notice::show(line);
    if (!store.saving()) notice::setMark(kNotSavingMark);
}

void SaveFailureNotice::update(const engine::SettingsStore& store) {
    // A store that does not save said so at the start; its flushes fail by design. One that
    // stops saving while playing (another program wrote the file) says so when it happens.
    // A detached store (--no-save, or a scenario yet to name its file) leaves the mark alone.
    if (!store.path().empty()) {
        const bool savesNothing = !store.saving() || store.failing();
        if (savesNothing != (notice::mark() == kNotSavingMark))
            notice::setMark(savesNothing ? kNotSavingMark : "");
    }
    if (!announced_) announced_ = store.notSaving();
    if (store.notSaving() != *announced_) {
        announced_ = store.notSaving();
        if (*announced_ != engine::NotSaving::No) notice::show(notSavingNotice(*announced_));
    }
    const std::string line =
        store.failing() && store.saving() ? savingFailedNotice(store.lastFailure()) : std::string();
    if (line == shown_) return;
    if (!line.empty()) {
        notice::show(line, notice::Length::UntilHidden);
    } else if (notice::current() == shown_) {
        notice::hide();
    }
    shown_ = line;
}

}  // namespace lumo::desktop
