/*
 * Checks puppets, figures loaded from JSON whose parts follow keyed movements, from the loader
 * through to the draw list. The fixture loads one puppet into the shared library and runs a scene
 * on the shared stage; tests then call play, step the stage by quarter seconds and compare the
 * recorded events or the drawn commands. Events are stamped with the frame number, so their timing
 * is checked along with their order. The PuppetLibraryTest cases use a library of their own and
 * feed it damaged text that it must refuse.
 */
#include "engine/puppet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/assets.h"
#include "engine/frame_atlas.h"
#include "engine/stage.h"
#include "service_test_support.h"

namespace {

using engine::MovementEvent;
using engine::Puppet;
using engine::PuppetLibrary;

// Burst lists its last key first, so poses come out right only if time, not position in the array,
// decides the order. The key at 0 leaves out scale, rotation and opacity, which then start from 1,
// 0 and 255. Halo has no track in either movement and so stays at rest.
const char* kSpark = R"({
  "format": "lumo-puppet", "version": 1, "name": "spark",
  "parts": [ { "name": "body", "image": "star.png", "source": "frame" },
             { "name": "halo", "image": "picture.png", "source": "file" } ],
  "movements": [
    { "name": "Burst", "duration": 0.5, "loop": false,
      "tracks": [ { "part": "body", "keys": [
        { "t": 0.5, "x": 100, "y": -50, "scale": 2, "rotation": 90, "opacity": 0 },
        { "t": 0, "x": 0, "y": 0 } ] } ] },
    { "name": "Idle", "duration": 0.5, "loop": true, "tracks": [] } ] })";

const char* eventName(MovementEvent e) {
    switch (e) {
        case MovementEvent::Start:
            return "Start";
        case MovementEvent::Complete:
            return "Complete";
        case MovementEvent::LoopComplete:
            return "LoopComplete";
    }
    return "?";
}

class PuppetTest : public ::testing::Test {
protected:
    // The search path is set first because loadSheet gets a bare file name, and the sheet holds
    // the star.png frame that body is drawn from. The puppet is loaded for each test anew, since
    // the library is shared and a test may reset it.
    void SetUp() override {
        engine::Assets::shared().setSearchPaths({lumo_test::dataDir()});
        engine::FrameAtlas::shared().loadSheet("sheet.plist");
        ASSERT_TRUE(PuppetLibrary::shared().loadText(kSpark, "spark.ExportJson"));

        engine::View& view = engine::Stage::shared().createView("test", {720, 1280}, 1.0f);
        view.setDesignResolution(720, 1280, engine::FitPolicy::FixedHeight);
        scene = engine::Scene::create();
        engine::Stage::shared().runScene(scene);
    }

    /// A puppet in the scene whose events are written down as "frame event movement".
    Puppet* addPuppet() {
        Puppet* puppet = Puppet::create("spark");
        puppet->onMovementEvent = [this](Puppet*, MovementEvent e, const std::string& name) {
            events.push_back(std::to_string(frame) + " " + eventName(e) + " " + name);
        };
        scene->addChild(puppet);
        return puppet;
    }

    void runFrames(int count) {
        for (int i = 0; i < count; ++i) {
            // Counted before the step, so that events sent during the first step are stamped 1 and
            // not 0.
            ++frame;
            engine::Stage::shared().frame(0.25f);
        }
    }

    // A member is built before SetUp runs, so messages logged while loading are captured too.
    lumo_test::LogCapture logs;
    engine::Scene* scene = nullptr;
    int frame = 0;
    std::vector<std::string> events;
};

