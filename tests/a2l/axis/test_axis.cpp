/*
 * Exercises A2L axis descriptions and axis point blocks three ways: lookup of members by number,
 * parsing of text, and writing. A parse case is a text, the diagnostic codes it must raise and a
 * one-line summary of the object; axisTestExpectParses passes it to the shared checker together
 * with the matching axisTestSummary overload. The write tests either send a text through a parse
 * and back, or fill a new object and let an A2lModelText lay it out. Objects are built with a null
 * parent, so no enclosing block is needed.
 */
#include "a2l_axis.h"
#include "a2l_model_text.h"
#include "a2l_object_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

std::string axisTestSummary(const A2L::AXIS_DESCR& axis)
{
    return ulvo::testing::a2lObjectSummary(axis, {0});
}

std::string axisTestSummary(const A2L::AXIS_PTS& points)
{
    return ulvo::testing::a2lObjectSummary(points, {0, 10});
}

// T selects the axisTestSummary overload inside the lambda, so another axis type needs its own
// overload before it can be used here.
template<class T>
void axisTestExpectParses(const ulvo::testing::A2lParseCase& c)
{
    ulvo::testing::expectA2lParses<T>(c, [](const T& object) { return axisTestSummary(object); });
}

} // namespace

TEST(A2lAxis, MembersAndTypeFields)
{
    A2L::AXIS_DESCR axis(nullptr);
    EXPECT_EQ(axis.type & 0xFFFF, 0x5005u);
    // Mandatory members are numbered from 0 in the order of the text. Attribute, input,
    // conversion, point count and the two limits take 0 to 5, so 6 must give null.
    EXPECT_EQ(axis.member(5), &axis.upperLimit);
    EXPECT_EQ(axis.member(6), nullptr);
    // Optional members have their own number range that starts at kOptionalMember. Offset 14 is
    // the last one here, and a member inserted earlier in the table would shift it.
    EXPECT_EQ(axis.member(A2L::kOptionalMember + 14), &axis.stepSize);
    EXPECT_EQ(axis.member(A2L::kOptionalMember + 15), nullptr);
    A2L::AXIS_PTS points(nullptr);
    EXPECT_EQ(points.type & 0xFFFF, 0x5006u);
    EXPECT_EQ(points.member(9), &points.upperLimit);
    EXPECT_EQ(points.member(A2L::kOptionalMember + 18), &points.symbolLink);
    A2L::FIX_AXIS_PAR_LIST list(nullptr);
    EXPECT_EQ(list.values.type, 0x14086002u);
    EXPECT_EQ(A2L::FIX_AXIS_PAR_DIST(nullptr).type & 0xFFFF, 0x4039u);
    EXPECT_EQ(A2L::MONOTONY(nullptr).type & 0xFFFF, 0x404Eu);
}

