/*
 * Parses UNIT, USER_RIGHTS and REF_GROUP blocks from short texts, edits them or builds them from
 * nothing, and writes them back. Each object is flattened by an overload of unitsTestSummary into
 * one line, which is compared with an expected line or with the summary of a second object. The
 * example tables pass through unitsTestExpectParses, which also checks the diagnostic codes.
 * Writing is tested in two ways: an unchanged block must return its exact text, while a changed or
 * new one must give text that parses without error to an equal summary.
 */
#include "a2l_errors.h"
#include "a2l_model_text.h"
#include "a2l_units.h"
#include "a2l_user_rights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

// Lists the members in a fixed order whatever their order in the text, so a block with
// UNIT_CONVERSION first still ends in "CONV". Absent optional members leave no trace, which tells
// them apart from present ones holding zeros.
std::string unitsTestSummary(const A2L::UNIT& unit)
{
    std::string text = std::string(unit.name.text()) + " \"" + std::string(unit.longIdentifier.text()) +
                       "\" \"" + std::string(unit.display.text()) + "\" " + std::string(unit.kind.text());
    if (unit.refUnit)
        text += " REF " + std::string(unit.refUnit->unitName.text());
    if (unit.siExponents)
    {
        const auto& si = *unit.siExponents;
        text += " SI";
        // Follows the order in which the exponents stand in the text, so an example with distinct
        // values such as 1 -2 3 -4 5 -6 7 shows two swapped fields.
        for (const auto* value : {&si.length, &si.mass, &si.time, &si.electricCurrent, &si.temperature,
                                  &si.amountOfSubstance, &si.luminousIntensity})
            text += " " + std::to_string(value->value);
    }
    // Uses the shortest text since std::to_string would pad 0.2777 to "0.277700".
    if (unit.unitConversion)
        text += " CONV " + A2L::shortestRealText(unit.unitConversion->gradient.value) + " " +
                A2L::shortestRealText(unit.unitConversion->offset.value);
    return text;
}

// The brackets keep an empty group visible as "[]" and show where one group ends and the next
// begins.
std::string unitsTestSummary(const A2L::REF_GROUP& group)
{
    std::string text = "[";
    for (std::size_t i = 0; i < group.groupNames.size(); ++i)
        text += (i ? " " : "") + std::string(group.groupNames[i].text());
    return text + "]";
}

// READ_ONLY carries no value, so its presence alone adds " RO". Groups follow in list order.
std::string unitsTestSummary(const A2L::USER_RIGHTS& rights)
{
    std::string text = std::string(rights.userLevel.text()) + (rights.readOnly ? " RO" : "");
    for (std::size_t i = 0; i < rights.refGroups.size(); ++i)
        text += " " + unitsTestSummary(rights.refGroups[i]);
    return text;
}

using UnitsTestCase = ulvo::testing::A2lParseCase;

// The summary overloads must be declared above this template: their arguments belong to the A2L
// namespace, so lookup at instantiation would not search this one and find a later overload.
template<class T>
void unitsTestExpectParses(const UnitsTestCase& c)
{
    ulvo::testing::expectA2lParses<T>(c, [](const T& object) { return unitsTestSummary(object); });
}

} // namespace

