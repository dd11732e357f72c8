// Pictures from a damaged res/: a header may claim any size, and only what fits the cap is
// decoded.
#include "image_textures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "display_fixture.h"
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

}  // namespace
}  // namespace lumo::desktop
