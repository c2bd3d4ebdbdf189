#include "a2l_instance.h"
#include "a2l_model_text.h"
#include "a2l_object_summary.h"

#include <gtest/gtest.h>

namespace
{

std::string instanceTestSummary(const A2L::INSTANCE& instance)
{
    std::string text = ulvo::testing::a2lObjectSummary(instance, {1, 5, 10});
    for (std::size_t i = 0; i < instance.overwrites.size(); ++i)
        text += " [" + ulvo::testing::a2lObjectSummary(instance.overwrites[i], {}) + "]";
    return text;
}

void instanceTestExpectParses(const ulvo::testing::A2lParseCase& c)
{
    ulvo::testing::expectA2lParses<A2L::INSTANCE>(c, [](const A2L::INSTANCE& object)
                                                  { return instanceTestSummary(object); });
}

} // namespace

TEST(A2lInstance, MembersAndTypeFields)
{
    A2L::INSTANCE instance(nullptr);
    EXPECT_EQ(instance.type & 0xFFFF, 0x501Au);
    EXPECT_EQ(instance.member(3), &instance.address);
    EXPECT_EQ(instance.member(A2L::kOptionalMember + 10), &instance.overwrites);
    EXPECT_EQ(instance.member(A2L::kOptionalMember + 13), nullptr);
    A2L::OVERWRITE overwrite(nullptr);
    EXPECT_EQ(overwrite.type & 0xFFFF, 0x5025u);
    EXPECT_EQ(overwrite.member(A2L::kOptionalMember + 6), &overwrite.physUnit);
    EXPECT_EQ(A2L::LIMITS(nullptr).type & 0xFFFF, 0x4049u);
    EXPECT_EQ(A2L::CONVERSION(nullptr).type & 0xFFFF, 0x4020u);
}

TEST(A2lInstance, Examples)
{
    const std::string head = "/begin INSTANCE I \"i\" Missing 0x100";
    const std::vector<ulvo::testing::A2lParseCase> cases = {
        {head + " /end INSTANCE", {}, "I,i,Missing,256"},
        {head + " READ_WRITE /begin OVERWRITE a 0 LIMITS 0 1 LIMITS 2 3 /end OVERWRITE MODEL_LINK \"m\" "
                "/begin OVERWRITE a 0 CONVERSION CM MONOTONY NOT_MON /end OVERWRITE "
                "/begin OVERWRITE b 2 INPUT_QUANTITY Q PHYS_UNIT \"s\" /end OVERWRITE /end INSTANCE",
         {3009},
         "I,i,Missing,256 MODEL_LINK(m) OVERWRITE(a,0) OVERWRITE(a,0) OVERWRITE(b,2) READ_WRITE() "
         "[a,0 LIMITS(0,1)] [a,0 CONVERSION(CM) MONOTONY(NOT_MON)] [b,2 INPUT_QUANTITY(Q) PHYS_UNIT(s)]"},
        {head + " CONVERSION CM /end INSTANCE", {1001, 3005}, "I,i,Missing,256"},
        {head + " /begin OVERWRITE e 70000 /end OVERWRITE /end INSTANCE",
         {4003},
         "I,i,Missing,256 OVERWRITE(e,0) [e,0]"},
    };
    for (const auto& c : cases)
        instanceTestExpectParses(c);
}

TEST(A2lInstance, UnchangedAndNewObjects)
{
    ulvo::testing::expectA2lWritesBack<A2L::INSTANCE>(
        "/begin INSTANCE I \"\" T 0x10\n  /begin OVERWRITE e 1 /end OVERWRITE\n  MATRIX_DIM 2\n"
        "  /begin OVERWRITE f 0\n    LIMITS -1 1 // tight\n  /end OVERWRITE\n/end INSTANCE");

    ulvo::testing::A2lModelText model;
    A2L::INSTANCE instance(nullptr);
    instance.name.setText("I");
    instance.typedefName.setText("T");
    instance.readWrite.create();
    auto& overwrite = instance.overwrites.append();
    overwrite.element.setText("e");
    overwrite.axisNumber.value = 1;
    auto& limits = overwrite.limits.create();
    limits.lowerLimit.value = -1;
    limits.upperLimit.value = 1;
    instance.modelLink.create().value.setText("m");
    const std::string written = model.write(instance);
    EXPECT_EQ(written,
              "/begin INSTANCE I\n  \"\"\n  T\n  0\n  MODEL_LINK \"m\"\n  /begin OVERWRITE e\n    1\n"
              "    LIMITS -1\n      1\n  /end OVERWRITE\n  READ_WRITE\n/end INSTANCE");
    ulvo::testing::A2lModelText reread(written);
    A2L::INSTANCE copy(nullptr);
    EXPECT_EQ(reread.parse(copy), 0);
    EXPECT_EQ(instanceTestSummary(copy), instanceTestSummary(instance));

    ulvo::testing::A2lModelText unsetModel;
    A2L::INSTANCE unset(nullptr);
    unset.name.setText("U");
    EXPECT_THROW(unsetModel.write(unset), A2L::Error);
}
