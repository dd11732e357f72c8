/*
 * Feeds layout JSON to the loader, from files in a scratch directory or straight from strings, and
 * checks the widget tree and the log lines that come out. A good layout must load without a log
 * line and with its defaults filled in. A broken envelope gives null, while a single bad field
 * costs just that field and is logged with the file and field name. Cut, noisy and very deeply
 * nested text must not bring the loader down. The fixture sets up the search paths and the sprite
 * sheet before each test and clears the log afterwards, so that tests see their own lines alone.
 */
#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/assets.h"
#include "engine/frame_atlas.h"
#include "engine/stage.h"
#include "service_test_support.h"

namespace {

using engine::Size2;
using engine::Vec2;
using engine::ui::loadLayout;
using engine::ui::loadLayoutText;
using engine::ui::Widget;

// Puts a root into a valid format and version, so that a case built with it can be wrong in its
// root and nowhere else.
std::string layout(const std::string& root) {
    return R"({ "format": "lumo-layout", "version": 1, "root": )" + root + " }";
}

// Holds each widget kind once, with a nested group at the end. Some fields are left out on
// purpose: the pressed image has no source and the group no kind, so their defaults are tested
// too.
const char* kEveryKind = R"({ "format": "lumo-layout", "version": 1, "root": {
  "name": "root", "width": 720, "height": 1280, "background": "#10203040",
  "children": [
    { "kind": "button", "name": "btnplay", "x": 360, "y": 600, "order": 5,
      "normal": { "name": "button.png", "source": "file" }, "pressed": { "name": "button_down.png" },
      "disabled": { "name": "star.png", "source": "frame" }, "enabled": false, "title": "Play", "titleSize": 20 },
    { "kind": "picture", "name": "logo", "image": { "name": "star.png", "source": "frame" },
      "anchor": [0, 1], "scale": 2, "scaleY": 3, "opacity": 128, "visible": false },
    { "kind": "text", "name": "caption", "text": "Hello", "fontSize": 30, "colour": "#ff000080", "width": 200, "height": 40 },
    { "kind": "progress", "name": "bar", "image": { "name": "bar.png" }, "percent": 40 },
    { "kind": "digits", "name": "score", "text": "120", "strip": "digits.png", "glyphWidth": 12, "glyphHeight": 16,
      "firstChar": "0" },
    { "name": "group", "children": [ { "kind": "text", "name": "inner" } ] }
  ] } })";

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scratch directory comes first, so the files a test writes are found by their bare
        // names, next to the shared test images.
        engine::Assets::shared().setSearchPaths({dir.path(), lumo_test::dataDir()});
        engine::FrameAtlas::shared().loadSheet("sheet.plist");
        logs.clear();
    }
    lumo_test::ScratchDir dir;
    lumo_test::LogCapture logs;
};