TEST_F(PuppetTest, EventsArriveInTheFrameTheyHappen) {
    struct Case {
        const char* movement;
        int frames;
        std::vector<std::string> expected;
    };
    // Each frame lasts 0.25 s and both movements 0.5 s. Burst therefore ends in frame 2 and stays
    // silent afterwards, while Idle wraps in frames 2 and 4. Start is reported by the first step.
    const Case cases[] = {
        {"Burst", 4, {"1 Start Burst", "2 Complete Burst"}},
        {"Idle", 4, {"1 Start Idle", "2 LoopComplete Idle", "4 LoopComplete Idle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movement);
        events.clear();
        frame = 0;
        Puppet* puppet = addPuppet();
        puppet->play(c.movement);
        EXPECT_TRUE(events.empty()) << "nothing is delivered from inside play";
        runFrames(c.frames);
        EXPECT_EQ(events, c.expected);
        // Out of the scene, this puppet is no longer stepped and can't add events to the next
        // case.
        puppet->removeFromParent();
    }
}

// Idle has played 0.25 s when Burst replaces it. Burst starts from 0, so it completes in frame 3,
// two steps later, and the LoopComplete that Idle would have sent in frame 2 never appears.
TEST_F(PuppetTest, PlayingAgainRestartsTheMovement) {
    Puppet* puppet = addPuppet();
    puppet->play("Idle");
    runFrames(1);
    puppet->play("Burst");
    EXPECT_EQ(puppet->currentMovement(), "Burst");
    EXPECT_FLOAT_EQ(puppet->movementTime(), 0.0f);
    runFrames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"1 Start Idle", "2 Start Burst", "3 Complete Burst"}));
    EXPECT_FALSE(puppet->playing());
}

// Calls play from inside the puppet's own event delivery. The new movement must not be stepped in
// the frame that completed the old one: Idle starts in frame 3 at 0.25 s and wraps in frame 4 at
// 0.5 s.
TEST_F(PuppetTest, AHandlerMayPlayTheNextMovement) {
    Puppet* puppet = addPuppet();
    puppet->onMovementEvent = [&](Puppet* p, MovementEvent e, const std::string& name) {
        events.push_back(std::to_string(frame) + " " + eventName(e) + " " + name);
        if (e == MovementEvent::Complete) p->play("Idle");
    };
    puppet->play("Burst");
    runFrames(4);
    EXPECT_EQ(events, (std::vector<std::string>{"1 Start Burst", "2 Complete Burst", "3 Start Idle",
                                                "4 LoopComplete Idle"}));
}

// Here play comes before addChild, the reverse of the other tests. The movement must wait for the
// scene to step it and then keep the same timing, with Start in frame 1 and Complete in frame 2.
TEST_F(PuppetTest, PuppetPlayedBeforeItEntersTheSceneStillSteps) {
    Puppet* puppet = Puppet::create("spark");
    puppet->onMovementEvent = [this](Puppet*, MovementEvent e, const std::string& name) {
        events.push_back(std::to_string(frame) + " " + eventName(e) + " " + name);
    };
    puppet->play("Burst");
    scene->addChild(puppet);
    runFrames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"1 Start Burst", "2 Complete Burst"}));
}

