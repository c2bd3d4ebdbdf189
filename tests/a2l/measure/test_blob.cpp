/*
 * Checks how BLOB, TYPEDEF_MEASUREMENT and TYPEDEF_BLOB are indexed, parsed and written. A parse
 * case pairs a text with the report codes and the one-line summary it should give, and the
 * blobTestSummary overloads let one template serve the three classes. The write cases compare
 * text, and one object built in code is also parsed again from its own output and compared by
 * summary.
 */
#include "a2l_blob.h"
#include "a2l_model_text.h"
#include "a2l_object_summary.h"

#include <gtest/gtest.h>

namespace
{

std::string blobTestSummary(const A2L::BLOB& blob)
{
    return ulvo::testing::a2lObjectSummary(blob, {1, 5});
}

std::string blobTestSummary(const A2L::TYPEDEF_MEASUREMENT& type)
{
    return ulvo::testing::a2lObjectSummary(type, {});
}

std::string blobTestSummary(const A2L::TYPEDEF_BLOB& type)
{
    return ulvo::testing::a2lObjectSummary(type, {});
}

// T is named by the caller, and the lambda's argument type then picks the blobTestSummary
// overload. A further class needs its overload above this template, because ordinary name lookup
// here sees just what is declared before it.
template<class T>
void blobTestExpectParses(const ulvo::testing::A2lParseCase& c)
{
    ulvo::testing::expectA2lParses<T>(c, [](const T& object) { return blobTestSummary(object); });
}

} // namespace

TEST(A2lBlob, MembersAndTypeFields)
{
    A2L::BLOB blob(nullptr);
    // The low 16 bits hold the code of the class itself; the mask drops the upper half.
    EXPECT_EQ(blob.type & 0xFFFF, 0x5008u);
    EXPECT_EQ(blob.member(3), &blob.size);
    EXPECT_EQ(blob.member(A2L::kOptionalMember + 8), &blob.symbolLink);
    // Offsets 0 to 8 are the nine optional members of BLOB, so 9 is the first index past the table
    // and gives null.
    EXPECT_EQ(blob.member(A2L::kOptionalMember + 9), nullptr);
    A2L::TYPEDEF_MEASUREMENT type(nullptr);
    EXPECT_EQ(type.type & 0xFFFF, 0x5034u);
    EXPECT_EQ(type.member(A2L::kOptionalMember + 9), &type.physUnit);
    A2L::TYPEDEF_BLOB blobType(nullptr);
    EXPECT_EQ(blobType.type & 0xFFFF, 0x5032u);
    EXPECT_EQ(blobType.member(A2L::kOptionalMember), &blobType.addressType);
    EXPECT_EQ(blobType.member(A2L::kOptionalMember + 1), nullptr);
}

TEST(A2lBlob, Examples)
{
    blobTestExpectParses<A2L::BLOB>(
        {"/begin BLOB B \"b\" 0x100 16 /begin IF_DATA X /end IF_DATA CALIBRATION_ACCESS "
         "NO_CALIBRATION ADDRESS_TYPE PLONG /end BLOB",
         {},
         "B,b,256,16 ADDRESS_TYPE(PLONG) CALIBRATION_ACCESS(NO_CALIBRATION) IF_DATA(,X)"});
    // 4294967296 is 2^32, one more than 32 unsigned bits can hold. The size becomes 0 with code
    // 4003, and the block is still read to its end.
    blobTestExpectParses<A2L::BLOB>({"/begin BLOB B \"\" 0 4294967296 /end BLOB", {4003}, "B,,0,0"});
    // ECU_ADDRESS is not accepted in this block, which gives the two codes. DISCRETE and PHYS_UNIT
    // were read before it and are kept; the summary lists them in table order, not in text order.
    blobTestExpectParses<A2L::TYPEDEF_MEASUREMENT>(
        {"/begin TYPEDEF_MEASUREMENT T \"\" SLONG CM 1 0 -5 5 PHYS_UNIT \"V\" DISCRETE ECU_ADDRESS 1 "
         "/end TYPEDEF_MEASUREMENT",
         {1001, 3005},
         "T,,SLONG,CM,1,0,-5,5 DISCRETE() PHYS_UNIT(V)"});
    // The repeated ADDRESS_TYPE is reported with 3009 and the first value, PBYTE, stays.
    blobTestExpectParses<A2L::TYPEDEF_BLOB>(
        {"/begin TYPEDEF_BLOB TB \"\" 8 ADDRESS_TYPE PBYTE ADDRESS_TYPE PWORD /end TYPEDEF_BLOB",
         {3009},
         "TB,,8 ADDRESS_TYPE(PBYTE)"});
}

TEST(A2lBlob, UnchangedAndNewObjects)
{
    ulvo::testing::expectA2lWritesBack<A2L::BLOB>("/begin BLOB B \"b\" 0x100 16 // raw\n  /begin ANNOTATION "
                                                  "/end ANNOTATION\n  SYMBOL_LINK \"s\" 0\n/end BLOB");
    ulvo::testing::expectA2lWritesBack<A2L::TYPEDEF_MEASUREMENT>(
        "/begin TYPEDEF_MEASUREMENT T \"\" UBYTE CM 1 0 0 255\n  MATRIX_DIM 2 2\n  BYTE_ORDER MSB_LAST\n"
        "/end TYPEDEF_MEASUREMENT");

    ulvo::testing::A2lModelText blobModel;
    A2L::BLOB blob(nullptr);
    blob.name.setText("B");
    blob.size.value = 4;
    EXPECT_EQ(blobModel.write(blob), "/begin BLOB B\n  \"\"\n  0\n  4\n/end BLOB");

    ulvo::testing::A2lModelText typeModel;
    A2L::TYPEDEF_MEASUREMENT type(nullptr);
    type.name.setText("T");
    type.dataType.value = 1;
    type.discrete.create();
    const std::string written = typeModel.write(type);
    EXPECT_EQ(written,
              "/begin TYPEDEF_MEASUREMENT\n  T\n  \"\"\n  UBYTE\n  NO_COMPU_METHOD\n  0\n  0\n  0\n  0\n"
              "  DISCRETE\n/end TYPEDEF_MEASUREMENT");
    // The write stores the default conversion name in the object itself, so the summary comparison
    // below has to come after the write.
    EXPECT_EQ(type.conversion.text(), "NO_COMPU_METHOD");
    ulvo::testing::A2lModelText reread(written);
    A2L::TYPEDEF_MEASUREMENT copy(nullptr);
    EXPECT_EQ(reread.parse(copy), 0);
    EXPECT_EQ(blobTestSummary(copy), blobTestSummary(type));

    ulvo::testing::A2lModelText unsetModel;
    A2L::TYPEDEF_MEASUREMENT unset(nullptr);
    unset.name.setText("U");
    // A name alone is not enough: with no data type set, the write is refused.
    EXPECT_THROW(unsetModel.write(unset), A2L::Error);
}