// Pins the index of members and the type values. Mandatory members count from 0 and optional ones
// from kOptionalMember, and null after the last one ends the loops that walk by index, so a member
// added or moved shifts what these lines expect.
TEST(A2lUnits, MembersAndTypeFields)
{
    A2L::UNIT unit(nullptr);
    EXPECT_EQ(unit.type, 0xFFFF5036u);
    EXPECT_EQ(unit.member(3), &unit.kind);
    EXPECT_EQ(unit.kind.type, 0xFFFF2017u);
    EXPECT_EQ(unit.member(4), nullptr);
    EXPECT_EQ(unit.member(A2L::kOptionalMember), &unit.refUnit);
    EXPECT_EQ(unit.member(A2L::kOptionalMember + 2), &unit.unitConversion);
    EXPECT_EQ(unit.member(A2L::kOptionalMember + 3), nullptr);
    EXPECT_EQ(unit.refUnit.type, 0x40626003u);
    EXPECT_EQ(unit.siExponents.type, 0x40726003u);
    EXPECT_EQ(unit.unitConversion.type, 0x40806003u);
    // An optional member has to be created before its fields can be looked at; create returns the
    // new object.
    auto& si = unit.siExponents.create();
    EXPECT_EQ(si.member(6), &si.luminousIntensity);
    EXPECT_EQ(si.member(7), nullptr);

    A2L::USER_RIGHTS rights(nullptr);
    EXPECT_EQ(rights.type, 0xFFFF5037u);
    EXPECT_EQ(rights.member(0), &rights.userLevel);
    EXPECT_EQ(rights.member(1), nullptr);
    EXPECT_EQ(rights.member(A2L::kOptionalMember + 1), &rights.refGroups);
    EXPECT_EQ(rights.readOnly.type, 0x405F6003u);
    EXPECT_EQ(rights.refGroups.type, 0x50296002u);
    auto& readOnly = rights.readOnly.create();
    EXPECT_EQ(readOnly.member(0), nullptr);
    // The appended group has 0x5029 in the low half of its type, the same number that the list
    // holding it has in its upper half.
    auto& group = rights.refGroups.append();
    EXPECT_EQ(group.type, 0xFFFF5029u);
    EXPECT_EQ(group.member(0), &group.groupNames);
    EXPECT_EQ(group.groupNames.type, 0x00016002u);
}

TEST(A2lUnits, Examples)
{
    // Each case gives text, expected codes in order and summary. The exponent 40000 is reported as
    // 4003 and stays 0. Five missing exponents give five 1001, yet REF_UNIT after them is still
    // read. Of two REF_UNIT the first is kept, with 3009 for the second. An unknown kind gives
    // 2003 and prints as nothing. Text that stops without "/end UNIT" is reported only if a line
    // end follows the last token.
    const UnitsTestCase units[] = {
        {"/begin UNIT kmh \"speed\" \"km/h\" DERIVED UNIT_CONVERSION 0.2777 0 SI_EXPONENTS 1 0 -1 0 0 0 0 "
         "REF_UNIT ms /end UNIT",
         {},
         "kmh \"speed\" \"km/h\" DERIVED REF ms SI 1 0 -1 0 0 0 0 CONV 0.2777 0"},
        {"/begin UNIT m \"\" \"m\" EXTENDED_SI SI_EXPONENTS 1 -2 3 -4 5 -6 7 /end UNIT",
         {},
         "m \"\" \"m\" EXTENDED_SI SI 1 -2 3 -4 5 -6 7"},
        {"/begin UNIT m \"\" \"m\" DERIVED SI_EXPONENTS 1 40000 0 0 0 0 0 /end UNIT",
         {4003},
         "m \"\" \"m\" DERIVED SI 1 0 0 0 0 0 0"},
        {"/begin UNIT m \"\" \"m\" DERIVED SI_EXPONENTS 1 2 REF_UNIT x /end UNIT",
         {1001, 1001, 1001, 1001, 1001},
         "m \"\" \"m\" DERIVED REF x SI 1 2 0 0 0 0 0"},
        {"/begin UNIT m \"\" \"m\" DERIVED REF_UNIT a REF_UNIT b /end UNIT",
         {3009},
         "m \"\" \"m\" DERIVED REF a"},
        {"/begin UNIT m \"\" \"m\" OTHER /end UNIT", {2003}, "m \"\" \"m\" "},
        {"/begin UNIT m \"\" \"m\" DERIVED REF_UNIT a", {}, "m \"\" \"m\" DERIVED REF a"},
        {"/begin UNIT m \"\" \"m\" DERIVED REF_UNIT a\n", {1001}, "m \"\" \"m\" DERIVED REF a"},
        {"UNIT m \"\" \"m\" DERIVED /end UNIT", {1001, 1001}, "m \"\" \"m\" DERIVED"},
    };
    for (const auto& c : units)
        unitsTestExpectParses<A2L::UNIT>(c);

    // An empty REF_GROUP is accepted without a report. The number 1 in a list of names costs four
    // 1001 but the name before it is kept, and a keyword that USER_RIGHTS does not take gives 1001
    // and then 3005.
    const UnitsTestCase rights[] = {
        {"/begin USER_RIGHTS cal /begin REF_GROUP g1 /end REF_GROUP /begin REF_GROUP g2 g3 /end REF_GROUP "
         "READ_ONLY /end USER_RIGHTS",
         {},
         "cal RO [g1] [g2 g3]"},
        {"/begin USER_RIGHTS cal READ_ONLY READ_ONLY /end USER_RIGHTS", {3009}, "cal RO"},
        {"/begin USER_RIGHTS cal /begin REF_GROUP /end REF_GROUP /end USER_RIGHTS", {}, "cal []"},
        {"/begin USER_RIGHTS cal /begin REF_GROUP a 1 /end REF_GROUP /end USER_RIGHTS",
         {1001, 1001, 1001, 1001},
         "cal [a]"},
        {"/begin USER_RIGHTS cal SI_EXPONENTS /end USER_RIGHTS", {1001, 3005}, "cal"},
    };
    for (const auto& c : rights)
        unitsTestExpectParses<A2L::USER_RIGHTS>(c);

    // A list cut off by the end of the text gives one 1001 with or without a line end after it,
    // and the names read so far are kept.
    const UnitsTestCase groups[] = {
        {"/begin REF_GROUP a b c /end REF_GROUP", {}, "[a b c]"},
        {"/begin REF_GROUP a b c", {1001}, "[a b c]"},
        {"/begin REF_GROUP a b c \n", {1001}, "[a b c]"},
    };
    for (const auto& c : groups)
        unitsTestExpectParses<A2L::REF_GROUP>(c);
}

