#include "log_sensorinfo.h"

#include "ulvocom_ecuobject.h"

#include <gtest/gtest.h>

namespace
{

using ryn::LogSensorInfo;
using ulvocom::RationalFunction;
using ulvocom::Var;

// An ECU object whose queries answer what a test sets.
class FakeEcuObject : public ulvocom::EcuObject
{
public:
    ulvo::String name() const override { return L"Boost"; }
    std::uint32_t valueType() const override { return Var::kU16; }
    bool isSigned() const override { return false; }
    std::uint64_t bitMask() const override { return mask; }
    std::pair<Var, Var> valueRange() const override { return {Var::fromSigned(-5), Var::fromFloat(250.5f)}; }
    const ulvocom::FunctionTable* functionTable() const override { return table ? &*table : nullptr; }
    std::optional<ulvo::BitString> enumerationBitStrings() const override { return {}; }
    RationalFunction scaling() const override { return own; }
    RationalFunction linkedScaling() const override { return linked; }
    int endianMode() const override { return endian; }
    ulvocom::EcuDataRef dataRef() const override { return data; }
    std::int16_t bitShift() const override { return shift; }

    std::uint64_t mask = 0xFF0;
    std::optional<ulvocom::FunctionTable> table;
    RationalFunction own;
    RationalFunction linked;
    int endian = 0;
    ulvocom::EcuDataRef data{0x100, 2};
    std::int16_t shift = 0;
};

RationalFunction ecuLinear(double gain, double offset)
{
    return RationalFunction(Var::fromDouble(gain), Var::fromDouble(offset));
}

double ecuScaled(const LogSensorInfo& sensor, double x)
{
    return sensor.scaling.evaluate(Var::fromDouble(x)).toDouble();
}

TEST(SensorEcu, KindFollowsTableAndScalingShape)
{
    FakeEcuObject object;
    object.own = ecuLinear(0.5, 10);
    const LogSensorInfo linear(object);
    EXPECT_EQ(linear.storageType, 101);
    EXPECT_EQ(ecuScaled(linear, 4), 12);
    EXPECT_EQ(linear.min, -5);
    EXPECT_EQ(linear.max, 250.5);
    EXPECT_EQ(linear.size, 2);
    EXPECT_EQ(linear.byteSelect, LogSensorInfo::kNoByteSelect);

    object.own = RationalFunction::fromCoefficients(Var::fromDouble(5), Var::fromDouble(2),
                                                    Var::fromDouble(1), Var::fromDouble(0));
    const LogSensorInfo reciprocal(object);
    EXPECT_EQ(reciprocal.storageType, 288);
    EXPECT_NE(reciprocal.flags & LogSensorInfo::kKindRational, 0u);

    object.table.emplace();
    object.table->setEntries(
        {{Var::fromSigned(0), Var::fromDouble(1)}, {Var::fromSigned(10), Var::fromDouble(3)}});
    const LogSensorInfo tabulated(object);
    EXPECT_EQ(tabulated.storageType, 102);
    EXPECT_TRUE(tabulated.hasTable());
    EXPECT_EQ(tabulated.table.entries().size(), 2u);
}

TEST(SensorEcu, LoggedShiftsScaleAndMoveTheMask)
{
    FakeEcuObject object;
    LogSensorInfo down(object);
    down.adaptToEcuLog(object, -3);
    EXPECT_EQ(ecuScaled(down, 16), 2);
    EXPECT_EQ(down.bitmask, 0xFF0u << 3);
    LogSensorInfo up(object);
    up.adaptToEcuLog(object, 2);
    EXPECT_EQ(ecuScaled(up, 3), 12);
    EXPECT_EQ(up.bitmask, 0xFF0u >> 2);
    // Shifts past a word's width leave no mask bits and no undefined shifts.
    LogSensorInfo far(object);
    far.adaptToEcuLog(object, 200);
    EXPECT_EQ(far.bitmask, 0u);
}

TEST(SensorEcu, OneRecordedByteSelectsLowOrHigh)
{
    struct Case
    {
        int endian;
        std::uint32_t loggedAddress;
        std::uint8_t expected;
    };
    for (const Case& c : {Case{2, 0x100, 9}, Case{2, 0xFF, 1}, Case{0, 0xFF, 9}, Case{0, 0x100, 1}})
    {
        FakeEcuObject object;
        object.endian = c.endian;
        object.own = ecuLinear(1, 0);
        const LogSensorInfo sensor(ulvocom::EcuDataRef{c.loggedAddress, 1}, object);
        EXPECT_EQ(sensor.byteSelect, c.expected) << c.endian << " " << c.loggedAddress;
        EXPECT_EQ(ecuScaled(sensor, 1), c.expected == 9 ? 256 : 1);
    }
    FakeEcuObject object;
    EXPECT_EQ(LogSensorInfo(ulvocom::EcuDataRef{0x100, 2}, object).byteSelect, 0);
    EXPECT_EQ(LogSensorInfo(ulvocom::EcuDataRef{0x100, 4}, object).byteSelect, 10);
}

} // namespace
