#include <SDL_image.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "display_fixture.h"

namespace lumo::desktop {
namespace {

using testing::Rgb;

constexpr Rgb black{0, 0, 0};
constexpr Rgb red{255, 0, 0};
constexpr Rgb green{0, 255, 0};
constexpr Rgb blue{0, 0, 255};
constexpr Rgb white{255, 255, 255};

engine::Affine translate(float x, float y) {
    return {1, 0, 0, 1, x, y};
}

engine::DrawCommand fill(engine::Affine at, engine::Size2 size, engine::Colour colour) {
    engine::DrawCommand c;
    c.kind = engine::DrawKind::Fill;
    c.transform = at;
    c.size = size;
    c.colour = colour;
    return c;
}

engine::DrawCommand image(const std::string& path, engine::Affine at, engine::Size2 size,
                          engine::Rect source = {}, engine::Colour colour = {}) {
    engine::DrawCommand c;
    c.kind = engine::DrawKind::Image;
    c.image = path;
    c.source = source;
    c.transform = at;
    c.size = size;
    c.colour = colour;
    return c;
}

/// A 20x20 picture: red top-left, green top-right, blue bottom-left, white bottom-right.
void writeQuadrants(const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
    const auto paint = [&](int x, int y, Uint8 r, Uint8 g, Uint8 b) {
        const SDL_Rect rect{x, y, 10, 10};
        SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, r, g, b, 255));
    };
    paint(0, 0, 255, 0, 0);
    paint(10, 0, 0, 255, 0);
    paint(0, 10, 0, 0, 255);
    paint(10, 10, 255, 255, 255);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

struct Probe {
    int x, y;  // output pixels
    Rgb expected;
    int tolerance = 2;
};

struct DrawCase {
    const char* name;
    std::function<std::vector<engine::DrawCommand>(const std::string& quadrants)> commands;
    std::vector<Probe> probes;
};
void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplayedCommands : public testing::DisplayTest, public ::testing::WithParamInterface<DrawCase> {
protected:
    testing::TempDir dir_;
};

// Output pixels of the 360x640 frame: x = design x / 2, y = 640 - design y / 2.
TEST_P(ReplayedCommands, LandWhereTheDesignSays) {
    const std::string quadrants = (dir_.path() / "quadrants.png").string();
    writeQuadrants(quadrants);
    engine::DrawList list;
    list.commands = GetParam().commands(quadrants);
    draw(list);
    for (const Probe& p : GetParam().probes) {
        EXPECT_TRUE(testing::near(pixel(p.x, p.y), p.expected, p.tolerance))
            << "at (" << p.x << ", " << p.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, ReplayedCommands,
    ::testing::Values(
        // Design x 100..300, y 200..300: output x 50..150, y 490..540.
        DrawCase{
            "FillIsFlippedToScreenRows",
            [](auto&) {
                return std::vector{fill(translate(100, 200), {200, 100}, {255, 0, 0, 255})};
            },
            {{100, 515, red}, {100, 125, black}, {40, 515, black}, {160, 515, black}, {100, 485, black}}},
        // A quarter turn anticlockwise about (400, 400): design x 360..400, y 400..600.
        DrawCase{"FillFollowsRotation",
                 [](auto&) {
                     return std::vector{fill({0, 1, -1, 0, 400, 400}, {200, 40}, {0, 0, 255, 255})};
                 },
                 {{190, 390, blue}, {250, 430, black}}},
        // An eighth of a turn about the frame's middle: a diamond, 70.7 px from centre to tip.
        DrawCase{
            "FillTurnedAnEighth",
            [](auto&) {
                const float r = std::sqrt(0.5f);
                return std::vector{fill({r, r, -r, r, 360, 640 - 200 * r}, {200, 200}, {0, 255, 0, 255})};
            },
            {{180, 320, green}, {180, 258, green}, {240, 320, green}, {135, 275, black}, {225, 365, black}}},
        // Design x 200..400, y 400..600: output x 100..200, y 340..440.
        DrawCase{"ImageKeepsItsTopAtTheTop",
                 [](auto& q) {
                     return std::vector{image(q, translate(200, 400), {200, 200})};
                 },
                 {{125, 365, red}, {175, 365, green}, {125, 415, blue}, {175, 415, white}, {95, 365, black}}},
        DrawCase{"SourceRectangleCountsFromTheTopLeft",
                 [](auto& q) {
                     return std::vector{image(q, translate(200, 400), {200, 200}, {{10, 0}, {10, 10}})};
                 },
                 {{105, 345, green}, {195, 435, green}}},
        DrawCase{"MirroredImage",
                 [](auto& q) {
                     return std::vector{image(q, {-1, 0, 0, 1, 400, 400}, {200, 200})};
                 },
                 {{125, 365, green}, {175, 365, red}, {125, 415, white}, {175, 415, blue}}},
        // A quarter turn anticlockwise: the picture's top edge ends up on the left.
        DrawCase{"TurnedImage",
                 [](auto& q) {
                     return std::vector{image(q, {0, 1, -1, 0, 400, 400}, {200, 200})};
                 },
                 {{125, 415, red, 8}, {125, 365, green, 8}, {175, 415, blue, 8}, {175, 365, white, 8}}},
        DrawCase{"TintAndAlphaScaleTheImage",
                 [](auto& q) {
                     return std::vector{
                         image(q, translate(200, 400), {200, 200}, {{10, 10}, {10, 10}}, {255, 0, 0, 128})};
                 },
                 {{150, 390, {128, 0, 0}, 3}}},
        DrawCase{"LaterCommandsBlendOnTop",
                 [](auto&) {
                     return std::vector{fill(translate(0, 0), {720, 1280}, {255, 255, 255, 255}),
                                        fill(translate(0, 0), {360, 1280}, {0, 0, 0, 128})};
                 },
                 {{90, 320, {127, 127, 127}, 3}, {270, 320, white}}},
        DrawCase{"MissingImageIsSkipped",
                 [](auto&) {
                     return std::vector{image("/nonexistent/lumo.png", translate(0, 0), {720, 1280}),
                                        fill(translate(0, 0), {100, 100}, {0, 255, 0, 255})};
                 },
                 {{180, 320, black}, {20, 630, green}}},
        DrawCase{"BrokenTransformIsSkipped",
                 [](auto&) {
                     const float nan = std::numeric_limits<float>::quiet_NaN();
                     return std::vector{fill({nan, 0, 0, 1, 0, 0}, {720, 1280}, {255, 255, 255, 255})};
                 },
                 {{180, 320, black}}}),
    [](const auto& info) { return std::string(info.param.name); });

class RendererOutput : public testing::DisplayTest {};

TEST_F(RendererOutput, LetterboxesAWiderOutput) {
    useOutput(400, 640);  // 20 px bars on both sides
    engine::DrawList list;
    list.commands = {fill(translate(0, 0), {720, 1280}, {255, 255, 255, 255}),
                     fill(translate(0, 0), {2000, 2000}, {255, 255, 255, 255})};  // overshoots the frame
    draw(list);
    EXPECT_TRUE(testing::near(pixel(10, 320), black, 0));
    EXPECT_TRUE(testing::near(pixel(21, 320), white, 0));
    EXPECT_TRUE(testing::near(pixel(378, 320), white, 0));
    EXPECT_TRUE(testing::near(pixel(390, 320), black, 0));
}

TEST_F(RendererOutput, ZoomsWithTheOutput) {
    useOutput(720, 1280);  // zoom 2: one pixel per design unit
    engine::DrawList list;
    list.commands = {fill(translate(100, 200), {200, 100}, {255, 0, 0, 255})};
    draw(list);
    EXPECT_TRUE(testing::near(pixel(101, 1279 - 201), red, 0));
    EXPECT_TRUE(testing::near(pixel(299, 1279 - 299), red, 0));
    EXPECT_TRUE(testing::near(pixel(99, 1279 - 250), black, 0));
    EXPECT_TRUE(testing::near(pixel(200, 1279 - 301), black, 0));
}

// A picture as big as the frame: each output pixel shows the picture's pixel under it.
TEST_F(RendererOutput, StretchesALargePictureFaithfully) {
    testing::TempDir dir;
    const std::string path = (dir.path() / "gradient.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 360, 640, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 640; ++y) {
        for (int x = 0; x < 360; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<Uint8>(x * 255 / 359);
            p[1] = static_cast<Uint8>(y * 255 / 639);
            p[2] = 128;
            p[3] = 255;
        }
    }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);

    useOutput(1080, 1920);  // three output pixels per picture pixel
    engine::DrawList list;
    list.commands = {image(path, translate(0, 0), {720, 1280})};
    draw(list);
    for (int y = 30; y < 1920; y += 150) {
        for (int x = 30; x < 1080; x += 150) {
            const Rgb expected{x / 3 * 255 / 359, y / 3 * 255 / 639, 128};
            EXPECT_TRUE(testing::near(pixel(x, y), expected, 3)) << "at (" << x << ", " << y << ")";
        }
    }
}

// A large picture with a transparent top half is held without it: drawn whole, in part, or
// mirrored, its ink lands where the whole picture's would.
TEST_F(RendererOutput, APictureHeldWithoutItsTransparentMarginDrawsItsInkInPlace) {
    testing::TempDir dir;
    const std::string path = (dir.path() / "lower-half.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_RGBA32);
    const SDL_Rect ink{0, 256, 512, 256};
    SDL_FillRect(s, &ink, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);

    // Design units are two output pixels; output rows run down from 640 at design y 0.
    struct Case {
        const char* what;
        engine::DrawCommand command;
        int blackRow, redRow;
    };
    const Case table[] = {
        // Rows 284..540: the top half black, the bottom half red.
        {"whole", image(path, translate(100, 200), {512, 512}), 350, 480},
        // File rows 128..384 on rows 412..540.
        {"in part", image(path, translate(100, 200), {512, 256}, {{0, 128}, {512, 256}}), 440, 510},
        // Turned upside down about its box: the ink on top.
        {"mirrored", image(path, {1, 0, 0, -1, 100, 712}, {512, 512}), 480, 350},
    };
    for (const Case& c : table) {
        engine::DrawList list;
        // The first use draws it whole: that is what lets it be held without the margin.
        list.commands = {image(path, translate(-1000, -1000), {512, 512}), c.command};
        draw(list);
        EXPECT_TRUE(testing::near(pixel(150, c.blackRow), black, 0)) << c.what;
        EXPECT_TRUE(testing::near(pixel(150, c.redRow), red, 0)) << c.what;
        EXPECT_TRUE(testing::near(pixel(40, c.redRow), black, 0)) << c.what << ": left of the box";
    }
}

// Text sits on the bottom edge of its box, takes the command's colour and grows with the
// transform's scale.
class TextReplay : public testing::DisplayTest {
protected:
    struct Ink {
        int top = -1, bottom = -1, left = -1, right = -1;
        bool onlyGreen = true;
    };

    Ink drawText(engine::Affine at, const char* text = "HH") {
        engine::DrawCommand c;
        c.kind = engine::DrawKind::Text;
        c.text = text;
        c.fontSize = 40;
        c.size = {200, 40};
        c.transform = at;
        c.colour = {0, 255, 0, 255};
        engine::DrawList list;
        list.commands = {c};
        draw(list);

        Ink ink;
        for (int y = 0; y < surface_->h; ++y) {
            for (int x = 0; x < surface_->w; ++x) {
                const Rgb p = pixel(x, y);
                if (p.g < 128) continue;
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                if (p.r > 40 || p.b > 40) ink.onlyGreen = false;
            }
        }
        return ink;
    }
};

TEST_F(TextReplay, StandsOnTheBaseline) {
    // Baseline at design y 100 = output row 590; left edge at output x 50; 20 px font.
    const Ink ink = drawText(translate(100, 100));
    ASSERT_GE(ink.top, 0) << "no text drawn";
    EXPECT_NEAR(ink.bottom, 589, 1);
    EXPECT_NEAR(ink.top, 575, 2);  // a capital is about 0.73 of the font size tall
    EXPECT_NEAR(ink.left, 52, 2);
    EXPECT_LT(ink.right, 80);
    EXPECT_TRUE(ink.onlyGreen);
}

TEST_F(TextReplay, ScalesWithItsNode) {
    const Ink ink = drawText({2, 0, 0, 2, 100, 100});
    ASSERT_GE(ink.top, 0) << "no text drawn";
    EXPECT_NEAR(ink.bottom, 589, 1);
    EXPECT_NEAR(589 - ink.top, 2 * (589 - 575), 3);
}

// One font face serves every size: a new line after a line at another size gets its own size.
TEST_F(TextReplay, ANewLineAfterAnotherSizeHasItsOwnSize) {
    const Ink small = drawText(translate(100, 100), "HH");
    const Ink large = drawText({2, 0, 0, 2, 100, 100}, "HI");
    const Ink smallAgain = drawText(translate(100, 100), "IH");
    ASSERT_GE(smallAgain.top, 0) << "no text drawn";
    EXPECT_GT(large.bottom - large.top, small.bottom - small.top + 8);
    EXPECT_EQ(smallAgain.top, small.top);
    EXPECT_EQ(smallAgain.bottom, small.bottom);
}

}  // namespace
}  // namespace lumo::desktop
