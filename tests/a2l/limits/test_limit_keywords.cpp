#include "a2l_errors.h"
#include "a2l_limit_keywords.h"
#include "a2l_model_text.h"

#include <gtest/gtest.h>

TEST(A2lLimitKeywords, MembersAndTypeFields)
{
    A2L::EXTENDED_LIMITS limits(nullptr);
    EXPECT_EQ(limits.type, 0xFFFF4037u);
    EXPECT_EQ(limits.member(1), &limits.upperLimit);
    EXPECT_EQ(limits.member(2), nullptr);
    A2L::CALIBRATION_ACCESS access(nullptr);
    EXPECT_EQ(access.type, 0xFFFF4019u);
    EXPECT_EQ(access.member(0), &access.access);
    EXPECT_EQ(access.member(1), nullptr);
    A2L::STEP_SIZE step(nullptr);
    EXPECT_EQ(step.type, 0xFFFF407Bu);
    EXPECT_EQ(step.member(0), &step.stepSize);
    A2L::GUARD_RAILS rails(nullptr);
    EXPECT_EQ(rails.type, 0xFFFF4044u);
    EXPECT_EQ(rails.member(0), nullptr);
}

TEST(A2lLimitKeywords, ParseExamplesAndWriteBackUnchanged)
{
    {
        const std::string text = "EXTENDED_LIMITS -1.5e3 0x10 /* c */";
        ulvo::testing::A2lModelText model(text);
        A2L::EXTENDED_LIMITS limits(nullptr);
        EXPECT_EQ(model.parse(limits), 0);
        EXPECT_EQ(limits.lowerLimit.value, -1500.0);
        EXPECT_EQ(limits.upperLimit.value, 16.0);
        EXPECT_EQ(model.write(limits), text);
        limits.lowerLimit.value = -2.5;
        EXPECT_EQ(model.write(limits), "EXTENDED_LIMITS -2.5 0x10 /* c */");
    }
    {
        // A string in place of the upper limit: the lower one stays.
        ulvo::testing::A2lModelText model("EXTENDED_LIMITS 2 \"x\"");
        A2L::EXTENDED_LIMITS limits(nullptr);
        EXPECT_EQ(model.parse(limits), 1001);
        EXPECT_EQ(model.codes(), std::vector<std::int32_t>{1001});
        EXPECT_EQ(limits.lowerLimit.value, 2.0);
    }
    {
        const std::string text = "CALIBRATION_ACCESS\n  OFFLINE_CALIBRATION";
        ulvo::testing::A2lModelText model(text);
        A2L::CALIBRATION_ACCESS access(nullptr);
        EXPECT_EQ(model.parse(access), 0);
        EXPECT_EQ(access.access.text(), "OFFLINE_CALIBRATION");
        EXPECT_EQ(model.write(access), text);
    }
    {
        // GUARD_RAILS takes its own token only.
        ulvo::testing::A2lModelText model("GUARD_RAILS 5");
        A2L::GUARD_RAILS rails(nullptr);
        A2L::Context context(model.document());
        rails.parse(context);
        context.skipTrivia();
        ASSERT_NE(context.cursor, nullptr);
        EXPECT_EQ(context.cursor->text(), "5");
        EXPECT_EQ(model.codes(), std::vector<std::int32_t>{});
    }
}

TEST(A2lLimitKeywords, NewObjectsAreLaidOutByKind)
{
    A2L::EXTENDED_LIMITS limits(nullptr);
    limits.lowerLimit.value = -1;
    limits.upperLimit.value = 2.5;
    ulvo::testing::A2lModelText model;
    const std::string written = model.write(limits);
    EXPECT_EQ(written, "EXTENDED_LIMITS -1\n  2.5");
    ulvo::testing::A2lModelText reread(written);
    A2L::EXTENDED_LIMITS copy(nullptr);
    EXPECT_EQ(reread.parse(copy), 0);
    EXPECT_EQ(copy.upperLimit.value, 2.5);

    A2L::STEP_SIZE step(nullptr);
    step.stepSize.value = 0.25;
    ulvo::testing::A2lModelText stepModel;
    EXPECT_EQ(stepModel.write(step), "STEP_SIZE 0.25");

    A2L::GUARD_RAILS rails(nullptr);
    ulvo::testing::A2lModelText railsModel;
    EXPECT_EQ(railsModel.write(rails), "GUARD_RAILS");

    A2L::CALIBRATION_ACCESS unset(nullptr);
    ulvo::testing::A2lModelText unsetModel;
    EXPECT_THROW(unsetModel.write(unset), A2L::EnumValueNotSet);
}
