/*
 * Runs built-in maths functions through the virtual machine and compares single lanes of the
 * result. callBuiltin() looks a function up, builds a small program of argument loads and one
 * call, and executes it on registers made by the lane helpers. builtinFailure() wraps it to turn a
 * machine exception into its message. The rotation helpers are also tested directly, because their
 * quaternion parts show more than a corrected reading does.
 */
#include "maths_builtinfunctions.h"
#include "maths_rotation.h"
#include "maths_vm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

using ryn::MathOp;
using ryn::MathRegister;
using ryn::MathValue;

// Makes a register from values of mixed kinds. Only the lanes given and the count are filled in,
// so the list must fit into the register.
MathRegister laneRegister(std::initializer_list<MathValue> lanes)
{
    MathRegister reg;
    std::copy(lanes.begin(), lanes.end(), reg.lanes.begin());
    reg.count = static_cast<std::int64_t>(lanes.size());
    return reg;
}

// The count serves as the write position, which relies on a new register starting at zero lanes.
MathRegister realLanes(std::initializer_list<double> values)
{
    MathRegister reg;
    for (const double v : values)
        reg.lanes[reg.count++] = MathValue::ofReal(v);
    return reg;
}

// Calls the named built-in on argument registers of equal lane counts, not folded.
MathRegister callBuiltin(const char* name, const std::vector<MathRegister>& args)
{
    // Functions are found by name together with the number of arguments, so the same name with
    // another count may not be found.
    const ryn::MathFunction* function =
        ryn::builtinMathFunctionModel()->findFunction(name, static_cast<std::int32_t>(args.size()));
    // A plain runtime_error and not a MathVMException, so builtinFailure() lets it through and a
    // misspelt name cannot pass for an expected failure.
    if (!function)
        throw std::runtime_error(name);
    ryn::MathProgram program;
    // The arguments are loaded in order before the call, whose operands are the function's address
    // as an integer and the number of arguments.
    for (std::uint64_t i = 0; i < args.size(); ++i)
        program.append(MathOp::Argument, i);
    program.append(MathOp::Call, reinterpret_cast<std::uintptr_t>(function), args.size());
    program.link(false);
    ryn::MathVM vm;
    vm.arguments() = args;
    MathRegister result;
    // The first argument sets the number of lanes for the run. Without arguments one lane is
    // computed, so there is still a result to read.
    vm.execute(result, program, args.empty() ? 1 : args[0].count);
    return result;
}

std::string builtinFailure(const char* name, const std::vector<MathRegister>& args)
{
    try
    {
        callBuiltin(name, args);
    }
    catch (const ryn::MathVMException& e)
    {
        return e.message().utf8_string();
    }
    // Returned when the call succeeds, so a missing failure shows up as a readable mismatch.
    return "no error";
}

MathRegister canArguments(std::int64_t value)
{
    return laneRegister({MathValue::ofInt(value)});
}

// Order of the arguments: bit offset, bit count, four data words, word order flag. The two middle
// words are always zero here, and only the flag is a real.
std::vector<MathRegister> canCall(std::int64_t offset, std::int64_t nbits, std::int64_t w1, std::int64_t w4,
                                  double swap)
{
    return {canArguments(offset), canArguments(nbits), canArguments(w1), canArguments(0),
            canArguments(0),      canArguments(w4),    realLanes({swap})};
}

