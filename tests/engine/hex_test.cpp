#include "engine/hex.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace {

struct HexCase {
    std::string_view text;
    std::optional<std::vector<unsigned char>> bytes;
};

TEST(HexTest, TwoDigitsOfEitherCaseMakeEachByte) {
    using Bytes = std::vector<unsigned char>;
    const HexCase cases[] = {
        {"", Bytes{}},         {"00ff7A", Bytes{0x00, 0xFF, 0x7A}}, {"aBcD", Bytes{0xAB, 0xCD}},
        {"abc", std::nullopt},  // odd length
        {"0g", std::nullopt},   // past 'f'
        {"G0", std::nullopt},   // past 'F'
        {" 1", std::nullopt},   // no space
        {"-1", std::nullopt},   // no sign
        {"0x", std::nullopt},   // no prefix
        {"/0", std::nullopt},   // just below '0'
        {":0", std::nullopt},   // just above '9'
        {"`0", std::nullopt},   // just below 'a'
        {"@0", std::nullopt},   // just below 'A'
    };
    for (const HexCase& c : cases) {
        EXPECT_EQ(engine::parseHexBytes(c.text), c.bytes) << '"' << c.text << '"';
    }
}

}  // namespace
