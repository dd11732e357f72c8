// The layout loader on any text, and the widget tree it gives drawn once.
#include <cstdint>

#include "engine/draw_list.h"
#include "engine/frame_atlas.h"
#include "engine/object.h"
#include "engine/ui/layout.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    fuzz::useSourceAssets();
    // Widgets that name sheet frames find them, as in the game.
    engine::FrameAtlas::shared().loadSheet("elements.plist");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (engine::ui::Widget* root = engine::ui::loadLayoutText(fuzz::asText(data, size), "fuzz.ExportJson")) {
        engine::DrawList drawn;
        root->visit(drawn, engine::Affine{}, 1.0f);
    }
    engine::ReleasePool::shared().drain();
    return 0;
}
