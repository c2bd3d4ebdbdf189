/*
 * Checks the MOD_COMMON block, whose optional members each wrap one number or one enumeration. A
 * summary made of short labels records which members are present and what they hold, so that parse
 * results and rewritten objects can be compared as strings. Parse cases cover order, repeats, bad
 * values and cut-off text; the write tests cover untouched text, new objects and one changed
 * value. Each optional member sits in a holder that stays empty until the parser or create() fills
 * it.
 */
#include "a2l_mod_common.h"
#include "a2l_model_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

template<class T>
std::string modCommonTestValue(const char* label, const A2L::Ptr<T>& holder)
{
    // An absent member adds nothing, whereas a member with an unknown keyword still adds its
    // label, as in " DEP=".
    if (!holder)
        return "";
    const auto& value = holder->value;
    // The reference must be stripped from decltype(value), because is_base_of is false for a
    // reference type and enumerations would then be printed as numbers. The branch is chosen at
    // compile time, so number types need no text().
    if constexpr (std::is_base_of_v<A2L::EnumBase, std::remove_cvref_t<decltype(value)>>)
        return std::string(" ") + label + "=" + std::string(value.text());
    else
        return std::string(" ") + label + "=" + std::to_string(value.value);
}

std::string modCommonTestSummary(const A2L::MOD_COMMON& common)
{
    // The order of the calls is fixed here, so two objects give the same string however their
    // members were ordered in the text.
    return "\"" + std::string(common.comment.text()) + "\"" + modCommonTestValue("AB", common.alignmentByte) +
           modCommonTestValue("A16", common.alignmentFloat16) +
           modCommonTestValue("A32", common.alignmentFloat32) +
           modCommonTestValue("A64", common.alignmentFloat64) +
           modCommonTestValue("AI64", common.alignmentInt64) +
           modCommonTestValue("AL", common.alignmentLong) + modCommonTestValue("AW", common.alignmentWord) +
           modCommonTestValue("BO", common.byteOrder) + modCommonTestValue("DS", common.dataSize) +
           modCommonTestValue("DEP", common.deposit);
}

} // namespace

TEST(A2lModCommon, MembersAndTypeFields)
{
    A2L::MOD_COMMON common(nullptr);
    EXPECT_EQ(common.type & 0xFFFF, 0x5022u);
    EXPECT_EQ(common.member(0), &common.comment);
    EXPECT_EQ(common.member(1), nullptr);
    EXPECT_EQ(common.member(A2L::kOptionalMember), &common.alignmentByte);
    // The ten optional members use offsets 0 to 9, which is why offset 10 gives null below.
    EXPECT_EQ(common.member(A2L::kOptionalMember + 9), &common.deposit);
    EXPECT_EQ(common.member(A2L::kOptionalMember + 10), nullptr);
    // The upper half belongs to the wrapped keyword and the lower half to the holder. Compare
    // BYTE_ORDER, where the object itself carries 0x4018 in its lower half.
    EXPECT_EQ(common.alignmentByte.type, 0x40046003u);
    A2L::BYTE_ORDER order(nullptr);
    EXPECT_EQ(order.type & 0xFFFF, 0x4018u);
    EXPECT_EQ(order.member(0), &order.value);
    EXPECT_EQ(order.member(1), nullptr);
    EXPECT_EQ(order.value.type & 0xFFFF, 0x2003u);
    EXPECT_EQ(A2L::DEPOSIT(nullptr).value.type & 0xFFFF, 0x2009u);
    EXPECT_EQ(A2L::ALIGNMENT_WORD(nullptr).type & 0xFFFF, 0x400Au);
}

TEST(A2lModCommon, Examples)
{
    // Codes are listed in the order they are raised. ALIGNMENT_WORD 65536 is one above the 16-bit
    // range, so it gives 4003 and a stored 0; SIDEWAYS then gives 2003, and the parse still
    // reaches the end. Text that stops right after a value raises nothing, but a trailing comment
    // turns the same text into a 1001.
    const std::vector<ulvo::testing::A2lParseCase> cases = {
        {"/begin MOD_COMMON \"c\" /end MOD_COMMON", {}, "\"c\""},
        {"/begin MOD_COMMON \"\" BYTE_ORDER MSB_FIRST ALIGNMENT_BYTE 1 ALIGNMENT_WORD 0x2 ALIGNMENT_LONG 4 "
         "ALIGNMENT_INT64 8 ALIGNMENT_FLOAT16_IEEE 2 ALIGNMENT_FLOAT32_IEEE 4 ALIGNMENT_FLOAT64_IEEE 8 "
         "DATA_SIZE 16 DEPOSIT DIFFERENCE /end MOD_COMMON",
         {},
         "\"\" AB=1 A16=2 A32=4 A64=8 AI64=8 AL=4 AW=2 BO=MSB_FIRST DS=16 DEP=DIFFERENCE"},
        {"/begin MOD_COMMON \"\" BYTE_ORDER MSB_LAST BYTE_ORDER MSB_FIRST /end MOD_COMMON",
         {3009},
         "\"\" BO=MSB_LAST"},
        {"/begin MOD_COMMON \"\" ALIGNMENT_WORD 65536 DEPOSIT SIDEWAYS /end MOD_COMMON",
         {4003, 2003},
         "\"\" AW=0 DEP="},
        {"/begin MOD_COMMON \"\" ALIGNMENT_BYTE 1", {}, "\"\" AB=1"},
        {"/begin MOD_COMMON \"\" ALIGNMENT_BYTE 1 /* left */", {1001}, "\"\" AB=1"},
        {"/begin MOD_COMMON \"\" ANNOTATION /end MOD_COMMON", {1001, 3005}, "\"\""},
    };
    for (const auto& c : cases)
        ulvo::testing::expectA2lParses<A2L::MOD_COMMON>(c, [](const A2L::MOD_COMMON& common)
                                                        { return modCommonTestSummary(common); });
}

