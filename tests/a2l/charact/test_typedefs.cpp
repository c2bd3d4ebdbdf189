/*
 * Checks the type definition blocks for characteristics, axes and structures, and the components
 * inside a structure. Each parse case goes through typedefTestExpectParses, where the block type
 * selects a typedefTestSummary overload and the shared checker compares codes and summary. The
 * structure overload adds the details of its components, which the general summary leaves out.
 * Writing is tested with a text that must come back unchanged and with new objects that get
 * default values.
 */
#include "a2l_model_text.h"
#include "a2l_object_summary.h"
#include "a2l_typedefs.h"

#include <gtest/gtest.h>

namespace
{

std::string typedefTestSummary(const A2L::TYPEDEF_CHARACTERISTIC& type)
{
    return ulvo::testing::a2lObjectSummary(type, {0});
}

std::string typedefTestSummary(const A2L::TYPEDEF_AXIS& type)
{
    return ulvo::testing::a2lObjectSummary(type, {});
}

std::string typedefTestSummary(const A2L::TYPEDEF_STRUCTURE& type)
{
    // Offset 2 is the component list, as the member test shows, so components appear here one
    // after another.
    std::string text = ulvo::testing::a2lObjectSummary(type, {2});
    // The general summary shows a nested component with its three mandatory values alone, as in
    // STRUCTURE_COMPONENT(b,Tb,4). The bracketed part adds its optional members, giving [b,Tb,4
    // MATRIX_DIM(2)], so a lost MATRIX_DIM would be noticed.
    for (std::size_t i = 0; i < type.components.size(); ++i)
        text += " [" + ulvo::testing::a2lObjectSummary(type.components[i], {}) + "]";
    return text;
}

template<class T>
void typedefTestExpectParses(const ulvo::testing::A2lParseCase& c)
{
    ulvo::testing::expectA2lParses<T>(c, [](const T& object) { return typedefTestSummary(object); });
}

} // namespace

TEST(A2lTypedefs, MembersAndTypeFields)
{
    A2L::TYPEDEF_CHARACTERISTIC c(nullptr);
    EXPECT_EQ(c.type & 0xFFFF, 0x5033u);
    // Eight mandatory members, one fewer than a CHARACTERISTIC, because a type definition has no
    // address.
    EXPECT_EQ(c.member(7), &c.upperLimit);
    EXPECT_EQ(c.member(8), nullptr);
    EXPECT_EQ(c.member(A2L::kOptionalMember + 10), &c.stepSize);
    EXPECT_EQ(c.member(A2L::kOptionalMember + 11), nullptr);
    A2L::TYPEDEF_AXIS a(nullptr);
    EXPECT_EQ(a.type & 0xFFFF, 0x5031u);
    EXPECT_EQ(a.member(8), &a.upperLimit);
    EXPECT_EQ(a.member(A2L::kOptionalMember + 6), &a.stepSize);
    A2L::TYPEDEF_STRUCTURE s(nullptr);
    EXPECT_EQ(s.type & 0xFFFF, 0x5035u);
    EXPECT_EQ(s.member(A2L::kOptionalMember + 2), &s.components);
    A2L::STRUCTURE_COMPONENT component(nullptr);
    EXPECT_EQ(component.type & 0xFFFF, 0x502Bu);
    EXPECT_EQ(component.member(A2L::kOptionalMember + 3), &component.symbolTypeLink);
    EXPECT_EQ(A2L::SYMBOL_TYPE_LINK(nullptr).type & 0xFFFF, 0x407Eu);
    // This keyword has no values, so even member 0 is null and its summary is an empty pair of
    // brackets.
    EXPECT_EQ(A2L::CONSISTENT_EXCHANGE(nullptr).member(0), nullptr);
}

