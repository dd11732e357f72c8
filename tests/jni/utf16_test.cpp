// UTF-8 <-> UTF-16 as the JNI backend converts the game's strings.
#include "utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using lumo::jni::utf16ToUtf8;
using lumo::jni::utf8ToUtf16;

struct Utf8Case {
    const char* label;
    std::string utf8;
    std::u16string utf16;
};

TEST(Utf16, WellFormedTextConvertsBothWays) {
    const Utf8Case cases[] = {
        {"empty", "", u""},
        {"ascii", "leaderboard.classic", u"leaderboard.classic"},
        {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes", "\xE6\xA6\x9C", u"\u699C"},
        {"four bytes become a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.label;
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.label;
    }
}

TEST(Utf16, MalformedUtf8BecomesReplacementCharacters) {
    const Utf8Case cases[] = {
        {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"invalid lead byte", "\xFF", u"\uFFFD"},
        {"truncated sequence at the end", "\xE6\xA6", u"\uFFFD\uFFFD"},
        {"truncated sequence before ascii", "\xE6Z", u"\uFFFDZ"},
        {"overlong NUL (modified UTF-8)", "\xC0\x80", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Utf8Case& c : cases) EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.label;
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(utf16ToUtf8(u"\xD83D"), "\xEF\xBF\xBD");
    EXPECT_EQ(utf16ToUtf8(u"\xDE00x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(utf16ToUtf8(u"\xD83D\xD83D\xDE00"), "\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

}  // namespace
