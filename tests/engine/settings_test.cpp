/*
 * Checks the settings text format and the store that keeps it on disk: a header with a version,
 * int and bytes records with escaped keys, and a closing checksum line. The fixture tests write
 * through one store, flush it, and open a second store on the same path, so what they compare has
 * been through the file. The other tests hand text straight to parse or readSettingsText. The
 * reader grades a text as Intact, Flawed, Damaged or Newer and still hands back the records it
 * could read, while parse takes the first two grades and otherwise leaves memory empty.
 */
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "service_test_support.h"

namespace {

using engine::SettingsStore;
using lumo_test::LogCapture;
using lumo_test::ScratchDir;

using lumo_test::withChecksum;

// Counts with an int, because an unsigned char would wrap from 255 to 0 and the loop would not
// end.
std::vector<unsigned char> everyByte() {
    std::vector<unsigned char> bytes(256);
    for (int i = 0; i < 256; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    return bytes;
}

class SettingsFileTest : public ::testing::Test {
protected:
    ScratchDir dir;
    // Has to stay below dir: members are initialised in the order they are declared, and this
    // initialiser calls dir.file.
    std::string path = dir.file("settings.txt");
    LogCapture logs;
};

TEST(SettingsFormat, WritesTheDocumentedText) {
    SettingsStore store;
    store.setInt("soundeffect", 1);
    store.setBytes("data", {0x00, 0xFF});
    // Compares the text literally, so a change of field order, hex case or checksum fails here
    // even if reader and writer still agree with each other, which a round trip would not notice.
    // A byte takes two lowercase digits, so 0x00 is written as 00 and not as 0.
    EXPECT_EQ(store.serialise(), "lumo-settings 1\nint soundeffect 1\nbytes data 00ff\nchecksum 428ad6bc\n");
}

TEST_F(SettingsFileTest, RoundTripsThroughAFile) {
    SettingsStore store;
    store.open(path);
    store.setInt("soundmusic", 0);
    // The two ends of the range an int record may hold. One step further in either direction is
    // refused, as the 2147483648 and -2147483649 rows of readingCases show.
    store.setInt("lowest", INT_MIN);
    store.setInt("highest", INT_MAX);
    // A space separates fields, a newline ends a record and a percent sign starts an escape, so
    // this key would break its own line unless all three were escaped.
    store.setInt("a key with spaces%and\nnewline", -7);
    // An empty key is legal. It appears in the text as two spaces in a row after the record kind.
    store.setInt("", 3);
    store.setBytes("matrixdata", std::vector<unsigned char>(428, 0xFF));
    store.setBytes("every byte", everyByte());
    // Checked through blobs() below, because getBytes returns an empty vector for an absent key
    // too and could not tell the two apart.
    store.setBytes("empty", {});
    store.setInt("both", 5);
    store.setBytes("both", {1, 2});
    // Eight bytes are replaced by two through the pointer and length overload. Reading back
    // exactly {1, 2} shows that the old tail is dropped.
    store.setBytes("rewritten", std::vector<unsigned char>(8, 0xAA));
    const unsigned char shorter[] = {1, 2};
    store.setBytes("rewritten", shorter, sizeof shorter);
    // Appending to an absent key starts a new blob. The second call extends it to a, b, c, with no
    // terminating zero from either literal.
    store.appendBytes("grown", "ab");
    store.appendBytes("grown", "c");
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(lumo_test::fileExists(path + ".tmp"));

    SettingsStore reopened;
    reopened.open(path);
    EXPECT_EQ(reopened.ints(), store.ints());
    EXPECT_EQ(reopened.blobs(), store.blobs());
    EXPECT_EQ(reopened.getBytes("rewritten"), (std::vector<unsigned char>{1, 2}));
    EXPECT_EQ(reopened.getBytes("grown"), (std::vector<unsigned char>{'a', 'b', 'c'}));
    EXPECT_EQ(reopened.getInt("absent", 42), 42);
    EXPECT_TRUE(reopened.getBytes("absent").empty());
}

TEST_F(SettingsFileTest, MissingFileReadsAsEmptyAndSaysSo) {
    SettingsStore store;
    // Set before open, so the empty ints() below shows that open discards what memory held even
    // when there is no file to read.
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
    // These three writes change memory only, as no flush runs before the second store opens. It
    // must therefore read kept as 1 and find neither of the lost keys.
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
    // Detaches the first store from the path before the file is opened again, since clearing the
    // leftovers is the job of the store that holds the lock.
    store.reset();

    // The crash: the new state reached a temporary file, the rename never happened (the
    // names of earlier builds and of this one).
    SettingsStore newer;
    newer.setInt("score", 200);
    // Both leftovers are complete texts with a valid checksum and a score of 200. Reading 100
    // below thus shows that open passes them over because of their names, not because their
    // content is damaged.
    for (const std::string& stale : {path + ".tmp", path + ".tmp-4242-7"})
        lumo_test::writeFile(stale, newer.serialise());

    SettingsStore reopened;
    reopened.open(path);
    EXPECT_EQ(reopened.getInt("score", 0), 100);
    // The writer that holds the lock clears what a killed writer left.
    EXPECT_FALSE(lumo_test::fileExists(path + ".tmp"));
    EXPECT_FALSE(lumo_test::fileExists(path + ".tmp-4242-7"));

    // Flushes once more after the clean-up, to show that the leftovers do not stand in the way of
    // a new write.
    reopened.setInt("score", 300);
    ASSERT_TRUE(reopened.flush());
    reopened.reset();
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
    // Counts the one flush above. If open had also counted the missing directory, this would be 2.
    EXPECT_EQ(store.failedFlushes(), 1);
    EXPECT_TRUE(store.failing());
    EXPECT_EQ(store.getInt("x", 0), 1);  // memory is untouched
}

TEST(SettingsStoreTest, DetachedStoreFlushesNothing) {
    SettingsStore store;
    store.setInt("x", 1);
    store.reset();
    EXPECT_TRUE(store.ints().empty());
    EXPECT_TRUE(store.path().empty());
    // With no path there is nowhere to write, and that counts as success rather than as a failed
    // flush.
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
    // %41 is A and %2f is a slash, so escapes may use lowercase hex and may stand for a letter
    // that needs no escape. AbCd gives the bytes 0xAB and 0xCD, and the two spaces after int
    // enclose an empty key.
    ASSERT_TRUE(store.parse(withChecksum("lumo-settings 1\nbytes %41%2f AbCd\nint  -5\n")));
    EXPECT_EQ(store.getBytes("A/"), (std::vector<unsigned char>{0xAB, 0xCD}));
    EXPECT_EQ(store.getInt("", 0), -5);
}

using engine::SettingsTextState;

// One text and what readSettingsText must make of it. The reason is searched for as a substring,
// so an empty one matches whatever the reader says. Just ints are listed in kept, so rows about
// bytes records rest on state and reason.
struct ReadingCase {
    const char* what;
    std::string text;
    SettingsTextState state;
    std::map<std::string, int> kept;  // the records read from it
    const char* reason;               // a word the reason holds
};

// Builds the faulty texts in two ways. Where withChecksum is applied after the fault, the checksum
// matches and the reader has to notice the fault itself; where a signed text is edited afterwards,
// the checksum no longer fits.
std::vector<ReadingCase> readingCases() {
    const std::string body = "lumo-settings 1\nint a 1\nint score 5\n";
    const std::string good = withChecksum(body);
    const std::map<std::string, int> all{{"a", 1}, {"score", 5}};
    std::string badSum = good;
    // The last character is the newline, so size() - 2 is the last checksum digit. Swapping in 0
    // or 1 always changes it and keeps it a hex digit, which gives a mismatch and not a malformed
    // checksum.
    badSum[badSum.size() - 2] = badSum[badSum.size() - 2] == '0' ? '1' : '0';
    std::string flippedValue = good;
    // The first 5 in the text is the value of score: the header and the record for a hold none,
    // and the checksum comes later.
    flippedValue[flippedValue.find('5')] = '6';
    std::string brokenValue = good;
    brokenValue[brokenValue.find('5')] = 'x';
    std::string crlf;
    for (char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Slips that leave the records and checksum intact, such as a missing final newline or CRLF,
    // are Flawed. Newer needs a matching checksum: a float record is Newer under a good one, but
    // Damaged under 00000000, where it may be mere corruption. A higher version in the header
    // yields no records at all, and of two equal keys the first value stays. Cutting two
    // characters off the body removes the 5 and its newline, so score is dropped and a is kept.
    return {
        {"as written", good, SettingsTextState::Intact, all, ""},
        {"no final newline", good.substr(0, good.size() - 1), SettingsTextState::Flawed, all,
         "final newline"},
        {"trailing blank lines", good + "\n\n", SettingsTextState::Flawed, all, "blank"},
        {"carriage returns", crlf, SettingsTextState::Flawed, all, "CRLF"},
        {"empty file", "", SettingsTextState::Damaged, {}, "truncated"},
        {"garbage", "\x89PNG\r\n\x1a\n\xff\xfe garbage", SettingsTextState::Damaged, {}, "truncated"},
        {"lost checksum line", body, SettingsTextState::Damaged, all, "truncated"},
        {"cut inside a record",
         body.substr(0, body.size() - 2),
         SettingsTextState::Damaged,
         {{"a", 1}},
         "truncated"},
        {"checksum line only", withChecksum(""), SettingsTextState::Damaged, {}, "corrupt"},
        {"bad checksum digit", badSum, SettingsTextState::Damaged, all, "checksum mismatch"},
        // Without a checksum of its own a record changed in place cannot be told from a
        // whole one; the changed value is what the file holds.
        {"value changed in place",
         flippedValue,
         SettingsTextState::Damaged,
         {{"a", 1}, {"score", 6}},
         "checksum mismatch"},
        {"value broken in place", brokenValue, SettingsTextState::Damaged, {{"a", 1}}, "corrupt"},
        {"blank line inside", withChecksum("lumo-settings 1\nint a 1\n\nint score 5\n"),
         SettingsTextState::Damaged, all, "blank"},
        {"short checksum",
         "lumo-settings 1\nint a 1\nchecksum 1234\n",
         SettingsTextState::Damaged,
         {{"a", 1}},
         "malformed checksum"},
        {"unknown header",
         withChecksum("lumo-setting 1\nint a 1\n"),
         SettingsTextState::Damaged,
         {{"a", 1}},
         "header"},
        {"missing header", withChecksum("int a 1\n"), SettingsTextState::Damaged, {{"a", 1}}, "header"},
        {"int above 32 bits",
         withChecksum("lumo-settings 1\nint a 1\nint score 2147483648\n"),
         SettingsTextState::Damaged,
         {{"a", 1}},
         "32-bit"},
        {"int below 32 bits",
         withChecksum("lumo-settings 1\nint score -2147483649\n"),
         SettingsTextState::Damaged,
         {},
         "32-bit"},
        {"int with plus sign",
         withChecksum("lumo-settings 1\nint score +5\n"),
         SettingsTextState::Damaged,
         {},
         "32-bit"},
        {"int with trailing junk",
         withChecksum("lumo-settings 1\nint score 5x\n"),
         SettingsTextState::Damaged,
         {},
         "32-bit"},
        {"empty int",
         withChecksum("lumo-settings 1\nint score \n"),
         SettingsTextState::Damaged,
         {},
         "32-bit"},
        {"two fields",
         withChecksum("lumo-settings 1\nint score\n"),
         SettingsTextState::Damaged,
         {},
         "malformed"},
        {"four fields",
         withChecksum("lumo-settings 1\nint score 5 6\n"),
         SettingsTextState::Damaged,
         {},
         "malformed"},
        {"odd hex", withChecksum("lumo-settings 1\nbytes data abc\n"), SettingsTextState::Damaged, {}, "hex"},
        {"non-hex bytes",
         withChecksum("lumo-settings 1\nbytes data zz\n"),
         SettingsTextState::Damaged,
         {},
         "hex"},
        {"broken escape",
         withChecksum("lumo-settings 1\nint a%4 5\n"),
         SettingsTextState::Damaged,
         {},
         "key"},
        {"raw byte in key",
         withChecksum("lumo-settings 1\nint a/b 5\n"),
         SettingsTextState::Damaged,
         {},
         "key"},
        {"duplicate key",
         withChecksum("lumo-settings 1\nint a 1\nint a 2\n"),
         SettingsTextState::Damaged,
         {{"a", 1}},
         "duplicate"},
        {"a newer version",
         withChecksum("lumo-settings 2\nint a 1\n"),
         SettingsTextState::Newer,
         {},
         "newer"},
        {"a record kind of a newer build",
         withChecksum("lumo-settings 1\nint a 1\nfloat score 5\n"),
         SettingsTextState::Newer,
         {{"a", 1}},
         "float"},
        {"an unknown kind under a bad checksum",
         "lumo-settings 1\nint a 1\nfloat score 5\nchecksum 00000000\n",
         SettingsTextState::Damaged,
         {{"a", 1}},
         "corrupt"},
    };
}

TEST(SettingsText, ReadsWhatIsWholeAndSaysWhatIsWrong) {
    for (const ReadingCase& c : readingCases()) {
        SCOPED_TRACE(c.what);
        const engine::SettingsText read = engine::readSettingsText(c.text);
        EXPECT_EQ(read.state, c.state) << read.reason;
        EXPECT_EQ(read.ints, c.kept);
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << read.reason;

        // `parse` takes only a whole store, and leaves memory empty otherwise.
        SettingsStore parsed;
        // Puts something in memory first, so an empty ints() after a refused text shows that parse
        // cleared it. Newer texts are refused like Damaged ones, even where the reader kept
        // records.
        parsed.setInt("before", 1);
        const bool whole = c.state == SettingsTextState::Intact || c.state == SettingsTextState::Flawed;
        EXPECT_EQ(parsed.parse(c.text), whole);
        EXPECT_EQ(parsed.ints(), whole ? c.kept : (std::map<std::string, int>{}));
    }
}

TEST(SettingsText, APrefixOfAFileKeepsOnlyTrueRecords) {
    SettingsStore full;
    full.setInt("soundeffect", 1);
    // A prefix of this value is a number too: cut after the 1, the line says -1. The blobs pose
    // the same trap, since a cut after an even number of digits is still valid hex.
    full.setInt("playTimes", -12);
    full.setBytes("data", {1, 2, 3, 4});
    full.setBytes("matrixdata", std::vector<unsigned char>(40, 0xAB));
    const std::string text = full.serialise();
    // Runs from the empty text to the one that lacks its last character. The full text is checked
    // after the loop.
    for (std::size_t n = 0; n < text.size(); ++n) {
        SCOPED_TRACE(::testing::Message() << "prefix of " << n << " bytes");
        const engine::SettingsText read = engine::readSettingsText(std::string_view(text).substr(0, n));
        // Only the final newline may be missing for the file to count as whole.
        EXPECT_EQ(read.state, n + 1 == text.size() ? SettingsTextState::Flawed : SettingsTextState::Damaged);
        // A record cut short (a shorter number, fewer bytes) is never taken for a whole one.
        for (const auto& [key, value] : read.ints) EXPECT_EQ(full.ints().at(key), value) << key;
        for (const auto& [key, value] : read.blobs) EXPECT_EQ(full.blobs().at(key), value) << key;
    }
    EXPECT_EQ(engine::readSettingsText(text).state, SettingsTextState::Intact);
}

}  // namespace
