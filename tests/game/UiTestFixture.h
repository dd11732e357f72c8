/*
 * SetUp builds the test world in a fixed order: the view, then layout files on disk with their
 * directory at the front of the asset search paths, then the fake Java object. A test puts a layer
 * or a recording scene into a running scene, finds widgets by name in the node tree and taps them
 * through the stage. It then reads the outcome from the recording scene's counters, the played
 * effects, the stored settings or the fake Java object. Stage time moves on through calls to
 * frames, and a changed layout has to be written before the dialog that loads it is created.
 */
#pragma once
// The menus and dialogs on the headless engine: a 1080x1920 view (visible 720x1280), small
// layouts of our own with every widget the dialogs look up (so the tests do not depend on
// the art), a fake Java side with the whole utility class, and helpers to press buttons
// by touching their world centre.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameTestFixture.h"
#include "bridge/LumoPlatform.h"
#include "engine/ui/widget.h"
#include "scenes/classic/LumoClassicSence.h"

/// A Classic scene without its game: it only counts what the dialogs and the game
/// manager ask of it.
class RecordingClassicScene : public LumoClassicSence {
public:
    // Hides the create of LumoClassicSence, so the object made is the recorder and the overrides
    // below receive the calls.
    static RecordingClassicScene* create() { return engine::create<RecordingClassicScene>(engine::Colour{}); }
    // None of the three overrides calls its base method, so a dialog that asks for a restart
    // changes this counter and no board.
    void restart() override { ++restarts; }
    void showGameOver() override { ++gameOvers; }
    void onVideoReward() override { ++rewards; }

    int restarts = 0;
    int gameOvers = 0;
    int rewards = 0;
};

namespace ui_test_layouts {
// Buttons are 100x60 boxes at distinct places, so a touch at a centre hits one button.
inline std::string buttonJson(const std::string& name, int x, int y, const std::string& extra = "") {
    // The extra text lands just before the closing brace, so it must be empty or begin with a
    // comma, as the children lists in login.ExportJson do.
    return R"({"kind":"button","name":")" + name + R"(","x":)" + std::to_string(x) + R"(,"y":)" +
           std::to_string(y) + R"(,"width":100,"height":60)" + extra + "}";
}
inline std::string pictureJson(const std::string& name, int x, int y, const std::string& extra = "") {
    return R"({"kind":"picture","name":")" + name + R"(","x":)" + std::to_string(x) + R"(,"y":)" +
           std::to_string(y) + R"(,"width":40,"height":40)" + extra + "}";
}
// Takes children that are already JSON objects. The extra text goes between the size and the
// children list, so it too needs a leading comma.
inline std::string panelJson(const std::string& name, const std::vector<std::string>& children,
                             const std::string& extra = "") {
    std::string list;
    // The comma goes in front of every child but the first, because JSON allows none after the
    // last; no children at all gives a valid empty list.
    for (const std::string& child : children) list += (list.empty() ? "" : ",") + child;
    return R"({"kind":"panel","name":")" + name + R"(","width":600,"height":700)" + extra +
           R"(,"children":[)" + list + "]}";
}
inline std::string document(const std::string& root) {
    return R"({"format":"lumo-layout","version":1,"root":)" + root + "}";
}
}  // namespace ui_test_layouts

