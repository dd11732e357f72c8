// The scenario runner in-process: its parser, its errors (with their line numbers) and
// the contract the desktop host relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameTestFixture.h"
#include "ScriptCommand.h"
#include "ScriptRunner.h"
#include "board/LumoGameElement.h"
#include "engine/java.h"
#include "engine/stage.h"
#include "scenes/common/LumoBoardScene.h"

namespace {

using lumo::script::parseLine;

// Tests the scenario language at two levels. parseLine turns one line of text into a command or an
// error message and needs no game. ScriptRunner then carries out whole scenarios on the real game:
// most tests pass the text to run and look at the status, the dumps and the errors, while the
// autoplay tests feed single lines so that they can change the game in between. The stage and the
// settings store are shared by the process, so tests that need a fresh game per scenario call
// TearDown and SetUp themselves.
struct ParseCase {
    const char* line;
    const char* error;  ///< a part of the expected message; empty: the line is valid
};

TEST(ScriptParser, AcceptsTheLanguageAndNamesWhatIsWrong) {
    // Several failing values sit just outside a limit: 2147483648 is one more than a 32-bit int
    // holds, and abc has an odd number of hex digits. In a JSON pointer ~ may only be followed by
    // 0 or 1, with ~1 meaning a slash inside a name, so ~2 is refused. A # inside a quoted string
    // is text, not a comment.
    const ParseCase cases[] = {
        {"", ""},
        {"   # only a comment", ""},
        {"step 3  # a comment after a command", ""},
        {"touch began 1 -12.5 3e2", ""},
        {"touch cancelled 0 1 2", ""},
        {"key 42", ""},
        {"store-hex matrixdata 00ffAB", ""},
        {"expect /labels/LumoClassicSence~1curScore \"0\"", ""},
        {"expect /board/4/5 {\"colour\": -1, \"note\": \"a # is text\"}", ""},
        {"autoplay 10 bomb", ""},
        {"jump 3", "unknown command 'jump'"},
        {"Step 3", "unknown command 'Step'"},
        {"step ten", "bad number 'ten'"},
        {"step -1", "bad number '-1'"},
        {"step 3.5", "bad number '3.5'"},
        {"step 99999999999", "bad number"},
        {"wait -0.5", "bad number '-0.5'"},
        {"tap 1 nan", "bad number 'nan'"},
        {"tap 1 inf", "bad number 'inf'"},
        {"frame 0 1920", "bad number '0'"},
        {"store-int rate 2147483648", "bad number '2147483648'"},
        {"drag 3 0 0", "bad number '3'"},
        {"tap 1", "missing argument"},
        {"launch now", "too many arguments"},
        {"touch pressed 0 1 1", "unknown touch phase 'pressed'"},
        {"java maybe", "unknown Java side 'maybe'"},
        {"autoplay 10 puzzle", "unknown mode 'puzzle'"},
        {"store-hex data abc", "bad hex"},
        {"store-hex data zz", "bad hex"},
        {"expect score 1", "bad JSON pointer 'score'"},
        {"expect /a~2 1", "bad JSON pointer"},
        {"expect /score", "missing argument"},
        {"expect /score {oops", "bad JSON value"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.line);
        const lumo::script::ParsedLine parsed = parseLine(c.line);
        if (std::string(c.error).empty()) {
            EXPECT_EQ(parsed.error, "");
        } else {
            // A refused line must carry no command, so a caller cannot run something half
            // understood.
            EXPECT_FALSE(parsed.command.has_value());
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
        }
    }
}

TEST(ScriptParser, ANulByteIsNamedAsSuch) {
    using namespace std::string_literals;
    // The s suffix keeps the NUL inside the string, where a plain C string would end at it.
    // Columns count from 1: launch fills 1 to 6, so the NUL after it is at 7. The last case shows
    // that a NUL is refused even inside a comment.
    const struct {
        std::string line;
        const char* error;
    } cases[] = {
        {"launch\0"s, "a NUL byte at column 7"},
        {"\0launch"s, "a NUL byte at column 1"},
        {"step 1 # \0"s, "a NUL byte at column 10"},
    };
    for (const auto& c : cases) {
        const lumo::script::ParsedLine parsed = parseLine(c.line);
        EXPECT_FALSE(parsed.command.has_value());
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
}

TEST(ScriptParser, WaitRoundsUpToWholeFramesWithoutFloatNoise) {
    // Sixty frames make a second, and a part of a frame counts as a whole one: 0.36 s is 21.6
    // frames and gives 22. A tenth held as a float is slightly more than 0.1, so rounding its
    // product with 60 up could give 7 instead of 6.
    const std::pair<const char*, long> cases[] = {{"wait 0", 0},     {"wait 0.1", 6},   {"wait 0.5", 30},
                                                  {"wait 0.36", 22}, {"wait 0.001", 1}, {"wait 2", 120}};
    for (const auto& [line, frames] : cases) {
        SCOPED_TRACE(line);
        const lumo::script::ParsedLine parsed = parseLine(line);
        ASSERT_TRUE(parsed.command.has_value()) << parsed.error;
        // A wait is parsed into a Step, the frame count already worked out; std::get throws if the
        // line became any other command.
        EXPECT_EQ(std::get<lumo::script::Step>(*parsed.command).frames, frames);
    }
}

TEST(ScriptParser, SurvivesHostileLines) {
    // Each line strains a different spot: deep nesting, a NUL inside a string, a very long word,
    // an odd count of hex digits, bytes that are not UTF-8, a string left open before a #, and a
    // number beyond the range of double.
    const std::string lines[] = {
        std::string("expect /x ") + std::string(100000, '['),
        std::string("expect /x \"") + std::string(1, '\0') + "\"",
        std::string(200000, 'a'),
        "store-hex k " + std::string(100001, 'f'),
        "\xff\xfe step 1",
        "expect /x \"unterminated # not a comment",
        "tap 1e400 1",
    };
    for (const std::string& line : lines) {
        const lumo::script::ParsedLine parsed = parseLine(line);
        // Either outcome will do, as long as parseLine returns and a refusal comes with a message.
        EXPECT_TRUE(parsed.command.has_value() || !parsed.error.empty());
    }
}

class ScriptRunnerTest : public GameTestFixture {
protected:
    struct Result {
        int status = 0;
        std::string out;
        std::string err;
    };

    Result run(const std::string& scenario, lumo::script::RunnerOptions options = {}) {
        std::ostringstream out, err;
        std::istringstream in(scenario);
        int status = 0;
        {
            // The inner block destroys the runner before the streams are read, so anything its
            // destructor does is over when the result is built.
            lumo::script::ScriptRunner runner(std::move(options), out, err);
            status = runner.run(in);
        }
        return {status, out.str(), err.str()};
    }
};

struct ErrorCase {
    const char* scenario;
    const char* message;  ///< the whole first line of standard error
    int dumps = 0;        ///< dump lines printed before the failing line
};

TEST_F(ScriptRunnerTest, ReportsTheFirstFailingLineAndStops) {
    const ErrorCase cases[] = {
        {"dump\nlaunch\njump 3\ndump\n", "line 3: unknown command 'jump'", 1},
        {"launch\nstep ten\n", "line 2: bad number 'ten' in 'step' (step N)"},
        {"launch\n\n# the menu has no such button\ntap-widget btnnowhere\n",
         "line 4: no shown widget named 'btnnowhere'"},
        {"launch\nexpect /scene \"classic\"\n", "line 2: expect /scene: got \"menu\", expected \"classic\""},
        {"launch\nexpect /board null\nexpect /nothing 1\n",
         "line 3: expect /nothing: the dump has no such field"},
        {"launch\nexpect-contains /scene \"m\"\n", "line 2: expect-contains /scene: not an array: \"menu\""},
        {"launch\nframe 720 1280\n", "line 2: 'frame' must come before 'launch'"},
        {"launch\nlaunch\n", "line 2: already launched"},
        {"drag 0 0 0\n", "line 1: 'drag' needs 'launch' first"},
        {"launch\ndrag 0 0 0\n", "line 2: 'drag' needs a running game scene"},
        {"java none\nlaunch\njava-return isSignIn 3\n",
         "line 3: 'java-return' needs the fake Java side ('java fake')"},
        {"java-return isSignedIn 3\n", "line 1: unknown Java method 'isSignedIn'"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.scenario);
        // Googletest calls these two only around the whole test, so each case renews the game by
        // hand. Ending on SetUp leaves the fixture ready for the final TearDown.
        TearDown();
        SetUp();
        const Result r = run(c.scenario);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message);
        // Nothing after the failing line runs.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), c.dumps);
    }
}

TEST_F(ScriptRunnerTest, AFileAnotherGameHasOpenStopsTheRunAtLaunch) {
    const std::string path = settingsPath.string() + ".other";
    engine::SettingsStore otherGame;
    otherGame.open(path);
    const Result r = run("settings " + path + "\nlaunch\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "line 2: the settings file '" + path + "' is open in another game");
    otherGame.reset();
    for (const char* file : {"", ".lock"}) std::filesystem::remove(path + file);
}

TEST_F(ScriptRunnerTest, ExpectLeavesTheSinceLastDumpListsToDump) {
    // Both expect-contains lines find their call, so reading the list does not empty it. The dump
    // prints it and starts a new one, which the last line sees as empty.
    const Result r =
        run("launch\n"
            "expect-contains /java \"isSignIn ()I\"\n"
            "expect-contains /java \"playAd ()V\"\n"
            "dump\n"
            "expect /java []\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"isSignIn ()I\""), std::string::npos) << r.out;
}

TEST_F(ScriptRunnerTest, SeedBeforeLaunchOutlastsLaunchSeedingWithTheClock) {
    const std::string scenario = "seed 11\nlaunch\ntap-widget btnplay\nwait 1\ndump\n";
    const Result first = run(scenario);
    ASSERT_EQ(first.status, 0) << first.err;
    TearDown();
    SetUp();
    const Result second = run(scenario);
    ASSERT_EQ(second.status, 0) << second.err;
    // Makes sure that a game was really reached: two equal dumps of the menu would say nothing
    // about the seed.
    EXPECT_NE(first.out.find("\"scene\":\"classic\""), std::string::npos) << first.out;
    EXPECT_EQ(first.out, second.out);
}

TEST_F(ScriptRunnerTest, HostModeKeepsTheHostsBackendsAndView) {
    auto hostJava = std::make_unique<engine::FakeJava>();
    // Kept because ownership moves to the Java object below. The pointer stays valid only while
    // that backend is in place, which the later comparison with backend() confirms.
    engine::FakeJava* fake = hostJava.get();
    fake->declare("com/pellu/tools/utils", "isSignIn", "()I");
    engine::Java::shared().setBackend(std::move(hostJava));
    engine::Stage::shared().createView("host", {720, 1280}, 2.0f);

    int frames = 0;
    lumo::script::RunnerOptions options;
    options.installBackends = false;
    options.afterFrame = [&frames] { ++frames; };
    const Result r = run("frame 1080 2340\nlaunch\nstep 5\nwait 0.1\n", options);
    ASSERT_EQ(r.status, 0) << r.err;

    // Five frames from the step and six from 0.1 s of waiting; the frame and launch lines add
    // none.
    EXPECT_EQ(frames, 11);
    EXPECT_EQ(&engine::Java::shared().backend(), fake);
    EXPECT_EQ(fake->calls().front(), "isSignIn ()I");
    // The scenario's frame line asked for 1080 by 2340 and is accepted, but the host's view keeps
    // its size and zoom. A java line, in contrast, is refused with an error.
    EXPECT_EQ(engine::Stage::shared().view().frameSize(), (engine::Size2{720, 1280}));
    EXPECT_EQ(engine::Stage::shared().view().zoom(), 2.0f);

    const Result refused = run("java none\n", options);
    EXPECT_EQ(refused.err, "line 1: 'java': the host provides the Java side\n");
}

// The web page's way: the runner writes into the store the host opened (no file of its
// own) and lists the calls the host's Java side recorded.
TEST_F(ScriptRunnerTest, HostStoreAndHostJavaRecordServeTheScenario) {
    engine::SettingsStore& store = engine::SettingsStore::shared();
    store.setInt("playTimes", 7);
    ASSERT_TRUE(store.flush());
    std::vector<std::string> recorded = {"isSignIn ()I", "playAd ()V"};

    lumo::script::RunnerOptions options;
    options.installBackends = false;
    options.useHostStore = true;
    // Hands the list over and leaves an empty one in its place, so each call reaches the runner
    // once and /java is empty after the dump.
    options.takeHostJavaCalls = [&recorded] { return std::exchange(recorded, {}); };
    const Result r = run("store-int rate 3\nlaunch\nexpect /java [\"isSignIn ()I\", \"playAd ()V\"]\ndump\n"
                         "expect /java []\n",
                         options);
    ASSERT_EQ(r.status, 0) << r.err;

    EXPECT_EQ(store.path(), settingsPath.string());
    EXPECT_EQ(store.getInt("playTimes", 0), 8) << "the launch counted on the host's record";
    EXPECT_EQ(storeOnDisk().getInt("rate", 0), 3) << "the set-up was flushed into the host's file";
}

TEST_F(ScriptRunnerTest, FramesStopOnceTheMainLoopHasEnded) {
    int frames = 0;
    lumo::script::RunnerOptions options;
    options.afterFrame = [&frames] { ++frames; };
    // Stepping after the end is no error: step 10 adds no frame, the scenario goes on, and the
    // count stays at the two frames of step 2.
    const Result r = run("launch\nstep 2\nquit-request\nstep 10\nexpect /ended true\n", options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(frames, 2);
}

TEST_F(ScriptRunnerTest, NothingReachesTheAppOnceTheMainLoopHasEnded) {
    const char* endings[] = {"quit-request\n", "key back\ntap-widget btnyes\n"};
    const char* lines[] = {
        "tap-widget btnsound", "tap 360 640", "touch began 0 360 640", "key back",   "drag 0 4 4",
        "video-event 1",       "click-ads",   "quit-request",          "background", "foreground"};
    for (const char* ending : endings) {
        for (const char* line : lines) {
            SCOPED_TRACE(std::string(ending) + line);
            TearDown();
            SetUp();
            // The first dump uses up the lists of what happened since the last dump, so it may
            // differ from the second. The second is the settled state, and the third, taken after
            // the line and five more steps, must equal it.
            const Result r = run(std::string("launch\nstep 1\n") + ending +
                                 "expect /ended true\ndump\ndump\n" + line + "\nstep 5\ndump\n");
            ASSERT_EQ(r.status, 0) << r.err;
            std::istringstream dumps(r.out);
            std::string first, second, third;
            std::getline(dumps, first);
            std::getline(dumps, second);
            std::getline(dumps, third);
            EXPECT_EQ(third, second) << "the line changed the stopped app";
        }
    }
}

struct BrokenGame {
    const char* what;
    void (*breakIt)(LumoBoardScene& scene);
    const char* message;  ///< a part of the autoplay's error
};

TEST_F(ScriptRunnerTest, AutoplayStopsAtABrokenInvariant) {
    // The first two faults are reported with the move at which they were found, the third without
    // one. The label may trail the score while it counts up, but it must never be ahead of it, as
    // 999 is above 0.
    const BrokenGame cases[] = {
        {"a board tile with a colour no placement gives",
         [](LumoBoardScene& scene) { scene.layCell(9, 9, BoardCell{.colour = 11, .occupied = true}); },
         "line 5: autoplay, move 1: cell (9, 9) is occupied with colour 11"},
        {"a piece lost from the tray", [](LumoBoardScene& scene) { scene.tray.pop_back(); },
         "line 5: autoplay, move 1: the tray holds 2 pieces"},
        {"a score label ahead of the score",
         [](LumoBoardScene& scene) { scene.curScoreLabel->setText("999"); },
         "line 5: autoplay: the score label shows 999 above the score 0"},
    };
    for (const BrokenGame& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        std::ostringstream out, err;
        lumo::script::ScriptRunner runner({}, out, err);
        ASSERT_TRUE(runner.runLine("seed 4", 1));
        ASSERT_TRUE(runner.runLine("launch", 2));
        ASSERT_TRUE(runner.runLine("tap-widget btnplay", 3));
        ASSERT_TRUE(runner.runLine("wait 1", 4)) << err.str();
        LumoBoardScene* scene = nullptr;
        // The board is a child of the running scene, not the scene itself, so it is looked up by
        // type.
        for (engine::Node* child : engine::Stage::shared().runningScene()->children()) {
            if (auto* board = dynamic_cast<LumoBoardScene*>(child)) scene = board;
        }
        ASSERT_NE(scene, nullptr);
        c.breakIt(*scene);

        EXPECT_FALSE(runner.runLine("autoplay 5", 5));
        EXPECT_EQ(err.str().substr(0, err.str().find('\n')), c.message);
    }
}

// A saved Classic game at 20,000 points in which nothing fits: every cell filled, three
// 3 by 3 squares.
std::string fullBoardRecordAt20000() {
    std::string hex;
    for (int i = 0; i < kBoardCells; ++i) hex += "02000000";
    // The score is written with its lowest byte first: 204e0000 is 0x4e20, or 20,000. The 48
    // digits after it are three equal entries, one for each piece in the tray.
    return hex + "204e0000" + "080000000000000008000000000000000800000000000000";
}

// The game ends above 10,000 points with "rate" unset while the score label is still
// counting up after a big clearing: by the time the label has arrived, the game-over
// dialog's count has too, and the rating dialog has opened over it. The player declines
// it, restarts, and plays on.
TEST_F(ScriptRunnerTest, AutoplayDeclinesTheRatingThatOpensOverTheGameOverDialog) {
    std::ostringstream out, err;
    lumo::script::ScriptRunner runner({}, out, err);
    int line = 0;
    // The record goes into the store before launch, so that the game opened from the menu is the
    // saved one.
    for (const std::string& setUp :
         {"store-hex matrixdata " + fullBoardRecordAt20000(), std::string("seed 4"), std::string("launch"),
          std::string("tap-widget btnplay"), std::string("wait 0.6")}) {
        ASSERT_TRUE(runner.runLine(setUp, ++line)) << err.str();
    }
    LumoBoardScene* scene = nullptr;
    for (engine::Node* child : engine::Stage::shared().runningScene()->children()) {
        if (auto* board = dynamic_cast<LumoBoardScene*>(child)) scene = board;
    }
    ASSERT_NE(scene, nullptr);
    // 3,000 points are missing, so 1,000 frames means 3 points a frame and over 16 seconds in all.
    // The label's text is set to match, and since 17,000 is below the score, autoplay does not
    // take it for a label that runs ahead.
    scene->shownScore = 17000;  // 1,000 frames of counting left
    scene->curScoreLabel->setText("17000");
    EXPECT_TRUE(runner.runLine("autoplay 5", ++line)) << err.str();
    // The second game shows that autoplay got past both dialogs and restarted, and cancelRate
    // below shows that the rating was declined on the way.
    EXPECT_NE(out.str().find("\"games\":2"), std::string::npos) << out.str();
    EXPECT_TRUE(runner.runLine("expect /settings/cancelRate 1", ++line)) << err.str();
}

}  // namespace
