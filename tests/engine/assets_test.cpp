/*
 * Builds small image headers byte by byte, writes them to a temporary directory and checks what
 * the engine makes of them. The first tests cover reading a size from a header and refusing
 * pictures above the size cap. The AssetsTest cases then point the shared Assets at such a
 * directory and follow a name through the search paths to a sprite, its draw command and its atlas
 * frame. No file here holds real pixels, so a test passes only if the header alone is enough.
 */
#include "engine/assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core_fixture.h"
#include "engine/frame_atlas.h"
#include "engine/sprite.h"
#include "service_test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::Assets;
using engine::probeImageSize;

// High byte first, the order PNG and JPEG use; the RIFF container of WebP needs le32 instead.
std::string be16(unsigned v) {
    return {char((v >> 8) & 0xff), char(v & 0xff)};
}
std::string be32(unsigned v) {
    return be16(v >> 16) + be16(v & 0xffff);
}

// Signature, then an IHDR chunk of 13 bytes: width, height and five more. The checksum is written
// as 0, so the probe must not insist on a valid one. Literals holding zero bytes are given with
// their length, as they would otherwise be cut at the first zero. The whole file is 33 bytes.
std::string png(unsigned w, unsigned h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
}

std::string le32(unsigned v) {
    return {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
}
// A lossless WebP header: the sizes less one in 14 bits each after the signature byte.
std::string webpLossless(unsigned w, unsigned h) {
    // Width less one sits in bits 0 to 13 and height less one in bits 14 to 27, so 720 x 1280 is
    // stored as 719 | (1279 << 14). The largest side is 16384, stored as 16383. The lengths 100
    // and 50 exceed the bytes present, so reading the size must not depend on having the whole
    // chunk.
    return "RIFF" + le32(100) + "WEBPVP8L" + le32(50) + "\x2f" + le32((w - 1) | ((h - 1) << 14));
}
std::string webpExtended(unsigned w, unsigned h) {
    // Each size less one takes three bytes, low byte first, so the top byte of le32 is dropped.
    // This form can hold sides beyond the 16384 of the lossless one, such as 70000. With the four
    // bytes before them, they make up the chunk's length of 10.
    const std::string wb = le32(w - 1).substr(0, 3), hb = le32(h - 1).substr(0, 3);
    return "RIFF" + le32(100) + "WEBPVP8X" + le32(10) + std::string(4, '\0') + wb + hb;
}

const std::string kSoi("\xff\xd8", 2);
// A JPEG segment length counts its own two bytes: 16 here is 2 + 14 of content. The reader skips
// from segment to segment by this number, so the lengths in these helpers must match what follows
// them.
const std::string kApp0 =
    std::string("\xff\xe0", 2) + be16(16) + std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
const std::string kHuffman = std::string("\xff\xc4", 2) + be16(5) + std::string("\0\0\0", 3);
std::string frameHeader(char marker, unsigned w, unsigned h) {
    // Height comes before width in a JPEG frame header, the reverse of PNG. The length 17 is 2 + 1
    // + 2 + 2 + 1 + 9.
    return std::string("\xff", 1) + marker + be16(17) + "\x08" + be16(h) + be16(w) + "\x03" +
           std::string(9, '\x11');
}
// The scan segment opens the compressed data, so a size has to be found before it.
const std::string kScan = std::string("\xff\xda", 2) + be16(12) + std::string(10, '\0');

// A directory tree under /tmp, removed with everything in it.
class TempTree {
public:
    TempTree() {
        // An array, not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X's.
        char pattern[] = "/tmp/lumo-assets-XXXXXX";
        root_ = ::mkdtemp(pattern);
    }
    ~TempTree() {
        // The overload with an error code does not report a failed removal by throwing, which in a
        // destructor would end the test program.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A copy would remove the directory while the other object still uses it.
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    std::string write(const std::string& relative, const std::string& bytes) const {
        const fs::path p = root_ / relative;
        fs::create_directories(p.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written out before a caller gets the path.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    [[nodiscard]] std::string root() const { return root_.string(); }

private:
    fs::path root_;
};

struct ProbeCase {
    const char* name;
    std::string bytes;
    int width;  // 0: no size expected
    int height;
};

class ProbeImageSizeTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeImageSizeTest, ReadsTheHeader) {
    const ProbeCase& c = GetParam();
    TempTree tree;
    // The name has no extension, so the format has to be recognised from the bytes.
    const auto size = probeImageSize(tree.write("image", c.bytes));
    if (c.width == 0) {
        EXPECT_FALSE(size.has_value());
    } else {
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
}

// The failing cases stop at different points. pngTruncated keeps 20 bytes, the width but not the
// height. jpegSegmentPastTheEnd claims 4000 bytes and has four. jpegShortFrame has a length of 3,
// room for one byte and no sizes. webpBadSignature changes byte 20, just after the chunk length,
// and webpTruncated ends inside the packed sizes. Each must give no size rather than a wrong one.
INSTANTIATE_TEST_SUITE_P(
    Headers, ProbeImageSizeTest,
    ::testing::Values(
        ProbeCase{"png", png(66, 77), 66, 77},
        ProbeCase{"jpegBaseline", kSoi + kApp0 + frameHeader('\xc0', 640, 480) + kScan, 640, 480},
        // Huffman tables share the start-of-frame marker range but hold no size.
        ProbeCase{"jpegTablesFirst", kSoi + kHuffman + frameHeader('\xc2', 300, 200) + kScan, 300, 200},
        ProbeCase{"jpegFillBytes", kSoi + kApp0 + "\xff\xff" + frameHeader('\xc1', 12, 34).substr(1), 12, 34},
        ProbeCase{"pngTruncated", png(66, 77).substr(0, 20), 0, 0},
        ProbeCase{"pngZeroWidth", png(0, 77), 0, 0},
        ProbeCase{"pngWrongChunk",
                  std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IDAT" + be32(1) + be32(1), 0, 0},
        ProbeCase{"jpegScanBeforeFrame", kSoi + kApp0 + kScan, 0, 0},
        ProbeCase{"jpegSegmentPastTheEnd", kSoi + std::string("\xff\xe0", 2) + be16(4000) + "JFIF", 0, 0},
        ProbeCase{"jpegShortFrame", kSoi + std::string("\xff\xc0\x00\x03\x08", 5), 0, 0},
        ProbeCase{"webpLossless", webpLossless(720, 1280), 720, 1280},
        ProbeCase{"webpLosslessLargest", webpLossless(16384, 1), 16384, 1},
        ProbeCase{"webpExtended", webpExtended(70000, 3), 70000, 3},
        ProbeCase{"webpLossy", "RIFF" + le32(100) + "WEBPVP8 " + le32(50) + std::string(10, '\0'), 0, 0},
        ProbeCase{"webpBadSignature", webpLossless(5, 5).replace(20, 1, "\x2e"), 0, 0},
        ProbeCase{"webpTruncated", webpLossless(5, 5).substr(0, 22), 0, 0},
        ProbeCase{"riffNotWebp", "RIFF" + le32(100) + "WAVEfmt ", 0, 0},
        ProbeCase{"text", "hello, not an image", 0, 0}, ProbeCase{"empty", "", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProbeImageSizeFile, MissingFileHasNoSize) {
    EXPECT_FALSE(probeImageSize("/nonexistent/lumo.png"));
}

// Each side is held to 4096 by itself: 4097 x 1 is refused though it has few pixels. The check
// reads only the header, so a 33-byte file claiming 60000 a side is turned away before memory is
// set aside for it.
TEST(DecodableImage, RefusesAPictureThatClaimsMoreThanTheCapAndNamesIt) {
    struct Case {
        const char* what;
        std::string bytes;
        bool decodable;
    };
    const Case cases[] = {
        {"the game's largest picture", png(720, 1280), true},
        {"at the cap", png(4096, 4096), true},
        {"60000 a side in 33 bytes", png(60000, 60000), false},
        {"one side over", png(4097, 1), false},
        {"a JPEG over", kSoi + kApp0 + frameHeader('\xc0', 300, 5000) + kScan, false},
        {"no header", "hello, not an image", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        // A new capture for each case, so a message from an earlier one cannot satisfy the check
        // below.
        lumo_test::LogCapture logs;
        // The JPEG case gets the .png name too: content decides, not the extension.
        const std::string path = tree.write("picture.png", c.bytes);
        EXPECT_EQ(engine::decodableImage(path), c.decodable);
        EXPECT_EQ(logs.has(path, "not decoded"), !c.decodable) << logs.all();
    }
}

class AssetsTest : public lumo_test::StageFixture {
protected:
    // The base set-up runs first, so nothing it does can replace the root given here. Relative
    // search paths in these tests are resolved below that root.
    void SetUp() override {
        StageFixture::SetUp();
        Assets::shared().setRoot(tree.root());
    }
    void TearDown() override { StageFixture::TearDown(); }
    TempTree tree;
};

// both.txt exists in both directories, so its content shows which one was searched first.
TEST_F(AssetsTest, SearchPathsAreTriedInOrder) {
    const std::string inA = tree.write("res/a/both.txt", "from a");
    const std::string inB = tree.write("res/b/both.txt", "from b");
    tree.write("res/b/only-b.txt", "b only");
    Assets& assets = Assets::shared();
    assets.setSearchPaths({"res/a", "res/b"});
    EXPECT_EQ(assets.find("both.txt"), inA);
    EXPECT_EQ(assets.read("only-b.txt"), "b only");
    EXPECT_EQ(assets.find("missing.txt"), std::nullopt);
    EXPECT_EQ(assets.read("missing.txt"), std::nullopt);
    EXPECT_EQ(assets.find(inB), inB) << "an absolute name is used as it is";

    // Setting replaces the whole list, and appending adds at the end, so res/b now wins.
    assets.setSearchPaths({"res/b"});
    assets.appendSearchPath("res/a");
    EXPECT_EQ(assets.read("both.txt"), "from b");
}

TEST_F(AssetsTest, FileSpriteTakesTheImageSize) {
    const std::string path = tree.write("res/pics/tile.png", png(66, 77));
    Assets::shared().appendSearchPath("res/pics");
    engine::Sprite* sprite = engine::Sprite::fromFile("tile.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->imagePath(), path);
    EXPECT_EQ(sprite->imageName(), "tile.png");
    EXPECT_EQ(sprite->contentSize(), (engine::Size2{66, 77}));
    EXPECT_EQ(sprite->sourceRect(), (engine::Rect{{0, 0}, {66, 77}}));
    EXPECT_EQ(sprite->anchor(), (engine::Vec2{0.5f, 0.5f}));

    scene->addChild(sprite);
    // The scene's opacity reaches the sprite through the draw command: the tint keeps its colour
    // and its alpha becomes 128.
    scene->setOpacity(128);
    sprite->setTint({255, 0, 0, 255});
    engine::DrawList list;
    engine::Stage::shared().render(list);
    ASSERT_EQ(list.commands.size(), 1u);
    const engine::DrawCommand& c = list.commands[0];
    EXPECT_EQ(c.kind, engine::DrawKind::Image);
    EXPECT_EQ(c.image, path);
    EXPECT_EQ(c.colour, (engine::Colour{255, 0, 0, 128}));
    // The sprite stands at the origin and is anchored at its middle, so its local corner lands
    // half its size away: -66 / 2 and -77 / 2.
    EXPECT_EQ(c.transform.apply({0, 0}), (engine::Vec2{-33, -38.5f}));
}

// One name is not found, the other is found but has no readable header. Both give a real sprite of
// size zero that draws nothing, so callers need no null check, and the log names the file.
TEST_F(AssetsTest, MissingImagesLogAndGiveEmptySprites) {
    lumo_test::LogLines logs;
    tree.write("broken.png", "not really a png");
    for (const char* name : {"nowhere.png", "broken.png"}) {
        engine::Sprite* sprite = engine::Sprite::fromFile(name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->contentSize(), (engine::Size2{0, 0}));
        EXPECT_TRUE(sprite->imagePath().empty());
        EXPECT_TRUE(logs.mention(name));
        engine::DrawList list;
        sprite->visit(list, {}, 1.0f);
        EXPECT_TRUE(list.commands.empty());
    }
    EXPECT_EQ(engine::Sprite::fromFrame("no-such-frame")->contentSize(), (engine::Size2{0, 0}));
    EXPECT_TRUE(logs.mention("no-such-frame"));
}

// The frames come from the sheet's text alone; sheet.png is never written. Changing the frame
// replaces name, source rectangle and size, while position, anchor, parent and children stay.
TEST_F(AssetsTest, SetFrameRedressesTheSpriteInPlace) {
    const int added = engine::FrameAtlas::shared().loadSheetText(
        R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>sheet</key><string>sheet.png</string>
  <key>frames</key><dict>
    <key>s0.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
                          <key>w</key><integer>66</integer><key>h</key><integer>66</integer></dict>
    <key>wide.png</key><dict><key>x</key><integer>66</integer><key>y</key><integer>10</integer>
                          <key>w</key><integer>120</integer><key>h</key><integer>30</integer></dict>
  </dict>
</dict></plist>)",
        tree.root(), "test sheet");
    ASSERT_EQ(added, 2);

    engine::Sprite* sprite = engine::Sprite::fromFrame("s0.png");
    EXPECT_EQ(sprite->contentSize(), (engine::Size2{66, 66}));
    scene->addChild(sprite);
    sprite->setPosition(100, 100);
    sprite->setAnchor({0, 1});
    sprite->addChild(engine::Node::create());

    EXPECT_TRUE(sprite->setFrame("wide.png"));
    EXPECT_EQ(sprite->imageName(), "wide.png");
    EXPECT_EQ(sprite->sourceRect(), (engine::Rect{{66, 10}, {120, 30}}));
    EXPECT_EQ(sprite->contentSize(), (engine::Size2{120, 30}));
    EXPECT_EQ(sprite->position(), (engine::Vec2{100, 100}));
    EXPECT_EQ(sprite->anchor(), (engine::Vec2{0, 1}));
    EXPECT_EQ(sprite->parent(), scene);
    EXPECT_EQ(sprite->children().size(), 1u);
    // The anchor is the fixed point: the sprite grows from 66 to 120 wide around it and the anchor
    // stays at (100, 100).
    EXPECT_EQ(sprite->anchorInWorld(), (engine::Vec2{100, 100}));

    // An unknown frame empties the sprite as well as returning false; the former picture does not
    // stay.
    EXPECT_FALSE(sprite->setFrame("gone.png"));
    EXPECT_EQ(sprite->contentSize(), (engine::Size2{0, 0}));
}

}  // namespace