TEST(A2lUnits, UnchangedBlocksWriteBackInAnyMemberOrder)
{
    // Double spaces, comments, a line break, 0x0, 1.0E3 and -0.50 would all come out differently
    // if the values were formatted anew, so they show that the text as read is written.
    const std::vector<std::string> unitMembers = {"REF_UNIT  m /* ref */", "SI_EXPONENTS 1 0 -1\n 0 0 0x0 0",
                                                  "UNIT_CONVERSION 1.0E3 -0.50 // c"};
    const std::vector<std::string> rightsMembers = {"READ_ONLY", "/begin REF_GROUP\n  a b /end REF_GROUP",
                                                    "/begin REF_GROUP c\n/end REF_GROUP"};
    // The fixed seed repeats the same orders in each run with the same standard library.
    std::mt19937 random(11);
    for (int round = 0; round < 12; ++round)
    {
        auto order = unitMembers;
        std::shuffle(order.begin(), order.end(), random);
        std::string text = "/begin UNIT u \"long\"\n  \"disp\" DERIVED";
        // The line break before each member, and before "/end", also ends the "// c" comment,
        // which would otherwise swallow whatever follows it.
        for (const auto& member : order)
            text += "\n  " + member;
        ulvo::testing::expectA2lWritesBack<A2L::UNIT>(text + "\n/end UNIT\n");

        order = rightsMembers;
        std::shuffle(order.begin(), order.end(), random);
        text = "/begin USER_RIGHTS level";
        for (const auto& member : order)
            text += "\n  " + member;
        ulvo::testing::expectA2lWritesBack<A2L::USER_RIGHTS>(text + "\n/end USER_RIGHTS");
    }
    // A dropped duplicate keeps its tokens and gets no second "/end".
    ulvo::testing::expectA2lWritesBack<A2L::REF_GROUP>("/begin REF_GROUP /end REF_GROUP");
    ulvo::testing::A2lModelText model("/begin UNIT u \"\" \"\" DERIVED REF_UNIT a REF_UNIT b /end UNIT");
    A2L::UNIT unit(nullptr);
    model.parse(unit);
    EXPECT_EQ(model.write(unit), "/begin UNIT u \"\" \"\" DERIVED REF_UNIT a REF_UNIT b /end UNIT");
}

