// KVT sensors, outputs and maths channels, and the rates of the outputs.
#include "vmf_loggersetupkvt.h"

#include <gtest/gtest.h>

namespace
{

using ryn::LogChannelInfo;
using ryn::LoggerSetupKvt;
using ryn::LogRate;
using ryn::LogSensorInfo;

// Fills new setups with sensors, outputs and maths channels and checks how they are filed,
// ordered, found and removed, and which rates follow from the outputs. Two helpers make the rows:
// sensor() leaves adding to the test, while output() derives a channel from an input and adds it
// at once. A sensor sits in the full list and, where its kind has one, in a table of that kind,
// and both must keep the same order. The helper clears bits 1 to 9 of the flags first, so no
// default kind remains beside the requested ones.
ulvo::RCPtr<LogSensorInfo> sensor(const wchar_t* name, std::uint32_t kinds)
{
    ulvo::RCPtr<LogSensorInfo> made(new LogSensorInfo());
    made->name = name;
    made->flags = (made->flags & ~0x3FEu) | kinds;
    return made;
}

// Name, rate and flag are set before addOutput(), so the setup gets a finished row. Several
// outputs may derive from the same base, which the data rate test depends on.
LogChannelInfo::Ptr output(LoggerSetupKvt& setup, const wchar_t* name, const LogChannelInfo::Ptr& base,
                           const LogRate& rate)
{
    auto made = LogChannelInfo::createDerived(base);
    made->name = name;
    made->logRate = rate;
    made->flags.maths = true;
    setup.addOutput(made);
    return made;
}

TEST(KvtSensors, PlacedByTheirFirstKindBit)
{
    LoggerSetupKvt setup;
    setup.newSetup(30);
    const auto text = sensor(L"Text", LogSensorInfo::kKindEcuString);
    const auto both = sensor(L"Both", LogSensorInfo::kKindScalar | LogSensorInfo::kKindTable);
    setup.addSensor(text);
    setup.addSensor(both);
    // The new setup already has three scalar sensors, so two additions make 5. Removing one of the
    // two later leaves 4 in the list and 3 scalars.
    EXPECT_EQ(setup.sensors().count(), 5);
    // An ECU string belongs to no kind table. It is listed in sensors(), yet findSensor() does not
    // find it by name.
    EXPECT_EQ(setup.sensorTable(*text), nullptr);
    EXPECT_EQ(setup.findSensor(L"Text"), nullptr);
    // With both the scalar and the table bit set, the scalar bit wins and the sensor is filed
    // once, so the table sensors stay empty.
    EXPECT_EQ(setup.sensorTable(*both), &setup.scalarSensors());
    EXPECT_EQ(setup.tableSensors().count(), 0);
    EXPECT_EQ(setup.findSensor(L"BOTH"), both);

    setup.removeSensor(both);
    EXPECT_EQ(setup.scalarSensors().count(), 3);
    EXPECT_EQ(setup.sensors().count(), 4);
}

TEST(KvtSensors, MovesStayAmongSensorsOfOneKind)
{
    LoggerSetupKvt setup;
    setup.newSetup(25);
    const auto a = sensor(L"A", LogSensorInfo::kKindScalar);
    const auto between = sensor(L"Between", LogSensorInfo::kKindBitString);
    const auto b = sensor(L"B", LogSensorInfo::kKindScalar);
    for (const auto& s : {a, between, b})
        setup.addSensor(s);
    // Listed as a reopened file lists them: the scalars before the bit strings.
    EXPECT_EQ(setup.sensorAt(1), b);
    EXPECT_EQ(setup.sensors().element(1), b);
    // The first scalar cannot move further up. A refused move returns false.
    EXPECT_FALSE(setup.moveSensor(a, -1));
    EXPECT_FALSE(setup.moveSensor(between, 1)) << "alone in its table";
    // The swap has to show in the scalar table and in the full list alike: a, b, between becomes
    // b, a, between.
    ASSERT_TRUE(setup.moveSensor(a, 1));
    EXPECT_EQ(setup.scalarSensors().element(0), b);
    EXPECT_EQ(setup.sensorAt(0), b);
    EXPECT_EQ(setup.sensorAt(1), a);
    EXPECT_EQ(setup.sensorAt(2), between);
}

TEST(KvtOutputs, NamesMovesAndRemoval)
{
    LoggerSetupKvt setup;
    setup.newSetup(25);
    const auto base = setup.inputAt(0);
    const auto speed = output(setup, L"Speed", base, LogRate::fromMilliseconds(10));
    const auto speed1 = output(setup, L"Speed.1", base, LogRate::fromMilliseconds(10));
    // Speed and Speed.1 are both taken, so the suffix counts on to .2. A free name comes back
    // unchanged.
    EXPECT_EQ(setup.uniqueOutputName(L"Speed"), L"Speed.2");
    EXPECT_EQ(setup.uniqueOutputName(L"Rpm"), L"Rpm");
    EXPECT_EQ(setup.findOutput(L"speed.1"), speed1);
    // findChannel() also reaches inputs, and like findOutput() it ignores case.
    EXPECT_EQ(setup.findChannel(L"SERIAL 1"), base);

    EXPECT_FALSE(setup.moveOutput(speed, -1));
    EXPECT_TRUE(setup.moveOutput(speed, 1));
    EXPECT_EQ(setup.outputAt(0), speed1);
    EXPECT_EQ(setup.outputs().element(0), speed1);

    // The option block is edited as a local value and takes effect through setLoggerOptions().
    ryn::vmf::LoggerOptions block = setup.optionBlock();
    block.startConditions.used = true;
    block.startConditions.first.channel = speed;
    block.stopConditions.second.channel = speed1;
    setup.setLoggerOptions(block);
    setup.removeOutput(speed);
    // Removing an output must clear the conditions that point at it, or they would keep a channel
    // the setup no longer has. The condition on speed1 is untouched.
    EXPECT_EQ(setup.optionBlock().startConditions.first.channel, nullptr);
    EXPECT_EQ(setup.optionBlock().stopConditions.second.channel, speed1);
    EXPECT_EQ(setup.outputs().count(), 1);
    EXPECT_EQ(setup.outputCount(), 1u);
}

TEST(KvtOutputs, MathsChannelsAreFoundByTheirExactName)
{
    LoggerSetupKvt setup;
    setup.newSetup(25);
    auto maths = LogChannelInfo::create();
    maths->initMaths();
    maths->name = L"Ratio";
    setup.addMaths(maths);
    EXPECT_EQ(setup.findMaths(L"Ratio"), maths);
    // Unlike outputs and sensors, maths channels are matched with case.
    EXPECT_EQ(setup.findMaths(L"ratio"), nullptr);
    EXPECT_EQ(setup.maths().count(), 1);
    setup.removeMaths(maths);
    EXPECT_EQ(setup.maths().count(), 0);
    EXPECT_EQ(setup.mathsCount(), 0u);
}

TEST(KvtRates, DataRateCountsOneByteSamplesOutsideTheRk1Family)
{
    struct Case
    {
        std::uint16_t type;
        double expected;
    };
    // Both outputs share one input, and the expected totals count it once at its faster rate: 10
    // ms gives 100 samples a second. Type 28 counts two bytes a sample despite the one-byte mark,
    // so 200; type 3 honours the mark, so 100. The 100 ms output adds nothing.
    for (const Case c : {Case{28, 200.0}, Case{3, 100.0}})
    {
        LoggerSetupKvt setup;
        setup.newSetup(c.type);
        const auto base = setup.inputAt(0);
        setup.file().sourceAt(0)->eightBitMark = 1;
        output(setup, L"Out", base, LogRate::fromMilliseconds(10));
        output(setup, L"Slow", base, LogRate::fromMilliseconds(100));
        EXPECT_DOUBLE_EQ(setup.loggingDataRate(), c.expected) << c.type;
    }
}

TEST(KvtRates, AFixedRateWithoutAPeriodCountsNothingAndIsReported)
{
    LoggerSetupKvt setup;
    setup.newSetup(28);
    // A period of 0/1 has no reciprocal, so this output must be left out of the sum. The other one
    // alone gives 100 samples of 2 bytes, 200.
    output(setup, L"Broken", setup.inputAt(0), LogRate(LogRate::Kind::Fixed, ulvo::Rational(0, 1)));
    output(setup, L"Fine", setup.inputAt(1), LogRate::fromMilliseconds(10));
    EXPECT_DOUBLE_EQ(setup.loggingDataRate(), 200.0);
    EXPECT_EQ(setup.checkMessage(), L"'Broken' has a fixed logging rate without a period");
}

TEST(KvtRates, SlowRatesAreRaisedAndOffStaysOff)
{
    LoggerSetupKvt setup;
    setup.newSetup(25);
    const auto slow = output(setup, L"Slow", setup.inputAt(0), LogRate::fromMilliseconds(1000));
    const auto off = output(setup, L"Off", setup.inputAt(1), LogRate(LogRate::Kind::Off));
    const auto fast = output(setup, L"Fast", setup.inputAt(2), LogRate::fromMilliseconds(1));
    const ryn::LogRateRange range = setup.outputRateRange();
    // The range holds periods in nanoseconds: 1 ms is 1000000 and 1000 ms is 1000000000. The
    // output that is off does not take part.
    EXPECT_EQ(range.minimum, 1000000);
    EXPECT_EQ(range.maximum, 1000000000);
    EXPECT_FALSE(setup.acceptsRateRange(range));
    // The slowest allowed period depends on the range. With 1 ms as the fastest, 1000 ms is raised
    // to 100 ms, after which the range is accepted.
    setup.raiseSlowRates(setup.slowestAllowedRate(range));
    EXPECT_EQ(slow->logRate, LogRate::fromMilliseconds(100));
    EXPECT_EQ(off->logRate.kind(), LogRate::Kind::Off);
    EXPECT_EQ(fast->logRate, LogRate::fromMilliseconds(1));
    EXPECT_TRUE(setup.acceptsRateRange(setup.outputRateRange()));
    EXPECT_EQ(setup.fastestOutputRate(*setup.inputAt(2)), LogRate::fromMilliseconds(1));
    // An input without outputs gives Undefined, which is distinct from Off.
    EXPECT_EQ(setup.fastestOutputRate(*setup.inputAt(5)).kind(), LogRate::Kind::Undefined);
}

TEST(KvtRates, RateModelByLoggerType)
{
    LoggerSetupKvt empty;
    // The model is chosen by logger type, so asking before newSetup() throws.
    EXPECT_THROW(empty.logRateModel(), ulvo::InternalException);
    LoggerSetupKvt rk3;
    rk3.newSetup(30);
    EXPECT_NE(dynamic_cast<ryn::LogRateModelRK1*>(&rk3.logRateModel()), nullptr);
    EXPECT_EQ(rk3.loggingMemorySize(), 4096u);
}

} // namespace
