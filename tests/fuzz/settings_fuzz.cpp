// The settings-file reader on any bytes, twice: as the file, and as the body of a file
// whose checksum line is made right (else nearly every mutation would stop at the checksum
// and the line parser would never be reached). Beyond not crashing: a rejected file reads
// as empty, and a file it accepts, written back by the store, reads again as the same
// values and writes the same text. Whatever a damaged file still yields is a store in its
// own right: written, it reads back whole and the same.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/settings.h"
#include "engine/settings_text.h"
#include "fuzz_support.h"

namespace {

// CRC-32 as zlib computes it; the engine keeps its own out of its public header.
std::uint32_t crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1U) : c >> 1U;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFU;
    for (char ch : bytes) c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFFU] ^ (c >> 8U);
    return c ^ 0xFFFFFFFFU;
}

std::string withChecksum(std::string_view body) {
    char line[32];
    std::snprintf(line, sizeof line, "checksum %08x\n", crc32(body));
    return std::string(body) + line;
}

void salvageAndRewrite(std::string_view text) {
    const engine::SettingsText salvaged = engine::readSettingsText(text);
    const engine::SettingsText again =
        engine::readSettingsText(engine::writeSettingsText(salvaged.ints, salvaged.blobs));
    if (again.state != engine::SettingsTextState::Intact) __builtin_trap();
    if (again.ints != salvaged.ints || again.blobs != salvaged.blobs) __builtin_trap();
}

void readAndRewrite(std::string_view text) {
    salvageAndRewrite(text);
    engine::SettingsStore store;
    if (!store.parse(text)) {
        if (!store.ints().empty() || !store.blobs().empty()) __builtin_trap();
        return;
    }
    const std::string written = store.serialise();
    engine::SettingsStore reread;
    if (!reread.parse(written)) __builtin_trap();
    if (reread.ints() != store.ints() || reread.blobs() != store.blobs()) __builtin_trap();
    if (reread.serialise() != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    readAndRewrite(text);
    // A seed file is a whole file; its body is what comes before its checksum line.
    const std::size_t checksum = text.rfind("checksum ");
    readAndRewrite(withChecksum(checksum == std::string_view::npos ? text : text.substr(0, checksum)));
    return 0;
}
