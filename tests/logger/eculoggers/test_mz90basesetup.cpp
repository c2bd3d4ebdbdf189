// The MZ90 base setup from a definition: input names from the log input options, and a scaled
// channel for each value item at a named input's address.
#include "eculoggers_mz90basesetup.h"

#include "vmf_loggersetupkvt.h"

#include "ulvocom_memoryitems.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(Mz90BaseSetupTest, OnlyLogInputOptionsOneTo127NameAnInput)
{
    const std::vector<std::pair<const wchar_t*, std::optional<std::size_t>>> cases{
        {L"log ip 1", 1},
        {L"LOG IP 5", 5},
        {L"Log Ip 127", 127},
        {L"log ip 0", std::nullopt},
        {L"log ip 128", std::nullopt},
        {L"log ip x", std::nullopt},
        {L"log ip", std::nullopt},
        {L"logip 5", std::nullopt},
        {L"log rate", std::nullopt}};
    for (const auto& [name, number] : cases)
        EXPECT_EQ(ryn::mz90LogInputNumber(ulvo::String(name)), number) << ulvo::toUtf8(ulvo::String(name));
}

TEST(Mz90BaseSetupTest, InputsTakeTheirObjectsNamesMadeUnique)
{
    ulvocom::OrtPtr definition(new ulvocom::Ort);
    const auto add = [&](const wchar_t* name, std::int32_t address) -> const ulvocom::EcuObject*
    {
        return &static_cast<ulvocom::Parameter&>(definition->addItem(std::make_unique<ulvocom::Parameter>(
            definition.get(), name, ulvocom::EcuDataRef{address, 2, 0})));
    };
    ryn::Mz90InputTable inputs{};
    inputs[0] = add(L"RPM", 0x100);
    inputs[2] = add(L"RPM", 0x102);
    inputs[3] = add(L"Internal 2", 0x104);
    inputs[4] = add(L"RPM", 0x106);
    EXPECT_EQ(ryn::mz90ChannelNames(inputs, 6),
              (std::vector<ulvo::String>{L"_RPM", L"Internal 2", L"_RPM.2", L"_Internal 2", L"_RPM.3",
                                         L"Internal 6"}));
    // A name a later input takes for itself is counted on as well.
    inputs = {};
    inputs[1] = add(L"Internal 1", 0x108);
    EXPECT_EQ(ryn::mz90ChannelNames(inputs, 2), (std::vector<ulvo::String>{L"Internal 1", L"_Internal 1"}));
}

using ryn::LogSensorInfo;
using ulvocom::Var;

// Inputs 1 and 2 name two "RPM" items at one address (one linear, one reciprocal), input 3 a
// one-byte item with a breakpoint table, input 4 a register that holds no value item.
struct ItemDefinition
{
    ItemDefinition()
    {
        rpm.setUnits(ulvo::units::UnitID(L"rpm", L"speed"));
        rpm.setMultiplier(Var::fromDouble(0.25));
        rpm.setOffset(Var::fromDouble(-10));
        rpm.setBitMask(0x3FFF);
        period.setReciprocal(true);
        period.setMultiplier(Var::fromDouble(6e7));
        period.setOffset(Var::fromDouble(2));
        auto* table = new ulvocom::FunctionTable;
        table->setEntries(
            {{Var::fromDouble(0), Var::fromDouble(1)}, {Var::fromDouble(255), Var::fromDouble(3)}});
        table->setMinReal(Var::fromDouble(-5));
        table->setMaxReal(Var::fromDouble(50));
        lambda.setFunctionTable(table);
        lambda.setMultiplier(Var::fromDouble(2));
        lambda.setOffset(Var::fromDouble(0.5));
        lambda.setSigned(true);
        definition->ecuRegister(0).setDataRef({0x120, 1, 0});
        inputs[0] = &rpm;
        inputs[2] = &lambda;
        inputs[3] = &definition->ecuRegister(0);
    }

    ulvocom::Parameter& add(const wchar_t* name, std::int32_t address, std::uint32_t bytes)
    {
        return static_cast<ulvocom::Parameter&>(definition->addItem(std::make_unique<ulvocom::Parameter>(
            definition.get(), name, ulvocom::EcuDataRef{address, bytes, 0})));
    }

    ulvocom::OrtPtr definition{new ulvocom::Ort};
    ulvocom::Parameter& rpm = add(L"RPM", 0x100, 2);
    ulvocom::Parameter& period = add(L"RPM", 0x100, 2);
    ulvocom::Parameter& lambda = add(L"Lambda", 0x110, 1);
    ryn::Mz90InputTable inputs{};
};

std::vector<double> coefficients(const LogSensorInfo& sensor)
{
    return {sensor.scaling.a().toDouble(), sensor.scaling.b().toDouble(), sensor.scaling.c().toDouble(),
            sensor.scaling.d().toDouble()};
}

