#include "a2l_annotation.h"
#include "a2l_errors.h"
#include "a2l_model_text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// Everything an annotation holds, as one line, for comparing two parses.
std::string annotTestSummary(const A2L::ANNOTATION& note)
{
    std::string text;
    if (note.label)
        text += "L\"" + std::string(note.label->label.text()) + "\"";
    if (note.origin)
        text += " O\"" + std::string(note.origin->origin.text()) + "\"";
    if (note.text)
    {
        text += " T[";
        for (std::size_t i = 0; i < note.text->lines.size(); ++i)
            text += (i ? "," : "") + std::string("\"") + std::string(note.text->lines[i].text()) + "\"";
        text += "]";
    }
    return text;
}

} // namespace

TEST(A2lAnnotations, MembersAndTypeFields)
{
    A2L::ANNOTATION note(nullptr);
    EXPECT_EQ(note.type, 0xFFFF5002u);
    EXPECT_EQ(note.member(0), nullptr);
    EXPECT_EQ(note.member(A2L::kOptionalMember), &note.label);
    EXPECT_EQ(note.member(A2L::kOptionalMember + 1), &note.origin);
    EXPECT_EQ(note.member(A2L::kOptionalMember + 2), &note.text);
    EXPECT_EQ(note.member(A2L::kOptionalMember + 3), nullptr);
    EXPECT_EQ(note.label.type, 0x400B6003u);
    EXPECT_EQ(note.origin.type, 0x400C6003u);
    EXPECT_EQ(note.text.type, 0x50036003u);
    auto& label = note.label.create();
    EXPECT_EQ(label.type, 0xFFFF400Bu);
    EXPECT_EQ(label.parent, &note);
    EXPECT_EQ(label.member(0), &label.label);
    EXPECT_EQ(label.member(1), nullptr);
    auto& origin = note.origin.create();
    EXPECT_EQ(origin.member(0), &origin.origin);
    auto& text = note.text.create();
    EXPECT_EQ(text.type, 0xFFFF5003u);
    EXPECT_EQ(text.lines.type, 0x00026002u);
    EXPECT_EQ(text.member(0), &text.lines);
    EXPECT_EQ(text.member(1), nullptr);
    EXPECT_EQ(text.lines.append().parent, &text);
}

TEST(A2lAnnotations, Examples)
{
    const struct
    {
        std::string text;
        std::vector<std::int32_t> codes;
        std::string summary;
    } cases[] = {
        {"/begin ANNOTATION /end ANNOTATION", {}, ""},
        {"/begin ANNOTATION /begin ANNOTATION_TEXT \"b\" /end ANNOTATION_TEXT ANNOTATION_LABEL \"a\" "
         "ANNOTATION_ORIGIN \"o\" /end ANNOTATION",
         {},
         "L\"a\" O\"o\" T[\"b\"]"},
        {"/begin ANNOTATION /begin ANNOTATION_TEXT \"1\" \"2\" \"3\" /end ANNOTATION_TEXT /end ANNOTATION",
         {},
         " T[\"1\",\"2\",\"3\"]"},
        {"/begin ANNOTATION /begin ANNOTATION_TEXT /end ANNOTATION_TEXT /end ANNOTATION", {}, " T[]"},
        // A repeated member: the first stays.
        {"/begin ANNOTATION ANNOTATION_LABEL \"a\" ANNOTATION_LABEL \"b\" /end ANNOTATION", {3009}, "L\"a\""},
        {"/begin ANNOTATION /begin ANNOTATION_TEXT \"x\" /end ANNOTATION_TEXT /begin ANNOTATION_TEXT \"y\" "
         "/end ANNOTATION_TEXT /end ANNOTATION",
         {3009},
         " T[\"x\"]"},
        // A foreign keyword ends the block and is left for the container.
        {"/begin ANNOTATION ANNOTATION_LABEL \"a\" FORMAT \"%d\"", {1001, 3005}, "L\"a\""},
        {"/begin ANNOTATION /begin IF_DATA /end IF_DATA", {1001, 1001}, ""},
        // A non-string ends the text.
        {"/begin ANNOTATION /begin ANNOTATION_TEXT \"a\" 12 /end ANNOTATION_TEXT /end ANNOTATION",
         {1001, 1001, 1001, 1001},
         " T[\"a\"]"},
        // Without "/begin" the unmatched "/end" also ends the token list.
        {"ANNOTATION /end ANNOTATION", {1001, 1001}, ""},
        {"/begin ANNOTATION ANNOTATION_ORIGIN /end ANNOTATION", {1001}, " O\"\""},
        // Tokens running out inside the blocks.
        {"/begin ANNOTATION ANNOTATION_LABEL \"a\"", {}, "L\"a\""},
        {"/begin ANNOTATION ANNOTATION_LABEL \"a\" /* c */", {1001}, "L\"a\""},
        {"/begin ANNOTATION /begin ANNOTATION_TEXT \"a\"", {1001}, " T[\"a\"]"},
    };
    for (const auto& c : cases)
    {
        ulvo::testing::A2lModelText model(c.text);
        A2L::ANNOTATION note(nullptr);
        model.parse(note);
        std::string reports;
        for (const auto& report : model.diagnostics())
            reports += std::to_string(report.code) + " " + report.message + "\n";
        EXPECT_EQ(model.codes(), c.codes) << c.text << "\n" << reports;
        EXPECT_EQ(annotTestSummary(note), c.summary) << c.text;
    }
}

