// The software renderer keeps the steady start of a frame as a picture and scaled or turned
// pieces as ready copies. A frame drawn from those must look exactly like one drawn afresh,
// including right after any part of the list changed.
#include <SDL_image.h>

#include <functional>
#include <vector>

#include "changed_frames.h"
#include "display_fixture.h"

namespace lumo::desktop {
namespace {

// The transform lists a, b, c, d, tx, ty: 1, 0, 0, 1 leaves the shape as it is and the last two
// numbers place it.
engine::DrawCommand fill(engine::Affine at, engine::Size2 size, engine::Colour colour) {
    engine::DrawCommand c;
    c.kind = engine::DrawKind::Fill;
    c.transform = at;
    c.size = size;
    c.colour = colour;
    return c;
}

engine::DrawCommand image(const std::string& path, engine::Affine at, engine::Size2 size,
                          engine::Colour colour = {}) {
    engine::DrawCommand c;
    c.kind = engine::DrawKind::Image;
    c.image = path;
    c.transform = at;
    c.size = size;
    c.colour = colour;
    return c;
}

/// A 16x16 picture with a different colour in every pixel and a see-through corner.
void writeNoise(const std::string& path) {
    // This format puts red, green, blue and alpha in that byte order on every machine, so the loop
    // can write single bytes.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            // Red tells the column and green the row, in steps of 16, so no two pixels have the
            // same colour. A shift or flip of a single source pixel would show in the comparison.
            p[0] = static_cast<Uint8>(x * 16);
            p[1] = static_cast<Uint8>(y * 16);
            p[2] = static_cast<Uint8>((x * y) % 256);
            // Alpha is zero for the 21 pixels whose x and y add up to less than 6. Only one corner
            // is see-through, so a wrong turn or mirroring shows in the outline as well.
            p[3] = x + y < 6 ? 0 : 255;
        }
    }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

// One edit to the base list. It finds its command by position, so reordering the base commands
// would change what each case tests.
struct Change {
    const char* name;
    std::function<void(engine::DrawList&)> apply;
    engine::Vec2 originShift{};  ///< the view scrolled
};
void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

// Shared by plain and parameterised tests. GetParam may be called only from the parameterised
// ones, so the helpers take the shift as an argument.
class RendererCaches : public testing::DisplayTest, public ::testing::WithParamInterface<Change> {
protected:
    void SetUp() override {
        testing::DisplayTest::SetUp();
        noise_ = (dir_.path() / "noise.png").string();
        writeNoise(noise_);
        // The sine and cosine of 45 degrees, which turn a picture without changing its size.
        const float r = std::sqrt(0.5f);
        // A backdrop, a stretched and a turned picture, a tinted one, a mirrored one, a see-through fill.
        base_.commands = {fill({1, 0, 0, 1, 0, 0}, {720, 1280}, {40, 60, 90, 255}),
                          image(noise_, {1, 0, 0, 1, 40, 900}, {300, 300}),
                          image(noise_, {r, r, -r, r, 500, 700}, {120, 160}),
                          image(noise_, {1, 0, 0, 1, 100, 300}, {64, 64}, {255, 128, 0, 200}),
                          image(noise_, {-1, 0, 0, 1, 600, 100}, {90, 90}),
                          fill({1, 0, 0, 1, 0, 400}, {720, 200}, {255, 255, 255, 100}),
                          image(noise_, {0.5f, 0, 0, 0.5f, 300, 1100}, {32, 32}),
                          fill({1, 0, 0, 1, 200, 200}, {50, 50}, {0, 255, 0, 255})};
    }

    // Draws the whole frame and returns a copy of its pixels; the surface itself is overwritten by
    // the next draw.
    std::vector<Uint32> drawAndCopy(const engine::DrawList& list, engine::Vec2 originShift = {}) {
        const engine::View& view = engine::Stage::shared().view();
        renderer_->draw(list, view.visibleSize(), view.visibleOrigin() + originShift);
        // SDL may hold drawing commands back in a batch. Without the flush the surface could still
        // show the frame before.
        SDL_RenderFlush(sdlRenderer_);
        const auto* first = static_cast<const Uint32*>(surface_->pixels);
        // Reads the surface as one run of four-byte pixels, which needs rows without padding
        // between them.
        return {first, first + surface_->w * surface_->h};
    }

