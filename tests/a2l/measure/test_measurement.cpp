/*
 * Checks MEASUREMENT and its members in both directions: text to object, and object to text. Parse
 * cases compare report codes and a one-line summary. Blocks put together from shuffled members
 * must write back unchanged, which shows that member order in the text is free. An object built in
 * code has no text of its own, so its members come out in table order, and that output is parsed
 * again and compared by summary.
 */
#include "a2l_measurement.h"
#include "a2l_model_text.h"
#include "a2l_object_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

// Counted from 0 in the order in which the summaries print the optional members, 1 is ANNOTATION
// and 13 is IF_DATA. Adding a member ahead of either one would shift these numbers.
std::string measurementTestSummary(const A2L::MEASUREMENT& measurement)
{
    return ulvo::testing::a2lObjectSummary(measurement, {1, 13});
}

void measurementTestExpectParses(const ulvo::testing::A2lParseCase& c)
{
    ulvo::testing::expectA2lParses<A2L::MEASUREMENT>(c, [](const A2L::MEASUREMENT& m)
                                                     { return measurementTestSummary(m); });
}

} // namespace

TEST(A2lMeasurement, MembersAndTypeFields)
{
    A2L::MEASUREMENT m(nullptr);
    EXPECT_EQ(m.type & 0xFFFF, 0x501Eu);
    EXPECT_EQ(m.member(7), &m.upperLimit);
    EXPECT_EQ(m.member(8), nullptr);
    EXPECT_EQ(m.member(A2L::kOptionalMember), &m.addressType);
    EXPECT_EQ(m.member(A2L::kOptionalMember + 22), &m.virtualSources);
    EXPECT_EQ(m.member(A2L::kOptionalMember + 23), nullptr);
    // A holder packs two codes into its type: the upper half names the element and the lower half
    // the kind of holder. Here 0x4031 is the element and 0x6003 an optional member; on the next
    // check 0x6002 marks a list.
    EXPECT_EQ(m.ecuAddress.type, 0x40316003u);
    EXPECT_EQ(m.annotation.type, 0x50026002u);
    A2L::MATRIX_DIM dim(nullptr);
    EXPECT_EQ(dim.dimensions.type, 0x12026002u);
    A2L::BIT_MASK mask(nullptr);
    EXPECT_EQ(mask.value.type & 0xFFFF, 0x1208u);
    A2L::BIT_OPERATION operation(nullptr);
    EXPECT_EQ(operation.member(A2L::kOptionalMember + 2), &operation.signExtend);
    EXPECT_EQ(A2L::VIRTUAL(nullptr).type & 0xFFFF, 0x503Du);
    // SIGN_EXTEND is a bare keyword without parameters, so even index 0 gives null.
    EXPECT_EQ(A2L::SIGN_EXTEND(nullptr).member(0), nullptr);
}

TEST(A2lMeasurement, Examples)
{
    const std::string head = "/begin MEASUREMENT N \"c\" UWORD CM 1 0.5 -10 10";
    const std::string values = "N,c,UWORD,CM,1,0.5,-10,10";
    // The second and fifth cases together name all 23 optional members. BIT_MASK takes the full 64
    // bits, and MATRIX_DIM may have no numbers at all: its list simply stops at the next keyword.
    // A value out of range, such as -1 for ECU_ADDRESS or 70000 for a 16-bit dimension, gives 4003
    // and is kept as 0. A number inside FUNCTION_LIST stops that block and then the MEASUREMENT
    // around it, with two reports for each, hence four. A text cut right after FORMAT "f" gives no
    // report, but one with a newline after it gives 1001.
    const std::vector<ulvo::testing::A2lParseCase> cases = {
        {head + " /end MEASUREMENT", {}, values},
        {head + " /begin IF_DATA X /end IF_DATA FORMAT \"%6.2\" ECU_ADDRESS 0x1000 READ_WRITE DISCRETE "
                "MATRIX_DIM 2 3 4 5 ADDRESS_TYPE PWORD SYMBOL_LINK \"sym\" -4 MAX_REFRESH 3 10 "
                "/begin VIRTUAL a b /end VIRTUAL /begin FUNCTION_LIST f /end FUNCTION_LIST "
                "/begin ANNOTATION /end ANNOTATION BIT_MASK 0xFFFFFFFFFFFFFFFF ECU_ADDRESS_EXTENSION -1 "
                "/end MEASUREMENT",
         {},
         values + " ADDRESS_TYPE(PWORD) ANNOTATION() BIT_MASK(18446744073709551615) DISCRETE() "
                  "ECU_ADDRESS(4096) ECU_ADDRESS_EXTENSION(-1) FORMAT(%6.2) FUNCTION_LIST(f) IF_DATA(,X) "
                  "MATRIX_DIM(2 3 4 5) MAX_REFRESH(3,10) READ_WRITE() SYMBOL_LINK(sym,-4) VIRTUAL(a b)"},
        {head + " MATRIX_DIM ECU_ADDRESS 1 /end MEASUREMENT", {}, values + " ECU_ADDRESS(1) MATRIX_DIM()"},
        {head + " SYMBOL_LINK \"a\" 0 SYMBOL_LINK \"b\" 1 /end MEASUREMENT",
         {3009},
         values + " SYMBOL_LINK(a,0)"},
        {head + " /begin BIT_OPERATION SIGN_EXTEND LEFT_SHIFT 2 /end BIT_OPERATION LAYOUT COLUMN_DIR "
                "PHYS_UNIT \"m\" REF_MEMORY_SEGMENT Seg DISPLAY_IDENTIFIER d ERROR_MASK 8 ARRAY_SIZE 4 "
                "MODEL_LINK \"l\" BYTE_ORDER MSB_LAST /end MEASUREMENT",
         {},
         values + " ARRAY_SIZE(4) BIT_OPERATION() BYTE_ORDER(MSB_LAST) DISPLAY_IDENTIFIER(d) ERROR_MASK(8) "
                  "LAYOUT(COLUMN_DIR) MODEL_LINK(l) PHYS_UNIT(m) REF_MEMORY_SEGMENT(Seg)"},
        {head + " ECU_ADDRESS -1 MATRIX_DIM 70000 /end MEASUREMENT",
         {4003, 4003},
         values + " ECU_ADDRESS(0) MATRIX_DIM(0)"},
        {head + " /begin VIRTUAL", {1001}, values + " VIRTUAL()"},
        {head + " /begin FUNCTION_LIST 1 /end FUNCTION_LIST /end MEASUREMENT",
         {1001, 1001, 1001, 1001},
         values + " FUNCTION_LIST()"},
        {head + " FORMAT \"f\"", {}, values + " FORMAT(f)"},
        {head + " FORMAT \"f\"\n", {1001}, values + " FORMAT(f)"},
        {head + " CHARACTERISTIC /end MEASUREMENT", {1001, 3005}, values},
    };
    for (const auto& c : cases)
        measurementTestExpectParses(c);
}

