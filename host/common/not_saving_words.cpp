/*
 * Turns the reason a store is not saving into one short line for the player, empty when there is
 * nothing to tell.
 */
#include "not_saving_words.h"

namespace lumo {

std::string notSavingWords(engine::NotSaving why, std::string_view secondCopy) {
    switch (why) {
        case engine::NotSaving::No:
            return {};
        case engine::NotSaving::InUse:
            // Only this line reads secondCopy: "tab" gives "Already open in another tab: not
            // saving".
            return "Already open in another " + std::string(secondCopy) + ": not saving";
        case engine::NotSaving::Unreadable:
            return "Saved game unreadable: not saving";
        case engine::NotSaving::Newer:
            return "Saved by a newer version: not saving";
        case engine::NotSaving::CannotSetAside:
            return "Saved game damaged: not saving";
        case engine::NotSaving::NotAFile:
            return "Save path is not a file: not saving";
        case engine::NotSaving::NoLock:
            return "Cannot lock the saved game: not saving";
        case engine::NotSaving::ChangedOnDisk:
            return "Saved game changed elsewhere: not saving";
    }
    // A value outside the cases above ends here and reads like No.
    return {};
}

}  // namespace lumo