    /// How many pixels differ; the first few are described in `where`.
    int differences(const std::vector<Uint32>& a, const std::vector<Uint32>& b, std::string& where) const {
        int count = 0;
        // Both copies must have the same length, as they do when taken from one surface.
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i]) continue;
            // At most three places are described, to keep the message short, but the count goes
            // on. On a surface 720 wide, index 1500 is reported as (60, 2).
            if (++count <= 3) {
                where += " (" + std::to_string(i % static_cast<std::size_t>(surface_->w)) + ", " +
                         std::to_string(i / static_cast<std::size_t>(surface_->w)) + ")";
            }
        }
        return count;
    }

    testing::TempDir dir_;
    std::string noise_;
    engine::DrawList base_;
};

TEST_F(RendererCaches, RepeatedFramesLookLikeTheFirst) {
    const std::vector<Uint32> first = drawAndCopy(base_);
    for (int frame = 2; frame <= 4; ++frame) {
        // Filled while EXPECT_EQ works out its arguments, before the message is put together, so
        // the message can already use it.
        std::string where;
        EXPECT_EQ(differences(drawAndCopy(base_), first, where), 0)
            << "frame " << frame << " differs at" << where;
    }
}

TEST_P(RendererCaches, AChangeShowsOnTheNextFrame) {
    for (int frame = 0; frame < 3; ++frame) drawAndCopy(base_);  // the caches are filled and used
    // Changes a copy, so the renderer meets a list that differs from the one its caches were
    // filled from.
    engine::DrawList changed = base_;
    GetParam().apply(changed);
    const std::vector<Uint32> cached = drawAndCopy(changed, GetParam().originShift);

    // A new renderer on the same surface has no caches to draw from, so its frame serves as the
    // reference.
    renderer_ = std::make_unique<SdlFrameRenderer>(sdlRenderer_);  // nothing kept
    const std::vector<Uint32> fresh = drawAndCopy(changed, GetParam().originShift);
    std::string where;
    EXPECT_EQ(differences(cached, fresh, where), 0) << "stale pixels at" << where;
}

// What the window does when only a few commands changed: the area they covered before and
// cover now is drawn alone over the last frame, and must come out as the whole frame would.
TEST_P(RendererCaches, AChangedAreaDrawnAloneMatchesTheWholeFrame) {
    engine::DrawList changed = base_;
    GetParam().apply(changed);
    // This leaves out the cases that add or remove commands, whose positions no longer pair up,
    // and the scrolled view, where everything moves.
    if (changed.commands.size() != base_.commands.size() || GetParam().originShift.y != 0.0f)
        GTEST_SKIP() << "the window draws a whole frame for this change";
    for (int frame = 0; frame < 3; ++frame) drawAndCopy(base_);
    const engine::View& view = engine::Stage::shared().view();
    // A width of zero stands for an empty area until the first covered box is found.
    SDL_Rect area{0, 0, 0, 0};
    for (std::size_t i = 0; i < changed.commands.size(); ++i) {
        if (sameCommand(changed.commands[i], base_.commands[i])) continue;
        // Both the old and the new place are needed. The picture moved by 30 covers 40 to 340
        // before and 70 to 370 after, so the area must span 40 to 370 or its old edge would stay
        // on screen.
        for (const engine::DrawCommand* c : {&base_.commands[i], &changed.commands[i]}) {
            const SDL_Rect r = renderer_->coverage(*c, view.visibleSize(), view.visibleOrigin());
            // A command that covers nothing in the frame must not stretch the area.
            if (r.w <= 0) continue;
            if (area.w <= 0) {
                area = r;
            } else {
                SDL_UnionRect(&area, &r, &area);
            }
        }
    }
    ASSERT_GT(area.w, 0);
    // Draws over the pixels left by the last base frame, so no other drawing may come between
    // those frames and this call.
    renderer_->draw(changed, view.visibleSize(), view.visibleOrigin(), &area);
    SDL_RenderFlush(sdlRenderer_);
    const auto* first = static_cast<const Uint32*>(surface_->pixels);
    const std::vector<Uint32> partly(first, first + surface_->w * surface_->h);

    renderer_ = std::make_unique<SdlFrameRenderer>(sdlRenderer_);
    const std::vector<Uint32> whole = drawAndCopy(changed);
    std::string where;
    EXPECT_EQ(differences(partly, whole, where), 0) << "differs at" << where;
}