TEST_F(PuppetTest, DrawsPartsAtTheirInterpolatedPose) {
    Puppet* puppet = addPuppet();
    puppet->play("Burst");
    runFrames(1);  // t = 0.25, halfway through the body's keys

    // Drawing straight into a list, with a default transform and full opacity, gives commands in
    // the puppet's own coordinates.
    engine::DrawList list;
    puppet->draw(list, engine::Affine{}, 1.0f);
    ASSERT_EQ(list.commands.size(), 2u);

    const engine::DrawCommand& body = list.commands[0];
    EXPECT_EQ(body.image, lumo_test::dataDir() + "/sheet.png");
    EXPECT_EQ(body.source, (engine::Rect{{66, 2}, {30, 28}}));
    // The frame is 30 by 28, so {15, 14} is its centre. Halfway between the keys at (0, 0) and
    // (100, -50) it lands on (50, -25).
    const engine::Vec2 centre = body.transform.apply({15, 14});
    EXPECT_NEAR(centre.x, 50.0f, 1e-3);
    EXPECT_NEAR(centre.y, -25.0f, 1e-3);
    // Scale 1.5 and 45 degrees counter-clockwise: the box's x axis points up and to the right.
    const engine::Vec2 edge = body.transform.apply({30, 14}) - centre;
    EXPECT_NEAR(edge.x, 15.0f * 1.5f * std::sqrt(0.5f), 1e-3);
    EXPECT_NEAR(edge.y, 15.0f * 1.5f * std::sqrt(0.5f), 1e-3);
    // Halfway from 255 to 0 is 127.5, which rounds up to 128.
    EXPECT_EQ(body.colour.a, 128);

    const engine::DrawCommand& halo = list.commands[1];  // no track: at rest
    EXPECT_EQ(halo.source.size, (engine::Size2{50, 30}));
    const engine::Vec2 haloCentre = halo.transform.apply({25, 15});
    EXPECT_NEAR(haloCentre.x, 0.0f, 1e-4);
    EXPECT_NEAR(haloCentre.y, 0.0f, 1e-4);
    EXPECT_EQ(halo.colour.a, 255);

    runFrames(3);  // held at the last key once complete: the body has faded out
    list.clear();
    puppet->draw(list, engine::Affine{}, 0.5f);
    // Body has reached opacity 0 and yields no command, so the one left is halo: 255 times the
    // passed 0.5 is 127.5, rounded to 128.
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].colour.a, 128) << "the cascaded opacity applies";
}

TEST_F(PuppetTest, UnknownNamesLogAndPlayNothing) {
    // An unknown name still gives a usable puppet, so callers need no null check: it logs the
    // name, ignores play and draws nothing.
    Puppet* stranger = Puppet::create("no_such_puppet");
    ASSERT_NE(stranger, nullptr);
    EXPECT_TRUE(logs.has("no_such_puppet"));
    stranger->play("Burst");
    EXPECT_FALSE(stranger->playing());
    engine::DrawList list;
    stranger->draw(list, engine::Affine{}, 1.0f);
    EXPECT_TRUE(list.commands.empty());

    Puppet* puppet = addPuppet();
    puppet->play("Idle");
    puppet->play("Dance");
    EXPECT_TRUE(logs.has("Dance"));
    EXPECT_EQ(puppet->currentMovement(), "Idle") << "an unknown movement leaves the current one";
    runFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"1 Start Idle"}));
}

TEST_F(PuppetTest, APuppetKeepsItsDataWhenTheLibraryIsReset) {
    Puppet* puppet = addPuppet();
    puppet->play("Burst");
    // The puppet is in the middle of Burst when the library drops its entries, so it must hold the
    // movement data by itself to reach Complete.
    PuppetLibrary::shared().reset();
    runFrames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"1 Start Burst", "2 Complete Burst"}));
}