TEST(BuiltinMathFunctions, CanSignalsFromTheFourWords)
{
    // The low byte of 0x1234 is 0x34. With the flag set, the bytes of the word change places to
    // 0x3412, and the same bits give 0x12.
    EXPECT_EQ(callBuiltin("can_decode_le", canCall(0, 8, 0x1234, 0, 0)).lanes[0], MathValue::ofInt(0x34));
    EXPECT_EQ(callBuiltin("can_decode_le", canCall(0, 8, 0x1234, 0, 1)).lanes[0], MathValue::ofInt(0x12));
    // A word order flag of 0.5 is false, as every real below 1 is.
    EXPECT_EQ(callBuiltin("can_decode_le", canCall(0, 8, 0x1234, 0, 0.5)).lanes[0], MathValue::ofInt(0x34));
    // The fourth word holds bits 48 to 63, so 0xF000 sets bits 60 to 63. Eight bits from 60 run
    // past the end, and the missing upper four read as zero, giving 0x0F.
    EXPECT_EQ(callBuiltin("can_decode_le", canCall(60, 8, 0, 0xF000, 0)).lanes[0], MathValue::ofInt(0x0F));
    // A negative offset wraps within the 64 bits: -4 reads the same place as 60.
    EXPECT_EQ(callBuiltin("can_decode_le", canCall(-4, 8, 0, 0xF000, 0)).lanes[0], MathValue::ofInt(0x0F));
    EXPECT_EQ(callBuiltin("can_decode_be", canCall(7, 8, 0x00AB, 0, 0)).lanes[0], MathValue::ofInt(0xAB));
    // Each word gives only its low 16 bits, so -1 fills 0xFFFF at the bottom from the first word
    // and at the top from the fourth, with the zero words between them.
    EXPECT_EQ(callBuiltin("can_decode_le", canCall(0, 64, -1, -1, 0)).lanes[0],
              MathValue::ofInt(static_cast<std::int64_t>(0xFFFF00000000FFFF)));
    // A width of 0 and one of 65 are both refused, while the full 64 above is accepted.
    EXPECT_EQ(builtinFailure("can_decode_le", canCall(0, 0, 0, 0, 0)), "Invalid CAN bit count (0)");
    EXPECT_EQ(builtinFailure("can_decode_be", canCall(0, 65, 0, 0, 0)), "Invalid CAN bit count (65)");
    // Only the low 16 bits of the width count.
    EXPECT_EQ(builtinFailure("can_decode_be", canCall(0, 0x10000, 0, 0, 0)), "Invalid CAN bit count (0)");
}

TEST(BuiltinMathFunctions, ConditionCopiesWholeLanesAndRecomputesUniform)
{
    // NaN counts as true, negative zero and integer zero as false, and unsigned 7 as true. The
    // last lane holds no value and gives an empty lane whichever branch is offered.
    MathRegister condition = laneRegister({MathValue::ofReal(NAN), MathValue::ofReal(-0.0),
                                           MathValue::ofInt(0), MathValue::ofUInt(7), MathValue{}});
    // The extra fields 3 and 9 show that a lane is copied whole, not just its number.
    MathRegister whenTrue = laneRegister({{MathOp::UInt, 3, 9},
                                          {MathOp::UInt, 3, 9},
                                          MathValue::ofInt(1),
                                          MathValue::ofInt(1),
                                          MathValue::ofInt(1)});
    MathRegister whenFalse = realLanes({2, 2, 2, 2, 2});
    const MathRegister result = callBuiltin("if", {condition, whenTrue, whenFalse});
    EXPECT_EQ(result.lanes[0], (MathValue{MathOp::UInt, 3, 9}));
    EXPECT_EQ(result.lanes[1], MathValue::ofReal(2));
    EXPECT_EQ(result.lanes[2], MathValue::ofReal(2));
    EXPECT_EQ(result.lanes[3], MathValue::ofInt(1));
    EXPECT_EQ(result.lanes[4], MathValue{});
    // The lanes taken from the two branches differ, so the result must not be marked uniform.
    EXPECT_FALSE(result.uniform);
}

