/*
 * Checks two kinds of enumeration. The built-in ones hold a number with a fixed word list per
 * class; the declared ones look their words up in an EnumTable, or have just a name when no table
 * was found. In both kinds a word that could not be resolved is reported on reading and still
 * written back as it stood, while an object built in code without a usable value makes the write
 * throw.
 */
#include "a2l_enum.h"
#include "a2l_errors.h"
#include "a2l_model_text.h"

#include <gtest/gtest.h>

TEST(A2lEnumerations, BuiltInWordsMatchExactly)
{
    // Words match by exact case and full length. A word that is not in the list gives 2003 and a
    // number gives 1001; in both cases the value stays 0, which means unset.
    const struct
    {
        std::string text;
        std::int32_t value;
        std::vector<std::int32_t> codes;
    } cases[] = {
        {"FLOAT64_IEEE", 11, {}}, {"UBYTE", 1, {}},  {"float64_ieee", 0, {2003}},
        {"FLOAT64", 0, {2003}},   {"12", 0, {1001}},
    };
    for (const auto& c : cases)
    {
        ulvo::testing::A2lModelText model(c.text);
        A2L::DataType type(nullptr);
        model.parse(type);
        EXPECT_EQ(type.value, c.value) << c.text;
        EXPECT_EQ(model.codes(), c.codes) << c.text;
    }

    EXPECT_EQ(A2L::AXIS_DESCR_Attribute::kTypeCode, 0x2001);
    EXPECT_EQ(A2L::DataType::kTypeCode, 0x200B);
    EXPECT_EQ(A2L::VAR_NAMING_Tag::kTypeCode, 0x2018);

    // The same word has a number of its own in each class: ROW_DIR is 1 for LAYOUT and 5 for
    // FNC_VALUES. Both are read through one context, where the first parse leaves the cursor at
    // the second word.
    A2L::LAYOUT_IndexMode layout(nullptr);
    A2L::FNC_VALUES_IndexMode values(nullptr);
    ulvo::testing::A2lModelText row("ROW_DIR ROW_DIR");
    A2L::Context context(row.document());
    layout.parse(context);
    values.parse(context);
    EXPECT_EQ(layout.value, 1);
    EXPECT_EQ(values.value, 5);
}

TEST(A2lEnumerations, BuiltInTextAndWriting)
{
    A2L::DataType type(nullptr);
    EXPECT_EQ(type.text(), "");
    // FLOAT64_IEEE is 11 and 12 lies past the list, so text() is empty as it is for the unset 0.
    type.value = 12;
    EXPECT_EQ(type.text(), "");
    type.value = 3;
    EXPECT_EQ(type.text(), "UWORD");

    // An unknown word read from the file is written back as it was until the value is changed.
    ulvo::testing::A2lModelText model("MIDDLE_ENDIAN\n");
    A2L::ByteOrder order(nullptr);
    model.parse(order);
    EXPECT_EQ(model.codes(), std::vector<std::int32_t>{2003});
    EXPECT_EQ(model.write(order), "MIDDLE_ENDIAN\n");
    // A changed value replaces the word in the token; the newline behind it is untouched.
    order.value = 2;
    EXPECT_EQ(model.write(order), std::string(order.text()) + "\n");

    ulvo::testing::A2lModelText known("UBYTE\n");
    A2L::DataType changed(nullptr);
    known.parse(changed);
    changed.value = 3;
    EXPECT_EQ(known.write(changed), "UWORD\n");
    // Back to the value read: the word written over the token must follow.
    changed.value = 1;
    EXPECT_EQ(known.write(changed), "UBYTE\n");

    A2L::MONOTONY_Monotony monotony(nullptr);
    monotony.value = 5;
    ulvo::testing::A2lModelText empty;
    A2L::Context writer = A2L::Context::forWriting(empty.document());
    monotony.write(writer);
    // After the write the writer stands behind the new word, so NEXT is appended and not put in
    // front.
    writer.insertToken(A2L::Symbol::ident, "NEXT", A2L::Context::kNewLine);
    EXPECT_EQ(empty.document().render(), "MONOTONOUS\nNEXT");

    A2L::MONOTONY_Monotony unset(nullptr);
    try
    {
        ulvo::testing::A2lModelText other;
        other.write(unset);
        // FAIL() records the error and leaves the test, so the catch block is the one way to pass.
        FAIL();
    }
    catch (const A2L::EnumValueNotSet& error)
    {
        EXPECT_STREQ(error.what(), "A2L::EnumValueNotSet: MONOTONY_Monotony");
        EXPECT_EQ(error.code, 3012);
    }
}