TEST(A2lTypedefs, Examples)
{
    // NUMBER stands between the two axis descriptions, yet both must land in the same list in text
    // order.
    typedefTestExpectParses<A2L::TYPEDEF_CHARACTERISTIC>(
        {"/begin TYPEDEF_CHARACTERISTIC T \"\" MAP RL 0 CM 0 1 /begin AXIS_DESCR STD_AXIS X CM 2 0 1 /end "
         "AXIS_DESCR "
         "NUMBER 4 /begin AXIS_DESCR STD_AXIS Y CM 3 0 1 /end AXIS_DESCR ENCODING UTF8 /end "
         "TYPEDEF_CHARACTERISTIC",
         {},
         "T,,MAP,RL,0,CM,0,1 AXIS_DESCR(STD_AXIS,X,CM,2,0,1) AXIS_DESCR(STD_AXIS,Y,CM,3,0,1) ENCODING(UTF8) "
         "NUMBER(4)"});
    // ECU_ADDRESS is not a member of TYPEDEF_AXIS. It raises 1001 and 3005, and the MONOTONY read
    // before it is kept.
    typedefTestExpectParses<A2L::TYPEDEF_AXIS>({"/begin TYPEDEF_AXIS A \"\" In RL 0 CM 8 0 10 MONOTONY "
                                                "STRICT_INCREASE ECU_ADDRESS 1 /end TYPEDEF_AXIS",
                                                {1001, 3005},
                                                "A,,In,RL,0,CM,8,0,10 MONOTONY(STRICT_INCREASE)"});
    // The second CONSISTENT_EXCHANGE raises 3009 without stopping the parse: component c, which
    // follows it, is still read.
    typedefTestExpectParses<A2L::TYPEDEF_STRUCTURE>(
        {"/begin TYPEDEF_STRUCTURE S \"\" 0x20 /begin STRUCTURE_COMPONENT a Ta 0 /end STRUCTURE_COMPONENT "
         "SYMBOL_TYPE_LINK \"st\" CONSISTENT_EXCHANGE /begin STRUCTURE_COMPONENT b Tb 4 MATRIX_DIM 2 "
         "/end STRUCTURE_COMPONENT CONSISTENT_EXCHANGE /begin STRUCTURE_COMPONENT c Tc 8 /end "
         "STRUCTURE_COMPONENT "
         "/end TYPEDEF_STRUCTURE",
         {3009},
         "S,,32 CONSISTENT_EXCHANGE() STRUCTURE_COMPONENT(a,Ta,0) STRUCTURE_COMPONENT(b,Tb,4) "
         "STRUCTURE_COMPONENT(c,Tc,8) SYMBOL_TYPE_LINK(st) [a,Ta,0] [b,Tb,4 MATRIX_DIM(2)] [c,Tc,8]"});
}

TEST(A2lTypedefs, UnchangedAndNewObjects)
{
    // Covers the 0x0020 spelling, a component kept on one line and a trailing line comment.
    ulvo::testing::expectA2lWritesBack<A2L::TYPEDEF_STRUCTURE>(
        "/begin TYPEDEF_STRUCTURE S \"s\" 0x0020\n  /begin STRUCTURE_COMPONENT a Ta 0x4 /end "
        "STRUCTURE_COMPONENT\n"
        "  CONSISTENT_EXCHANGE // atomic\n/end TYPEDEF_STRUCTURE");

    ulvo::testing::A2lModelText axisModel;
    // Name, input quantity and record layout are the values this block needs from the caller.
    // Numbers default to 0 and the conversion to NO_COMPU_METHOD.
    A2L::TYPEDEF_AXIS axis(nullptr);
    axis.name.setText("A");
    axis.inputQuantity.setText("In");
    axis.recordLayout.setText("RL");
    EXPECT_EQ(axisModel.write(axis),
              "/begin TYPEDEF_AXIS A\n  \"\"\n  In\n  RL\n  0\n  NO_COMPU_METHOD\n  0\n  0\n"
              "  0\n/end TYPEDEF_AXIS");

    ulvo::testing::A2lModelText model;
    A2L::TYPEDEF_CHARACTERISTIC type(nullptr);
    type.name.setText("T");
    type.characteristicType.value = 1;
    type.recordLayout.setText("RL");
    const std::string written = model.write(type);
    // With this keyword the name starts on a line of its own, unlike TYPEDEF_AXIS above, where it
    // follows the keyword.
    EXPECT_EQ(written,
              "/begin TYPEDEF_CHARACTERISTIC\n  T\n  \"\"\n  ASCII\n  RL\n  0\n  NO_COMPU_METHOD\n  0\n  0\n"
              "/end TYPEDEF_CHARACTERISTIC");
    ulvo::testing::A2lModelText reread(written);
    A2L::TYPEDEF_CHARACTERISTIC copy(nullptr);
    EXPECT_EQ(reread.parse(copy), 0);
    EXPECT_EQ(typedefTestSummary(copy), typedefTestSummary(type));

    ulvo::testing::A2lModelText structureModel;
    A2L::TYPEDEF_STRUCTURE structure(nullptr);
    structure.name.setText("S");
    // The structure has its name, but the new component is empty, so the error has to come from
    // the nested object.
    structure.components.append();
    EXPECT_THROW(structureModel.write(structure), A2L::Error);
}
