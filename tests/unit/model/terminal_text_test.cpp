// Bytes from files shown on a terminal: controls escaped, UTF-8 text kept, excerpts quoted and cut.
#include "model/TerminalText.h"

#include <gtest/gtest.h>

TEST(TerminalText, ControlsAreEscapedAndTextIsKept)
{
    const struct {
        std::string bytes;
        const char* escaped;
    } cases[] = {
        {"seed.77.obj", "seed.77.obj"},
        {"\x1b]0;TITLE\x07", "\\x1b]0;TITLE\\x07"},
        {"a\r\nb\tc\\d", "a\\r\\nb\\tc\\\\d"},
        {"Gr\xc3\xbcn \xe2\x82\xac", "Gr\xc3\xbcn \xe2\x82\xac"},
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"}, // C1 control sequence introducer in UTF-8
        {"\x9b"
         "2J",
         "\\x9b2J"},                                             // the same as a raw byte
        {"\xc0\xaf \xed\xa0\x80", "\\xc0\\xaf \\xed\\xa0\\x80"}, // overlong form, surrogate
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\x7f", "\\x7f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.escaped, escapedForTerminal(c.bytes)) << c.escaped;
}

TEST(TerminalText, ExcerptsAreQuotedAndCut)
{
    EXPECT_EQ("\"four\"", quotedExcerpt("four"));
    EXPECT_EQ("\"say \\\"hi\\\"\"", quotedExcerpt("say \"hi\""));
    EXPECT_EQ("\"abcde\"...", quotedExcerpt("abcdefgh", 5));
    EXPECT_EQ("\"\\x1b]0\"...", quotedExcerpt("\x1b]0;TITLE\x07", 3));
}