TEST(A2lEnumerations, DeclaredEnumerationsReadAgainstTheirTable)
{
    A2L::EnumTable table("Kind");
    table.insert("A", 0);
    // C and B share the number 1, so the number alone cannot tell which of the two words was read.
    table.insert("C", 1);
    table.insert("B", 1);

    const struct
    {
        std::string text;
        std::vector<std::int32_t> codes;
        std::string message;
    } cases[] = {
        {"C", {}, ""},
        {"D", {3007}, "Kind::D"},
        {"12", {}, ""},
    };
    for (const auto& c : cases)
    {
        ulvo::testing::A2lModelText model(c.text);
        A2L::Enum value(nullptr, table);
        model.parse(value);
        EXPECT_EQ(model.codes(), c.codes) << c.text;
        // Cases without a message expect no reports, and index 0 would then be out of range.
        if (!c.message.empty())
        {
            EXPECT_EQ(model.diagnostics()[0].message, c.message);
        }
    }

    ulvo::testing::A2lModelText model("C");
    A2L::Enum value(nullptr, table);
    model.parse(value);
    EXPECT_EQ(value.value().number, 1);
    // text() goes by the number and gives "B", but the unchanged token still says "C", and the
    // write leaves it alone.
    EXPECT_EQ(value.text(), "B");
    EXPECT_EQ(model.write(value), "C");
    // Assigning another table entry is what counts as a change here, and the word is then
    // rewritten.
    value.entry = table.find("A");
    EXPECT_EQ(model.write(value), "A");

    ulvo::testing::A2lModelText wrong("D");
    A2L::Enum invalid(nullptr, table);
    wrong.parse(invalid);
    // Asking for the value of an unknown word throws, whereas writing it back works.
    EXPECT_THROW(invalid.value(), A2L::EnumInvalidIdentifierError);
    EXPECT_EQ(wrong.write(invalid), "D");
}

TEST(A2lEnumerations, AnUnresolvedEnumerationHasNoTable)
{
    // Both enumerations fail with 3006, but the parse moves past each token, so the second one
    // reads 12 and not X again.
    ulvo::testing::A2lModelText model("X 12");
    A2L::Enum value(nullptr, "Missing");
    A2L::Enum number(nullptr, "Missing");
    A2L::Context context(model.document());
    value.parse(context);
    number.parse(context);
    EXPECT_EQ(context.state, 3006);
    EXPECT_EQ(model.codes(), (std::vector<std::int32_t>{3006, 3006}));
    EXPECT_EQ(model.diagnostics()[0].message, "Missing");
    EXPECT_EQ(model.diagnostics()[1].message, "symbol: decimal, value: 12");
    EXPECT_EQ(value.enumDefinition, nullptr);
    try
    {
        value.text();
        FAIL();
    }
    catch (const A2L::EnumClassNotDefinedError& error)
    {
        EXPECT_STREQ(error.what(), "A2L::EnumClassNotDefinedError: Missing");
    }
    // Read from the file it is written back; built in code there is nothing to write.
    EXPECT_EQ(model.write(value), "X 12");
    // No token was read for this one, so there is no text to fall back on and the write throws.
    A2L::Enum fresh(nullptr, "Missing");
    ulvo::testing::A2lModelText empty;
    EXPECT_THROW(empty.write(fresh), A2L::EnumClassNotDefinedError);
}