TEST(BuiltinMathFunctions, VariadicsWorkLaneByLaneAndWithoutArguments)
{
    const MathRegister a = realLanes({1, NAN, 3});
    const MathRegister b = laneRegister({MathValue::ofInt(4), MathValue::ofInt(1), MathValue::ofUInt(0)});
    const MathRegister max = callBuiltin("max", {a, b});
    // Real 1 against integer 4 gives a real 4: the comparison mixes kinds and answers in reals.
    EXPECT_EQ(max.lanes[0], MathValue::ofReal(4));
    EXPECT_TRUE(std::isnan(max.lanes[1].asReal()));
    EXPECT_EQ(max.lanes[2], MathValue::ofReal(3));
    // Zeros are left out of both sum and count. Lane 0 has 1, 4 and 0, so (1 + 4) / 2 = 2.5, and
    // lane 2 has only the 3 left.
    const MathRegister nonZero = callBuiltin("avg_nonzero", {a, b, realLanes({0, 0, 0})});
    EXPECT_EQ(nonZero.lanes[0], MathValue::ofReal(2.5));
    EXPECT_EQ(nonZero.lanes[2], MathValue::ofReal(3));
    // An average of nothing is 0, not the NaN that dividing zero by zero would give.
    const MathRegister none = callBuiltin("avg", {});
    EXPECT_EQ(none.lanes[0], MathValue::ofReal(0));
    EXPECT_TRUE(none.uniform);
}

TEST(BuiltinMathFunctions, SignOfWhatIsNoNumberIsAnInvalidArgument)
{
    // One lane that was never given a value, so it is neither real nor integer.
    MathRegister nothing;
    nothing.count = 1;
    EXPECT_EQ(builtinFailure("sgn", {nothing}), "Invalid argument passed to sgn");
    // The name layer is found like any other built-in, but executing the call directly in the
    // machine is refused.
    EXPECT_EQ(builtinFailure("layer", {realLanes({1})}), "Unhandled Instruction.");
}

TEST(BuiltinMathFunctions, RotationBetweenDirections)
{
    // The vectors point the same way with different lengths, and length must not matter: the
    // result is the identity, w 1 and no axis.
    const ryn::MathQuaternion same = ryn::rotationBetween({0, 0, 1}, {0, 0, 5}, {});
    EXPECT_EQ(same.w, 1);
    EXPECT_EQ(same.x, 0);
    // Opposite directions need a half turn, so w is close to zero, and the axis has to be picked
    // as many would do. Here it is y.
    const ryn::MathQuaternion opposite = ryn::rotationBetween({0, 0, -1}, {0, 0, 1}, {});
    EXPECT_NEAR(opposite.w, 0, 1e-16);
    EXPECT_EQ(opposite.x, 0);
    EXPECT_EQ(opposite.y, 1);
    EXPECT_EQ(opposite.z, 0);
    // Along the x axis the first perpendicular is empty: the second one is taken.
    const ryn::MathQuaternion alongX = ryn::rotationBetween({-1, 0, 0}, {1, 0, 0}, {});
    EXPECT_EQ(alongX.z, 1);
    // An axis passed as third argument is used for the half turn as it stands. Its length of 2
    // comes through in y without being normalised.
    const ryn::MathQuaternion given = ryn::rotationBetween({-1, 0, 0}, {1, 0, 0}, {0, 2, 0});
    EXPECT_EQ(given.y, 2);
    const ryn::MathQuaternion quarter = ryn::rotationBetween({1, 0, 0}, {0, 1, 0}, {});
    // Applying the quarter turn to x must give y, which checks the direction of turning as well as
    // the angle.
    const ryn::MathVector3 turned = ryn::rotateVector(quarter, {1, 0, 0});
    EXPECT_NEAR(turned.x, 0, 1e-15);
    EXPECT_NEAR(turned.y, 1, 1e-15);
    // So short a vector is returned as it was and not stretched to length 1.
    const ryn::MathVector3 tiny = ryn::normaliseVector({1e-17, 0, 0});
    EXPECT_EQ(tiny.x, 1e-17);
}