TEST(PuppetLibraryTest, RejectsBadDataAndNamesTheFile) {
    const std::string parts = R"("parts": [ { "name": "body", "image": "a.png" } ])";
    // Wraps one movement in an otherwise valid file, so that the movement is the only reason for a
    // refusal. The single part is body, which makes a track for "arm" refer to nothing.
    auto file = [&](const std::string& movements) {
        return R"({ "format": "lumo-puppet", "version": 1, "name": "p", )" + parts + R"(, "movements": [ )" +
               movements + " ] }";
    };
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "{ \"format\": "},
        {"wrong format", R"({ "format": "other", "version": 1, "name": "p", "parts": [], "movements": [] })"},
        {"no name", R"({ "format": "lumo-puppet", "version": 1, "parts": [], "movements": [] })"},
        {"parts not an array",
         R"({ "format": "lumo-puppet", "version": 1, "name": "p", "parts": {}, "movements": [] })"},
        {"no duration", file(R"({ "name": "m" })")},
        {"negative duration", file(R"({ "name": "m", "duration": -1 })")},
        {"loop not a bool", file(R"({ "name": "m", "duration": 1, "loop": 1 })")},
        {"unknown part",
         file(R"({ "name": "m", "duration": 1, "tracks": [ { "part": "arm", "keys": [] } ] })")},
        {"keys not an array",
         file(R"({ "name": "m", "duration": 1, "tracks": [ { "part": "body", "keys": 3 } ] })")},
        {"opacity out of range",
         file(
             R"({ "name": "m", "duration": 1, "tracks": [ { "part": "body", "keys": [ { "opacity": 300 } ] } ] })")},
        {"text for a number",
         file(
             R"({ "name": "m", "duration": 1, "tracks": [ { "part": "body", "keys": [ { "x": "1" } ] } ] })")},
        {"absurd number", file(R"({ "name": "m", "duration": 1e300 })")},
    };
    lumo_test::LogCapture logs;
    PuppetLibrary library;
    for (const auto& [what, text] : cases) {
        // Cleared for each case, or the file name logged by an earlier one would satisfy the
        // check.
        logs.clear();
        EXPECT_FALSE(library.loadText(text, "bad.ExportJson")) << what;
        EXPECT_TRUE(logs.has("bad.ExportJson")) << what;
    }
    // Several refused texts were named "p", so finding nothing shows that a refused file leaves no
    // partly loaded puppet behind.
    EXPECT_EQ(library.find("p"), nullptr);
    // The same wrapper with a valid movement loads, even into a library that has just refused a
    // dozen texts. It also shows that loop and tracks may be left out.
    EXPECT_TRUE(library.loadText(file(R"({ "name": "m", "duration": 1 })"), "good.ExportJson"));
    ASSERT_NE(library.find("p"), nullptr);
    EXPECT_NE(library.find("p")->movement("m"), nullptr);
}

TEST_F(PuppetTest, NotedFilesAreParsedAtTheFirstPuppetThatNeedsThemOrWhenAsked) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "lumo-puppets-later";
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& file, const std::string& name) {
        std::string text = kSpark;
        // The 7 characters replaced are the word spark with its two quotes; its first occurrence
        // is the puppet's name.
        text.replace(text.find("\"spark\""), 7, "\"" + name + "\"");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the library reads it.
        std::ofstream(dir / file) << text;
    };
    write("ember.ExportJson", "ember");
    write("flare.ExportJson", "flare");
    engine::Assets::shared().setSearchPaths({lumo_test::dataDir(), dir.string()});

    PuppetLibrary& library = PuppetLibrary::shared();
    library.loadLater("ember.ExportJson");
    library.loadLater("flare.ExportJson");
    EXPECT_EQ(library.find("ember"), nullptr);  // nothing parsed before it is needed

    Puppet* puppet = Puppet::create("ember");
    scene->addChild(puppet);
    puppet->play("Burst");
    EXPECT_TRUE(puppet->playing());
    // No puppet asked for flare: creating ember was enough to parse both notes.
    EXPECT_NE(library.find("flare"), nullptr);  // the notes are parsed together, in order

    // The reset forgets the parsed flare, so the find below can succeed only through the new note
    // and loadPending, with no puppet created.
    library.reset();
    library.loadLater("flare.ExportJson");
    library.loadPending();
    EXPECT_NE(library.find("flare"), nullptr);
    std::filesystem::remove_all(dir);
}

TEST(PuppetLibraryTest, SurvivesCutText) {
    const std::string text = kSpark;
    PuppetLibrary library;
    lumo_test::LogCapture logs;
    // Tries each proper prefix, from empty text to the text without its last brace. None is
    // complete JSON, so each must be refused without a crash, and the same library must still take
    // the whole text afterwards.
    for (std::size_t n = 0; n < text.size(); ++n) {
        EXPECT_FALSE(library.loadText(std::string_view(text).substr(0, n), "cut"));
    }
    EXPECT_TRUE(library.loadText(text, "whole"));
}

}  // namespace
