/*
 * Checks the characteristic block with its nested axis descriptions, lists and formula blocks,
 * from member numbers through parsing to writing. Parse cases run through
 * characteristicTestExpectParses, which compares the diagnostic codes and a one-line summary.
 * Texts with shuffled members must survive a parse and write unchanged, while an object filled in
 * code is written in table order and then parsed again to prove that both summaries agree. The
 * last part covers objects that cannot be written because a required name is empty.
 */
#include "a2l_characteristic.h"
#include "a2l_model_text.h"
#include "a2l_object_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

std::string characteristicTestSummary(const A2L::CHARACTERISTIC& characteristic)
{
    // The numbers are offsets from kOptionalMember of the members that are lists. Offset 1 is
    // axisDescriptions, as the member test confirms, so two AXIS_DESCR blocks show up as two
    // entries.
    return ulvo::testing::a2lObjectSummary(characteristic, {0, 1, 15});
}

void characteristicTestExpectParses(const ulvo::testing::A2lParseCase& c)
{
    ulvo::testing::expectA2lParses<A2L::CHARACTERISTIC>(c, [](const A2L::CHARACTERISTIC& object)
                                                        { return characteristicTestSummary(object); });
}

} // namespace

TEST(A2lCharacteristic, MembersAndTypeFields)
{
    A2L::CHARACTERISTIC c(nullptr);
    EXPECT_EQ(c.type & 0xFFFF, 0x500Bu);
    // The nine mandatory members use 0 to 8, which matches the nine comma-separated values that
    // the parse cases below expect.
    EXPECT_EQ(c.member(8), &c.upperLimit);
    EXPECT_EQ(c.member(9), nullptr);
    EXPECT_EQ(c.member(A2L::kOptionalMember + 1), &c.axisDescriptions);
    EXPECT_EQ(c.member(A2L::kOptionalMember + 26), &c.virtualCharacteristic);
    EXPECT_EQ(c.member(A2L::kOptionalMember + 27), nullptr);
    A2L::VIRTUAL_CHARACTERISTIC v(nullptr);
    EXPECT_EQ(v.type & 0xFFFF, 0x503Eu);
    // Member 0 is the formula text and member 1 the list of names that follows it.
    EXPECT_EQ(v.member(1), &v.names);
    EXPECT_EQ(v.names.type, 0x00016002u);
    EXPECT_EQ(A2L::MAP_LIST(nullptr).type & 0xFFFF, 0x501Du);
    EXPECT_EQ(A2L::NUMBER(nullptr).type & 0xFFFF, 0x4056u);
    c.number.create();
    // A holder that is already filled refuses a second create(), so code that may meet an existing
    // member has to test the holder first.
    EXPECT_THROW(c.number.create(), A2L::Error);
}

TEST(A2lCharacteristic, Examples)
{
    const std::string head = "/begin CHARACTERISTIC K \"k\" MAP 0x1000 RL 0 CM 0 100";
    const std::string values = "K,k,MAP,4096,RL,0,CM,0,100";
    // Lists take repeats, single members do not: two ANNOTATION, AXIS_DESCR and IF_DATA blocks are
    // kept, but the second EXTENDED_LIMITS and the second GUARD_RAILS raise one 3009 each and
    // leave the first in place. READ_ONLY at the very end of the text raises nothing although /end
    // is absent, while one line break after it raises 1001. With the unknown type TABLE the type
    // stays empty and reading goes on with the address, 1.
    const std::vector<ulvo::testing::A2lParseCase> cases = {
        {head + " /end CHARACTERISTIC", {}, values},
        {head +
             " FORMAT \"%5.2\" EXTENDED_LIMITS -1 101 /begin ANNOTATION /end ANNOTATION EXTENDED_LIMITS 0 1 "
             "/begin IF_DATA A /end IF_DATA /begin AXIS_DESCR STD_AXIS X CM 4 0 10 /end AXIS_DESCR "
             "/begin ANNOTATION ANNOTATION_LABEL \"b\" /end ANNOTATION /begin IF_DATA B /end IF_DATA "
             "/begin AXIS_DESCR COM_AXIS Y CM 3 0 5 AXIS_PTS_REF P /end AXIS_DESCR GUARD_RAILS GUARD_RAILS "
             "NUMBER 8 ENCODING UTF16 COMPARISON_QUANTITY Q /end CHARACTERISTIC",
         {3009, 3009},
         values +
             " ANNOTATION() ANNOTATION() AXIS_DESCR(STD_AXIS,X,CM,4,0,10) AXIS_DESCR(COM_AXIS,Y,CM,3,0,5) "
             "COMPARISON_QUANTITY(Q) ENCODING(UTF16) EXTENDED_LIMITS(-1,101) FORMAT(%5.2) GUARD_RAILS() "
             "IF_DATA(,A) IF_DATA(,B) NUMBER(8)"},
        {head + " /begin MAP_LIST /end MAP_LIST /begin VIRTUAL_CHARACTERISTIC \"sqrt(X1)\" A B "
                "/end VIRTUAL_CHARACTERISTIC /begin DEPENDENT_CHARACTERISTIC \"X1+1\" C /end "
                "DEPENDENT_CHARACTERISTIC "
                "/end CHARACTERISTIC",
         {},
         values + " DEPENDENT_CHARACTERISTIC(X1+1,C) MAP_LIST() VIRTUAL_CHARACTERISTIC(sqrt(X1),A B)"},
        {head + " /begin MAP_LIST m1 2 /end MAP_LIST /end CHARACTERISTIC",
         {1001, 1001, 1001, 1001},
         values + " MAP_LIST(m1)"},
        {head + " READ_ONLY", {}, values + " READ_ONLY()"},
        {head + " READ_ONLY\n", {1001}, values + " READ_ONLY()"},
        {head + " /begin MEASUREMENT M \"\" UBYTE CM 0 0 0 0 /end MEASUREMENT /end CHARACTERISTIC",
         {1001, 1001},
         values},
        {"/begin CHARACTERISTIC K \"\" TABLE 1 RL 0 CM 0 1 /end CHARACTERISTIC", {2003}, "K,,,1,RL,0,CM,0,1"},
    };
    for (const auto& c : cases)
        characteristicTestExpectParses(c);
}