TEST_F(LayoutTest, LoadsEveryKindFromAFile) {
    lumo_test::writeFile(dir.file("every.ExportJson"), kEveryKind);
    Widget* root = loadLayout("every.ExportJson");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(logs.count(), 0u) << logs.all();
    EXPECT_EQ(root->name(), "root");
    EXPECT_EQ(root->anchor(), (Vec2{0, 0})) << "the root's anchor defaults to its corner";
    EXPECT_EQ(root->contentSize(), (Size2{720, 1280}));

    auto* play = root->findAs<engine::ui::Button>("btnplay");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->position(), (Vec2{360, 600}));
    // The file gives no anchor here. A child defaults to its centre, while the root above defaults
    // to its corner.
    EXPECT_EQ(play->anchor(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(play->order(), 5);
    EXPECT_EQ(play->contentSize(), (Size2{80, 40})) << "sized by its normal image";
    EXPECT_EQ(play->pressedImage().name, "button_down.png");
    EXPECT_EQ(play->pressedImage().source, engine::ui::ImageSource::File);
    EXPECT_EQ(play->disabledImage().source, engine::ui::ImageSource::Frame);
    EXPECT_FALSE(play->enabled());
    EXPECT_EQ(play->title(), "Play");

    auto* logo = root->findAs<engine::ui::Picture>("logo");
    ASSERT_NE(logo, nullptr);
    // The size is that of the star image and is not multiplied by the scale.
    EXPECT_EQ(logo->contentSize(), (Size2{30, 28}));
    EXPECT_EQ(logo->anchor(), (Vec2{0, 1}));
    EXPECT_FLOAT_EQ(logo->scaleX(), 2.0f);
    // The file has scale 2 and scaleY 3: scale sets both axes, and scaleY then replaces the
    // vertical one.
    EXPECT_FLOAT_EQ(logo->scaleY(), 3.0f);
    EXPECT_EQ(logo->opacity(), 128);
    EXPECT_FALSE(logo->visible());

    auto* caption = root->findAs<engine::ui::Text>("caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Hello");
    EXPECT_EQ(caption->contentSize(), (Size2{200, 40}));

    auto* bar = root->findAs<engine::ui::ProgressBar>("bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->percent(), 40.0f);

    auto* score = root->findAs<engine::ui::DigitLabel>("score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->text(), "120");
    // Three digits of 12 make a width of 36. The height is that of one glyph.
    EXPECT_EQ(score->contentSize(), (Size2{36, 16}));

    Widget* inner = root->find("inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->parent(), root->find("group"));
    // The file name must reach each widget in the tree, also the one inside the group.
    for (const char* name : {"btnplay", "logo", "caption", "bar", "score", "group", "inner"}) {
        EXPECT_EQ(root->find(name)->layoutFile(), "every.ExportJson") << name;
    }
    EXPECT_EQ(root->layoutFile(), "every.ExportJson");

    engine::DrawList list;
    // Calls draw() and not visit(), so the root's own background is the single command and the
    // children add nothing. The colour text is read as red, green, blue, alpha.
    root->draw(list, engine::Affine{}, 1.0f);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].kind, engine::DrawKind::Fill);
    EXPECT_EQ(list.commands[0].colour, (engine::Colour{0x10, 0x20, 0x30, 0x40}));
}

TEST_F(LayoutTest, MissingOrMalformedFilesGiveNullAndAreNamed) {
    EXPECT_EQ(loadLayout("absent.ExportJson"), nullptr);
    EXPECT_TRUE(logs.has("absent.ExportJson"));

    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "{ \"format\": \"lumo-layout\", "},
        {"not an object", "[1, 2, 3]"},
        {"wrong format", R"({ "format": "other", "version": 1, "root": {} })"},
        {"wrong version", R"({ "format": "lumo-layout", "version": 2, "root": {} })"},
        {"no root", R"({ "format": "lumo-layout", "version": 1 })"},
        {"root not an object", layout("[]")},
        {"empty", ""},
    };
    for (const auto& [what, text] : cases) {
        // Cleared for each case. A line left by the case before would otherwise satisfy the check,
        // as all of them use the same file name.
        logs.clear();
        lumo_test::writeFile(dir.file("bad.json"), text);
        EXPECT_EQ(loadLayout("bad.json"), nullptr) << what;
        EXPECT_TRUE(logs.has("bad.json")) << what << "\n" << logs.all();
    }
}

