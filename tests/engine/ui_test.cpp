/*
 * Drives the widgets by touches in design units sent through the shared stage, and compares the
 * events their handlers receive as one string of names. Drawing is checked without a screen: a
 * widget writes its commands into a DrawList, and the tests look at the image, source rectangle
 * and size. Lookup by name, percent clamping and image sizes are checked directly on the widgets.
 * The fixture provides assets, a view and a running scene, and a button must be added to that
 * scene before touches can reach it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/assets.h"
#include "engine/frame_atlas.h"
#include "engine/stage.h"
#include "engine/ui/widget.h"
#include "service_test_support.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::ImageRef;
using engine::ui::ImageSource;
using engine::ui::TouchEvent;
using engine::ui::Widget;

const char* eventName(TouchEvent e) {
    switch (e) {
        case TouchEvent::Began:
            return "Began";
        case TouchEvent::Moved:
            return "Moved";
        case TouchEvent::Ended:
            return "Ended";
        case TouchEvent::Cancelled:
            return "Cancelled";
    }
    // Reached just for a value outside the enumeration. With no default in the switch, a compiler
    // can still warn when a new event lacks its case.
    return "?";
}

class WidgetTest : public ::testing::Test {
protected:
    // The order matters: the sheet is named by a relative path, so the search paths come first,
    // and a scene takes its size from the view, so the view is set up before the scene is created.
    void SetUp() override {
        engine::Assets::shared().setSearchPaths({lumo_test::dataDir()});
        engine::FrameAtlas::shared().loadSheet("sheet.plist");
        engine::View& view = engine::Stage::shared().createView("test", {720, 1280}, 1.0f);
        view.setDesignResolution(720, 1280, engine::FitPolicy::FixedHeight);
        scene = engine::Scene::create();
        engine::Stage::shared().runScene(scene);
    }

    /// An 80 x 40 button with its lower-left corner at `at`, writing its events to `log`.
    static Button* makeButton(Vec2 at, std::string& log) {
        Button* button = Button::create();
        button->setImages({"button.png"}, {"button_down.png"}, {});
        button->setPosition(at);
        // The handler keeps a reference to the string, so the string must live for as long as
        // touches can reach the button.
        button->setTouchHandler(
            [&log](engine::Object*, TouchEvent e) { log += std::string(eventName(e)) + " "; });
        return button;
    }

    // The default id makes successive calls belong to the same finger, so a Began, Moved, Ended
    // series is one touch.
    static void touch(TouchPhase phase, Vec2 at, int id = 1) {
        engine::Stage::shared().touchDesign(phase, id, at);
    }
    static void tap(Vec2 at) {
        touch(TouchPhase::Began, at);
        touch(TouchPhase::Ended, at);
    }

    lumo_test::LogCapture logs;
    engine::Scene* scene = nullptr;
};

TEST_F(WidgetTest, ButtonReportsWhereTheTouchEnds) {
    struct Step {
        TouchPhase phase;
        Vec2 at;
    };
    struct Case {
        const char* what;
        // May be empty, as in the rows with nullptr; calling an empty std::function throws, so the
        // loop tests it first.
        std::function<void(Button&, engine::Node& holder)> prepare;
        std::vector<Step> steps;
        const char* expected;
    };
    // The button covers (100, 100) to (180, 140), so alsoInside lies near its far corner and shows
    // that a finger may slide within the button.
    const Vec2 inside{110, 110}, alsoInside{175, 135}, outside{300, 300};
    // The place where the finger lifts decides the outcome: outside gives Cancelled, while leaving
    // and coming back still gives Ended. A touch that begins outside belongs to no button and
    // stays silent even if it ends inside.
    const Case cases[] = {
        {"released inside",
         nullptr,
         {{TouchPhase::Began, inside}, {TouchPhase::Ended, alsoInside}},
         "Began Ended "},
        {"released outside",
         nullptr,
         {{TouchPhase::Began, inside}, {TouchPhase::Moved, outside}, {TouchPhase::Ended, outside}},
         "Began Moved Cancelled "},
        {"back inside before release",
         nullptr,
         {{TouchPhase::Began, inside},
          {TouchPhase::Moved, outside},
          {TouchPhase::Moved, inside},
          {TouchPhase::Ended, inside}},
         "Began Moved Moved Ended "},
        {"begins outside", nullptr, {{TouchPhase::Began, outside}, {TouchPhase::Ended, inside}}, ""},
        {"disabled",
         [](Button& b, engine::Node&) { b.setEnabled(false); },
         {{TouchPhase::Began, inside}, {TouchPhase::Ended, inside}},
         ""},
        {"hidden",
         [](Button& b, engine::Node&) { b.setVisible(false); },
         {{TouchPhase::Began, inside}, {TouchPhase::Ended, inside}},
         ""},
        {"parent hidden",
         [](Button&, engine::Node& holder) { holder.setVisible(false); },
         {{TouchPhase::Began, inside}, {TouchPhase::Ended, inside}},
         ""},
        {"system cancel",
         nullptr,
         {{TouchPhase::Began, inside}, {TouchPhase::Cancelled, inside}},
         "Began Cancelled "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string log;
        Widget* holder = Widget::create();
        Button* button = makeButton({100, 100}, log);
        holder->addChild(button);
        scene->addChild(holder);
        if (c.prepare) c.prepare(*button, *holder);
        for (const Step& s : c.steps) touch(s.phase, s.at);
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(button->pressed());
        // Takes the button out before the next case. Otherwise it would get the next touches too,
        // and its handler would write to a log that ended with this iteration.
        holder->removeFromParent();
    }
}

TEST_F(WidgetTest, ButtonHitTestFollowsItsTransform) {
    std::string log;
    engine::Node* zoomed = engine::Node::create();
    zoomed->setScale(2.0f);
    scene->addChild(zoomed);
    Button* button = makeButton({100, 100}, log);
    zoomed->addChild(button);  // covers (200, 200) to (360, 280) in the world
    tap({150, 150});
    EXPECT_EQ(log, "");
    // In the zoomed node's own units this is (175, 135), inside the button. It lies beyond both an
    // unscaled button and one whose position alone was doubled, so position and size must both
    // follow the scale.
    tap({350, 270});
    EXPECT_EQ(log, "Began Ended ");
}

TEST_F(WidgetTest, ButtonTakesItsImageSizeAndShowsThePressedImageWhileHeld) {
    std::string log;
    Button* button = makeButton({100, 100}, log);
    scene->addChild(button);
    EXPECT_EQ(button->contentSize(), (engine::Size2{80, 40}));

    // Draws into a fresh list on each call and returns the image of the first command, or an empty
    // string if nothing was drawn.
    auto drawnImage = [&] {
        engine::DrawList list;
        button->draw(list, engine::Affine{}, 1.0f);
        return list.commands.empty() ? std::string() : list.commands.front().image;
    };
    EXPECT_EQ(drawnImage(), lumo_test::dataDir() + "/button.png");
    touch(TouchPhase::Began, {110, 110});
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(drawnImage(), lumo_test::dataDir() + "/button_down.png");
    // The pressed image depends on where the finger is and not just on the touch: it goes away
    // here although the touch has not ended.
    touch(TouchPhase::Moved, {300, 300});
    EXPECT_EQ(drawnImage(), lumo_test::dataDir() + "/button.png") << "the finger left the button";
    touch(TouchPhase::Ended, {300, 300});
}

TEST_F(WidgetTest, DialogBlocksTheSceneButItsOwnButtonsWork) {
    std::string sceneLog, dialogLog;
    scene->addChild(makeButton({100, 100}, sceneLog));

    engine::Layer* dialog = engine::Layer::create();
    engine::TouchListener* blocker = engine::TouchListener::create();
    blocker->onBegan = [](const engine::Touch&) { return true; };
    blocker->swallows = true;
    // The listener is tied to the dialog node, so it blocks what lies under the dialog and stops
    // doing so once the dialog is removed, as the last tap shows.
    engine::Stage::shared().input().add(blocker, dialog);
    // This button spans x from 120 to 200 and the scene's from 100 to 180, so x = 130 hits both
    // and x = 105 only the lower one.
    dialog->addChild(makeButton({120, 100}, dialogLog), 40);
    scene->addChild(dialog, 1000);

    tap({130, 110});  // on both buttons: the dialog's is on top
    tap({105, 110});  // only on the scene's button, under the dialog
    EXPECT_EQ(dialogLog, "Began Ended ");
    EXPECT_EQ(sceneLog, "");

    dialog->removeFromParent();
    tap({105, 110});
    EXPECT_EQ(sceneLog, "Began Ended ");
}

TEST_F(WidgetTest, AButtonMayRemoveItselfFromItsHandler) {
    Button* button = Button::create();
    // With no position set, the 80 x 40 button starts at the origin, and a tap at (10, 10) hits
    // it.
    button->setImages({"button.png"}, {}, {});
    int ended = 0;
    button->setTouchHandler([&](engine::Object* sender, TouchEvent e) {
        if (e != TouchEvent::Ended) return;
        ++ended;
        // Runs while the button is still delivering this very event, so the object has to outlive
        // its removal until the handler has returned.
        static_cast<Button*>(sender)->removeFromParent();
    });
    scene->addChild(button);
    tap({10, 10});
    engine::Stage::shared().frame(1.0f / 60.0f);  // drains the pool: the button is gone
    tap({10, 10});
    EXPECT_EQ(ended, 1);
}

TEST_F(WidgetTest, FindSearchesDepthFirstInChildOrder) {
    Widget* root = Widget::create();
    // The name turns up in the messages that require and requireAs log, which tells a reader which
    // layout lacks the widget.
    root->setLayoutFile("menu.json");
    Widget* first = Widget::create();
    // A node that is no widget, placed between two widgets: the search must pass through it to
    // reach deep.
    engine::Node* plain = engine::Node::create();
    auto* deep = engine::ui::Picture::create();
    deep->setName("x");
    plain->addChild(deep);
    first->addChild(plain);
    Button* sibling = Button::create();
    // Has the same name as deep but sits higher in the tree. A search level by level would find it
    // first; depth first goes through the whole of first before it.
    sibling->setName("x");
    root->addChild(first);
    root->addChild(sibling);

    EXPECT_EQ(root->find("x"), deep);
    EXPECT_EQ(root->findAs<engine::ui::Picture>("x"), deep);
    EXPECT_EQ(root->find("absent"), nullptr);
    EXPECT_EQ(logs.count(), 0u) << "find is quiet";

    EXPECT_EQ(root->require("absent"), nullptr);
    EXPECT_TRUE(logs.has("menu.json: missing widget 'absent'"));
    // The first match is the Picture, and the search does not go on to the Button of the same
    // name. The result is null, with a message about the kind and not about a missing widget.
    EXPECT_EQ(root->requireAs<Button>("x"), nullptr);
    EXPECT_TRUE(logs.has("menu.json", "'x'", "not of the expected kind"));
}

TEST_F(WidgetTest, ProgressBarShowsTheLeftPartOfItsImage) {
    auto* bar = engine::ui::ProgressBar::create();
    bar->setImage({"bar.png"});
    EXPECT_EQ(bar->contentSize(), (engine::Size2{200, 20}));
    // The last pair lies within range and leaves the bar at 25, which the drawing below relies on:
    // a quarter of 200 is 50.
    const std::pair<float, float> clamped[] = {{150.0f, 100.0f}, {-5.0f, 0.0f}, {25.0f, 25.0f}};
    for (const auto& [asked, kept] : clamped) {
        bar->setPercent(asked);
        EXPECT_FLOAT_EQ(bar->percent(), kept);
    }
    engine::DrawList list;
    bar->draw(list, engine::Affine{}, 1.0f);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].source, (engine::Rect{{0, 0}, {50, 20}}));
    EXPECT_EQ(list.commands[0].size, (engine::Size2{50, 20}));

    // An empty bar must give no command at all, not one of zero width.
    bar->setPercent(0.0f);
    list.clear();
    bar->draw(list, engine::Affine{}, 1.0f);
    EXPECT_TRUE(list.commands.empty());
}

TEST_F(WidgetTest, DigitLabelCutsGlyphsFromItsStrip) {
    // digits.png is 120 x 16: ten glyphs of 12 x 16, "0" to "9".
    auto* label = engine::ui::DigitLabel::create("1a9", "digits.png", 12, 16, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->contentSize(), (engine::Size2{36, 16}));
    engine::DrawList list;
    label->draw(list, engine::Affine{}, 1.0f);
    // A glyph's index is its character less the start character: 1 is cut at x = 12 and 9 at x =
    // 108, while a gives 49, far past the ten glyphs. It is not drawn but still counts for the
    // width of 3 x 12 = 36.
    ASSERT_EQ(list.commands.size(), 2u) << "'a' lies outside the strip";
    EXPECT_EQ(list.commands[0].source, (engine::Rect{{12, 0}, {12, 16}}));
    EXPECT_EQ(list.commands[1].source, (engine::Rect{{108, 0}, {12, 16}}));
    EXPECT_EQ(list.commands[1].transform.apply({0, 0}), (Vec2{24, 0})) << "a skipped glyph keeps its place";

    label->setText("12345");
    EXPECT_EQ(label->contentSize(), (engine::Size2{60, 16}));
}

TEST_F(WidgetTest, ImagesResolveFromFilesAndFrames) {
    auto* picture = engine::ui::Picture::create();
    picture->setImage({"star.png", ImageSource::Frame});
    EXPECT_EQ(picture->contentSize(), (engine::Size2{30, 28}));
    picture->setImage({"picture.png", ImageSource::File});
    EXPECT_EQ(picture->contentSize(), (engine::Size2{30, 28})) << "a size once set is kept";
    engine::DrawList list;
    picture->draw(list, engine::Affine{}, 1.0f);
    ASSERT_EQ(list.commands.size(), 1u);
    // The source spans the whole 50 x 30 image, although the content size stays at the 30 x 28
    // taken from the frame.
    EXPECT_EQ(list.commands[0].source, (engine::Rect{{0, 0}, {50, 30}}));

    picture->setImage({"nowhere.png", ImageSource::File});
    EXPECT_TRUE(logs.has("nowhere.png"));
    // Emptied first, so that the command of the earlier draw cannot be mistaken for a new one. A
    // failed load must also drop the previous picture, not go on showing it.
    list.clear();
    picture->draw(list, engine::Affine{}, 1.0f);
    EXPECT_TRUE(list.commands.empty());
}

}  // namespace
