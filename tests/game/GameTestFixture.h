#pragma once
// A fresh game and a fresh engine for every test: a game context and an engine context of
// the fixture's own, headless backends, a settings store on a temporary file of its own and
// assets under the source tree. The engine goes before the game's context, so no node
// outlives what it points into.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "app/ScreenWiring.h"
#include "core/GameContext.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/context.h"
#include "engine/frame_atlas.h"
#include "engine/java.h"
#include "engine/platform.h"
#include "engine/puppet.h"
#include "engine/settings.h"
#include "engine/stage.h"

class GameTestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game_.emplace();
        startEngine();
        wireGameScreens();  // the menu and the dialogs open screens without a launch
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        settingsPath = std::filesystem::temp_directory_path() /
                       ("lumo-game-" + name + "-" + std::to_string(std::random_device{}()) + ".settings");
        engine::SettingsStore::shared().open(settingsPath.string());
    }

    void TearDown() override {
        engine_.reset();
        game_.reset();
        std::error_code ignored;
        std::filesystem::remove(settingsPath, ignored);
        for (const char* beside : {".tmp", ".bak", ".lock"})
            std::filesystem::remove(settingsPath.string() + beside, ignored);
    }

    /// What a new process starts with: a fresh game and a fresh engine (on the same settings
    /// file, not yet opened). Whatever the old ones held is gone.
    void restartProcess() {
        engine_.reset();
        game_.reset();
        game_.emplace();
        startEngine();
    }

    /// Installs a fake Java side (nothing declared yet) and returns it.
    engine::FakeJava& useFakeJava() {
        auto fake = std::make_unique<engine::FakeJava>();
        engine::FakeJava& ref = *fake;
        engine::Java::shared().setBackend(std::move(fake));
        return ref;
    }

    /// What a fresh process would read back from the settings file.
    [[nodiscard]] engine::SettingsStore storeOnDisk() const {
        engine::SettingsStore store;
        store.open(settingsPath.string());
        return store;
    }

    /// Sheet frames "s0.png" to "s8.png", so tile tests do not depend on the art.
    static void loadTestTileFrames() {
        std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                          R"(<key>sheet</key><string>elements.png</string><key>frames</key><dict>)";
        for (int i = 0; i <= 8; ++i) {
            xml += "<key>s" + std::to_string(i) + ".png</key><dict><key>x</key><integer>" +
                   std::to_string(i * 66) +
                   "</integer><key>y</key><integer>0</integer><key>w</key><integer>66</integer>"
                   "<key>h</key><integer>66</integer></dict>";
        }
        xml += "</dict></dict></plist>";
        engine::FrameAtlas::shared().loadSheetText(xml, ".", "test-tiles.plist");
    }

    std::filesystem::path settingsPath;

private:
    void startEngine() {
        engine_.emplace();
        engine::Assets::shared().setRoot(LUMO_SOURCE_ROOT);
        engine::Assets::shared().setSearchPaths({"res/gameui", "res/snd", "res/common", "res/rate"});
    }
    std::optional<GameContext> game_;
    std::optional<engine::EngineContext> engine_;
};
