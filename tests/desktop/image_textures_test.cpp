// Pictures as held: from a damaged res/, where a header may claim any size and only what fits
// the cap is decoded; and sheets held at the window's scale.
#include "image_textures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "display_fixture.h"
#include "engine/frame_atlas.h"
#include "engine/platform.h"

namespace lumo::desktop {
namespace {

std::string be32(unsigned v) {
    return {static_cast<char>(v >> 24U), static_cast<char>(v >> 16U), static_cast<char>(v >> 8U),
            static_cast<char>(v)};
}

/// 165 bytes: a PNG signature and a header claiming `side` x `side`, then junk data.
std::string lyingPng(unsigned side) {
    std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(side) + be32(side) +
                        std::string("\x08\x06\x00\x00\x00", 5) + be32(0) + be32(120) + "IDAT";
    bytes.resize(165, '\x5a');
    return bytes;
}

class DamagedPictures : public testing::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        auto backend = std::make_unique<engine::RecordingPlatform>();
        backend->quiet = true;
        log_ = backend.get();
        engine::Platform::shared().setBackend(std::move(backend));
    }
    bool logged(const std::string& a, const std::string& b) const {
        for (const std::string& line : log_->lines)
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        return false;
    }
    testing::TempDir dir;
    engine::RecordingPlatform* log_ = nullptr;
};

TEST_F(DamagedPictures, AHeaderOverTheCapIsRefusedBeforeDecodingAndNamed) {
    const std::string good = (dir.path() / "good.png").string();
    const std::string lying = (dir.path() / "lumo_gamelayer.png").string();
    std::filesystem::copy_file(std::string(LUMO_SOURCE_ROOT) + "/res/gameui/lumo_gamelayer.png", good);
    std::ofstream(lying, std::ios::binary) << lyingPng(60000);

    ImageTextures textures(sdlRenderer_, true);  // pixels too, as for the software renderer
    ASSERT_NE(textures.get(good), nullptr);
    EXPECT_NE(textures.pixels(good), nullptr);
    EXPECT_EQ(textures.get(lying), nullptr);
    EXPECT_EQ(textures.pixels(lying), nullptr);
    EXPECT_TRUE(logged(lying, "60000x60000")) << "the log does not name the picture";
}

class HeldPictures : public testing::DisplayTest {
protected:
    testing::TempDir dir;
};

/// A 512 x 256 sheet: a red part beside a blue one, neither with a border, meeting where a
/// shrink of the whole sheet would blend them.
std::string twoPartSheet(const std::filesystem::path& dir) {
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, 512, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    const SDL_Rect left{0, 0, 254, 256}, right{254, 0, 258, 256};
    SDL_FillRect(sheet, &left, 0xffff0000);
    SDL_FillRect(sheet, &right, 0xff0000ff);
    const std::string path = (dir / "parts.png").string();
    IMG_SavePNG(sheet, path.c_str());
    SDL_FreeSurface(sheet);
    return path;
}

Uint32 heldPixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[static_cast<std::ptrdiff_t>(y) * s->pitch / 4 + x];
}

// In a window smaller than the art, a sheet the atlas cuts is held smaller, each part shrunk on
// its own: a part's edge keeps its own colour. One the atlas does not know (a strip of digits,
// cut by the game) keeps every pixel.
TEST_F(HeldPictures, ASheetOfKnownPartsIsHeldAtTheWindowsScaleWithoutBlurringThemTogether) {
    const std::string sheet = twoPartSheet(dir.path());
    const engine::Rect left{{0, 0}, {254, 256}};
    for (const bool known : {true, false}) {
        engine::FrameAtlas::shared().reset();
        if (known) {
            const std::string plist =
                "<plist><dict><key>sheet</key><string>parts.png</string><key>frames</key><dict>"
                "<key>red</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
                "<key>w</key><integer>254</integer><key>h</key><integer>256</integer></dict>"
                "<key>blue</key><dict><key>x</key><integer>254</integer><key>y</key><integer>0</integer>"
                "<key>w</key><integer>258</integer><key>h</key><integer>256</integer></dict>"
                "</dict></dict></plist>";
            ASSERT_EQ(engine::FrameAtlas::shared().loadSheetText(plist, dir.path().string(), "parts.plist"),
                      2);
        }
        ImageTextures textures(sdlRenderer_, true);
        textures.setDrawScale(0.75f);
        const ImageTextures::Texture* t = textures.get(sheet, &left);
        ASSERT_NE(t, nullptr);
        const SDL_Surface* held = textures.pixels(sheet);
        ASSERT_NE(held, nullptr);
        if (!known) {
            EXPECT_EQ(t->scale, 1.0f);
            EXPECT_EQ(held->w, 512);
            continue;
        }
        EXPECT_EQ(t->scale, 0.75f);
        ASSERT_EQ(held->w, 384);
        ASSERT_EQ(held->h, 192);
        for (int y : {0, 95, 191}) {
            // 254 x 0.75 = 190.5: the red part ends at column 191.
            EXPECT_EQ(heldPixel(held, 190, y), 0xffff0000u) << "the red part's last column, row " << y;
            EXPECT_EQ(heldPixel(held, 191, y), 0xff0000ffu) << "the blue part's first column, row " << y;
        }
    }
}

}  // namespace
}  // namespace lumo::desktop