TEST(A2lUnits, ChangedAndNewBlocksWriteTextThatReadsBackEqual)
{
    // Only UNIT_CONVERSION is in the text, so its offset can be set through the arrow below, while
    // REF_UNIT and SI_EXPONENTS must be created first.
    ulvo::testing::A2lModelText model("/begin UNIT u \"\" \"\" DERIVED\n  UNIT_CONVERSION 2 0\n/end UNIT");
    A2L::UNIT unit(nullptr);
    model.parse(unit);
    unit.display.setText("°C");
    unit.kind.value = 2;
    unit.unitConversion->offset.value = 273.15;
    unit.refUnit.create().unitName.setText("K");
    auto& si = unit.siExponents.create();
    si.temperature.value = 1;
    si.time.value = -2;
    const std::string written = model.write(unit);
    ulvo::testing::A2lModelText reread(written);
    A2L::UNIT copy(nullptr);
    // Zero means the written text parsed without error; only then does the comparison of the
    // summaries say that the edits survived.
    EXPECT_EQ(reread.parse(copy), 0) << written;
    EXPECT_EQ(unitsTestSummary(copy), unitsTestSummary(unit)) << written;

    ulvo::testing::A2lModelText empty;
    A2L::UNIT fresh(nullptr);
    fresh.name.setText("v");
    // The kind was never set, and an enumeration without a value has no keyword to write. The
    // strings left empty are no obstacle, as the next unit writes them as "".
    EXPECT_THROW(empty.write(fresh), A2L::EnumValueNotSet);
    ulvo::testing::A2lModelText target;
    A2L::UNIT built(nullptr);
    built.name.setText("v");
    // The value 1 comes out as DERIVED in the text expected below.
    built.kind.value = 1;
    built.unitConversion.create().gradient.value = 0.5;
    built.refUnit.create().unitName.setText("w");
    // REF_UNIT comes first although it was created last: new members are written in index order,
    // not in order of creation. The offset was not set and appears as 0.
    EXPECT_EQ(target.write(built),
              "/begin UNIT v\n  \"\"\n  \"\"\n  DERIVED\n  REF_UNIT w\n  UNIT_CONVERSION 0.5\n"
              "    0\n/end UNIT");

    ulvo::testing::A2lModelText rightsText;
    A2L::USER_RIGHTS rights(nullptr);
    rights.userLevel.setText("dev");
    // Creating the member is enough to have READ_ONLY written, as it has no fields.
    rights.readOnly.create();
    auto& group = rights.refGroups.append();
    group.groupNames.append().setText("g1");
    group.groupNames.append().setText("g2");
    const std::string rightsWritten = rightsText.write(rights);
    EXPECT_EQ(rightsWritten, "/begin USER_RIGHTS dev\n  READ_ONLY\n  /begin REF_GROUP\n    g1\n    g2\n"
                             "  /end REF_GROUP\n/end USER_RIGHTS");
    ulvo::testing::A2lModelText rightsReread(rightsWritten);
    A2L::USER_RIGHTS rightsCopy(nullptr);
    EXPECT_EQ(rightsReread.parse(rightsCopy), 0);
    EXPECT_EQ(unitsTestSummary(rightsCopy), "dev RO [g1 g2]");
}

// REF_UNIT, SI_EXPONENTS, UNIT_CONVERSION and READ_ONLY are plain keywords without "/begin".
// Written as blocks they make parse itself return 1001, and the last check shows that READ_ONLY is
// not created on the way.
TEST(A2lUnits, SimpleMembersWrittenAsBlocksEndTheParse)
{
    const std::string units[] = {
        "/begin UNIT u \"\" \"\" DERIVED /begin REF_UNIT a /end REF_UNIT /end UNIT",
        "/begin UNIT u \"\" \"\" DERIVED /begin SI_EXPONENTS 0 0 0 0 0 0 0 /end SI_EXPONENTS /end UNIT",
        "/begin UNIT u \"\" \"\" DERIVED /begin UNIT_CONVERSION 1 0 /end UNIT_CONVERSION /end UNIT",
    };
    for (const auto& text : units)
    {
        ulvo::testing::A2lModelText model(text);
        A2L::UNIT unit(nullptr);
        EXPECT_EQ(model.parse(unit), 1001) << text;
    }
    ulvo::testing::A2lModelText model(
        "/begin USER_RIGHTS r /begin READ_ONLY /end READ_ONLY /end USER_RIGHTS");
    A2L::USER_RIGHTS rights(nullptr);
    EXPECT_EQ(model.parse(rights), 1001);
    EXPECT_FALSE(rights.readOnly);
}
