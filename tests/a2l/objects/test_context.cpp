/*
 * Checks the Context that the model classes read and write through: number conversion, the expect
 * calls with their reports, the search for the end of a block, and writing over tokens. One cursor
 * is shared by the calls made on a context, so the order of the calls within a test matters: a
 * successful expectation moves it on and a failed one leaves it in place.
 */
#include "a2l_context.h"
#include "a2l_model_text.h"

#include <gtest/gtest.h>
#include <limits>

TEST(A2lContext, ParsesIntegersAsTheCLibraryDoes)
{
    // Base 0 accepts the prefix "0x" but not "0X", which is read as a plain 0, while base 16
    // accepts both. Reading stops at the first character that is no digit, and values beyond 64
    // bits are held at the limit. At most 63 characters count: after 62 zeros the "1" is the last
    // one read and the "2" is dropped.
    const struct
    {
        std::string text;
        int base;
        std::int64_t value;
    } cases[] = {
        {"42", 0, 42},
        {"0x1f", 0, 31},
        {"0X1f", 0, 0},
        {"0x", 16, 0},
        {"-12abc", 10, -12},
        {"+7", 10, 7},
        {"ff", 16, 255},
        {"0XFF", 16, 255},
        {"9223372036854775808", 10, std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775809", 10, std::numeric_limits<std::int64_t>::min()},
        {std::string(70, '1'), 2, std::numeric_limits<std::int64_t>::max()},
        {std::string(62, '0') + "12", 10, 1},
        {"", 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(A2L::Context::parseInteger(c.text, c.base), c.value) << c.text;
    // Written as a difference because 2147483648 does not fit an int, so the plain literal would
    // have a wider type.
    EXPECT_EQ(A2L::Context::formatInteger(-2147483647 - 1), "-2147483648");
}

TEST(A2lContext, ExpectationsReportWhatTheyFind)
{
    ulvo::testing::A2lModelText model("/* c */ NAME OTHER \"s\"\n");
    A2L::Context context(model.document());
    EXPECT_EQ(context.peekKeyword(), "NAME");
    EXPECT_NE(context.expectKeyword("NAME"), nullptr);
    EXPECT_EQ(context.expectKeyword("NAME"), nullptr);
    // The failed keyword was reported with 3005 but did not set the state. The two failures below
    // report 1001 and do set it.
    EXPECT_EQ(context.state, 0);
    EXPECT_EQ(context.expectNumber(), nullptr);
    EXPECT_EQ(context.expect(A2L::Symbol::string), nullptr);
    EXPECT_EQ(context.state, 1001);
    EXPECT_EQ(model.codes(), (std::vector<std::int32_t>{3005, 1001, 1001}));
    EXPECT_EQ(model.diagnostics()[0].message, "NAME");
    // OTHER starts at column 14. The three failed calls all looked at this token, as the repeated
    // "ident" in the messages shows.
    EXPECT_EQ(model.diagnostics()[0].location.column, 14);
    EXPECT_EQ(model.diagnostics()[1].message, "Expected number, got symbol: ident");
    EXPECT_EQ(model.diagnostics()[2].message, "Expected string, got symbol: ident");

    // A null cursor stands for the end of the token list. expect() then returns null without a
    // report, so the count stays at 3.
    context.cursor = nullptr;
    EXPECT_EQ(context.expect(A2L::Symbol::end), nullptr);
    EXPECT_EQ(model.codes().size(), 3u);
    context.reportUnexpected(3009);
    EXPECT_EQ(model.diagnostics().back().message, "symbol: end, value: ");
    // At the end of the list a report stands where the text ended.
    EXPECT_EQ(model.diagnostics().back().location.line, 1);
    EXPECT_EQ(model.diagnostics().back().location.column, 23);
}

TEST(A2lContext, FindsTheEndOfANamedBlock)
{
    ulvo::testing::A2lModelText model("/begin A /begin B x /end B /* c */ /end A");
    A2L::Context context(model.document());
    const A2L::Token* end = context.skipToEnd("A");
    // The result is the "/end" token that closes A; the inner block B with its own "/end" is
    // passed over.
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(context.cursor, end);
    // One step leads to the blank, which is a token too, and the second to the name.
    EXPECT_EQ(end->next()->next()->text(), "A");
    EXPECT_EQ(context.skipToEnd("C"), nullptr);
    // A failed search leaves the cursor where it was.
    EXPECT_EQ(context.cursor, end);
}

TEST(A2lContext, WritesMetaLanguageFramesOverTheirTokens)
{
    ulvo::testing::A2lModelText model;
    A2L::Context writer = A2L::Context::forWriting(model.document());
    writer.writeAmlHead("struct", "S");
    writer.writeSymbol(A2L::Symbol::semicolon);
    writer.writeCloseBrace();
    const std::string text = model.document().render();
    EXPECT_EQ(text, "struct S {\n  ;\n}");

    ulvo::testing::A2lModelText reread(text);
    const std::size_t count = reread.document().count();
    // Writing the same frame over tokens that already hold it reuses them: the text and the number
    // of tokens stay the same.
    A2L::Context again = A2L::Context::forWriting(reread.document());
    again.writeAmlHead("struct", "S");
    again.writeSymbol(A2L::Symbol::semicolon);
    again.writeCloseBrace();
    EXPECT_EQ(reread.document().render(), text);
    EXPECT_EQ(reread.document().count(), count);
}