ulvo::RCPtr<LogSensorInfo> sensorNamed(const ryn::LoggerSetupKvt& setup, const wchar_t* name)
{
    for (std::size_t i = 0; i < setup.sensorCount(); ++i)
        if (setup.sensorAt(i)->name == ulvo::String(name))
            return setup.sensorAt(i);
    return nullptr;
}

// What each derived channel must carry, whether just built or read back from a saved setup.
void expectItemChannels(const ryn::LoggerSetupKvt& setup, const ItemDefinition& d)
{
    const struct
    {
        const wchar_t* name;
        const wchar_t* base;
        const wchar_t* sensor;
        std::uint16_t kind;
        std::uint8_t byteSelect;
        bool isSigned;
    } cases[] = {{L"RPM", L"_RPM", L"_SC0", 101, 0, false},
                 {L"RPM.2", L"_RPM", L"_SC1", 288, 0, false},
                 {L"Lambda", L"_Lambda", L"_FT2", 102, 9, true}};
    ASSERT_EQ(setup.outputCount(), std::size(cases));
    ASSERT_EQ(setup.sensorCount(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(ulvo::toUtf8(ulvo::String(c.name)));
        const ryn::LogChannelInfo::Ptr channel = setup.outputAt(i);
        EXPECT_EQ(channel->name, ulvo::String(c.name));
        ASSERT_TRUE(channel->getBase());
        EXPECT_EQ(channel->getBase()->name, ulvo::String(c.base));
        EXPECT_EQ(channel->logRate, ryn::LogRate(ryn::LogRate::Kind::Fixed, ulvo::Rational(1, 1000)));
        const ulvo::RCPtr<LogSensorInfo> sensor = channel->sensor();
        ASSERT_TRUE(sensor);
        EXPECT_EQ(sensorNamed(setup, c.sensor), sensor);
        EXPECT_EQ(sensor->storageType, c.kind);
        EXPECT_EQ(sensor->byteSelect, c.byteSelect);
        EXPECT_EQ(sensor->isSigned(), c.isSigned);
    }
    EXPECT_EQ(setup.outputAt(0)->units, ulvo::units::UnitID(L"rpm", L"speed"));
    const LogSensorInfo& linear = *setup.outputAt(0)->sensor();
    EXPECT_EQ(coefficients(linear), (std::vector<double>{0.25, -10, 0, 1}));
    EXPECT_EQ(linear.bitmask, 0x3FFFu);
    EXPECT_DOUBLE_EQ(linear.min, -10);
    EXPECT_DOUBLE_EQ(linear.max, d.rpm.maximumValue().toDouble());
    EXPECT_EQ(coefficients(*setup.outputAt(1)->sensor()), (std::vector<double>{0, 6e7, 1, 2}));
    // The table's outputs pass through the item's scaling.
    const ulvocom::FunctionTable& table = setup.outputAt(2)->sensor()->table;
    ASSERT_EQ(table.entries().size(), 2u);
    EXPECT_DOUBLE_EQ(table.entries()[0].real.toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(table.entries()[1].real.toDouble(), 6.5);
}

TEST(Mz90BaseSetupTest, ValueItemsAtANamedInputsAddressBecomeScaledChannelsOfIt)
{
    const ItemDefinition d;
    const std::unique_ptr<ryn::LoggerSetupKvt> setup = ryn::buildMz90BaseSetup(*d.definition, d.inputs);
    ASSERT_EQ(setup->inputCount(), ryn::kMz90LogInputs);
    expectItemChannels(*setup, d);
    EXPECT_EQ(setup->outputAt(0)->flags.word() & 1040u, 1040u);
    // The table keeps the definition's limits, not those of its scaled points.
    const ulvocom::FunctionTable& table = setup->outputAt(2)->sensor()->table;
    EXPECT_DOUBLE_EQ(table.minReal().toDouble(), -5);
    EXPECT_DOUBLE_EQ(table.maxReal().toDouble(), 50);
}

TEST(Mz90BaseSetupTest, TheScaledChannelsSurviveASaveAndLoad)
{
    ulvo::testing::FixtureFolder folder;
    const ulvo::String path = ulvo::String::FromUTF8(folder.path("base.vmf").c_str());
    const ItemDefinition d;
    ASSERT_TRUE(ryn::buildMz90BaseSetup(*d.definition, d.inputs)->save(path));
    ryn::LoggerSetupKvt loaded;
    ASSERT_TRUE(loaded.load(path)) << loaded.file().lastError();
    EXPECT_EQ(loaded.loggerType(), 29);
    EXPECT_EQ(loaded.inputCount(), ryn::kMz90LogInputs);
    expectItemChannels(loaded, d);
}

} // namespace
