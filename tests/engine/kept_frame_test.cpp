// The stage's kept frame: after any change it must equal a frame drawn afresh, its changes
// must name every command that differs, and what did not change must not be drawn again.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/assets.h"
#include "engine/frame_atlas.h"
#include "engine/puppet.h"
#include "engine/sprite.h"
#include "engine/ui/widget.h"
#include "service_test_support.h"

namespace {

using engine::Colour;
using engine::DrawCommand;
using engine::DrawList;
using engine::FrameChanges;
using engine::Node;
using engine::Stage;
using engine::ui::Text;
using engine::ui::Widget;

// A filled box that counts how often it is drawn.
struct Box : Node {
    static Box* make(float x, float y, Colour colour) {
        // Made through engine::create like the engine's own nodes, so no caller deletes it. The
        // tree holds it once it is added.
        Box* b = engine::create<Box>();
        b->setPosition(x, y);
        b->setContentSize({20, 20});
        b->setColour(colour);
        return b;
    }
    void setColour(Colour c) {
        colour_ = c;
        // Tells the stage that what this box draws is out of date. Without this call the kept
        // frame would go on showing the old colour.
        lookChanged();
    }
    void draw(DrawList& out, const engine::Affine& world, float alpha) const override {
        ++draws;
        DrawCommand& c = out.commands.emplace_back();
        c.kind = engine::DrawKind::Fill;
        c.transform = world;
        c.size = contentSize();
        c.colour = colour_;
        // The half added before the cast rounds to the nearest value instead of cutting off: an
        // alpha of 0.5 on 255 gives 127.5 + 0.5 = 128.
        c.colour.a = static_cast<std::uint8_t>(static_cast<float>(colour_.a) * alpha + 0.5f);
    }
    // Mutable because draw() is const. A frame drawn afresh raises it as well as an update of the
    // kept frame, so a test has to read it before it calls drawnAfresh().
    mutable int draws = 0;

private:
    Colour colour_;
};

// Renders the stage into an empty list without going through updateFrame(). The result owes
// nothing to the kept frame and can serve as the reference for it.
DrawList drawnAfresh() {
    DrawList list;
    Stage::shared().render(list);
    return list;
}

/// What the changes promise: the last frame without `gone` is the new one without `fresh`.
void expectChangesExplain(const DrawList& before, const DrawList& after, const FrameChanges& changes) {
    // The ASSERT lines here return from this helper alone, not from the test that called it. A
    // caller that must stop has to look at HasFailure() itself.
    ASSERT_FALSE(changes.whole);
    std::vector<DrawCommand> kept;
    // gone is matched in one pass, so it must list its commands in the order in which the last
    // frame drew them. With A B C before and B gone, g ends at 1 and kept is A C. A command that
    // is foreign or out of order leaves g short of gone.size().
    std::size_t g = 0;
    for (const DrawCommand& c : before.commands) {
        if (g < changes.gone.size() && c == changes.gone[g]) {
            ++g;
        } else {
            kept.push_back(c);
        }
    }
    EXPECT_EQ(g, changes.gone.size()) << "gone holds commands the last frame did not draw";
    std::vector<DrawCommand> stayed;
    std::size_t r = 0;
    // The ranges in fresh must be ascending, since r never moves back. With the range {5, 1},
    // index 5 is fresh, and at index 6 the range ends (5 + 1) and r steps past it, so command 6
    // counts as stayed.
    for (std::size_t i = 0; i < after.commands.size(); ++i) {
        while (r < changes.fresh.size() && i >= changes.fresh[r].first + changes.fresh[r].count) ++r;
        const bool fresh = r < changes.fresh.size() && i >= changes.fresh[r].first;
        if (!fresh) stayed.push_back(after.commands[i]);
    }
    // Whatever is in neither list must be equal in both frames and in the same order. A command
    // that differs but is not named in the changes shows up here.
    EXPECT_EQ(kept, stayed);
    // steady counts leading commands that are the same in both frames. It is asserted against the
    // shorter list because the loop below indexes both lists with it.
    ASSERT_LE(changes.steady, std::min(before.commands.size(), after.commands.size()));
    for (std::size_t i = 0; i < changes.steady; ++i) EXPECT_EQ(before.commands[i], after.commands[i]);
}

// Builds a small scene and offers update(), which checks each new kept frame against a fresh one.
// The board, with its four cells, is drawn before the hud, which holds the score and the badge.
// The node members are plain pointers that own nothing: they hold good while the tree, or a
// Retained in the test, keeps the nodes alive.
class KeptFrameTest : public lumo_test::StageFixture {
public:
    void SetUp() override {
        StageFixture::SetUp();
        // Some tests call SetUp() again in a loop. Without the clear, cells[0] to cells[3] would
        // still be the boxes of the first scene.
        cells.clear();
        board = Widget::create();
        board->setPosition(50, 50);
        board->setContentSize({200, 200});
        board->setBackground({10, 20, 30, 255});
        scene->addChild(board, 0);
        for (int i = 0; i < 4; ++i) {
            cells.push_back(Box::make(static_cast<float>(i) * 30.0f, 10,
                                      {200, static_cast<std::uint8_t>(i * 40), 0, 255}));
            // Cells 0 and 2 get order 0, cells 1 and 3 get order 1. They are therefore drawn as 0,
            // 2, 1, 3, which differs from the order in which they were added.
            board->addChild(cells.back(), i % 2);
        }
        hud = Node::create();
        hud->setPosition(0, 400);
        scene->addChild(hud, 1);
        score = Text::create();
        score->setText("120");
        score->setContentSize({100, 30});
        hud->addChild(score);
        badge = Box::make(200, 0, {0, 0, 255, 255});
        hud->addChild(badge);
        // Gives the tests a first kept frame to compare with. It also draws each box once, which
        // is where the count of 1 in the draw counters comes from.
        Stage::shared().updateFrame();
    }