TEST(A2lAxis, Examples)
{
    const std::string head = "/begin AXIS_DESCR FIX_AXIS In CM 6 0 100";
    const std::string values = "FIX_AXIS,In,CM,6,0,100";
    // The summary lists optional members in a fixed order, not in text order: FIX_AXIS_PAR comes
    // out ahead of the list that preceded it. A second MONOTONY raises 3009 and the first value,
    // MON_INCREASE, stays. A point count of 70000 raises 4003 and leaves 0, and the unknown
    // SIDE_AXIS raises 2003 and leaves the attribute text empty.
    const std::vector<ulvo::testing::A2lParseCase> axes = {
        {head + " FIX_AXIS_PAR_DIST 0 100 6 /end AXIS_DESCR", {}, values + " FIX_AXIS_PAR_DIST(0,100,6)"},
        {head + " /begin FIX_AXIS_PAR_LIST 0 10 0x14 50 /end FIX_AXIS_PAR_LIST FIX_AXIS_PAR 0.5 2 3 /end "
                "AXIS_DESCR",
         {},
         values + " FIX_AXIS_PAR(0.5,2,3) FIX_AXIS_PAR_LIST(0 10 20 50)"},
        {head + " /begin FIX_AXIS_PAR_LIST /end FIX_AXIS_PAR_LIST /end AXIS_DESCR",
         {},
         values + " FIX_AXIS_PAR_LIST()"},
        {head + " STEP_SIZE 0.5 /begin ANNOTATION /end ANNOTATION MONOTONY MON_INCREASE MONOTONY NOT_MON "
                "AXIS_PTS_REF P CURVE_AXIS_REF C MAX_GRAD 2 READ_ONLY BYTE_ORDER MSB_FIRST DEPOSIT ABSOLUTE "
                "EXTENDED_LIMITS -1 101 FORMAT \"%4.1\" PHYS_UNIT \"rpm\" /end AXIS_DESCR",
         {3009},
         values + " ANNOTATION() AXIS_PTS_REF(P) BYTE_ORDER(MSB_FIRST) CURVE_AXIS_REF(C) DEPOSIT(ABSOLUTE) "
                  "EXTENDED_LIMITS(-1,101) FORMAT(%4.1) MAX_GRAD(2) MONOTONY(MON_INCREASE) PHYS_UNIT(rpm) "
                  "READ_ONLY() STEP_SIZE(0.5)"},
        {"/begin AXIS_DESCR COM_AXIS In CM 70000 0 1 /end AXIS_DESCR", {4003}, "COM_AXIS,In,CM,0,0,1"},
        {"/begin AXIS_DESCR SIDE_AXIS In CM 1 0 1 /end AXIS_DESCR", {2003}, ",In,CM,1,0,1"},
        {head + " /begin FIX_AXIS_PAR_LIST 1 \"x\" /end FIX_AXIS_PAR_LIST /end AXIS_DESCR",
         {1001, 1001, 1001, 1001},
         values + " FIX_AXIS_PAR_LIST(1)"},
        {head + " /begin FIX_AXIS_PAR_LIST 1 2", {1001}, values + " FIX_AXIS_PAR_LIST(1 2)"},
        {head + " MONOTONY STRICT_MON", {}, values + " MONOTONY(STRICT_MON)"},
        {head + " IF_DATA /end AXIS_DESCR", {1001, 3005}, values},
    };
    for (const auto& c : axes)
        axisTestExpectParses<A2L::AXIS_DESCR>(c);

    // Two IF_DATA blocks with another member between them must both be kept, in text order, and
    // 0x1000 is summarised as 4096.
    const std::vector<ulvo::testing::A2lParseCase> points = {
        {"/begin AXIS_PTS P \"p\" 0x1000 In RL 0 CM 8 -5 5 /begin IF_DATA A /end IF_DATA GUARD_RAILS "
         "/begin IF_DATA B /end IF_DATA CALIBRATION_ACCESS CALIBRATION ECU_ADDRESS_EXTENSION 1 "
         "SYMBOL_LINK \"s\" 0 /begin FUNCTION_LIST f /end FUNCTION_LIST MAX_REFRESH 1 2 /end AXIS_PTS",
         {},
         "P,p,4096,In,RL,0,CM,8,-5,5 CALIBRATION_ACCESS(CALIBRATION) ECU_ADDRESS_EXTENSION(1) "
         "FUNCTION_LIST(f) GUARD_RAILS() IF_DATA(,A) IF_DATA(,B) MAX_REFRESH(1,2) SYMBOL_LINK(s,0)"},
    };
    for (const auto& c : points)
        axisTestExpectParses<A2L::AXIS_PTS>(c);
}

