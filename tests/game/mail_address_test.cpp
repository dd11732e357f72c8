// The feedback mail's address: what a mail program would misread stays encoded.
#include <gtest/gtest.h>

#include <string>

#include "ui/MailAddress.h"

namespace {

// Pins how text is packed into a mailto link: letters, digits and - . _ ~ pass through, while the
// other bytes tried here become % and two uppercase hex digits, so é, two bytes in UTF-8, gives
// %C3%A9.
TEST(MailAddressTest, EncodesEverythingAMailProgramWouldReadAsSyntax) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    for (const Case& c : {Case{"Lumo Block Puzzle", "Lumo%20Block%20Puzzle"},
                          Case{"a&body=b?c#d", "a%26body%3Db%3Fc%23d"},
                          Case{"100% + more", "100%25%20%2B%20more"},
                          Case{"keep -._~ as they are", "keep%20-._~%20as%20they%20are"},
                          Case{"caf\xC3\xA9", "caf%C3%A9"},
                          Case{"", ""}}) {
        EXPECT_EQ(MailAddress::percentEncoded(c.text), c.encoded) << c.text;
    }
}

TEST(MailAddressTest, LineBreaksBecomeCrlfWhateverTheyWere) {
    // The \r\n before "three" is a CRLF already and must come out as one %0D%0A, not two.
    EXPECT_EQ(MailAddress::mailto("a@b.example", "Hi there", "one\ntwo\r\nthree"),
              "mailto:a@b.example?subject=Hi%20there&body=one%0D%0Atwo%0D%0Athree");
}

}  // namespace
