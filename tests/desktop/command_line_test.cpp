/*
 * Checks how parseCommandLine turns a list of arguments, given without the program's name, into
 * options or an error text. Two tables drive the parameterised tests: accepted lines must leave
 * the error empty and yield the listed mode, frame, zoom and frame count, while rejected lines
 * must give an error containing a listed phrase. A plain test between them covers paths and
 * switches, which the first table does not compare. Every parse starts from its own argument list,
 * so the cases do not depend on one another.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace lumo::desktop {
namespace {

struct AcceptedCase {
    const char* name;
    std::vector<std::string> args;
    HostMode mode;
    engine::Size2 frame;
    // Empty means that no zoom was given, which differs from a zoom of 1.
    std::optional<float> zoom;
    int frames;
};
// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// its messages, not the raw bytes of the struct.
void PrintTo(const AcceptedCase& c, std::ostream* os) {
    *os << c.name;
}

class AcceptedArguments : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedArguments, GiveTheseOptions) {
    const AcceptedCase& c = GetParam();
    const ParsedCommandLine parsed = parseCommandLine(c.args);
    // Comparing with an empty string, not just testing for emptiness, puts the parser's own
    // message into the failure. The options are looked at only once the parse has succeeded.
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.mode, c.mode);
    EXPECT_EQ(parsed.options.frame, c.frame);
    EXPECT_EQ(parsed.options.zoom, c.zoom);
    EXPECT_EQ(parsed.options.frames, c.frames);
}

// The cases also fix some less obvious rules. Options may come in either order, as with --frames
// before --screenshot. A count of 0 frames is valid for a screenshot, though the default is 1.
// With --help, the unknown --nonsense after it is no error, and the zoom of 2 read before it is
// kept. The last argument names each test after its case, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, AcceptedArguments,
    ::testing::Values(
        AcceptedCase{"Defaults", {}, HostMode::Window, {1080, 1920}, std::nullopt, 1},
        AcceptedCase{"FrameAndZoom",
                     {"--frame", "1080x2340", "--zoom", "0.4"},
                     HostMode::Window,
                     {1080, 2340},
                     0.4f,
                     1},
        AcceptedCase{"Screenshot",
                     {"--screenshot", "a.png", "--frames", "30"},
                     HostMode::Screenshot,
                     {1080, 1920},
                     std::nullopt,
                     30},
        AcceptedCase{"ScreenshotOfTheLaunchState",
                     {"--frames", "0", "--screenshot", "a.png"},
                     HostMode::Screenshot,
                     {1080, 1920},
                     std::nullopt,
                     0},
        AcceptedCase{"Bench", {"--bench", "--no-java"}, HostMode::Bench, {1080, 1920}, std::nullopt, 1},
        AcceptedCase{"BenchStart", {"--bench-start", "--no-java"}, HostMode::StartBench, {1080, 1920}, std::nullopt, 1},
        AcceptedCase{"Help", {"--zoom", "2", "--help", "--nonsense"}, HostMode::Help, {1080, 1920}, 2.0f, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, KeepsPathsAndSwitches) {
    EXPECT_EQ(parseCommandLine({"--settings", "/tmp/s.lumo"}).options.settingsPath, "/tmp/s.lumo");
    EXPECT_TRUE(parseCommandLine({"--no-save"}).options.noSave);
    // The switch is tested in both states, so a parser that always set it would fail here.
    EXPECT_FALSE(parseCommandLine({}).options.noSave);
    EXPECT_EQ(parseCommandLine({}).options.leaderboardServer, std::nullopt);
    EXPECT_EQ(parseCommandLine({"--leaderboard-server", "https://scores.example.org"}).options.leaderboardServer,
              "https://scores.example.org");
    // Many options in one line show that each value lands in its own field and that switches such
    // as --no-java do not swallow the argument after them.
    const ParsedCommandLine parsed =
        parseCommandLine({"--assets", "/srv/lumo", "--no-java", "--verbose", "--screenshot", "out.png",
                          "--frames", "5", "--script", "menu.lumo"});
    ASSERT_EQ(parsed.error, "");
    // A script with a screenshot leaves the settings path unset; giving one beside a script is
    // rejected in the table below.
    EXPECT_EQ(parsed.options.settingsPath, std::nullopt);
    EXPECT_EQ(parsed.options.assetsRoot, "/srv/lumo");
    EXPECT_EQ(parsed.options.screenshotFile, "out.png");
    EXPECT_EQ(parsed.options.scriptFile, "menu.lumo");
    EXPECT_TRUE(parsed.options.noJava);
    EXPECT_TRUE(parsed.options.verbose);
}

struct RejectedCase {
    const char* name;
    std::vector<std::string> args;
    // Only a part of the message, so its wording can change as long as this phrase stays in it.
    const char* errorMentions;
};
void PrintTo(const RejectedCase& c, std::ostream* os) {
    *os << c.name;
}

class RejectedArguments : public ::testing::TestWithParam<RejectedCase> {};

TEST_P(RejectedArguments, ExplainWhy) {
    const RejectedCase& c = GetParam();
    const ParsedCommandLine parsed = parseCommandLine(c.args);
    // A line that is wrongly accepted fails here too: its error is empty, and none of the phrases
    // can be found in an empty text.
    EXPECT_NE(parsed.error.find(c.errorMentions), std::string::npos) << parsed.error;
}

// Besides malformed values, the table covers well-formed options that clash or lack a partner,
// such as --frames without --screenshot. Number parsing has to be strict: 10x10px and 1.5x start
// with a valid number but have trailing text, nan is a word the standard float parsers accept, and
// 99999x10 is well formed but too wide.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, RejectedArguments,
    ::testing::Values(RejectedCase{"UnknownArgument", {"--fullscreen"}, "--fullscreen"},
                      RejectedCase{"MissingValue", {"--frame"}, "--frame needs a value"},
                      RejectedCase{"FrameWithoutX", {"--frame", "1080"}, "WIDTHxHEIGHT"},
                      RejectedCase{"FrameZeroWide", {"--frame", "0x1920"}, "WIDTHxHEIGHT"},
                      RejectedCase{"FrameNegative", {"--frame", "-5x10"}, "WIDTHxHEIGHT"},
                      RejectedCase{"FrameTrailingJunk", {"--frame", "10x10px"}, "WIDTHxHEIGHT"},
                      RejectedCase{"FrameTooLarge", {"--frame", "99999x10"}, "WIDTHxHEIGHT"},
                      RejectedCase{"ZoomZero", {"--zoom", "0"}, "--zoom"},
                      RejectedCase{"ZoomNotANumber", {"--zoom", "nan"}, "--zoom"},
                      RejectedCase{"ZoomJunk", {"--zoom", "1.5x"}, "--zoom"},
                      RejectedCase{"FramesNegative", {"--screenshot", "a.png", "--frames", "-1"}, "--frames"},
                      RejectedCase{"FramesWithoutScreenshot", {"--frames", "3"}, "--screenshot"},
                      RejectedCase{"ScriptWithoutScreenshot", {"--script", "a.lumo"}, "--screenshot"},
                      RejectedCase{"SettingsBelongToTheScenario",
                                   {"--screenshot", "a.png", "--script", "a.lumo", "--settings", "s.lumo"},
                                   "scenario"},
                      RejectedCase{"NoSaveWithASettingsFile", {"--no-save", "--settings", "s.lumo"}, "--no-save"},
                      RejectedCase{"NoSaveWithAScenario", {"--screenshot", "a.png", "--script", "a.lumo", "--no-save"},
                                   "--no-save"},
                      RejectedCase{"LeaderboardServerWithoutJava",
                                   {"--leaderboard-server", "http://127.0.0.1:8080", "--no-java"}, "Java side"},
                      RejectedCase{"EmptyScreenshotName", {"--screenshot", ""}, "file name"},
                      RejectedCase{"ScreenshotAndBench", {"--bench", "--screenshot", "a.png"}, "combined"},
                      RejectedCase{"BenchStartAndBench", {"--bench-start", "--bench"}, "window's options"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumo::desktop
