// The animation-data loader on any text. Data it accepts is played: every movement of a
// puppet made from it is stepped through long, short and odd frame times and drawn.
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/draw_list.h"
#include "engine/frame_atlas.h"
#include "engine/object.h"
#include "engine/puppet.h"
#include "fuzz_support.h"

namespace {

constexpr float kFrameTimes[] = {0.0f,
                                 1.0f / 60.0f,
                                 0.5f,
                                 3.0f,
                                 -1.0f,
                                 1.0e6f,
                                 std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity()};
// Bounds the work of inputs with thousands of movements.
constexpr std::size_t kMaxPlayedMovements = 16;

void play(const engine::PuppetData& data) {
    engine::Puppet* puppet = engine::Puppet::create(data.name);
    if (puppet == nullptr) __builtin_trap();
    int events = 0;
    // A handler that plays again from inside an event, as the bomb tile does.
    puppet->onMovementEvent = [&events](engine::Puppet* p, engine::MovementEvent, const std::string& name) {
        if (++events % 3 == 0) p->play(name);
    };
    engine::DrawList drawn;
    for (std::size_t m = 0; m < data.movements.size() && m < kMaxPlayedMovements; ++m) {
        puppet->play(data.movements[m].name);
        for (float dt : kFrameTimes) {
            puppet->step(dt);
            puppet->visit(drawn, engine::Affine{}, 1.0f);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    fuzz::useSourceAssets();
    engine::FrameAtlas::shared().loadSheet("elements.plist");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::PuppetLibrary& library = engine::PuppetLibrary::shared();
    library.reset();
    const std::string_view text = fuzz::asText(data, size);
    if (library.loadText(text, "fuzz.ExportJson")) {
        // Accepted data has a string name; the library files it under that name.
        const auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        const engine::PuppetData* loaded = library.find(doc.at("name").get<std::string>());
        if (loaded == nullptr) __builtin_trap();
        play(*loaded);
    }
    engine::ReleasePool::shared().drain();
    return 0;
}
