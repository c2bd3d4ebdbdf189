#include "setuptest_fakevalues.h"
#include "setuptest_texts.h"

#include <gtest/gtest.h>

namespace
{

using ryn::LogChannelInfo;
using ryn::testing::FakeSetupTestValues;
using ulvocom::Var;

LogChannelInfo::Ptr inputOfSize(std::int32_t rawType)
{
    auto input = LogChannelInfo::create();
    input->name = L"Oil";
    input->setRawType(rawType);
    return input;
}

struct RawCase
{
    std::int32_t rawType;
    bool present;
    Var value;
    const wchar_t* text;
};

TEST(SetupTestTexts, RawValuePadsToFourDigitsUnlessOneByteWide)
{
    const RawCase cases[] = {
        {2, false, {}, L"0x0000"},
        {1, false, {}, L"0x0"},
        {2, true, Var(0x12, Var::kU16), L"0x0012"},
        {1, true, Var(0x12, Var::kU8), L"0x12"},
        {2, true, Var(0xab, Var::kU8), L"0x00AB"},
        {2, true, Var(0x12345678, Var::kU32), L"0x12345678"},
    };
    for (const RawCase& c : cases)
    {
        FakeSetupTestValues values;
        const auto input = inputOfSize(c.rawType);
        if (c.present)
            values.values[input->guid] = c.value;
        EXPECT_EQ(ryn::setupTestRawValueText(values, *input), ulvo::String(c.text)) << c.text;
    }
}

TEST(SetupTestTexts, TypedTextsAreHexadecimalInTheFewestBytes)
{
    const std::pair<const wchar_t*, Var> cases[] = {
        {L"0x2A", Var(0x2A, Var::kU8)},
        {L"7", Var(7, Var::kU8)},
        {L"0X1234", Var(0x1234, Var::kU16)},
        {L"12345", Var(0x12345, Var::kU24)},
        {L"100000000", Var(0x100000000, Var::kU64)},
        {L"", Var()},
        {L"0x", Var()},
        {L"zz", Var()},
        {L"1.5", Var()},
        {L"-1", Var()},
        {L"11112222333344445", Var()},
    };
    for (const auto& [text, expected] : cases)
    {
        const Var parsed = ryn::setupTestParseRawValue(text);
        EXPECT_EQ(parsed.type(), expected.type()) << ulvo::String(text).utf8_string();
        EXPECT_EQ(parsed.payload(), expected.payload()) << ulvo::String(text).utf8_string();
    }
}

TEST(SetupTestTexts, MarkerFollowsActivityOnlyWithADevice)
{
    FakeSetupTestValues values;
    const auto input = inputOfSize(2);
    values.values[input->guid] = Var(5, Var::kU16);
    EXPECT_EQ(ryn::setupTestNameText(values, *input, input.get()), L"Oil");
    values.mediator = true;
    EXPECT_EQ(ryn::setupTestNameText(values, *input, input.get()), L"/ Oil");
    values.active[input->guid] = true;
    EXPECT_EQ(ryn::setupTestNameText(values, *input, input.get()), L"\\ Oil");
    EXPECT_EQ(ryn::setupTestNameText(values, *input, nullptr), L"Oil");
}

TEST(SetupTestTexts, OutputWithoutBaseHasNoInputOrValue)
{
    FakeSetupTestValues values;
    const auto output = inputOfSize(2);
    EXPECT_EQ(ryn::setupTestSourceInput(*output), nullptr);
    EXPECT_TRUE(ryn::setupTestOutputValueText(values, *output).empty());
}

TEST(SetupTestTexts, OutputReadsItsSourceInputsValue)
{
    FakeSetupTestValues values;
    const auto input = inputOfSize(2);
    const auto output = LogChannelInfo::createDerived(input);
    output->name = L"Oil pressure";
    ASSERT_EQ(ryn::setupTestSourceInput(*output), input);
    values.values[input->guid] = Var(0x2A, Var::kU16);
    EXPECT_EQ(ryn::setupTestOutputValueText(values, *output),
              output->formatValue(Var(42, Var::kI64), output->decimalPlaces()));
}

} // namespace