TEST(A2lAnnotations, UnchangedBlocksWriteBackInAnyMemberOrder)
{
    const std::string members[] = {"ANNOTATION_LABEL  \"a\"", "ANNOTATION_ORIGIN\t\"o\" /* why */",
                                   "/begin ANNOTATION_TEXT\n    \"x\" \"y\"\n  /end ANNOTATION_TEXT"};
    int order[] = {0, 1, 2};
    do
    {
        std::string text = "/begin ANNOTATION\n";
        for (const int index : order)
            text += "  " + members[index] + "\n";
        text += "/end ANNOTATION\n";
        ulvo::testing::A2lModelText model(text);
        A2L::ANNOTATION note(nullptr);
        EXPECT_EQ(model.parse(note), 0) << text;
        EXPECT_EQ(model.write(note), text);
    } while (std::next_permutation(std::begin(order), std::end(order)));

    // A dropped duplicate keeps its tokens and the block keeps one end.
    const std::string duplicate =
        "/begin ANNOTATION ANNOTATION_LABEL \"a\" ANNOTATION_LABEL \"b\" /end ANNOTATION";
    ulvo::testing::A2lModelText model(duplicate);
    A2L::ANNOTATION note(nullptr);
    model.parse(note);
    EXPECT_EQ(model.write(note), duplicate);
}

TEST(A2lAnnotations, ChangedBlocksWriteTextThatReadsBackEqual)
{
    const std::string texts[] = {
        "/begin ANNOTATION /end ANNOTATION",
        "/begin ANNOTATION\n  /begin ANNOTATION_TEXT \"x\"\n  /end ANNOTATION_TEXT\n  ANNOTATION_LABEL "
        "\"a\"\n"
        "/end ANNOTATION\n",
    };
    for (const auto& text : texts)
    {
        ulvo::testing::A2lModelText model(text);
        A2L::ANNOTATION note(nullptr);
        model.parse(note);
        if (!note.label)
            note.label.create();
        note.label->label.setText("new \"label\"");
        note.origin.create().origin.setText("tool");
        if (!note.text)
            note.text.create();
        note.text->lines.append().setText("second");
        note.text->lines.append().setText("third");

        const std::string written = model.write(note);
        ulvo::testing::A2lModelText reread(written);
        A2L::ANNOTATION copy(nullptr);
        EXPECT_EQ(reread.parse(copy), 0) << written;
        EXPECT_EQ(annotTestSummary(copy), annotTestSummary(note)) << written;
        EXPECT_EQ(model.write(note), written);
    }
}

TEST(A2lAnnotations, NewObjectsAreLaidOutOneMemberPerLine)
{
    A2L::ANNOTATION note(nullptr);
    auto& text = note.text.create();
    text.lines.append().setText("one");
    text.lines.append().setText("two");
    note.origin.create().origin.setText("o");
    note.label.create().label.setText("l");
    ulvo::testing::A2lModelText model;
    EXPECT_EQ(model.write(note),
              "/begin ANNOTATION\n  ANNOTATION_LABEL \"l\"\n  ANNOTATION_ORIGIN \"o\"\n"
              "  /begin ANNOTATION_TEXT\n    \"one\"\n    \"two\"\n  /end ANNOTATION_TEXT\n"
              "/end ANNOTATION");

    A2L::ANNOTATION empty(nullptr);
    ulvo::testing::A2lModelText emptyModel;
    EXPECT_EQ(emptyModel.write(empty), "/begin ANNOTATION\n/end ANNOTATION");
}

TEST(A2lAnnotations, SimpleMembersWrittenAsBlocksEndTheParse)
{
    for (const std::string text :
         {"/begin ANNOTATION /begin ANNOTATION_LABEL \"a\" /end ANNOTATION_LABEL /end ANNOTATION",
          "/begin ANNOTATION /begin ANNOTATION_ORIGIN \"a\" /end ANNOTATION_ORIGIN /end ANNOTATION"})
    {
        ulvo::testing::A2lModelText model(text);
        A2L::ANNOTATION note(nullptr);
        EXPECT_EQ(model.parse(note), 1001) << text;
        const auto& reports = model.diagnostics();
        EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                                [](const A2L::Diagnostic& report)
                                { return report.message == "Expected end, got symbol: begin"; }))
            << text;
    }
}
