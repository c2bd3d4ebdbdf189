/*
 * Checks the token list that A2L text is read into: what the tokens hold, how edits change the
 * list and which broken frames are reported. Text goes in through A2lModelText, or for includes
 * through loadRoot() followed by buildTokenList(), and the tests walk the result from head() or
 * tail(). Rendering is compared with the source, because an unedited token must give back its raw
 * characters.
 */
#include "a2l_errors.h"
#include "a2l_model_text.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <list>

namespace
{

// Gives a token as its kind, a colon and its decoded text, so "/begin" becomes "begin:begin" and
// an empty string literal "string:".
std::vector<std::string> tokenListOf(A2L::Document& document)
{
    std::vector<std::string> tokens;
    for (const A2L::Token* token = document.head(); token; token = token->next())
        tokens.push_back(std::string(A2L::to_string(token->kind())) + ":" + std::string(token->text()));
    return tokens;
}

} // namespace

TEST(A2lTokenList, KeepsEveryTokenAndRendersTheTextAsRead)
{
    // Six words and the five blanks between them make 11 tokens. The empty string is the fourth
    // word, so it stands at index 6.
    ulvo::testing::A2lModelText model("/begin PROJECT P \"\" /end PROJECT");
    EXPECT_TRUE(model.built());
    EXPECT_EQ(model.document().count(), 11u);
    const auto tokens = tokenListOf(model.document());
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), "whitespace: "), 5);
    EXPECT_EQ(tokens.front(), "begin:begin");
    EXPECT_EQ(tokens[6], "string:");

    const std::string texts[] = {
        "/begin PROJECT P \"\" /end PROJECT",
        "/* head */ ASAP2_VERSION 1 61 // tail\r\n/begin A \"a\\tb\" \"q\"\"q\" 0x1F -1.5e-3 /end A\r\n",
        "/begin A2ML struct X { char[8]; \"a\\t\" }; /end A2ML\n/ x /odd",
        "\"unterminated",
        "/* open comment",
    };
    for (const auto& text : texts)
    {
        ulvo::testing::A2lModelText read(text);
        EXPECT_EQ(read.document().render(), text);
        EXPECT_TRUE(read.codes().empty()) << text;
    }
}

// Tokens are kept in chunks of some thousands; edits across their seams must keep the list whole
// both ways.
TEST(A2lTokenList, EditsKeepTheListWholeAcrossChunks)
{
    std::string text;
    // 20000 words with their blanks give 40000 tokens; the 2858 numbers divisible by 7 add a
    // string and a blank, 45716 in total.
    for (int i = 0; i < 20000; ++i)
        text += "w" + std::to_string(i) + (i % 7 == 0 ? " \"q\\\"\" " : " ");
    ulvo::testing::A2lModelText model(text);
    A2L::Document& document = model.document();
    // The mirror list gets the same edits as the document. It holds pointers, so the comparisons
    // below check the identity of the tokens and not just their text.
    std::list<A2L::Token*> expected;
    for (A2L::Token* token = document.head(); token; token = token->next())
        expected.push_back(token);
    ASSERT_GT(expected.size(), 40000u);

    // Indexes count in the list as it stands at the call. Once N8186 is in, at(8187) is the token
    // it pushed back, so N8187 lands right behind N8186.
    const auto at = [&](std::size_t index) { return std::next(expected.begin(), static_cast<long>(index)); };
    const auto insert = [&](std::list<A2L::Token*>::iterator before, std::string_view word)
    {
        A2L::Token* token =
            document.insertBefore(before == expected.end() ? nullptr : *before, A2L::Symbol::ident, word);
        expected.insert(before, token);
    };
    const auto remove = [&](std::list<A2L::Token*>::iterator which)
    {
        document.remove(*which);
        expected.erase(which);
    };
    // Around the seams of the first chunks, at both ends, and twice at one place.
    for (const std::size_t index : {8186u, 8187u, 8188u, 16374u, 16375u, 1u})
        insert(at(index), "N" + std::to_string(index));
    insert(expected.end(), "T1");
    insert(expected.end(), "T2");
    insert(expected.begin(), "H");
    // M1 now takes index 8190, so M2 goes in front of it.
    insert(at(8190), "M1");
    insert(at(8190), "M2");
    // Removals shift the later indexes too. Index 0 is H, so the document has to find a new head.
    for (const std::size_t index : {8186u, 8188u, 16375u, 0u})
        remove(at(index));
    remove(std::prev(expected.end()));
    insert(expected.end(), "T3");
    remove(at(8189));

    std::vector<A2L::Token*> forward;
    for (A2L::Token* token = document.head(); token; token = token->next())
        forward.push_back(token);
    // Walking back from the tail tests the prev() links, which a forward walk does not touch.
    std::vector<A2L::Token*> backward;
    for (A2L::Token* token = document.tail(); token; token = token->prev())
        backward.insert(backward.begin(), token);
    const std::vector<A2L::Token*> wanted(expected.begin(), expected.end());
    EXPECT_EQ(forward, wanted);
    EXPECT_EQ(backward, wanted);
    EXPECT_EQ(document.count(), wanted.size());

    // An inserted token has no source characters and gives its text; the others give their raw
    // range, which for a string still has its quotes and backslash.
    std::string rendered;
    for (const A2L::Token* token : wanted)
        rendered +=
            token->edited() ? std::string(token->text()) : std::string(token->rawFirst(), token->rawLast());
    EXPECT_EQ(document.render(), rendered);
    const auto string =
        std::find_if(wanted.begin(), wanted.end(),
                     [](const A2L::Token* token) { return token->kind() == A2L::Symbol::string; });
    ASSERT_NE(string, wanted.end());
    EXPECT_EQ((*string)->text(), "q\"");
}