TEST(A2lCharacteristic, UnchangedBlocksWriteBackInAnyMemberOrder)
{
    // The spellings are chosen so that a value printed afresh would differ, such as NUMBER 0x10,
    // and the comment after FORMAT has to survive as well.
    const std::vector<std::string> members = {
        "/begin AXIS_DESCR FIX_AXIS X CM 6 0 100 FIX_AXIS_PAR_DIST 0 100 6 /end AXIS_DESCR",
        "/begin AXIS_DESCR STD_AXIS Y NO_COMPU_METHOD 3 0 5 /end AXIS_DESCR",
        "EXTENDED_LIMITS -1 101",
        "FORMAT \"%5.2\" /* shown */",
        "/begin ANNOTATION /end ANNOTATION",
        "/begin IF_DATA A 1 /end IF_DATA",
        "/begin VIRTUAL_CHARACTERISTIC\n    \"X1*2\"\n    A\n  /end VIRTUAL_CHARACTERISTIC",
        "/begin MAP_LIST /end MAP_LIST",
        "DISCRETE",
        "NUMBER 0x10",
    };
    std::mt19937 random(119);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::string> order = members;
        std::shuffle(order.begin(), order.end(), random);
        // Ten members and a modulus of 11 give sizes from 0 to 10.
        order.resize(random() % (order.size() + 1));
        // The padded address 0x0001000 has to come back with its leading zeros, which the number
        // alone could not supply.
        std::string text = "/begin CHARACTERISTIC K \"\" CURVE 0x0001000 RL 0 CM 0 100";
        for (const auto& member : order)
            text += "\n  " + member;
        ulvo::testing::expectA2lWritesBack<A2L::CHARACTERISTIC>(text + "\n/end CHARACTERISTIC\n");
    }
}

TEST(A2lCharacteristic, NewObjectsAreLaidOutInTableOrder)
{
    ulvo::testing::A2lModelText model;
    A2L::CHARACTERISTIC c(nullptr);
    c.name.setText("K");
    // The number 8 is written as VALUE.
    c.characteristicType.value = 8;
    c.address.value = 0x1000;
    c.recordLayout.setText("RL");
    c.format.create().value.setText("%4.1");
    // Setting just the upper limit still creates the whole member, so the lower one is written as
    // 0.
    c.extendedLimits.create().upperLimit.value = 5;
    c.annotation.append();
    auto& formula = c.virtualCharacteristic.create();
    formula.formula.setText("X1");
    formula.names.append().setText("A");
    const std::string written = model.write(c);
    // Annotation was appended after format and limits but is written ahead of them. The empty long
    // identifier becomes a pair of quotes, because its position in the block must be filled.
    EXPECT_EQ(written,
              "/begin CHARACTERISTIC K\n  \"\"\n  VALUE\n  4096\n  RL\n  0\n  NO_COMPU_METHOD\n  0\n  0\n"
              "  /begin ANNOTATION\n  /end ANNOTATION\n  EXTENDED_LIMITS 0\n    5\n  FORMAT \"%4.1\"\n"
              "  /begin VIRTUAL_CHARACTERISTIC\n    \"X1\"\n    A\n  /end VIRTUAL_CHARACTERISTIC\n"
              "/end CHARACTERISTIC");
    // The test did not assign a conversion, so this name is the default and not a leftover from
    // the setup.
    EXPECT_EQ(c.conversion.text(), "NO_COMPU_METHOD");
    ulvo::testing::A2lModelText reread(written);
    A2L::CHARACTERISTIC copy(nullptr);
    // The written text goes into the failure message, since the cause of a failed reread is
    // easiest to see there.
    EXPECT_EQ(reread.parse(copy), 0) << written;
    EXPECT_EQ(characteristicTestSummary(copy), characteristicTestSummary(c));

    ulvo::testing::A2lModelText noLayout;
    // Name and type are set but the record layout is empty, and it has no default to fall back on
    // as the conversion does.
    A2L::CHARACTERISTIC unnamed(nullptr);
    unnamed.name.setText("K");
    unnamed.characteristicType.value = 1;
    EXPECT_THROW(noLayout.write(unnamed), A2L::Error);
    ulvo::testing::A2lModelText emptyEntry;
    A2L::CHARACTERISTIC withEmpty(nullptr);
    withEmpty.name.setText("K");
    withEmpty.recordLayout.setText("RL");
    withEmpty.characteristicType.value = 1;
    // The mandatory names are complete here, so the throw comes from the appended list entry that
    // has no text.
    withEmpty.mapList.create().names.append();
    EXPECT_THROW(emptyEntry.write(withEmpty), A2L::Error);
}