TEST(A2lMeasurement, UnchangedBlocksWriteBackInAnyMemberOrder)
{
    const std::vector<std::string> members = {
        "ECU_ADDRESS 0x4000",
        "FORMAT \"%8.3\"",
        "/begin IF_DATA XCP /* x */ 1 /end IF_DATA",
        "MATRIX_DIM 1 2",
        "MATRIX_DIM",
        "DISCRETE",
        "/begin BIT_OPERATION\n    RIGHT_SHIFT 3\n    SIGN_EXTEND\n  /end BIT_OPERATION",
        "/begin VIRTUAL /end VIRTUAL",
        "SYMBOL_LINK \"s\"\n    0x10",
        "/begin ANNOTATION ANNOTATION_LABEL \"a\" /end ANNOTATION",
        "PHYS_UNIT \"km/h\" // unit",
    };
    // The fixed seed makes a failing round repeatable with the same standard library; std::shuffle
    // may order differently in another one.
    std::mt19937 random(116);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::string> order = members;
        std::shuffle(order.begin(), order.end(), random);
        // At most one MATRIX_DIM.
        order.erase(std::find_if(order.begin(), order.end(),
                                 [](const std::string& m) { return m.rfind("MATRIX_DIM", 0) == 0; }));
        // Ten texts are left after the erase, so a round uses 0 to 10 of them; 0 tests a block
        // with parameters alone.
        order.resize(random() % (order.size() + 1));
        std::string text = "/begin MEASUREMENT M \"\" SWORD NO_COMPU_METHOD 0 0 0 0x100";
        // The line break before a member matters: "// unit" after PHYS_UNIT runs to the end of its
        // line and would swallow a member placed behind it.
        for (const auto& member : order)
            text += "\n  " + member;
        ulvo::testing::expectA2lWritesBack<A2L::MEASUREMENT>(text + "\n/end MEASUREMENT\n");
    }
}

TEST(A2lMeasurement, NewObjectsAreLaidOutInTableOrder)
{
    ulvo::testing::A2lModelText model;
    A2L::MEASUREMENT m(nullptr);
    m.name.setText("Speed");
    m.dataType.value = 3;
    m.upperLimit.value = 300;
    // VIRTUAL is created first but written last, because the table and not the order of creation
    // decides the place of a new member.
    m.virtualSources.create().names.append().setText("a");
    m.ecuAddress.create().value.value = 4096;
    m.addressType.create().value.value = 5;
    m.bitOperation.create().signExtend.create();
    m.matrixDim.create().dimensions.append().value = 2;
    // The other parameter of MAX_REFRESH is left alone and is written as 0.
    m.maxRefresh.create().rate.value = 10;
    const std::string written = model.write(m);
    EXPECT_EQ(written,
              "/begin MEASUREMENT Speed\n  \"\"\n  UWORD\n  NO_COMPU_METHOD\n  0\n  0\n  0\n  300\n"
              "  ADDRESS_TYPE DIRECT\n  /begin BIT_OPERATION\n    SIGN_EXTEND\n  /end BIT_OPERATION\n"
              "  ECU_ADDRESS 4096\n  MATRIX_DIM\n    2\n  MAX_REFRESH 0\n    10\n"
              "  /begin VIRTUAL\n    a\n  /end VIRTUAL\n/end MEASUREMENT");
    // The object now holds the default that the write filled in, so it can match the copy, which
    // read that name from the text.
    EXPECT_EQ(m.conversion.text(), "NO_COMPU_METHOD");
    ulvo::testing::A2lModelText reread(written);
    A2L::MEASUREMENT copy(nullptr);
    EXPECT_EQ(reread.parse(copy), 0) << written;
    EXPECT_EQ(measurementTestSummary(copy), measurementTestSummary(m));

    ulvo::testing::A2lModelText unsetModel;
    A2L::MEASUREMENT unset(nullptr);
    unset.name.setText("U");
    // Here the data type is unset; below, the data type is set and the name is empty. Either one
    // alone makes the write throw.
    EXPECT_THROW(unsetModel.write(unset), A2L::Error);
    ulvo::testing::A2lModelText unnamedModel;
    A2L::MEASUREMENT unnamed(nullptr);
    unnamed.dataType.value = 1;
    EXPECT_THROW(unnamedModel.write(unnamed), A2L::Error);
}