TEST(A2lAxis, UnchangedBlocksWriteBackInAnyMemberOrder)
{
    const std::vector<std::string> members = {
        "FIX_AXIS_PAR_DIST 0 100 6", "/begin FIX_AXIS_PAR_LIST\n    0 0x10 20.5\n  /end FIX_AXIS_PAR_LIST",
        "MONOTONY MON_DECREASE",     "/begin ANNOTATION /end ANNOTATION",
        "STEP_SIZE 0.25 // coarse",  "READ_ONLY",
        "AXIS_PTS_REF Shared",
    };
    // A fixed seed makes a failing round come back on the next run with the same standard library.
    std::mt19937 random(120);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::string> order = members;
        std::shuffle(order.begin(), order.end(), random);
        // The + 1 lets the size run from 0 to 7, so both a block with no optional members and one
        // with the full set can come up.
        order.resize(random() % (order.size() + 1));
        std::string text = "/begin AXIS_DESCR STD_AXIS In NO_COMPU_METHOD 0x10 0 1e3";
        for (const auto& member : order)
            text += "\n  " + member;
        // The line break before /end matters when the member ending in "// coarse" comes last,
        // because the comment would otherwise swallow the end of the block.
        ulvo::testing::expectA2lWritesBack<A2L::AXIS_DESCR>(text + "\n/end AXIS_DESCR\n");
    }
    ulvo::testing::expectA2lWritesBack<A2L::AXIS_PTS>("/begin AXIS_PTS P \"\" 0x8000 In RL 0 CM 8 0 10\n  "
                                                      "/begin IF_DATA A /end IF_DATA\n  DEPOSIT DIFFERENCE\n"
                                                      "  /begin IF_DATA B /end IF_DATA\n/end AXIS_PTS");
}

TEST(A2lAxis, NewObjectsAreLaidOutInTableOrder)
{
    ulvo::testing::A2lModelText model;
    A2L::AXIS_DESCR axis(nullptr);
    // The enumeration is set by number, and 5 is written as STD_AXIS.
    axis.attribute.value = 5;
    axis.inputQuantity.setText("In");
    axis.maxAxisPoints.value = 3;
    // Step size is created first but must be written last, which shows that the order of creation
    // does not decide the layout.
    axis.stepSize.create().stepSize.value = 1;
    axis.annotation.append();
    auto& fixed = axis.fixAxisPar.create();
    fixed.offset.value = 0.5;
    fixed.step.value = 2;
    fixed.count.value = 3;
    axis.fixAxisParList.create().values.append().value = 7;
    const std::string written = model.write(axis);
    // The conversion was not set and still appears as NO_COMPU_METHOD, while unset numbers appear
    // as 0. In FIX_AXIS_PAR the first value shares the keyword's line and the others get lines of
    // their own.
    EXPECT_EQ(written,
              "/begin AXIS_DESCR STD_AXIS\n  In\n  NO_COMPU_METHOD\n  3\n  0\n  0\n"
              "  /begin ANNOTATION\n  /end ANNOTATION\n  FIX_AXIS_PAR 0.5\n    2\n    3\n"
              "  /begin FIX_AXIS_PAR_LIST\n    7\n  /end FIX_AXIS_PAR_LIST\n  STEP_SIZE 1\n/end AXIS_DESCR");
    ulvo::testing::A2lModelText reread(written);
    A2L::AXIS_DESCR copy(nullptr);
    EXPECT_EQ(reread.parse(copy), 0) << written;
    EXPECT_EQ(axisTestSummary(copy), axisTestSummary(axis));

    ulvo::testing::A2lModelText noInput;
    // Attribute and input quantity have no usable default: leaving out either one makes write
    // throw, as this object and the next show.
    A2L::AXIS_DESCR unnamed(nullptr);
    unnamed.attribute.value = 1;
    EXPECT_THROW(noInput.write(unnamed), A2L::Error);
    ulvo::testing::A2lModelText noAttribute;
    A2L::AXIS_DESCR unset(nullptr);
    unset.inputQuantity.setText("In");
    EXPECT_THROW(noAttribute.write(unset), A2L::Error);
    ulvo::testing::A2lModelText pointsModel;
    // For AXIS_PTS a name and an input quantity are still not enough to be written.
    A2L::AXIS_PTS points(nullptr);
    points.name.setText("P");
    points.inputQuantity.setText("In");
    EXPECT_THROW(pointsModel.write(points), A2L::Error);
}