TEST(BuiltinMathFunctions, GSensorCorrectionAlignsAndTurnsEachLane)
{
    // The arguments below are the reading x, y, z, then the rest vector x, y, z, then the turn in
    // radians.
    const double quarterTurn = std::numbers::pi / 2;
    // Lanes: at rest; a quarter turn; the rest vector upside down; NaN rest vectors twice.
    const std::vector<MathRegister> args = {
        realLanes({0.3, 1, 0, 1, 1}),         realLanes({-0.2, 0, 0, 0, 0}), realLanes({0.9, 0, 1, 0, 0}),
        realLanes({0, 0, 0, NAN, NAN}),       realLanes({0, 0, 0, 0, 0}),    realLanes({1, 1, -1, 1, 1}),
        realLanes({0, quarterTurn, 0, 0, 0}),
    };
    const MathRegister x = callBuiltin("g_correct_x", args);
    const MathRegister y = callBuiltin("g_correct_y", args);
    const MathRegister z = callBuiltin("g_correct_z", args);
    // With the rest vector straight up and no turn, the reading must come back exactly, without
    // rounding.
    EXPECT_EQ(x.lanes[0], MathValue::ofReal(0.3));
    EXPECT_EQ(y.lanes[0], MathValue::ofReal(-0.2));
    EXPECT_EQ(z.lanes[0], MathValue::ofReal(0.9));
    // Lane 1 reads (1, 0, 0), and a quarter turn carries it to (0, 1, 0).
    EXPECT_NEAR(x.lanes[1].asReal(), 0, 1e-15);
    EXPECT_NEAR(y.lanes[1].asReal(), 1, 1e-15);
    // Lane 2 has its rest vector upside down, so aligning it flips the reading's z from 1 to -1.
    EXPECT_NEAR(z.lanes[2].asReal(), -1, 1e-15);
    // The readings in these two lanes are ordinary numbers. The NaN in the rest vector alone
    // spoils the result.
    EXPECT_TRUE(std::isnan(x.lanes[3].asReal()));
    EXPECT_TRUE(std::isnan(x.lanes[4].asReal()));
}

TEST(BuiltinMathFunctions, GreatCircleAndNoiseFigures)
{
    EXPECT_EQ(callBuiltin("gps_haversine_metres",
                          {realLanes({0.3}), realLanes({0.7}), realLanes({0.3}), realLanes({0.7})})
                  .lanes[0],
              MathValue::ofReal(0));
    // The only difference is one degree written in radians. On a sphere of 6371 km that arc is
    // about 6371000 * 0.0174533 = 111195 metres.
    const double degree = callBuiltin("gps_haversine_metres", {realLanes({0}), realLanes({0}), realLanes({0}),
                                                               realLanes({0.017453292519943295})})
                              .lanes[0]
                              .asReal();
    EXPECT_NEAR(degree, 111195, 2);
    EXPECT_EQ(callBuiltin("noise", {realLanes({0})}).lanes[0], MathValue::ofReal(-0.2817909838631749));
    // The fraction of the argument is dropped, so 2.9 and 2 give the same noise.
    EXPECT_EQ(callBuiltin("noise", {realLanes({2.9})}).lanes[0],
              callBuiltin("noise", {realLanes({2})}).lanes[0]);

    double sum = 0;
    double squares = 0;
    // 200 registers of 64 lanes make 12800 samples. The error of the mean is then about 1 /
    // sqrt(12800) = 0.009, well within the tolerance of 0.05.
    constexpr int samples = 64 * 200;
    for (int block = 0; block < samples / 64; ++block)
    {
        MathRegister x;
        // The count is both the lane being written and part of the value, so block 1 starts at 64
        // and no argument is used twice.
        for (; x.count < 64; ++x.count)
            x.lanes[x.count] = MathValue::ofInt(block * 64 + x.count);
        const MathRegister g = callBuiltin("noise_gaussian", {x});
        for (std::int64_t k = 0; k < 64; ++k)
        {
            sum += g.lanes[k].asReal();
            squares += g.lanes[k].asReal() * g.lanes[k].asReal();
        }
    }
    const double mean = sum / samples;
    EXPECT_NEAR(mean, 0, 0.05);
    // The deviation is the root of the mean square less the squared mean, so two running sums are
    // enough and no sample is stored.
    EXPECT_NEAR(std::sqrt(squares / samples - mean * mean), 1, 0.05);
}

TEST(BuiltinMathFunctions, EveryEntryIsBound)
{
    // Walks the whole table, so an entry added without an implementation fails here and is named
    // by its spec.
    for (const ryn::MathFunction& entry : ryn::builtinMathFunctions())
        EXPECT_TRUE(entry.implementation) << entry.spec;
}

} // namespace