class UiTestFixture : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        // The cast gives null when the backend is of another type, and then the log setting is
        // left alone.
        if (auto* recording =
                dynamic_cast<engine::RecordingPlatform*>(&engine::Platform::shared().backend())) {
            recording->quiet = true;  // missing art is logged, and is no concern here
        }
        engine::Stage& stage = engine::Stage::shared();
        stage.createView("ui test", {1080.0f, 1920.0f}, 1.0f);
        // With the height fixed, the scale is 1920 / 1280 = 1.5, and 1080 / 1.5 = 720 units of
        // width are visible, so the 720x1280 layouts fill the view exactly.
        stage.view().setDesignResolution(720.0f, 1280.0f, engine::FitPolicy::FixedHeight);

        layoutDir = settingsPath;
        // += appends to the name without a separator, so the directory becomes a neighbour of
        // settingsPath and not a child of it: a path ending in "store" gives "store.layouts".
        layoutDir += ".layouts";
        // Has to come before the layouts are written, since an ofstream does not create a missing
        // directory and would fail without a message.
        std::filesystem::create_directories(layoutDir);
        writeDefaultLayouts();
        std::vector<std::string> paths = engine::Assets::shared().searchPaths();
        // The earlier paths stay behind ours, so files that the fixture does not write can still
        // be looked up there.
        paths.insert(paths.begin(), layoutDir.string());
        engine::Assets::shared().setSearchPaths(paths);

        // useFakeJava returns a reference; the fixture only keeps its address and does not delete
        // it.
        java = &useFakeJava();
        declareUtilityClass(*java);
    }

    void TearDown() override {
        GameTestFixture::TearDown();
        // With an error_code, remove_all reports a file system error there and does not throw, so
        // a failed clean-up does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(layoutDir, ignored);
    }

    /// Replaces (or adds) a layout file that the dialogs find first.
    /// Dialog panels are placed by their centre.
    static constexpr const char* kCentred = R"(,"anchor":[0.5,0.5])";

    void writeLayout(const std::string& file, const std::string& rootWidget) {
        // The temporary stream truncates an existing file and closes at the end of the statement,
        // so the whole layout is on disk when this returns.
        std::ofstream(layoutDir / file) << ui_test_layouts::document(rootWidget);
    }

    /// Runs a new scene holding `layer`.
    engine::Scene* runInNewScene(engine::Node* layer, int order = 0) {
        engine::Scene* scene = engine::Scene::create();
        // The layer is added before runScene, so it is already in the tree when the scene starts.
        scene->addChild(layer, order);
        engine::Stage::shared().runScene(scene);
        return scene;
    }

    /// A Classic scene that records restart, showGameOver and onVideoReward, running.
    RecordingClassicScene* runRecordingScene() {
        RecordingClassicScene* scene = RecordingClassicScene::create();
        runInNewScene(scene);
        return scene;
    }

    // A larger dt covers long waits in few steps: frames(3, 0.5f) advances the stage by 1.5
    // seconds.
    static void frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) engine::Stage::shared().frame(dt);
    }

    /// The first widget named `name` at or below `root` (any node kind on the way).
    static engine::ui::Widget* widget(const engine::Node* root, const std::string& name) {
        // Accepting null lets a test pass on the result of another lookup without checking it
        // first.
        if (root == nullptr) return nullptr;
        // Depth first: a child is checked, then everything below it, then its next sibling. The
        // name of root itself is not compared. Names such as btnplay occur in several layouts, so
        // pass the dialog as root when more than one is open.
        for (engine::Node* child : root->children()) {
            auto* w = dynamic_cast<engine::ui::Widget*>(child);
            if (w != nullptr && w->name() == name) return w;
            if (engine::ui::Widget* found = widget(child, name)) return found;
        }
        return nullptr;
    }

    static engine::ui::Button* button(const engine::Node* root, const std::string& name) {
        // Null means either that no widget has this name or that the first one found is not a
        // button.
        return dynamic_cast<engine::ui::Button*>(widget(root, name));
    }

    static engine::Vec2 worldCentre(const engine::Node* node) {
        const engine::Size2 size = node->contentSize();
        // Half the size is the centre in the node's own coordinates, (50, 30) for a 100x60 button;
        // toWorld then takes the placement of its parents into account.
        return node->toWorld({size.width * 0.5f, size.height * 0.5f});
    }

    // Both phases use the same id and point, so this is a tap without movement. No frame runs in
    // between or afterwards; a test that waits for an action calls frames itself.
    static void touchAt(engine::Vec2 point, int id = 0) {
        engine::Stage::shared().touchDesign(engine::TouchPhase::Began, id, point);
        engine::Stage::shared().touchDesign(engine::TouchPhase::Ended, id, point);
    }

    /// Taps the button `name` below `root`; fails the test when it is not there.
    static void press(const engine::Node* root, const std::string& name) {
        engine::ui::Button* target = button(root, name);
        // A failed ASSERT leaves only this helper, before the null pointer is used; the calling
        // test continues.
        ASSERT_NE(target, nullptr) << "no button " << name;
        touchAt(worldCentre(target));
    }

    template <class T>
    static std::vector<T*> childrenOfType(const engine::Node* parent) {
        // Looks at direct children only and keeps their order; types derived from T count as well.
        std::vector<T*> found;
        for (engine::Node* child : parent->children()) {
            if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
        }
        return found;
    }

    // A missing key also reads as 0, so this cannot tell it from a stored 0.
    static int storedInt(const std::string& key) { return engine::SettingsStore::shared().getInt(key, 0); }

    /// Names of the sound effects played since the last call.
    static std::vector<std::string> takeSounds() {
        std::vector<std::string> names;
        for (const engine::EffectPlay& play : engine::Audio::shared().takeEffects())
            names.push_back(play.name);
        return names;
    }

    static void declareUtilityClass(engine::FakeJava& fake) {
        // The names and signatures come from LumoPlatform's own table, so a method added there is
        // declared here too.
        for (const auto& m : LumoPlatform::kUtilsMethods)
            fake.declare(LumoPlatform::kUtilsClass, m.name, m.signature);
    }

    engine::FakeJava* java = nullptr;
    std::filesystem::path layoutDir;

