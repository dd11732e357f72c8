// The yes/no dialog on its own: content by kind, callbacks, and a layout that lacks widgets.
#include <algorithm>
#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "ui/CommonSure.h"

namespace {

// Opens the dialog in a new scene by a fixed order of calls (create, InitMenu, the callbacks,
// addChild), then judges it by its widgets and by whether it is still a child of the layer. An
// Owner object plays the screen that asked the question: its two methods append what they were
// called with to one list, which the tests read after a press. Layouts that lack widgets are made
// by writing or removing the layout file before the dialog is opened.
class Owner : public engine::Object {
public:
    void yes(engine::Object* sender, engine::ui::TouchEvent event) {
        answers.push_back({"yes", sender, event});
    }
    void no(engine::Object* sender, engine::ui::TouchEvent event) {
        answers.push_back({"no", sender, event});
    }
    struct Answer {
        std::string which;
        engine::Object* sender;
        engine::ui::TouchEvent event;
    };
    std::vector<Answer> answers;
};

class QuitDialogTest : public UiTestFixture {
protected:
    // Replaces `holder` on each call, so a test may open dialogs in a loop and dialogOpen() looks
    // at the latest layer only. The callbacks point at `owner`, a fixture member that lives until
    // the test is over.
    CommonSure* open(int kind, bool withCallbacks = true) {
        holder = engine::Layer::create();
        runInNewScene(holder);
        CommonSure* dialog = CommonSure::create();
        dialog->InitMenu(kind);
        if (withCallbacks) {
            dialog->RegisterSureCallBack(&owner, dialogCallback(&Owner::yes));
            dialog->RegisterCancelCallBack(&owner, dialogCallback(&Owner::no));
        }
        holder->addChild(dialog, 350);
        return dialog;
    }

    [[nodiscard]] bool dialogOpen() const { return !childrenOfType<CommonSure>(holder).empty(); }

    static std::vector<std::string> logLines() {
        return dynamic_cast<engine::RecordingPlatform&>(engine::Platform::shared().backend()).lines;
    }

    Owner owner;
    engine::Layer* holder = nullptr;
};

TEST_F(QuitDialogTest, TheQuitKindShowsTheQuitPicturesAndEveryKindTheText) {
    // A kind other than kQuitKind must leave the picture names empty, while the text is the same
    // for all three kinds.
    for (const int kind : {1, 0, 2}) {
        CommonSure* dialog = open(kind);
        const bool quit = kind == CommonSure::kQuitKind;
        EXPECT_EQ(button(dialog, "btnyes")->normalImage().name, quit ? "quit_yes.png" : "") << kind;
        EXPECT_EQ(button(dialog, "btnno")->normalImage().name, quit ? "quit_no.png" : "") << kind;
        EXPECT_EQ(button(dialog, "btnyes")->pressedImage().name, "") << kind;
        auto* picture = dynamic_cast<engine::ui::Picture*>(widget(dialog, "Image_1"));
        EXPECT_EQ(picture->image().name, quit ? "quitgame.png" : "") << kind;
        EXPECT_EQ(dynamic_cast<engine::ui::Text*>(widget(dialog, "textexp"))->text(),
                  "Congratulations! Enjoy Lumo Block Puzzle ?");
    }
}

TEST_F(QuitDialogTest, EachButtonCallsItsOwnerBackWithTheSenderThenCloses) {
    for (const char* name : {"btnyes", "btnno"}) {
        // The owner is shared by both rounds; without this the second button would find two
        // answers.
        owner.answers.clear();
        CommonSure* dialog = open(1);
        // Looked up before the press, because the closed dialog can no longer be searched through
        // the layer. Afterwards the pointer is only compared.
        engine::ui::Button* pressed = button(dialog, name);
        press(dialog, name);
        ASSERT_EQ(owner.answers.size(), 1u) << name;
        EXPECT_EQ(owner.answers[0].which, std::string(name) == "btnyes" ? "yes" : "no");
        EXPECT_EQ(owner.answers[0].sender, pressed);
        EXPECT_EQ(owner.answers[0].event, engine::ui::TouchEvent::Ended);
        EXPECT_FALSE(dialogOpen()) << name;
    }
}

TEST_F(QuitDialogTest, WithoutCallbacksEitherButtonStillCloses) {
    for (const char* name : {"btnyes", "btnno"}) {
        CommonSure* dialog = open(1, false);
        press(dialog, name);
        EXPECT_FALSE(dialogOpen()) << name;
    }
}

TEST_F(QuitDialogTest, ALayoutWithoutNoAndPictureIsLoggedAndYesStillWorks) {
    writeLayout("common_sure.json",
                ui_test_layouts::panelJson("sure", {ui_test_layouts::buttonJson("btnyes", 100, 100)}));
    CommonSure* dialog = open(1);
    // Both missing names must be in the log once the dialog is open, before any press.
    const std::vector<std::string> lines = logLines();
    for (const char* missing : {"btnno", "Image_1"}) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(missing) != std::string::npos;
        })) << missing;
    }
    press(dialog, "btnyes");
    EXPECT_EQ(owner.answers.size(), 1u);
    EXPECT_FALSE(dialogOpen());
}

TEST_F(QuitDialogTest, AMissingLayoutGivesAnEmptyDialogThatStillTakesTouches) {
    // With the layout directory as the only search path, removing the file leaves no second copy
    // to be found elsewhere.
    engine::Assets::shared().setSearchPaths({layoutDir.string()});
    std::filesystem::remove(layoutDir / "common_sure.json");
    open(1);
    int reached = 0;
    engine::TouchListener* below = engine::TouchListener::create();
    below->onBegan = [&reached](const engine::Touch&) {
        ++reached;
        return true;
    };
    engine::Stage::shared().input().add(below, holder);
    touchAt({360.0f, 640.0f});
    EXPECT_EQ(reached, 0);
}

}  // namespace