    /// Brings the kept frame up to date and checks it against a frame drawn afresh.
    const FrameChanges& update(const DrawList* over = nullptr) {
        // Copied before updateFrame() replaces the kept frame, so that a test can still compare
        // the old frame with the changes.
        before = Stage::shared().keptFrame();
        const FrameChanges& changes = Stage::shared().updateFrame(over);
        DrawList expected = drawnAfresh();
        // The extra list is not part of the tree and so is missing from the fresh drawing. It
        // belongs after all the tree's commands.
        if (over != nullptr)
            expected.commands.insert(expected.commands.end(), over->commands.begin(), over->commands.end());
        // An EXPECT and not an ASSERT, because gtest's ASSERT macros need a function that returns
        // void.
        EXPECT_EQ(Stage::shared().keptFrame().commands, expected.commands);
        return changes;
    }

    using StageFixture::scene;
    Widget* board = nullptr;
    std::vector<Box*> cells;
    Node* hud = nullptr;
    Text* score = nullptr;
    Box* badge = nullptr;
    // The frame as it was before the latest update(). The next update() overwrites it, so checks
    // that use it must come first.
    DrawList before;
};

TEST_F(KeptFrameTest, EveryChangeShowsInTheNextFrame) {
    struct Change {
        const char* what;
        // Takes the fixture as a parameter, so the table can be built once while each change reads
        // the node pointers that the latest SetUp() stored.
        std::function<void(KeptFrameTest&)> apply;
    };
    // Each row makes one kind of change that must alter the picture. The order row moves a command
    // without altering it: cells[0] gets order 1 and goes on top of its new equals, so 0, 2, 1, 3
    // becomes 2, 1, 3, 0.
    const std::vector<Change> changes = {
        {"position", [](KeptFrameTest& t) { t.cells[2]->setPosition(99, 99); }},
        {"colour",
         [](KeptFrameTest& t) {
             t.cells[1]->setColour({1, 2, 3, 255});
         }},
        {"text", [](KeptFrameTest& t) { t.score->setText("123"); }},
        {"hidden", [](KeptFrameTest& t) { t.cells[0]->setVisible(false); }},
        {"a parent hidden", [](KeptFrameTest& t) { t.board->setVisible(false); }},
        {"order among siblings", [](KeptFrameTest& t) { t.cells[0]->setOrder(1); }},
        {"removed", [](KeptFrameTest& t) { t.cells[3]->removeFromParent(); }},
        {"all children removed", [](KeptFrameTest& t) { t.board->removeAllChildren(); }},
        {"added",
         [](KeptFrameTest& t) {
             t.hud->addChild(Box::make(5, 5, {9, 9, 9, 255}), -1);
         }},
        {"moved to another parent",
         [](KeptFrameTest& t) {
             // Holds the cell between leaving the board and joining the hud. Removal could
             // otherwise drop the last reference and destroy it before it is added again.
             engine::Retained<Box> cell(t.cells[1]);
             cell->removeFromParent();
             t.hud->addChild(cell.get());
         }},
        {"a parent moved", [](KeptFrameTest& t) { t.board->setPosition(60, 40); }},
        {"a parent scaled", [](KeptFrameTest& t) { t.hud->setScale(2.0f); }},
        {"a parent faded", [](KeptFrameTest& t) { t.board->setOpacity(100); }},
        {"a parent's own look",
         [](KeptFrameTest& t) {
             t.board->setBackground({255, 255, 255, 128});
         }},
        {"the scene's anchor",
         [](KeptFrameTest& t) {
             t.scene->setAnchor({0.5f, 0.5f});
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        SetUp();  // a fresh scene for each
        change.apply(*this);
        const FrameChanges& result = update();
        EXPECT_FALSE(result.none());
        // Has to run ahead of the next update(), which overwrites before.
        expectChangesExplain(before, Stage::shared().keptFrame(), result);
        // The next frame, with nothing changed, has nothing to say.
        EXPECT_TRUE(update().none());
    }
}

TEST_F(KeptFrameTest, AnUnchangedSubtreeIsNotDrawnAgain) {
    const std::size_t scoreAt = 1 + cells.size();  // the board's fill, its cells, then the score
    ASSERT_EQ(Stage::shared().keptFrame().commands[scoreAt].text, "120");
    score->setText("121");
    // Stored by hand and followed by a plain updateFrame(), because update() also draws a fresh
    // frame and would raise the draw counters before they are checked.
    before = Stage::shared().keptFrame();
    const FrameChanges& changes = Stage::shared().updateFrame();
    // The one draw is that of SetUp(). A second would mean that changing the score had its
    // neighbours drawn again.
    for (const Box* cell : cells) EXPECT_EQ(cell->draws, 1);
    EXPECT_EQ(badge->draws, 1);
    EXPECT_EQ(Stage::shared().keptFrame().commands, drawnAfresh().commands);
    ASSERT_EQ(changes.gone.size(), 1u);
    EXPECT_EQ(changes.gone[0].text, "120");
    // scoreAt is 1 + 4 = 5. The old score is the one command gone, the new one is the range {5,
    // 1}, and commands 0 to 4 are steady.
    EXPECT_EQ(changes.fresh, (std::vector<FrameChanges::Range>{{scoreAt, 1}}));
    EXPECT_EQ(changes.steady, scoreAt);

    // Set to what it already shows: drawn again, but nothing to show for it.
    score->setText("121");
    cells[2]->setPosition(cells[2]->position());
    EXPECT_TRUE(update().none());
}

// Every look the engine's node kinds draw goes through a setter that says so.
TEST_F(KeptFrameTest, EveryKindOfNodeShowsItsNewLook) {
    // The sheet and the puppet are loaded once, ahead of the loop, so they have to outlast the
    // SetUp() call of each round.
    engine::Assets::shared().setSearchPaths({lumo_test::dataDir()});
    engine::FrameAtlas::shared().loadSheet("sheet.plist");
    ASSERT_TRUE(engine::PuppetLibrary::shared().loadText(
        R"({"format": "lumo-puppet", "version": 1, "name": "spark",
            "parts": [{"name": "body", "image": "star.png", "source": "frame"}],
            "movements": [{"name": "Burst", "duration": 0.5, "loop": false, "tracks": [{"part": "body",
              "keys": [{"t": 0, "x": 0, "y": 0}, {"t": 0.5, "x": 100, "y": -50, "scale": 2}]}]}]})",
        "spark.ExportJson"));
    using engine::ui::ImageRef;
    // The change gets a plain Node* and casts it down unchecked, so the two functions of a row
    // must agree on the type that make returns.
    struct Kind {
        const char* what;
        std::function<Node*()> make;
        std::function<void(Node*)> change;
    };
    const std::vector<Kind> kinds = {
        {"a sprite's frame", [] { return engine::Sprite::fromFrame("s0.png"); },
         [](Node* n) { static_cast<engine::Sprite*>(n)->setFrame("star.png"); }},
        {"a sprite's tint", [] { return engine::Sprite::fromFile("picture.png"); },
         [](Node* n) {
             static_cast<engine::Sprite*>(n)->setTint({255, 0, 0, 255});
         }},
        {"a layer's fill",
         [] {
             return engine::FillLayer::create({0, 0, 0, 100});
         },
         [](Node* n) {
             static_cast<engine::FillLayer*>(n)->setFill({0, 0, 0, 200});
         }},
        {"a text's colour", [] { return Text::create(); },
         [](Node* n) {
             static_cast<Text*>(n)->setText("7");
             static_cast<Text*>(n)->setColour({1, 2, 3, 255});
         }},
        {"a text's size",
         [] {
             // The digit is set here and not in the change, so that the font size is the one thing
             // that differs between the two frames.
             Text* text = Text::create();
             text->setText("7");
             return text;
         },
         [](Node* n) { static_cast<Text*>(n)->setFontSize(40); }},
        {"a picture's image", [] { return engine::ui::Picture::create(); },
         [](Node* n) { static_cast<engine::ui::Picture*>(n)->setImage({"picture.png"}); }},
        {"a bar's percent",
         [] {
             auto* bar = engine::ui::ProgressBar::create();
             bar->setImage({"bar.png"});
             return bar;
         },
         [](Node* n) { static_cast<engine::ui::ProgressBar*>(n)->setPercent(30); }},
        {"a digit label's text",
         [] { return engine::ui::DigitLabel::create("12", "digits.png", 12, 16, '0'); },
         [](Node* n) { static_cast<engine::ui::DigitLabel*>(n)->setText("13"); }},
        {"a button disabled",
         [] {
             auto* button = engine::ui::Button::create();
             button->setImages({"button.png"}, {"button_down.png"}, {});
             return button;
         },
         [](Node* n) { static_cast<engine::ui::Button*>(n)->setEnabled(false); }},
        {"a button pressed",
         [] {
             auto* button = engine::ui::Button::create();
             button->setImages({"button.png"}, {"button_down.png"}, {});
             return button;
         },
         [](Node*) {
             // The button stands at the origin with its corner as anchor and takes the size of its
             // image, so this point lies inside it. Order 5 puts it above the board and the hud.
             Stage::shared().touchDesign(engine::TouchPhase::Began, 1, {10, 10});
         }},
        {"a button's title", [] { return engine::ui::Button::create(); },
         [](Node* n) { static_cast<engine::ui::Button*>(n)->setTitle("Go", 20); }},
        {"a puppet's movement", [] { return engine::Puppet::create("spark"); },
         [](Node* n) {
             static_cast<engine::Puppet*>(n)->play("Burst");
             // Starting a movement is not enough to move the parts. Some frames must pass before
             // the body has left its first key.
             frames(3);
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        SetUp();
        Node* node = kind.make();
        ASSERT_NE(node, nullptr);
        node->setAnchor({0, 0});
        scene->addChild(node, 5);
        // Takes in the added node by itself. Without this the next update() would report the
        // addition, and the row would pass even if the setter told the stage nothing.
        update();
        kind.change(node);
        const FrameChanges& changes = update();
        EXPECT_FALSE(changes.none());
    }
}

TEST_F(KeptFrameTest, HiddenSubtreesComeBackAsTheyAreNow) {
    board->setVisible(false);
    // Takes the board's commands out of the kept frame, so that the two changes below happen while
    // nothing of the subtree is in it.
    update();
    cells[1]->setColour({7, 7, 7, 255});
    cells[2]->removeFromParent();
    EXPECT_TRUE(update().none());  // nothing of it shows
    board->setVisible(true);
    // The board must come back with the new colour of cells[1] and without cells[2]. The fixture's
    // before is passed by reference, so the check sees what update() stores in it, whichever
    // argument is evaluated first.
    expectChangesExplain(before, Stage::shared().keptFrame(), update());
}

TEST_F(KeptFrameTest, ManyChangesInTurnStayExact) {
    // A fixed series of mixed changes, each checked against a frame drawn afresh.
    std::uint32_t seed = 12345;
    // Gives a number from 0 to n - 1, so n must not be 0. The fixed seed makes a failing step
    // repeatable, and the 32-bit overflow is intended. The shift drops the low bits, which repeat
    // quickly in this sort of generator. The first call turns the seed into 87628868, shifted
    // 342300, and with n = 8 that gives 4, which is cells[0].
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    std::vector<Node*> nodes = {board, hud, score, badge};
    nodes.insert(nodes.end(), cells.begin(), cells.end());
    // Keeps all eight nodes alive for the whole run, also in the moment when a move has taken one
    // out of its parent and not yet added it to the next.
    std::vector<engine::Retained<Node>> held(nodes.begin(), nodes.end());
    for (int step = 0; step < 300; ++step) {
        Node* n = nodes[next(static_cast<std::uint32_t>(nodes.size()))];
        switch (next(7)) {
            case 0:
                n->setPosition(static_cast<float>(next(300)), static_cast<float>(next(300)));
                break;
            case 1:
                n->setVisible(!n->visible());
                break;
            case 2:
                // Gives -1, 0 or 1. The cast comes before the subtraction because an unsigned 0 -
                // 1 would wrap round.
                n->setOrder(static_cast<int>(next(3)) - 1);
                break;
            case 3:
                n->setOpacity(static_cast<int>(next(256)));
                break;
            case 4:
                // The board and the hud are neither boxes nor the score, so for them this case
                // leaves the frame as it was.
                if (auto* box = dynamic_cast<Box*>(n))
                    box->setColour({0, static_cast<std::uint8_t>(next(256)), 0, 255});
                if (n == score) score->setText(std::to_string(next(1000)));
                break;
            case 5: {
                Node* to = nodes[next(static_cast<std::uint32_t>(nodes.size()))];
                bool cycle = false;
                // Walks from the new parent up to the root. Meeting n on the way, or at once when
                // both are the same node, means the move would make n its own ancestor, as with
                // the hud moved under the score.
                for (Node* p = to; p != nullptr; p = p->parent()) cycle = cycle || p == n;
                if (cycle) break;
                // The node leaves its old parent before it is added again. About one move in four
                // goes to the scene itself, which keeps the tree from only growing deeper.
                n->removeFromParent();
                (next(4) == 0 ? scene : to)->addChild(n, static_cast<int>(next(3)) - 1);
                break;
            }
            default:
                break;  // a frame without changes
        }
        SCOPED_TRACE(step);
        expectChangesExplain(before, Stage::shared().keptFrame(), update());
        // The helper's ASSERT lines do not end this test, and after one wrong frame the later
        // steps would mostly repeat the same failure.
        if (HasFailure()) return;
    }
}

TEST_F(KeptFrameTest, WhatGoesOverTheTreeIsComparedToo) {
    DrawList over;
    DrawCommand& notice = over.commands.emplace_back();
    notice.kind = engine::DrawKind::Text;
    notice.text = "saving failed";
    // The notice comes after the tree's commands, so its index in the new frame equals the number
    // of commands the tree has.
    const std::size_t treeSize = Stage::shared().keptFrame().commands.size();
    EXPECT_EQ(update(&over).fresh, (std::vector<FrameChanges::Range>{{treeSize, 1}}));
    EXPECT_TRUE(update(&over).none());
    // Called without the list, update() must report the notice as gone and nothing as fresh, since
    // the tree itself did not change.
    const FrameChanges& gone = update();
    EXPECT_EQ(gone.gone.size(), 1u);
    EXPECT_TRUE(gone.fresh.empty());
}

TEST_F(KeptFrameTest, AnotherSceneIsDrawnWhole) {
    engine::Scene* next = engine::Scene::create();
    next->addChild(Box::make(1, 1, {}));
    Stage::shared().fadeToScene(next, 0.5f);
    // The frame counts are chosen around the 0.5 second fade: 10 frames end before its middle, 20
    // after it, and 40 after its end.
    frames(10);
    const FrameChanges& darker = update();  // only the fade's overlay over the old scene changed
    ASSERT_FALSE(darker.whole);
    EXPECT_EQ(darker.fresh.size(), 1u);
    // The single fresh range reaches the end of the frame, which shows that the overlay is drawn
    // last, over the old scene.
    EXPECT_EQ(darker.fresh[0].first + darker.fresh[0].count, Stage::shared().keptFrame().commands.size());
    frames(10);
    EXPECT_TRUE(update().whole);  // past its middle, the new scene shows
    frames(20);
    ASSERT_FALSE(Stage::shared().inTransition());
    // The fade has ended, but the scene is the one already shown, so this frame is compared
    // command by command and not replaced as a whole.
    EXPECT_FALSE(update().whole);
    EXPECT_TRUE(update().none());
}

}  // namespace
