/*
 * Builds sensors from a fake ECU object and checks what they take over from it: kind, scaling,
 * limits, mask and byte selection. A test sets the object's scaling or table first and constructs
 * the sensor afterwards, because each sensor is judged by the object's state at construction.
 * Shifted logging and partly logged values are covered as corrections to scaling and mask.
 */
#include "log_sensorinfo.h"

#include "ulvocom_ecuobject.h"

#include <gtest/gtest.h>

namespace
{

using ryn::LogSensorInfo;
using ulvocom::RationalFunction;
using ulvocom::Var;

// An ECU object whose scalings and table are what a test sets; its reals follow its own scaling.
class FakeEcuObject : public ulvocom::EcuObject
{
public:
    // The object has two bytes at address 0x100. Mask 0xFF0 makes 4080 the largest raw value, so
    // gain 0.5 and offset 10 give the upper limit 4080 * 0.5 + 10 = 2050 tested below.
    FakeEcuObject() : EcuObject(nullptr, L"Boost", {0x100, 2, 0}) { setBitMask(0xFF0); }
    std::unique_ptr<ulvocom::MetaObject> clone() const override
    {
        return std::make_unique<FakeEcuObject>(*this);
    }
    int kind() const override { return ulvocom::ItemKind::kParameter; }
    std::uint32_t dependencyCount(ulvocom::ICalibration* = nullptr) const override { return 1; }
    ulvocom::OrtItem* getDependency(int, ulvocom::ICalibration* = nullptr) const override { return nullptr; }
    Var toReal(const Var& raw, const ulvocom::Dimensions&, ulvocom::ICalibration* = nullptr) const override
    {
        return own.evaluate(raw);
    }
    // Returns null until a test fills the optional; the pointer refers into this object and is
    // valid only as long as the table is.
    const ulvocom::FunctionTable* functionTable() const override { return table ? &*table : nullptr; }
    RationalFunction scaling(ulvocom::ICalibration* = nullptr) const override { return own; }
    RationalFunction userScaling(ulvocom::ICalibration* = nullptr) const override { return linked; }

    std::optional<ulvocom::FunctionTable> table;
    RationalFunction own;
    RationalFunction linked;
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
    // The reals of the masked raw limits 0 and 0xFF0.
    EXPECT_EQ(linear.min, 10);
    EXPECT_EQ(linear.max, 2050);
    EXPECT_EQ(linear.size, 2);
    EXPECT_EQ(linear.byteSelect, LogSensorInfo::kNoByteSelect);

    // This is (5x + 2) / x, which no gain and offset can express, so the sensor becomes the
    // rational kind.
    object.own = RationalFunction::fromCoefficients(Var::fromDouble(5), Var::fromDouble(2),
                                                    Var::fromDouble(1), Var::fromDouble(0));
    const LogSensorInfo reciprocal(object);
    EXPECT_EQ(reciprocal.storageType, 288);
    EXPECT_NE(reciprocal.flags & LogSensorInfo::kKindRational, 0u);

    // The rational scaling is still set here, which shows that a table takes precedence over the
    // shape of the scaling.
    object.table.emplace();
    object.table->setEntries(
        {{Var::fromSigned(0), Var::fromDouble(1)}, {Var::fromSigned(10), Var::fromDouble(3)}});
    const LogSensorInfo tabulated(object);
    EXPECT_EQ(tabulated.storageType, 102);
    EXPECT_TRUE(tabulated.hasTable());
    EXPECT_EQ(tabulated.table.entries().size(), 2u);
}

// A shift of -3 divides by 2^3 (16 becomes 2) and moves the mask up three bits; a shift of 2
// multiplies by 4 (3 becomes 12) and moves it down two.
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
        std::int32_t loggedAddress;
        std::uint8_t expected;
    };
    // Only one of the two bytes is logged. In mode 2 the object's own address 0x100 holds the high
    // byte (selection 9), and 0xFF the low one (selection 1); in mode 0 the two are exchanged.
    for (const Case& c : {Case{2, 0x100, 9}, Case{2, 0xFF, 1}, Case{0, 0xFF, 9}, Case{0, 0x100, 1}})
    {
        FakeEcuObject object;
        object.setEndianMode(static_cast<std::uint32_t>(c.endian));
        object.own = ecuLinear(1, 0);
        const LogSensorInfo sensor(ulvocom::EcuDataRef{c.loggedAddress, 1}, object);
        EXPECT_EQ(sensor.byteSelect, c.expected) << c.endian << " " << c.loggedAddress;
        // One step of the high byte is worth 256 raw units, so the scaling has to make up for the
        // byte's position.
        EXPECT_EQ(ecuScaled(sensor, 1), c.expected == 9 ? 256 : 1);
    }
    FakeEcuObject object;
    // With both bytes logged nothing needs selecting, which gives 0; a logged size of four, wider
    // than the object, gives 10.
    EXPECT_EQ(LogSensorInfo(ulvocom::EcuDataRef{0x100, 2}, object).byteSelect, 0);
    EXPECT_EQ(LogSensorInfo(ulvocom::EcuDataRef{0x100, 4}, object).byteSelect, 10);
}

} // namespace