private:
    void writeDefaultLayouts() {
        using namespace ui_test_layouts;
        writeLayout(
            "login.ExportJson",
            panelJson("menu",
                      {panelJson("top", {}, R"(,"y":1150)"), pictureJson("Image_4", 360, 1000),
                       panelJson("middle",
                                 {buttonJson("btnplay", 150, 500), buttonJson("btnplay_bomb", 450, 500),
                                  buttonJson("btnsound", 150, 350), buttonJson("btnmusic", 450, 350),
                                  buttonJson("btnpaihang", 150, 200,
                                             R"(,"children":[)" + pictureJson("paihangtips", 0, 0) + "]"),
                                  buttonJson("btnrate", 450, 200,
                                             R"(,"children":[)" + pictureJson("Image_6", 0, 0) + "]")},
                                 R"(,"y":640)")},
                      R"(,"width":720,"height":1280)"));
        writeLayout("common_sure.json",
                    panelJson("sure",
                              {buttonJson("btnyes", 150, 100), buttonJson("btnno", 450, 100),
                               pictureJson("Image_1", 300, 400),
                               R"({"kind":"text","name":"textexp","x":300,"y":550,"width":400,"height":40})"},
                              kCentred));
        writeLayout("pause.ExportJson",
                    panelJson("pause",
                              {buttonJson("btnplay", 300, 500), buttonJson("btnreplay", 300, 350),
                               buttonJson("btnhome", 300, 200)},
                              kCentred));
        writeLayout("over.ExportJson",
                    panelJson("over",
                              {buttonJson("btnplay", 100, 100), buttonJson("btnreplay", 300, 100),
                               buttonJson("btnhome", 500, 100), digits("curScore", 300, 500),
                               digits("maxScore", 300, 400)},
                              kCentred));
        writeLayout(
            "bubbleshipin.json",
            panelJson("offer",
                      {buttonJson("btnrate", 300, 300), buttonJson("Button_close", 550, 650),
                       R"({"kind":"progress","name":"progressbar","x":300,"y":150,"width":400,"height":20})"},
                      kCentred));
        // Both panels have the same size and place, and btnno and s_btnno both sit at (150, 100).
        // The second panel therefore starts hidden, and a test has to bring it up before pressing
        // its buttons.
        writeLayout(
            "rate.ExportJson",
            panelJson("rate",
                      {panelJson("panelStar", {buttonJson("btnno", 150, 100), buttonJson("btnyes", 450, 100),
                                               buttonJson("star_1", 60, 400), buttonJson("star_2", 180, 400),
                                               buttonJson("star_3", 300, 400), buttonJson("star_4", 420, 400),
                                               buttonJson("star_5", 540, 400)}),
                       panelJson("panelCheckBox",
                                 {buttonJson("s_btnno", 150, 100), buttonJson("s_btnyes", 450, 100),
                                  buttonJson("s_btnOne", 150, 250), buttonJson("s_btnTwo", 450, 250),
                                  buttonJson("s_btnThree", 150, 350), buttonJson("s_btnFour", 450, 350),
                                  buttonJson("s_btnFive", 150, 450), pictureJson("s_star_1", 200, 600),
                                  pictureJson("s_star_2", 300, 600), pictureJson("s_star_3", 400, 600)},
                                 R"(,"visible":false)")},
                      R"(,"width":720,"height":1280)"));
    }

    static std::string digits(const std::string& name, int x, int y) {
        // The text starts empty, so digits that a test reads later were put there by the dialog.
        return R"({"kind":"digits","name":")" + name + R"(","x":)" + std::to_string(x) + R"(,"y":)" +
               std::to_string(y) +
               R"(,"text":"","strip":"none.png","glyphWidth":28,"glyphHeight":34,"firstChar":"0"})";
    }
};
