// The menu as launch shows it at 1080x1920, drawn offscreen. Each probed pixel is checked
// against the picture that the frame's draw list puts on top at that point, read straight
// from the image file: it catches misplaced, flipped, mis-scaled or mis-cut pictures
// without keeping golden screenshots.
#include <SDL_image.h>

#include <cmath>
#include <map>
#include <optional>

#include "display_fixture.h"
#include "engine/stage.h"
#include "engine/ui/widget.h"
#include "offscreen_session.h"
#include "ui/LumoMainMenuSence.h"

namespace lumo::desktop {
namespace {

using testing::Rgb;

/// Pixels of image files, as the draw list names them.
class Pictures {
public:
    ~Pictures() {
        for (auto& [path, s] : surfaces_) {
            if (s != nullptr) SDL_FreeSurface(s);
        }
    }
    SDL_Surface* get(const std::string& path) {
        auto found = surfaces_.find(path);
        if (found != surfaces_.end()) return found->second;
        SDL_Surface* s = nullptr;
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
        return surfaces_.emplace(path, s).first->second;
    }

private:
    std::map<std::string, SDL_Surface*> surfaces_;
};

struct Texel {
    Rgb rgb;
    int alpha = 0;
};

Texel texelAt(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {{p[0], p[1], p[2]}, p[3]};
}

/// What an opaque, untinted top picture shows at a design point; none where the answer
/// depends on blending, filtering at a picture's edge or text.
std::optional<Rgb> expectedAt(const engine::DrawList& list, engine::Vec2 design, Pictures& pictures) {
    for (auto c = list.commands.rbegin(); c != list.commands.rend(); ++c) {
        const engine::Vec2 local = c->transform.inverse().apply(design);
        const float w = c->size.width;
        const float h = c->size.height;
        if (c->colour.a == 0) continue;
        if (c->kind == engine::DrawKind::Text) {
            // Glyphs reach above and below their box.
            if (local.x >= -c->fontSize && local.x <= w + c->fontSize && local.y >= -c->fontSize &&
                local.y <= h + c->fontSize) {
                return std::nullopt;
            }
            continue;
        }
        if (!(local.x >= 0 && local.x <= w && local.y >= 0 && local.y <= h)) continue;
        if (c->kind == engine::DrawKind::Fill) {
            if (c->colour.a != 255) return std::nullopt;
            return Rgb{c->colour.r, c->colour.g, c->colour.b};
        }
        SDL_Surface* picture = pictures.get(c->image);
        if (picture == nullptr) continue;  // the renderer skips missing files too
        engine::Rect src = c->source;
        if (src.size.width <= 0 || src.size.height <= 0) {
            src = {{0, 0}, {static_cast<float>(picture->w), static_cast<float>(picture->h)}};
        }
        const int tx = static_cast<int>(src.origin.x + local.x / w * src.size.width);
        const int ty = static_cast<int>(src.origin.y + (1 - local.y / h) * src.size.height);
        // Judge only the inside of a flat patch, where filtering cannot change the colour.
        const int x0 = static_cast<int>(src.origin.x), y0 = static_cast<int>(src.origin.y);
        const int x1 = x0 + static_cast<int>(src.size.width) - 1,
                  y1 = y0 + static_cast<int>(src.size.height) - 1;
        if (tx - 2 < x0 || ty - 2 < y0 || tx + 2 > x1 || ty + 2 > y1) return std::nullopt;
        const Texel centre = texelAt(picture, tx, ty);
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const Texel t = texelAt(picture, tx + dx, ty + dy);
                if (t.alpha != centre.alpha || !testing::near(t.rgb, centre.rgb, 6)) return std::nullopt;
            }
        }
        if (centre.alpha == 0) continue;  // see-through: what lies below shows
        if (centre.alpha != 255 || c->colour.a != 255) return std::nullopt;
        return Rgb{centre.rgb.r * c->colour.r / 255, centre.rgb.g * c->colour.g / 255,
                   centre.rgb.b * c->colour.b / 255};
    }
    return Rgb{0, 0, 0};  // nothing drawn there
}

class MenuFrame : public ::testing::Test {
protected:
    void SetUp() override {
        HostOptions options;
        options.frame = {1080, 1920};
        options.settingsPath = (dir_.path() / "settings.lumo").string();
        options.noJava = true;
        ASSERT_TRUE(session_.start(options));
        session_.step(2);
        shot_ = session_.draw();
        engine::Stage::shared().render(list_);
    }

    engine::Node* menuLayer() const {
        engine::Scene* scene = engine::Stage::shared().runningScene();
        return scene != nullptr ? scene->childByTag(LumoMainMenuSence::kLayerTag) : nullptr;
    }

    engine::ui::Widget* widget(const std::string& name) const {
        for (engine::Node* child : menuLayer()->children()) {
            if (auto* w = dynamic_cast<engine::ui::Widget*>(child)) {
                if (engine::ui::Widget* found = w->find(name)) return found;
            }
        }
        return nullptr;
    }

    /// Compares the frame with the pictures at a design point; false when it is not judged.
    bool probe(engine::Vec2 design, const std::string& label) {
        const std::optional<Rgb> expected = expectedAt(list_, design, pictures_);
        if (!expected) return false;
        const engine::Vec2 px = engine::Stage::shared().view().designToFrame(design);
        EXPECT_TRUE(testing::near(testing::pixelAt(shot_, static_cast<int>(px.x), static_cast<int>(px.y)),
                                  *expected, 12))
            << label << " at design (" << design.x << ", " << design.y << ")";
        return true;
    }

    testing::TempDir dir_;
    OffscreenSession session_;
    SDL_Surface* shot_ = nullptr;
    engine::DrawList list_;
    Pictures pictures_;
};

TEST_F(MenuFrame, LaunchShowsTheMenuAtFrameSize) {
    ASSERT_NE(menuLayer(), nullptr) << "the running scene holds no main menu layer";
    EXPECT_EQ(shot_->w, 1080);
    EXPECT_EQ(shot_->h, 1920);
}

TEST_F(MenuFrame, ButtonsShowTheirPicturesWhereTheyStand) {
    ASSERT_NE(menuLayer(), nullptr);
    int judged = 0;
    for (const char* name : {"btnplay", "btnplay_bomb", "btnsound", "btnmusic", "btnpaihang", "btnrate"}) {
        engine::ui::Widget* button = widget(name);
        if (button == nullptr) continue;
        const engine::Size2 size = button->contentSize();
        // A few points across the button, in case a caption covers its middle.
        for (const engine::Vec2 at :
             {engine::Vec2{0.5f, 0.5f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.25f}}) {
            if (probe(button->toWorld({size.width * at.x, size.height * at.y}), name)) {
                ++judged;
                break;
            }
        }
    }
    EXPECT_GE(judged, 4) << "too few buttons showed a flat patch of picture to compare";
}

TEST_F(MenuFrame, EveryFlatPatchOfTheScreenMatchesItsPicture) {
    ASSERT_NE(menuLayer(), nullptr);
    const engine::Size2 visible = engine::Stage::shared().view().visibleSize();
    int judged = 0;
    constexpr int columns = 12, rows = 20;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const engine::Vec2 design{(column + 0.5f) * visible.width / columns,
                                      (row + 0.5f) * visible.height / rows};
            if (probe(design, "screen")) ++judged;
        }
    }
    EXPECT_GE(judged, columns * rows / 3) << "too few points could be judged";
}

}  // namespace
}  // namespace lumo::desktop
