// Config tokenizer: the token sequences of skin words and animation.cfg lines.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "player/tokenizer.h"

namespace {

// One table row: name is used as the generated test's name, so it must be unique and made of
// letters, digits and underscores; tokens is the exact sequence expected from text.
struct TokenCase {
    const char* name;
    std::string text;
    std::vector<std::string> tokens;
};

// Every token up to the null position; the null call must leave the buffer empty.
std::vector<std::string> tokensOf(const std::string& text)
{
    std::vector<std::string> tokens;
    // The first call takes the text itself and each later call takes the position the previous
    // call returned, until null comes back; after each non-null call the token sits in
    // tokenBuffer.
    for (const char* position = nextToken(text.c_str()); position != nullptr; position = nextToken(position)) {
        // A returned position may be the terminating NUL itself, as for an unterminated quote, so
        // the bound is inclusive of text.size().
        EXPECT_LE(position, text.c_str() + text.size()) << "position ran past the NUL";
        tokens.emplace_back(tokenBuffer);
    }
    EXPECT_STREQ(tokenBuffer, "") << "the buffer is emptied when null comes back";
    return tokens;
}

// 1500 characters is longer than the 1023 that are kept, so the overlong cases check both the cut
// and that the rest of the word gives no second token before "b".
const std::string kLongWord(1500, 'a');

// Blanks, control bytes and bytes above 127 only separate tokens outside quotes, while inside
// quotes every byte up to the closing quote or the end of text is kept, including ',', '//' and
// 0xE9.
const TokenCase kTokenCases[] = {
    {"PathSplitsAtSlashesAndComma", "m_body,dir/sub/body.tga", {"m_body", ",", "dir", "/", "sub", "/", "body.tga"}},
    {"NumbersWithBlanksAndComment", "  0\t30  0 25 // BOTH_DEATH1", {"0", "30", "0", "25"}},
    {"SlashEndingWordStartsComment", "a//b", {"a"}},
    {"SingleSlashIsPunctuation", "a/b", {"a", "/", "b"}},
    {"QuotedStringKeepsSpaces", "\"two words\" next", {"two words", "next"}},
    {"QuotedKeepsPunctuationAndComment", "\"a,b//c\xE9\"", {"a,b//c\xE9"}},
    {"EmptyQuotes", "\"\"", {""}},
    {"QuoteInsideWordDoesNotEndIt", "ab\"cd", {"ab\"cd"}},
    {"HighByteSplitsWordAndIsDropped", "ab\xE9" "cd", {"ab", "cd"}},
    {"AllPunctuation", "{}()':,/x", {"{", "}", "(", ")", "'", ":", ",", "/", "x"}},
    {"CommentRunsToNewline", "// one\ntwo // three\nfour", {"two", "four"}},
    {"EmptyText", "", {}},
    {"OnlyBlanksAndComments", " \t\r\n\x01\xFF // x\n//y", {}},
    {"UnterminatedQuoteEndsAtEndOfText", "a \"open to the end", {"a", "open to the end"}},
    {"OverlongWordKeeps1023Characters", kLongWord + " b", {std::string(1023, 'a'), "b"}},
    {"OverlongQuoteKeeps1023Characters", "\"" + kLongWord + "\"b", {std::string(1023, 'a'), "b"}},
};

// Test output names the case instead of dumping its bytes.
void PrintTo(const TokenCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class TokenSequence : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenSequence, GivesTheTokensInOrder)
{
    EXPECT_EQ(tokensOf(GetParam().text), GetParam().tokens);
}

// The name lambda turns each row's name into the test name, so a failure reads as
// Tokenizer/TokenSequence.GivesTheTokensInOrder/EmptyQuotes.
INSTANTIATE_TEST_SUITE_P(Tokenizer, TokenSequence, ::testing::ValuesIn(kTokenCases),
                         [](const ::testing::TestParamInfo<TokenCase>& paramInfo) { return paramInfo.param.name; });

TEST(Tokenizer, NullTextGivesNullAndEmptiesTheBuffer)
{
    // Fills the buffer first, so the null call is seen to clear a buffer that was not already
    // empty.
    nextToken("leftover");
    EXPECT_EQ(nextToken(nullptr), nullptr);
    EXPECT_STREQ(tokenBuffer, "");
}

TEST(Tokenizer, WordPositionIsTheByteThatEndedIt)
{
    const char* text = "abc,d";
    // "abc,d" stops at the comma, index 3; for "\"x\"y" index 3 is the 'y' just past the closing
    // quote.
    EXPECT_EQ(nextToken(text), text + 3);
    const char* quoted = "\"x\"y";
    EXPECT_EQ(nextToken(quoted), quoted + 3);
    const char* open = "\"xy";
    const char* afterOpen = nextToken(open);
    ASSERT_NE(afterOpen, nullptr);
    // An unterminated quote returns the NUL rather than null; only the next call returns null.
    EXPECT_EQ(*afterOpen, '\0');
    EXPECT_EQ(nextToken(afterOpen), nullptr);
}

struct NumericCase {
    const char* token;
    bool numeric;
};

// The empty token counts as numeric because it holds no non-digit; a sign, a point or any letter
// makes it non-numeric.
constexpr NumericCase kNumericCases[] = {
    {"25", true}, {"007", true}, {"", true}, {"-1", false}, {"2a", false}, {"1.5", false}, {"sex", false}, {"a1", false},
};

TEST(Tokenizer, IsNumericAcceptsOnlyDigits)
{
    for (const NumericCase& numericCase : kNumericCases) {
        EXPECT_EQ(isNumeric(numericCase.token), numericCase.numeric) << '"' << numericCase.token << '"';
    }
}

}  // namespace