TEST(A2lTokenList, ReportsBrokenBlockFrames)
{
    // The message is that of the last report. A wrong end still closes the innermost block: in the
    // fourth case "/end A" closes B, so "/end B" then meets A and is the second mismatch.
    const struct
    {
        std::string text;
        bool ok;
        std::vector<std::int32_t> codes;
        std::string message;
    } cases[] = {
        {"/begin /* c */ PROJECT", true, {1001}, "Unexpected symbol: block_comment \"\". Expected ident"},
        {"/begin 12 /end X", true, {1001}, "Unexpected symbol: decimal \"12\". Expected ident"},
        {"/begin A x /end B", false, {1000}, "End of block mismatch \"B\", expected \"A\""},
        {"/begin A /begin B /end A /end B",
         false,
         {1000, 1000},
         "End of block mismatch \"B\", expected \"A\""},
        // Input that ends inside a block is left to the parse.
        {"/begin A x", true, {}, ""},
        {"/begin A x\n", true, {}, ""},
    };
    for (const auto& c : cases)
    {
        ulvo::testing::A2lModelText model(c.text);
        EXPECT_EQ(model.built(), c.ok) << c.text;
        EXPECT_EQ(model.codes(), c.codes) << c.text;
        if (!c.codes.empty())
        {
            EXPECT_EQ(model.diagnostics().back().message, c.message) << c.text;
        }
    }
}

TEST(A2lTokenList, AnEndAtTheOutermostLevelEndsTheList)
{
    ulvo::testing::A2lModelText model("A /end B C");
    EXPECT_EQ(tokenListOf(model.document()), (std::vector<std::string>{"ident:A", "whitespace: "}));
}

TEST(A2lTokenList, RefusesBlocksNestedTooDeep)
{
    std::string deep;
    for (int i = 0; i <= A2L::kMaxBlockNesting; ++i)
        deep += "/begin B ";
    for (int i = 0; i <= A2L::kMaxBlockNesting; ++i)
        deep += "/end B ";
    ulvo::testing::A2lModelText model(deep);
    EXPECT_FALSE(model.built());
    EXPECT_EQ(model.codes(), std::vector<std::int32_t>{1000});

    // Cutting the first "/begin B " of 9 characters and the last "/end B " of 7, together 16,
    // leaves exactly kMaxBlockNesting levels, which must still be accepted.
    ulvo::testing::A2lModelText fits(deep.substr(9, deep.size() - 16));
    EXPECT_TRUE(fits.built());
    EXPECT_TRUE(fits.codes().empty());
}

TEST(A2lTokenList, IncludedFilesAreReadButNotInlined)
{
    ulvo::testing::ScratchFolder folder;
    folder.write("sub.a2l", "/begin B y /end B");
    const std::string root = "/begin A x\n  /include sub.a2l\n  /include \"sub.a2l\" /* c */\n/end A\n";
    A2L::Document document;
    ASSERT_EQ(document.loadRoot(folder.write("root.a2l", root)), 0);
    ASSERT_TRUE(A2L::buildTokenList(document));
    std::size_t included = 0;
    // The y stands only in the included file, so a count of 2 shows that both the bare and the
    // quoted name were followed.
    for (const A2L::Token* token = document.head(); token; token = token->next())
        included += token->equals("y");
    EXPECT_EQ(included, 2u);
    EXPECT_EQ(document.render(), root);
}

TEST(A2lTokenList, DetectsTheLineBreak)
{
    // Text without a line break falls back to "\n". In the last case "\n\r" counts as "\r",
    // although "\n" comes first.
    const struct
    {
        std::string text;
        std::string newline;
    } cases[] = {
        {"A B\r\nC\n", "\r\n"}, {"A\rB\nC", "\r"}, {"A \n", "\n"}, {"A B", "\n"}, {"A \n\r", "\r"},
    };
    for (const auto& c : cases)
    {
        ulvo::testing::A2lModelText model(c.text);
        EXPECT_EQ(model.document().newline(), c.newline) << c.text;
    }
}

TEST(A2lTokenList, EnumerationTablesFindExactNamesInByteOrder)
{
    A2L::EnumTable table("E");
    *table.insert("b", 0) = 2;
    table.insert("a", 1);
    table.insert("B", 3);
    // A name that is already present keeps its value: the result points to the stored 1, and the 9
    // is dropped.
    EXPECT_EQ(*table.insert("a", 9), 1);
    ASSERT_EQ(table.entries().size(), 3u);
    EXPECT_EQ(table.entries()[0].name, "B");
    EXPECT_EQ(table.entries()[2].name, "b");
    EXPECT_EQ(*table.find("b"), 2);
    EXPECT_EQ(table.find("c"), nullptr);
    EXPECT_EQ(table.find(""), nullptr);

    A2L::Document document;
    EXPECT_EQ(document.findEnumClass("E"), nullptr);
}
