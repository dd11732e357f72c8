// The scenario runner's parser on any bytes, line by line as the runner reads a file.
#include <cstdint>
#include <string_view>

#include "ScriptCommand.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::asText(data, size);
    for (;;) {
        const std::size_t end = text.find('\n');
        const lumo::script::ParsedLine parsed = lumo::script::parseLine(text.substr(0, end));
        // A line is a command, an error or nothing (blank or comment), never both.
        if (parsed.command && !parsed.error.empty()) __builtin_trap();
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return 0;
}
