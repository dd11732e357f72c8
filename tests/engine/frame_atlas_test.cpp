/*
 * Checks how the atlas turns plist sheets into named frames, each with an image path and a source
 * rectangle. Sheets come in either as a file, found through the search paths of Assets, or as text
 * with a directory and a label for the log. A bad frame costs only itself, while a sheet broken as
 * a whole adds nothing, and both leave a log line. The last test feeds damaged text and asks only
 * that loading survives it.
 */
#include "engine/frame_atlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/assets.h"
#include "service_test_support.h"

namespace {

using engine::FrameAtlas;

std::string sheetText(const std::string& frames) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>sheet</key><string>tiles.png</string>"
           "<key>frames</key><dict>" +
           frames + "</dict></dict></plist>";
}

// The numbers are passed as strings so that a test can write values that are no valid integer,
// such as "1.5" or " 5 ". Nothing is escaped, so names must not contain markup characters.
std::string frame(const std::string& name, const std::string& x, const std::string& y, const std::string& w,
                  const std::string& h) {
    return "<key>" + name + "</key><dict><key>x</key><integer>" + x + "</integer><key>y</key><integer>" + y +
           "</integer><key>w</key><integer>" + w + "</integer><key>h</key><integer>" + h +
           "</integer></dict>";
}

class FrameAtlasTest : public ::testing::Test {
protected:
    // Bound while the fixture is constructed, so an engine context has to exist before that, not
    // just before the test body.
    FrameAtlas& atlas = FrameAtlas::shared();
    lumo_test::LogCapture logs;
};

TEST_F(FrameAtlasTest, LoadsFramesWithTheirRectanglesAndTheSheetBesideThePlist) {
    engine::Assets::shared().setSearchPaths({lumo_test::dataDir()});
    EXPECT_EQ(atlas.loadSheet("sheet.plist"), 2);
    const engine::AtlasFrame* star = atlas.find("star.png");
    ASSERT_NE(star, nullptr);
    // The sheet's image is named without a directory in the plist and is resolved against the
    // place where the plist was found.
    EXPECT_EQ(star->image, lumo_test::dataDir() + "/sheet.png");
    EXPECT_EQ(star->source, (engine::Rect{{66, 2}, {30, 28}}));
    ASSERT_NE(atlas.find("s0.png"), nullptr);
    EXPECT_EQ(atlas.find("s0.png")->source.size, (engine::Size2{66, 66}));
    EXPECT_EQ(atlas.find("s1.png"), nullptr);
    // The sheet's parts, for a host that holds each one on its own.
    std::vector<engine::Rect> parts = atlas.partsOf(lumo_test::dataDir() + "/sheet.png");
    // The order of partsOf() is not part of the check, so the parts are sorted from left to right
    // before comparing.
    std::sort(parts.begin(), parts.end(),
              [](const engine::Rect& a, const engine::Rect& b) { return a.origin.x < b.origin.x; });
    EXPECT_EQ(parts, (std::vector<engine::Rect>{atlas.find("s0.png")->source, star->source}));
    EXPECT_TRUE(atlas.partsOf("elsewhere.png").empty());
    EXPECT_EQ(logs.count(), 0u) << logs.all();
}

TEST_F(FrameAtlasTest, MissingSheetLogsAndAddsNothing) {
    EXPECT_EQ(atlas.loadSheet("nowhere.plist"), 0);
    EXPECT_EQ(atlas.size(), 0u);
    EXPECT_TRUE(logs.has("nowhere.plist", "not found"));
}

TEST_F(FrameAtlasTest, BadFramesAreSkippedAndTheRestLoad) {
    const std::string text =
        sheetText(frame("good", "1", "2", "3", "4") + frame("negative", "0", "0", "-1", "4") +
                  frame("fraction", "0", "0", "1.5", "4") + frame("huge", "0", "0", "99999999999", "4") +
                  "<key>short</key><dict><key>x</key><integer>0</integer></dict>" +
                  "<key>not a dict</key><string>x</string>" + frame(" padded ", " 5 ", "6", "7", "8"));
    // Of seven entries only "good" and " padded " load. 99999999999 is an integer but exceeds the
    // 32-bit maximum of 2147483647.
    EXPECT_EQ(atlas.loadSheetText(text, "/art", "test.plist"), 2);
    ASSERT_NE(atlas.find("good"), nullptr);
    EXPECT_EQ(atlas.find("good")->image, "/art/tiles.png");
    EXPECT_EQ(atlas.find("good")->source, (engine::Rect{{1, 2}, {3, 4}}));
    // Spaces around a number are ignored, as " 5 " loads, but spaces in a name belong to the name.
    ASSERT_NE(atlas.find(" padded "), nullptr);
    for (const char* skipped : {"negative", "fraction", "huge", "short", "not a dict"}) {
        EXPECT_EQ(atlas.find(skipped), nullptr) << skipped;
        EXPECT_TRUE(logs.has("test.plist", std::string("'") + skipped + "'")) << skipped;
    }
}

TEST_F(FrameAtlasTest, BrokenSheetsAddNothing) {
    const std::pair<const char*, std::string> cases[] = {
        {"not xml", "this is not xml <<"},
        {"no plist", "<dict><key>sheet</key><string>a.png</string></dict>"},
        {"no sheet name",
         "<plist><dict><key>frames</key><dict>" + frame("a", "0", "0", "1", "1") + "</dict></dict></plist>"},
        {"frames not a dict",
         "<plist><dict><key>sheet</key><string>a.png</string><key>frames</key><array/></dict></plist>"},
        {"empty", ""},
    };
    for (const auto& [what, text] : cases) {
        // Cleared for each case, so that a line logged by an earlier one cannot satisfy the check.
        logs.clear();
        EXPECT_EQ(atlas.loadSheetText(text, "", "bad.plist"), 0) << what;
        EXPECT_TRUE(logs.has("bad.plist")) << what;
    }
    EXPECT_EQ(atlas.size(), 0u);
}

TEST_F(FrameAtlasTest, SurvivesCutAndScrambledText) {
    const std::string text = sheetText(frame("a", "1", "2", "3", "4") + frame("b", "5", "6", "7", "8"));
    // Tries each prefix, from no text at all up to the complete sheet, hence <= in the condition.
    for (std::size_t n = 0; n <= text.size(); ++n)
        atlas.loadSheetText(std::string_view(text).substr(0, n), "", "cut");
    // The fixed seed makes the 500 rounds repeat exactly, so a failure can be reproduced. Four
    // bytes are overwritten per round, though the same place may be hit twice.
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        std::string scrambled = text;
        for (int k = 0; k < 4; ++k)
            scrambled[random() % scrambled.size()] = static_cast<char>(random() % 256);
        atlas.loadSheetText(scrambled, "", "scrambled");
    }
    // Return values are ignored on purpose: some damaged texts may still load a frame. The test
    // passes if no call crashes or throws.
    SUCCEED();
}

}  // namespace
