// The PNG and JPEG size reader on any bytes: it reads only files, so each input is written
// to a file of this process first. A size it reports lies within the range it promises, and
// a picture the hosts would decode lies within the decoding cap.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/assets.h"
#include "fuzz_support.h"

namespace {

std::string inputPath() {
    std::error_code ignored;
    const std::filesystem::path shm("/dev/shm");
    const std::filesystem::path dir =
        std::filesystem::is_directory(shm, ignored) ? shm : std::filesystem::temp_directory_path(ignored);
    return (dir / ("lumo-image-fuzz-" + std::to_string(::getpid()))).string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = inputPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) __builtin_trap();
    const bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) __builtin_trap();

    const std::optional<engine::ImageSize> found = engine::probeImageSize(path);
    constexpr int kMax = 1 << 24;
    if (found && (found->width < 1 || found->height < 1 || found->width > kMax || found->height > kMax))
        __builtin_trap();
    if (engine::decodableImage(path) &&
        (!found || found->width > engine::kDecodableSideCap || found->height > engine::kDecodableSideCap))
        __builtin_trap();
    return 0;
}
