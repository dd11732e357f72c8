#pragma once
// The game on the headless engine with the real Java side behind the JNI backend: a
// 1080x1920 view, a Classic scene that only counts what the reward flow asks of it, and
// the Java side back at its start state (video loads and plays in no time).
#include <memory>

#include "../game/GameTestFixture.h"
#include "JvmTestSupport.h"
#include "engine/stage.h"
#include "jni_backend.h"
#include "scenes/classic/LumoClassicSence.h"

/// A Classic scene without its game: it counts the outcomes of the video.
class RewardCountingScene : public LumoClassicSence {
public:
    static RewardCountingScene* create() { return engine::create<RewardCountingScene>(engine::Colour{}); }
    void showGameOver() override { ++gameOvers; }
    void onVideoReward() override { ++rewards; }

    int gameOvers = 0;
    int rewards = 0;
};

class JniGameTest : public GameTestFixture {
protected:
    static constexpr const char* kUtils = "com/pellu/tools/utils";
    static constexpr const char* kVideo = "com/pellu/tools/RewardVideo";

    void SetUp() override {
        GameTestFixture::SetUp();
        ASSERT_NE(jni_test::vm(), nullptr);
        if (jni_test::withoutAppJar() == needsAppJar) {
            GTEST_SKIP() << (needsAppJar ? "needs the app's jar" : "runs only with --without-app-jar");
        }
        engine::Java::shared().setBackend(std::make_unique<lumo::jni::JniBackend>(jni_test::vm()));
        engine::Stage& stage = engine::Stage::shared();
        stage.createView("jni test", {1080.0f, 1920.0f}, 1.0f);
        stage.view().setDesignResolution(720.0f, 1280.0f, engine::FitPolicy::FixedHeight);
        if (jni_test::withoutAppJar()) return;
        jni_test::callVoid(kUtils, "resetForTests");
        jni_test::setVideoTimings(0, 0);
    }

    /// Tests of the fallbacks clear this: they run only in a process without the jar.
    bool needsAppJar = true;

    RewardCountingScene* runCountingScene() {
        RewardCountingScene* scene = RewardCountingScene::create();
        engine::Scene* root = engine::Scene::create();
        root->addChild(scene);
        engine::Stage::shared().runScene(root);
        return scene;
    }

    static engine::Vec2 worldCentre(const engine::Node* node) {
        const engine::Size2 size = node->contentSize();
        return node->toWorld({size.width * 0.5f, size.height * 0.5f});
    }

    static void tap(const engine::Node* node) {
        const engine::Vec2 at = worldCentre(node);
        engine::Stage::shared().touchDesign(engine::TouchPhase::Began, 0, at);
        engine::Stage::shared().touchDesign(engine::TouchPhase::Ended, 0, at);
    }
};
