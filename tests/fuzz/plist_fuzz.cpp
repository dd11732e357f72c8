// The sprite-sheet reader on any text; it reports at least as many frames as it holds.
#include <cstdint>

#include "engine/frame_atlas.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::FrameAtlas& atlas = engine::FrameAtlas::shared();
    atlas.reset();
    const int added = atlas.loadSheetText(fuzz::asText(data, size), "sheets", "fuzz.plist");
    if (added < 0 || static_cast<std::size_t>(added) < atlas.size()) __builtin_trap();
    return 0;
}
