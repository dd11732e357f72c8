#include "engine/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "service_test_support.h"

namespace {

using engine::SettingsStore;
using lumo_test::LogCapture;
using lumo_test::ScratchDir;

// Bitwise CRC-32 (IEEE), written independently of the store's table version.
std::string withChecksum(const std::string& body) {
    unsigned crc = 0xFFFFFFFFU;
    for (unsigned char c : body) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1U) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", crc ^ 0xFFFFFFFFU);
    return body + "checksum " + digits + "\n";
}

std::vector<unsigned char> everyByte() {
    std::vector<unsigned char> bytes(256);
    for (int i = 0; i < 256; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    return bytes;
}

class SettingsFileTest : public ::testing::Test {
protected:
    ScratchDir dir;
    std::string path = dir.file("settings.txt");
    LogCapture logs;
};

TEST(SettingsFormat, WritesTheDocumentedText) {
    SettingsStore store;
    store.setInt("soundeffect", 1);
    store.setBytes("data", {0x00, 0xFF});
    EXPECT_EQ(store.serialise(), "lumo-settings 1\nint soundeffect 1\nbytes data 00ff\nchecksum 428ad6bc\n");
}

TEST_F(SettingsFileTest, RoundTripsThroughAFile) {
    SettingsStore store;
    store.open(path);
    store.setInt("soundmusic", 0);
    store.setInt("lowest", INT_MIN);
    store.setInt("highest", INT_MAX);
    store.setInt("a key with spaces%and\nnewline", -7);
    store.setInt("", 3);
    store.setBytes("matrixdata", std::vector<unsigned char>(428, 0xFF));
    store.setBytes("every byte", everyByte());
    store.setBytes("empty", {});
    store.setInt("both", 5);
    store.setBytes("both", {1, 2});
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(lumo_test::fileExists(path + ".tmp"));

    SettingsStore reopened;
    reopened.open(path);
    EXPECT_EQ(reopened.ints(), store.ints());
    EXPECT_EQ(reopened.blobs(), store.blobs());
    EXPECT_EQ(reopened.getInt("absent", 42), 42);
    EXPECT_TRUE(reopened.getBytes("absent").empty());
}

TEST_F(SettingsFileTest, MissingFileReadsAsEmptyAndSaysSo) {
    SettingsStore store;
    store.setInt("left over", 1);
    store.open(path);
    EXPECT_TRUE(store.ints().empty());
    EXPECT_TRUE(logs.has(path, "not found"));
}

TEST_F(SettingsFileTest, UnflushedWritesAreLostOnReopen) {
    SettingsStore store;
    store.open(path);
    store.setInt("kept", 1);
    ASSERT_TRUE(store.flush());
    store.setInt("kept", 2);
    store.setInt("lost", 3);
    store.setBytes("lost bytes", {9});

    SettingsStore reopened;
    reopened.open(path);
    EXPECT_EQ(reopened.ints(), (std::map<std::string, int>{{"kept", 1}}));
    EXPECT_TRUE(reopened.blobs().empty());
}

TEST_F(SettingsFileTest, CrashBeforeTheRenameKeepsTheOldState) {
    SettingsStore store;
    store.open(path);
    store.setInt("score", 100);
    ASSERT_TRUE(store.flush());

    // The crash: the new state reached the temporary file, the rename never happened.
    SettingsStore newer;
    newer.setInt("score", 200);
    lumo_test::writeFile(path + ".tmp", newer.serialise());

    SettingsStore reopened;
    reopened.open(path);
    EXPECT_EQ(reopened.getInt("score", 0), 100);

    // The next flush replaces the stale temporary file rather than tripping on it.
    reopened.setInt("score", 300);
    ASSERT_TRUE(reopened.flush());
    SettingsStore last;
    last.open(path);
    EXPECT_EQ(last.getInt("score", 0), 300);
}

TEST_F(SettingsFileTest, FlushIntoAMissingDirectoryFailsAndLogs) {
    SettingsStore store;
    store.open(dir.file("no-such-dir/settings.txt"));
    store.setInt("x", 1);
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(logs.has("cannot flush", "no-such-dir"));
    EXPECT_EQ(store.getInt("x", 0), 1);  // memory is untouched
}

TEST(SettingsStoreTest, DetachedStoreFlushesNothing) {
    SettingsStore store;
    store.setInt("x", 1);
    store.reset();
    EXPECT_TRUE(store.ints().empty());
    EXPECT_TRUE(store.path().empty());
    EXPECT_TRUE(store.flush());
}

TEST(SettingsParse, ReplacesMemory) {
    SettingsStore store;
    store.setInt("old", 1);
    ASSERT_TRUE(store.parse(withChecksum("lumo-settings 1\nint new 2\n")));
    EXPECT_EQ(store.ints(), (std::map<std::string, int>{{"new", 2}}));
}

TEST(SettingsParse, AcceptsBothHexCasesAndEncodedKeys) {
    SettingsStore store;
    ASSERT_TRUE(store.parse(withChecksum("lumo-settings 1\nbytes %41%2f AbCd\nint  -5\n")));
    EXPECT_EQ(store.getBytes("A/"), (std::vector<unsigned char>{0xAB, 0xCD}));
    EXPECT_EQ(store.getInt("", 0), -5);
}

struct DamagedCase {
    const char* what;
    std::string text;
    const char* logged;  // "truncated" or "corrupt"
};

std::vector<DamagedCase> damagedCases() {
    const std::string good = withChecksum("lumo-settings 1\nint score 5\n");
    std::string badSum = good;
    badSum[badSum.size() - 2] = badSum[badSum.size() - 2] == '0' ? '1' : '0';
    std::string flippedValue = good;
    flippedValue[flippedValue.find("5")] = '6';
    return {
        {"empty file", "", "truncated"},
        {"garbage", "\x89PNG\r\n\x1a\n\xff\xfe garbage", "truncated"},
        {"no final newline", good.substr(0, good.size() - 1), "truncated"},
        {"lost checksum line", "lumo-settings 1\nint score 5\n", "truncated"},
        {"checksum line only", withChecksum(""), "corrupt"},
        {"bad checksum", badSum, "corrupt"},
        {"value changed after checksum", flippedValue, "corrupt"},
        {"short checksum", "lumo-settings 1\nchecksum 1234\n", "corrupt"},
        {"unknown header", withChecksum("lumo-settings 2\nint score 5\n"), "corrupt"},
        {"missing header", withChecksum("int score 5\n"), "corrupt"},
        {"int above 32 bits", withChecksum("lumo-settings 1\nint score 2147483648\n"), "corrupt"},
        {"int below 32 bits", withChecksum("lumo-settings 1\nint score -2147483649\n"), "corrupt"},
        {"int with plus sign", withChecksum("lumo-settings 1\nint score +5\n"), "corrupt"},
        {"int with trailing junk", withChecksum("lumo-settings 1\nint score 5x\n"), "corrupt"},
        {"empty int", withChecksum("lumo-settings 1\nint score \n"), "corrupt"},
        {"two fields", withChecksum("lumo-settings 1\nint score\n"), "corrupt"},
        {"four fields", withChecksum("lumo-settings 1\nint score 5 6\n"), "corrupt"},
        {"odd hex", withChecksum("lumo-settings 1\nbytes data abc\n"), "corrupt"},
        {"non-hex bytes", withChecksum("lumo-settings 1\nbytes data zz\n"), "corrupt"},
        {"unknown kind", withChecksum("lumo-settings 1\nfloat score 5\n"), "corrupt"},
        {"broken escape", withChecksum("lumo-settings 1\nint a%4 5\n"), "corrupt"},
        {"raw byte in key", withChecksum("lumo-settings 1\nint a/b 5\n"), "corrupt"},
        {"duplicate key", withChecksum("lumo-settings 1\nint a 1\nint a 2\n"), "corrupt"},
        {"blank line", withChecksum("lumo-settings 1\n\nint a 1\n"), "corrupt"},
        {"carriage returns", withChecksum("lumo-settings 1\r\nint a 1\r\n"), "corrupt"},
    };
}

TEST_F(SettingsFileTest, DamagedFilesReadAsEmptyAndSayWhy) {
    for (const DamagedCase& c : damagedCases()) {
        SCOPED_TRACE(c.what);
        SettingsStore parsed;
        parsed.setInt("before", 1);
        EXPECT_FALSE(parsed.parse(c.text));
        EXPECT_TRUE(parsed.ints().empty());
        EXPECT_TRUE(parsed.blobs().empty());

        lumo_test::writeFile(path, c.text);
        logs.clear();
        SettingsStore opened;
        opened.open(path);
        EXPECT_TRUE(opened.ints().empty());
        EXPECT_TRUE(logs.has(path, c.logged)) << logs.all();
    }
}

TEST(SettingsParse, EveryProperPrefixOfAFileIsRejected) {
    SettingsStore full;
    full.setInt("soundeffect", 1);
    full.setInt("playTimes", -12);
    full.setBytes("data", {1, 2, 3, 4});
    const std::string text = full.serialise();
    for (std::size_t n = 0; n < text.size(); ++n) {
        SettingsStore store;
        EXPECT_FALSE(store.parse(std::string_view(text).substr(0, n))) << "prefix of " << n << " bytes";
    }
    SettingsStore store;
    EXPECT_TRUE(store.parse(text));
}

}  // namespace
