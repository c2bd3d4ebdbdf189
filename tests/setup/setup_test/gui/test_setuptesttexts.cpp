#include "setuptest_fakevalues.h"
#include "setuptest_texts.h"

#include "log_sensorinfo.h"
#include "python_oracle.h"

#include <gtest/gtest.h>

#include <cmath>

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
    values.connected = true;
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

// Typed raw values through a linear, a reciprocal and a table sensor: the "Output" texts against
// the same values computed by numpy.
TEST(SetupTestTexts, OutputValuesAgreeWithAnIndependentComputation)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "python3 with numpy and scipy is not installed (scripts/install-deps.sh installs it)";
    struct Sensor
    {
        const char* kind;
        std::vector<double> params;
        ulvo::RCPtr<ryn::LogSensorInfo> sensor;
    };
    std::vector<Sensor> sensors;
    const auto made = [](auto configure)
    {
        ulvo::RCPtr<ryn::LogSensorInfo> sensor(new ryn::LogSensorInfo);
        configure(*sensor);
        return sensor;
    };
    sensors.push_back({"linear",
                       {0.25, -40.0},
                       made(
                           [](ryn::LogSensorInfo& s)
                           {
                               s.flags |= ryn::LogSensorInfo::kKindScalar;
                               s.scaling =
                                   ulvocom::RationalFunction(Var::fromDouble(0.25), Var::fromDouble(-40.0));
                           })});
    sensors.push_back({"reciprocal",
                       {10000.0, 5.0},
                       made(
                           [](ryn::LogSensorInfo& s)
                           {
                               s.flags |= ryn::LogSensorInfo::kKindRational;
                               s.scaling = ulvocom::RationalFunction::reciprocal(Var::fromDouble(10000.0),
                                                                                 Var::fromDouble(5.0));
                           })});
    sensors.push_back({"table",
                       {0, 0, 1000, 50, 4000, 80},
                       made(
                           [](ryn::LogSensorInfo& s)
                           {
                               s.flags |= ryn::LogSensorInfo::kKindTable;
                               s.table.setEntries({{Var::fromDouble(0), Var::fromDouble(0)},
                                                   {Var::fromDouble(1000), Var::fromDouble(50)},
                                                   {Var::fromDouble(4000), Var::fromDouble(80)}});
                           })});
    const std::vector<double> raws = {0, 1, 999, 1600, 3999};
    for (const Sensor& s : sensors)
    {
        FakeSetupTestValues values;
        const auto input = inputOfSize(2);
        const auto output = LogChannelInfo::createDerived(input);
        output->setSensor(s.sensor);
        const std::vector<double> expected = ryn::testing::pythonOracleNumbers(ryn::testing::runPythonOracle(
            "setuptest_scaling.py", s.kind,
            ryn::testing::pythonOracleLine(s.params) + ryn::testing::pythonOracleLine(raws)));
        ASSERT_EQ(expected.size(), raws.size()) << s.kind;
        for (std::size_t i = 0; i < raws.size(); ++i)
        {
            values.values[input->guid] = Var(static_cast<std::uint64_t>(raws[i]), Var::kU16);
            const std::string text = ryn::setupTestOutputValueText(values, *output).utf8_string();
            // The text carries the output's display decimals.
            const double step = std::pow(10.0, -output->decimalPlaces());
            EXPECT_NEAR(std::stod(text), expected[i], step / 2 + 1e-9 * std::abs(expected[i]))
                << s.kind << " raw " << raws[i] << ": " << text;
        }
    }
}

} // namespace