// A window that fell still drops its caches and the pictures it does not show; the count-up
// that follows draws the label's area alone over what is on screen, decoding them again.
TEST_F(RendererCaches, AnAreaDrawnAfterTheCachesWereDroppedMatchesTheWholeFrame) {
    for (int frame = 0; frame < 3; ++frame) drawAndCopy(base_);
    // Pictures used by the given list are kept. The base list draws one file many times over, so a
    // single picture is held.
    renderer_->dropSpeedCaches(base_);
    EXPECT_EQ(renderer_->picturesHeld(), 1u) << "the picture on screen stays";
    renderer_->dropSpeedCaches(engine::DrawList{});
    EXPECT_EQ(renderer_->picturesHeld(), 0u) << "a picture off screen goes";
    engine::DrawList changed = base_;
    changed.commands[2].colour = {0, 255, 255, 255};  // the turned picture, tinted
    const engine::View& view = engine::Stage::shared().view();
    // A tint leaves the shape where it was, so the new command's box also covers the old one and
    // no union is needed.
    SDL_Rect area = renderer_->coverage(changed.commands[2], view.visibleSize(), view.visibleOrigin());
    ASSERT_GT(area.w, 0);
    // No picture is held any more, so the one file must be decoded again here, and all that lies
    // in the area is drawn from it.
    renderer_->draw(changed, view.visibleSize(), view.visibleOrigin(), &area);
    SDL_RenderFlush(sdlRenderer_);
    const auto* first = static_cast<const Uint32*>(surface_->pixels);
    const std::vector<Uint32> partly(first, first + surface_->w * surface_->h);

    // The pixels of the partial draw were copied above, so the surface is free for the reference
    // frame.
    renderer_ = std::make_unique<SdlFrameRenderer>(sdlRenderer_);
    std::string where;
    EXPECT_EQ(differences(partly, drawAndCopy(changed), where), 0) << "differs at" << where;
}

// The cases reach different parts of the list: a new backdrop changes its very start, while moving
// the last command leaves all before it steady. TurnedFurther uses 0.6 and 0.8, whose squares add
// up to 1, so it turns the picture without scaling it.
INSTANTIATE_TEST_SUITE_P(
    Renderer, RendererCaches,
    ::testing::Values(
        Change{"BackdropRecoloured",
               [](engine::DrawList& l) {
                   l.commands[0].colour = {90, 20, 20, 255};
               }},
        Change{"PictureMoved", [](engine::DrawList& l) { l.commands[1].transform.tx += 30; }},
        Change{"TurnedPictureTinted",
               [](engine::DrawList& l) {
                   l.commands[2].colour = {0, 255, 255, 255};
               }},
        Change{"TurnedFurther",
               [](engine::DrawList& l) { l.commands[2].transform = {0.6f, 0.8f, -0.8f, 0.6f, 500, 700}; }},
        Change{"TintFaded", [](engine::DrawList& l) { l.commands[3].colour.a = 60; }},
        Change{"StretchedFurther",
               [](engine::DrawList& l) {
                   // The transform still halves it, so the piece grows from 16x16 to 24x20 on the
                   // design. A copy kept at the old size would not fit.
                   l.commands[6].size = {48, 40};
               }},
        Change{"LastCommandMoved", [](engine::DrawList& l) { l.commands.back().transform.ty += 100; }},
        Change{"MiddleCommandRemoved", [](engine::DrawList& l) { l.commands.erase(l.commands.begin() + 4); }},
        Change{"ListCutShort", [](engine::DrawList& l) { l.commands.resize(2); }},
        Change{"CommandAddedInFront",
               [](engine::DrawList& l) {
                   // The old backdrop is opaque and just as large, so it hides this fill and the
                   // frame should look as before. Each command has moved up one place, though, so
                   // what was kept by position no longer lines up.
                   l.commands.insert(l.commands.begin(),
                                     fill({1, 0, 0, 1, 0, 0}, {720, 1280}, {255, 0, 0, 255}));
               }},
        Change{"ImageSwapped", [](engine::DrawList& l) { l.commands[1].image = "/nonexistent/lumo.png"; }},
        Change{"ViewScrolled", [](engine::DrawList&) {}, {0, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumo::desktop
