#pragma once
// A stage with one running scene, for the engine core tests (each test has a fresh engine).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "engine/stage.h"

namespace lumo_test {

inline constexpr float kFrame = 1.0f / 60.0f;

/// Keeps the engine's log lines in memory while it lives.
class LogLines {
public:
    LogLines() {
        auto backend = std::make_unique<engine::RecordingPlatform>();
        lines_ = &backend->lines;
        engine::Platform::shared().setBackend(std::move(backend));
    }
    ~LogLines() { engine::Platform::shared().setBackend(nullptr); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    [[nodiscard]] bool mention(const std::string& text) const {
        for (const std::string& line : *lines_) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

private:
    const std::vector<std::string>* lines_ = nullptr;
};

class StageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Stage::shared().createView("test", {720, 1280}, 1.0f);
        scene = engine::Scene::create();
        engine::Stage::shared().runScene(scene);
    }

    static void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) engine::Stage::shared().frame(dt);
    }

    /// Drains the release pool, so the tree is the only owner of what hangs in it (as it
    /// is after the first frame).
    static void settle() { engine::ReleasePool::shared().drain(); }

    /// A plain node added to `parent` (the scene by default).
    engine::Node* addNode(engine::Node* parent = nullptr, int order = 0) {
        engine::Node* node = engine::Node::create();
        (parent != nullptr ? parent : scene)->addChild(node, order);
        return node;
    }

    engine::Scene* scene = nullptr;
};

}  // namespace lumo_test