TEST_F(LayoutTest, WrongTypedFieldsFallBackToDefaultsWithALogLine) {
    struct Case {
        // The field name that the log line must contain. The JSON may hold other, valid fields
        // that are needed to reach the bad one, such as the kind.
        const char* field;
        const char* json;
        std::function<void(const Widget&)> check;
    };
    // Covers wrong types as well as values of the right type that do not fit: 1e300 is too large
    // for a float, 99999999999 for a 32-bit int, and 1.5 is no whole order. The digits row has no
    // text, so its width is 0 glyphs times 12. An unknown kind must give a plain Widget, which
    // typeid checks exactly.
    const Case cases[] = {
        {"x", R"("x": "10")", [](const Widget& w) { EXPECT_FLOAT_EQ(w.x(), 0.0f); }},
        {"width", R"("width": true)", [](const Widget& w) { EXPECT_FLOAT_EQ(w.contentSize().width, 0.0f); }},
        {"anchor", R"("anchor": [1])",
         [](const Widget& w) {
             EXPECT_EQ(w.anchor(), (Vec2{0.5f, 0.5f}));
         }},
        {"scale", R"("scale": 1e300)", [](const Widget& w) { EXPECT_FLOAT_EQ(w.scale(), 1.0f); }},
        {"visible", R"("visible": 0)", [](const Widget& w) { EXPECT_TRUE(w.visible()); }},
        {"order", R"("order": 1.5)", [](const Widget& w) { EXPECT_EQ(w.order(), 0); }},
        {"order", R"("order": 99999999999)", [](const Widget& w) { EXPECT_EQ(w.order(), 0); }},
        {"opacity", R"("opacity": 999)", [](const Widget& w) { EXPECT_EQ(w.opacity(), 255); }},
        {"name", R"("name": 7)", [](const Widget& w) { EXPECT_EQ(w.name(), ""); }},
        {"background", R"("background": "red")", [](const Widget&) {}},
        {"children", R"("children": {})", [](const Widget& w) { EXPECT_TRUE(w.children().empty()); }},
        {"normal", R"("kind": "button", "normal": "button.png")",
         [](const Widget& w) {
             EXPECT_TRUE(dynamic_cast<const engine::ui::Button&>(w).normalImage().name.empty());
         }},
        {"image", R"("kind": "picture", "image": { "name": "button.png", "source": "disk" })",
         [](const Widget& w) {
             EXPECT_TRUE(dynamic_cast<const engine::ui::Picture&>(w).image().name.empty());
         }},
        {"firstChar",
         R"("kind": "digits", "strip": "digits.png", "glyphWidth": 12, "glyphHeight": 16, "firstChar": "01")",
         [](const Widget& w) {
             EXPECT_EQ(w.contentSize(), (Size2{0, 16}));
         }},
        {"kind", R"("kind": "slider")", [](const Widget& w) { EXPECT_EQ(typeid(w), typeid(Widget)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        logs.clear();
        // The field goes into a child and not the root, so that the child defaults apply. The
        // first row becomes a root whose children hold one object with "x": "10".
        Widget* root =
            loadLayoutText(layout(std::string(R"({ "children": [ { )") + c.json + " } ] }"), "t.json");
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->children().size(), 1u);
        const auto* child = dynamic_cast<const Widget*>(root->children()[0]);
        ASSERT_NE(child, nullptr);
        c.check(*child);
        // The dot and the colon around the name make sure that the whole field is meant and not a
        // part of a longer word.
        EXPECT_TRUE(logs.has("t.json", std::string(".") + c.field + ":")) << logs.all();
    }
}

TEST_F(LayoutTest, SurvivesDeepNestingCutTextAndNoise) {
    std::string deep;
    // Opens 5000 nested objects around an empty one and closes them again. The text is valid JSON,
    // so the loader must return a tree and log that it stopped at some depth.
    for (int i = 0; i < 5000; ++i) deep += R"({ "children": [ )";
    deep += "{}";
    for (int i = 0; i < 5000; ++i) deep += " ] }";
    Widget* root = loadLayoutText(layout(deep), "deep.json");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(logs.has("deep.json", "nested too deeply"));

    const std::string text = kEveryKind;
    // Tries each proper prefix, the empty one included. All of them lack the last brace and so are
    // not valid JSON. The view has no zero byte at its end, so the loader must keep to its length.
    for (std::size_t n = 0; n < text.size(); ++n) {
        EXPECT_EQ(loadLayoutText(std::string_view(text).substr(0, n), "cut.json"), nullptr);
    }
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        std::string noisy = text;
        // Overwrites up to three places, as the same one may be hit twice. The literal has 16
        // characters, so index 16 is its closing zero byte, which is thus tried as well.
        for (int k = 0; k < 3; ++k) noisy[random() % noisy.size()] = "{}[]\":,0-e.tf \x01\xff"[random() % 17];
        // The result is not checked, because some noisy texts are still valid. What counts is that
        // the call returns.
        loadLayoutText(noisy, "noisy.json");
    }
    // Destroys the trees that the loads left in the pool while the test is still running, so that
    // taking down a deep or damaged layout is tried as well.
    engine::ReleasePool::shared().drain();
}

}  // namespace