TEST(A2lModCommon, SimpleMemberWrittenAsABlockEndsTheBlock)
{
    ulvo::testing::A2lModelText model("/begin MOD_COMMON \"\" /begin BYTE_ORDER MSB_LAST /end MOD_COMMON");
    A2L::MOD_COMMON common(nullptr);
    // BYTE_ORDER is a plain keyword, so /begin in front of it is refused. The holder stays empty,
    // which shows that the value behind it was not taken over.
    EXPECT_EQ(model.parse(common), 1001);
    EXPECT_FALSE(common.byteOrder);
}

TEST(A2lModCommon, UnchangedBlocksWriteBackInAnyMemberOrder)
{
    // Extra spaces, a value on its own line, hexadecimal digits and a line comment are all details
    // that would be lost if the block were printed from its values.
    const std::vector<std::string> members = {
        "ALIGNMENT_BYTE 1",         "ALIGNMENT_FLOAT16_IEEE 0x2", "ALIGNMENT_FLOAT32_IEEE  4",
        "ALIGNMENT_FLOAT64_IEEE 8", "ALIGNMENT_INT64 8",          "ALIGNMENT_LONG 4 // long",
        "ALIGNMENT_WORD\n    2",    "BYTE_ORDER MSB_FIRST",       "DATA_SIZE 0x10",
        "DEPOSIT ABSOLUTE",
    };
    std::mt19937 random(114);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::string> order = members;
        std::shuffle(order.begin(), order.end(), random);
        // Cutting the list after the shuffle picks a random subset, from no members up to ten.
        order.resize(random() % (order.size() + 1));
        std::string text = "/begin MOD_COMMON \"comment\"";
        for (const auto& member : order)
            text += "\n  " + member;
        ulvo::testing::expectA2lWritesBack<A2L::MOD_COMMON>(text + "\n/end MOD_COMMON\n");
    }
}

TEST(A2lModCommon, NewAndChangedValuesAreWrittenInTableOrder)
{
    ulvo::testing::A2lModelText model;
    A2L::MOD_COMMON common(nullptr);
    common.comment.setText("made");
    // The first value is the member of the created object and the second is the raw number inside
    // it. Here 1 is written as ABSOLUTE, and 4 in the next line as MSB_FIRST.
    common.deposit.create().value.value = 1;
    common.byteOrder.create().value.value = 4;
    common.alignmentWord.create().value.value = 2;
    common.alignmentByte.create().value.value = 1;
    const std::string written = model.write(common);
    // Members were created from the back of the table to the front, so the expected text is the
    // exact reverse of the creation order.
    EXPECT_EQ(written,
              "/begin MOD_COMMON \"made\"\n  ALIGNMENT_BYTE 1\n  ALIGNMENT_WORD 2\n  BYTE_ORDER MSB_FIRST\n"
              "  DEPOSIT ABSOLUTE\n/end MOD_COMMON");
    ulvo::testing::A2lModelText reread(written);
    A2L::MOD_COMMON copy(nullptr);
    EXPECT_EQ(reread.parse(copy), 0);
    EXPECT_EQ(modCommonTestSummary(copy), modCommonTestSummary(common));

    // A changed hexadecimal value stays hexadecimal; an unset enumeration cannot be written.
    ulvo::testing::A2lModelText changed("/begin MOD_COMMON \"\" DATA_SIZE 0x10 /end MOD_COMMON");
    A2L::MOD_COMMON read(nullptr);
    changed.parse(read);
    // The number is replaced in place: 32 becomes 0x0020, padded to four digits although the
    // source had two, and the rest of the line keeps its spacing.
    read.dataSize->value.value = 32;
    EXPECT_EQ(changed.write(read), "/begin MOD_COMMON \"\" DATA_SIZE 0x0020 /end MOD_COMMON");
    ulvo::testing::A2lModelText unsetModel;
    A2L::MOD_COMMON unset(nullptr);
    // create() makes the member present without choosing a keyword for it, and there is no text
    // that could stand for that state.
    unset.byteOrder.create();
    EXPECT_THROW(unsetModel.write(unset), A2L::Error);
}
