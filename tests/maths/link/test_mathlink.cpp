/*
 * Links parsed scripts to small logs built in memory and checks what linking leaves: the time
 * base, the folded code, the lane values and the error messages. A test builds a source from fake
 * channels, wraps it in layer records and links a script against them; runLinkedBlock then seeks,
 * executes one block and returns its lanes as doubles, while linkFailure returns the message of a
 * link that threw. Some programs get small functions defined here, so the machine calls back into
 * this code during a run. The layer tests share a fixture with two logs that cover distance at
 * different speeds.
 */
#include "fake_math_channels.h"
#include "log_channelinfo.h"
#include "maths_builtinfunctions.h"
#include "maths_vm.h"
#include "memory_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using ryn::testing::fakeConstantChannel;
using ryn::testing::fakeFixedRateChannel;
using ryn::testing::fakeVariableRateChannel;
using ryn::testing::withUnits;

constexpr std::int64_t kLinkSecond = 1000000000;

std::vector<double> linkRampValues(double first, int count)
{
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(first + i);
    return values;
}

// The lanes of one block from sample `first`, as doubles.
std::vector<double> runLinkedBlock(ryn::MathProgram& program, std::int64_t first, std::int64_t count)
{
    // Seeking comes before execute, which runs from the program's current position. A script of
    // constants has no time base, so it runs without a seek and first is ignored.
    if (program.channelAccess() && program.channelAccess()->hasTimeBase())
    {
        EXPECT_TRUE(program.seekTimeBase(first));
    }
    ryn::MathVM vm;
    ryn::MathRegister result;
    vm.execute(result, program, count);
    std::vector<double> out;
    for (std::int64_t k = 0; k < count; ++k)
    {
        const ryn::MathValue& lane = result.lanes[k];
        // The tag decides which reader applies; a lane that is neither Real nor UInt is read as a
        // signed integer.
        out.push_back(lane.tag == ryn::MathOp::Real   ? lane.asReal()
                      : lane.tag == ryn::MathOp::UInt ? static_cast<double>(lane.asUInt())
                                                      : static_cast<double>(lane.asInt()));
    }
    return out;
}

// Lets a test pass a freshly linked temporary, which cannot bind to the plain reference above.
// Inside, the named parameter is an lvalue, so the call goes to the other overload and not back to
// this one.
std::vector<double> runLinkedBlock(ryn::MathProgram&& program, std::int64_t first, std::int64_t count)
{
    return runLinkedBlock(program, first, count);
}

ulvo::String linkFailure(const ulvo::String& script, const std::vector<ryn::MathLayerRecord>& layers,
                         ulvo::RCPtrConst<ryn::MathInfo> info = nullptr, ryn::LogChannel* owner = nullptr)
{
    ryn::MathProgram program(info);
    EXPECT_TRUE(ryn::parseMathText(script, program, nullptr, info.get()).ok);
    try
    {
        // Only an exception counts as a failure here; the returned flag is dropped, so a link that
        // merely reports false also ends as "linked".
        ryn::linkMathProgram(program, layers, owner, 0);
    }
    catch (const ryn::MathVMException& error)
    {
        return error.message();
    }
    return L"linked";
}

ulvo::RCPtrConst<ryn::MathInfo> linkUnitsInfo()
{
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    info->unitSystem = ulvo::units::makeUnitSystem();
    return info;
}

// Gives the channel a copy of its definition changed by `change`.
template<class Change>
void changeLinkDefinition(ryn::LogChannel& channel, Change&& change)
{
    ryn::LogChannelInfoPtr copy = ryn::LogChannelInfo::clone(*channel.getInfo());
    change(*copy);
    channel.setInfo(copy);
}

TEST(MathLink, TheTimeBaseFollowsTheBestSampledChannel)
{
    auto source = ryn::testing::openFakeSource(
        {fakeFixedRateChannel(L"A", kLinkSecond / 10, linkRampValues(1, 4)),
         fakeFixedRateChannel(L"B", kLinkSecond / 100, linkRampValues(0, 40)),
         fakeVariableRateChannel(L"V", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, linkRampValues(0, 10)),
         fakeConstantChannel(L"C", 7)});
    // A has 4 samples 100 ms apart, B 40 samples 10 ms apart and V 10 samples 1 ns apart, so B
    // beats A in either order and V beats A. Constants and literals give no time base, shown as an
    // empty name.
    const struct
    {
        const wchar_t* script;
        const wchar_t* timeBase;
    } rows[] = {
        {L"1 + 2", L""},      {L"'A' * 2", L"A"},   {L"'A' + 'B'", L"B"}, {L"'B' + 'A'", L"B"},
        {L"'A' + 'V'", L"V"}, {L"'C' + 'A'", L"A"}, {L"'C' * 2", L""},
    };
    for (const auto& row : rows)
    {
        ryn::MathProgram program = ryn::testing::linkedScript(row.script, {ryn::makeLayerRecord(source)});
        const ryn::LogChannelPtr& timeBase = ryn::mathChannelLink(program)->timeBaseChannel();
        EXPECT_EQ(timeBase ? timeBase->name() : ulvo::String(), ulvo::String(row.timeBase)) << row.script;
    }
    ryn::MathProgram constant = ryn::testing::linkedScript(L"'C' * 2", {ryn::makeLayerRecord(source)});
    EXPECT_EQ(constant.timeBaseSampleCount(), 1);
    EXPECT_EQ(runLinkedBlock(constant, 0, 1), (std::vector<double>{14}));
    ryn::MathProgram faster = ryn::testing::linkedScript(L"'A' + 'B'", {ryn::makeLayerRecord(source)});
    EXPECT_EQ(faster.timeBaseSampleCount(), 40);
    // Samples 9 to 11 lie at 90, 100 and 110 ms. A holds 1 until 100 ms and then 2, so the sums
    // are 1 + 9, 2 + 10 and 2 + 11.
    EXPECT_EQ(runLinkedBlock(faster, 9, 3), (std::vector<double>{10, 12, 13}));
}

// A function that needs a time base: each lane's time in seconds.
bool linkLaneSeconds(ryn::MathVM& vm, const ryn::MathInstruction&)
{
    ryn::MathRegister& out = vm.pushReserved();
    for (std::int64_t k = 0; k < out.count; ++k)
        out.lanes[k] = ryn::MathValue::ofReal(static_cast<double>(vm.laneTime(k)) / kLinkSecond);
    // The lanes differ, so the register must not claim to hold one value for the whole block.
    out.uniform = false;
    return true;
}

TEST(MathLink, AFunctionNeedingATimeBaseGetsTheBestSampledLoggedChannel)
{
    auto source = ryn::testing::openFakeSource(
        {fakeFixedRateChannel(L"A", kLinkSecond / 10, linkRampValues(1, 4)),
         fakeFixedRateChannel(L"B", kLinkSecond / 100, linkRampValues(0, 40)), fakeConstantChannel(L"C", 7)});
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    ulvo::RCPtr<ryn::ConstMathFunctionModel> functions(new ryn::ConstMathFunctionModel());
    functions->append(ulvo::RCPtrConst<ryn::MathFunction>(
        new ryn::MathFunction(L"now", L"now()", &linkLaneSeconds, 0, ryn::MathFunction::NeedsTimeBase, L"")));
    info->functions = functions;
    ryn::MathProgram program =
        ryn::testing::linkedScript(L"now() * 100", {ryn::makeLayerRecord(source)}, info);
    // The script names no channel, so the choice falls on B, the densest one in the log; samples 5
    // and 6 lie at 50 and 60 ms, and 0.05 * 100 is 5.
    EXPECT_EQ(ryn::mathChannelLink(program)->timeBaseChannel()->name(), L"B");
    EXPECT_EQ(runLinkedBlock(program, 5, 2), (std::vector<double>{5, 6}));
}

// prev(x): x one sample earlier, by running the call's argument code there; NaN at sample 0.
// prev(x, 1) runs the whole program instead, which must not reach its end.
bool linkPreviousSample(ryn::MathVM& vm, const ryn::MathInstruction& call)
{
    ryn::MathProgram& program = *vm.program();
    // Works out the call's index from its address. This needs call to be an element of the
    // program's own instruction list, not a copy of one.
    const std::size_t at = static_cast<std::size_t>(&call - program.instructions().data());
    std::optional<ryn::MathArgumentSpan> span = program.argumentSpan(at);
    if (call.extra == 2)
    {
        span = program.argumentSpan(0);
        span->last += 1;
        // Drops the second argument, so that the top of the stack is x in both forms.
        vm.pop();
    }
    ryn::MathRegister& arg = vm.top();
    // Both are read before the loop, since the seeks in it move the machine off this block.
    const std::int64_t start = vm.blockStartIndex();
    const std::int64_t lanes = arg.count;
    ryn::MathRegister earlier;
    ryn::MathVariableScope variables(vm);
    for (std::int64_t k = 0; k < lanes; ++k)
    {
        ryn::MathValue value = ryn::MathValue::ofReal(std::numeric_limits<double>::quiet_NaN());
        // Sample 0 has nothing before it and keeps NaN, as does a lane whose seek fails. In a
        // block starting at 3, lane 1 seeks to sample 3.
        if (start + k > 0 && vm.seekSample(start + k - 1))
        {
            ryn::MathRegister one;
            // One lane per run, because each lane needs a seek of its own to the sample before it.
            if (!vm.runRangeAndPop(*span, one, 1))
                return false;
            // The argument may end in an integer, such as a comparison, while the lanes stored
            // here are real.
            vm.castReal(one);
            value = one.lanes[0];
        }
        earlier.lanes[k] = value;
    }
    // Puts the machine back on the block it was called for; code after the call reads its channels
    // there.
    vm.seekSample(start);
    std::copy_n(earlier.lanes.begin(), lanes, arg.lanes.begin());
    arg.uniform = false;
    return true;
}

TEST(MathLink, HistoryFunctionsRerunTheirArgumentsAtOtherSamples)
{
    auto source = ryn::testing::openFakeSource({fakeFixedRateChannel(L"A", kLinkSecond, {1, 2, 4, 8, 16})});
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    ulvo::RCPtr<ryn::ConstMathFunctionModel> functions(new ryn::ConstMathFunctionModel());
    for (std::int32_t arity : {1, 2})
        functions->append(ulvo::RCPtrConst<ryn::MathFunction>(
            new ryn::MathFunction(L"prev", L"prev(x)", &linkPreviousSample, arity,
                                  ryn::MathFunction::NeedsHistory | ryn::MathFunction::NeedsTimeBase, L"")));
    info->functions = functions;
    const std::vector<ryn::MathLayerRecord> layers{ryn::makeLayerRecord(source)};
    ryn::MathProgram program = ryn::testing::linkedScript(L"'A' + prev('A' * 2 + 1) * 10", layers, info);
    // 'A', 'A' * 2 + 1 (Channel, MultiplyConst, AddConst), the call.
    const std::optional<ryn::MathArgumentSpan> span = program.argumentSpan(4);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->first, 1u);
    EXPECT_EQ(span->last, 3u);
    const std::vector<double> lanes = runLinkedBlock(program, 0, 5);
    EXPECT_TRUE(std::isnan(lanes[0]));
    // Sample 1 is 2 + (1 * 2 + 1) * 10 = 32, and sample 4 is 16 + (8 * 2 + 1) * 10 = 186.
    EXPECT_EQ(std::vector<double>(lanes.begin() + 1, lanes.end()), (std::vector<double>{32, 54, 98, 186}));
    EXPECT_EQ(runLinkedBlock(program, 3, 1), (std::vector<double>{98}));
    // The assignment inside the argument, run again at the earlier sample, leaves the variable as
    // this sample set it: 400 + 200 + 400 (without the scope 200 three times).
    ryn::MathProgram assigning =
        ryn::testing::linkedScript(L"($v = 'A') + prev($v = 'A' * 100) + $v", layers, info);
    // At sample 2 'A' is 4, so the argument sets $v to 400; its rerun at sample 1 gives 2 * 100 =
    // 200. The first term counts as 400, not 4, so it is read after the argument's assignment.
    EXPECT_EQ(runLinkedBlock(assigning, 2, 1), (std::vector<double>{1000}));
    ASSERT_TRUE(program.clone()->argumentSpan(4));
    EXPECT_EQ(program.clone()->argumentSpan(4)->first, 1u);

    ryn::MathProgram whole = ryn::testing::linkedScript(L"prev('A', 1)", layers, info);
    ryn::MathVM vm;
    ryn::MathRegister result;
    // Starts at sample 1, because at sample 0 the function would return NaN without running the
    // code again, and nothing would be thrown.
    ASSERT_TRUE(whole.seekTimeBase(1));
    try
    {
        vm.execute(result, whole, 1);
        ADD_FAILURE() << "ran to the end";
    }
    catch (const ryn::MathVMException& error)
    {
        EXPECT_EQ(error.message(), L"Unexpected program termination");
    }
}

TEST(MathLink, ChannelsOfEveryStoredType)
{
    auto source = ryn::testing::openFakeSource(
        {ryn::testing::fakeTypedChannel(L"I", kLinkSecond,
                                        {ulvocom::Var::fromSigned(-3), ulvocom::Var::fromSigned(5)}),
         ryn::testing::fakeTypedChannel(
             L"U", kLinkSecond,
             {ulvocom::Var::fromUnsigned(0xFFFFFFFFFFFFFFF0ull), ulvocom::Var::fromUnsigned(1)}),
         ryn::testing::fakeTypedChannel(L"F", kLinkSecond,
                                        {ulvocom::Var::fromFloat(1.5f), ulvocom::Var::fromFloat(-2.75f)}),
         fakeFixedRateChannel(L"N", kLinkSecond, {std::numeric_limits<double>::quiet_NaN(), 4})});
    const std::vector<ryn::MathLayerRecord> layers{ryn::makeLayerRecord(source)};
    EXPECT_EQ(runLinkedBlock(ryn::testing::linkedScript(L"'I' * 2", layers), 0, 2),
              (std::vector<double>{-6, 10}));
    EXPECT_EQ(runLinkedBlock(ryn::testing::linkedScript(L"'F' + 'I'", layers), 0, 2),
              (std::vector<double>{-1.5, 2.25}));
    // Bitwise operations read samples as stored: integers stay exact.
    ryn::MathProgram bits = ryn::testing::linkedScript(L"'U' | 0", layers);
    ryn::MathVM vm;
    ryn::MathRegister result;
    ASSERT_TRUE(bits.seekTimeBase(0));
    vm.execute(result, bits, 2);
    EXPECT_EQ(result.lanes[0].tag, ryn::MathOp::Int);
    // A double cannot hold this value, 2^64 - 16, and would round it to 2^64, so a detour through
    // real numbers would change the bits.
    EXPECT_EQ(result.lanes[0].asUInt(), 0xFFFFFFFFFFFFFFF0ull);
    EXPECT_EQ(runLinkedBlock(ryn::testing::linkedScript(L"'I' & 0xFF", layers), 0, 2),
              (std::vector<double>{0xFD, 5}));
    // Floats drop their fraction toward zero before the shift: 1.5 becomes 1 and then 2, -2.75
    // becomes -2 and then -4.
    EXPECT_EQ(runLinkedBlock(ryn::testing::linkedScript(L"'F' << 1", layers), 0, 2),
              (std::vector<double>{2, -4}));
    const std::vector<double> nan = runLinkedBlock(ryn::testing::linkedScript(L"'N' + 1", layers), 0, 2);
    EXPECT_TRUE(std::isnan(nan[0]));
    EXPECT_EQ(nan[1], 5);
}

TEST(MathLink, ResamplingPeriods)
{
    auto source =
        ryn::testing::openFakeSource({fakeFixedRateChannel(L"A", kLinkSecond / 10, linkRampValues(0, 4)),
                                      fakeFixedRateChannel(L"Out", kLinkSecond, {0, 0})});
    ryn::LogChannelPtr owner = source->findChannel(L"Out");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        // The smallest rate accepted in these rows is 0.001 ms, that is 1000 ns; 0.0009 ms would
        // be 900 ns and is refused, as are negative, infinite, NaN and enormous values.
        double milliseconds;
        std::int64_t period; // 0: refused
    } rows[] = {
        {10, 10000000},
        {0.001, 1000},
        {0.0009, 0},
        {-5, 0},
        {nan, 0},
        {inf, 0},
        {-inf, 0},
        {1e300, 0},
        // Not given: the fastest input's spacing, at most 100 us, to a power of ten.
        {0, 100000},
    };
    for (const auto& row : rows)
    {
        changeLinkDefinition(*owner,
                             [&](ryn::LogChannelInfo& info)
                             {
                                 info.flags.resample = 1;
                                 info.resampleMs = row.milliseconds;
                             });
        const std::vector<ryn::MathLayerRecord> layers{ryn::makeLayerRecord(source)};
        if (row.period == 0)
        {
            EXPECT_EQ(linkFailure(L"'A'", layers, nullptr, owner.get()), L"Invalid resampling rate")
                << row.milliseconds;
            continue;
        }
        ryn::MathProgram program = ryn::testing::linkedScript(L"'A'", layers, nullptr, owner.get());
        EXPECT_EQ(ryn::mathChannelLink(program)->timeBaseChannel()->name(),
                  ryn::MathChannelLink::kSyntheticTimeBaseName);
        EXPECT_EQ(program.timeAtIndex(3), 3 * row.period) << row.milliseconds;
        // A covers four samples of 100 ms, 400 ms in total: 40 lanes at 10 ms, and 4000 at the 0.1
        // ms chosen when no rate is given.
        EXPECT_EQ(program.timeBaseSampleCount(), 4 * kLinkSecond / 10 / row.period) << row.milliseconds;
    }
    // The resample flag is still set from the last row, because the copy starts from the channel's
    // current definition.
    changeLinkDefinition(*owner, [](ryn::LogChannelInfo& info) { info.resampleMs = 50; });
    ryn::MathProgram program =
        ryn::testing::linkedScript(L"'A' * 10", {ryn::makeLayerRecord(source)}, nullptr, owner.get());
    // At 50 ms steps each 100 ms sample of A is read twice; values are held, not interpolated.
    EXPECT_EQ(runLinkedBlock(program, 0, 8), (std::vector<double>{0, 0, 10, 10, 20, 20, 30, 30}));
}

TEST(MathLink, UnitSuffixesConvertFromTheChannelsUnits)
{
    auto source =
        ryn::testing::openFakeSource({withUnits(fakeFixedRateChannel(L"A", kLinkSecond, {10, 20}), L"m/s"),
                                      fakeFixedRateChannel(L"Plain", kLinkSecond, {10, 20})});
    const std::vector<ryn::MathLayerRecord> layers{ryn::makeLayerRecord(source)};
    const auto info = linkUnitsInfo();
    const auto values = [&](const wchar_t* script)
    {
        ryn::MathProgram program = ryn::testing::linkedScript(script, layers, info);
        return runLinkedBlock(program, 0, 2);
    };
    EXPECT_EQ(values(L"'A' [km/h]"), (std::vector<double>{36, 72}));
    // The suffix labels the literal before it; m/s times km/h has no one unit.
    EXPECT_EQ(values(L"'A' * 2 [km/h]"), (std::vector<double>{20, 40}));
    EXPECT_EQ(values(L"('A' * 2) [km/h]"), (std::vector<double>{72, 144}));
    // A channel without units takes on those of its partner in the sum: 10 + 10 counts as 20 m/s,
    // which is 72 km/h.
    EXPECT_EQ(values(L"('A' + 'Plain') [km/h]"), (std::vector<double>{72, 144}));
    EXPECT_EQ(values(L"'Plain' [km/h]"), (std::vector<double>{10, 20}));
    EXPECT_EQ(values(L"('A' [km/h]) [m/s]"), (std::vector<double>{10, 20}));
}

TEST(MathLink, ConstantChannelsFoldWithTheirUnits)
{
    auto source = ryn::testing::openFakeSource(
        {withUnits(fakeConstantChannel(L"C", 10), L"m/s"), fakeFixedRateChannel(L"A", kLinkSecond, {1, 2})});
    const std::vector<ryn::MathLayerRecord> layers{ryn::makeLayerRecord(source)};
    const struct
    {
        const wchar_t* script;
        double folded;
    } rows[] = {
        {L"'C' [km/h]", 36}, {L"'C' * 2", 20}, {L"sqrt('C' * 10) + 1", 11}, {L"('C' + 6) [km/h]", 57.6}};
    // Copied into a new object because linkUnitsInfo returns a const one, and the sqrt row needs
    // the built-in functions added.
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo(*linkUnitsInfo()));
    info->functions = ryn::builtinMathFunctionModel();
    for (const auto& row : rows)
    {
        ryn::MathProgram program = ryn::testing::linkedScript(row.script, layers, info);
        const std::vector<ryn::MathInstruction>& code = program.instructions();
        // A fully folded script leaves its constant and one instruction after it. For the last row
        // that constant is (10 + 6) * 3.6 = 57.6.
        ASSERT_EQ(code.size(), 2u) << row.script;
        EXPECT_EQ(code[0].kind, ryn::MathOp::Real) << row.script;
        EXPECT_DOUBLE_EQ(code[0].constant(), row.folded) << row.script;
    }
    // Beside a sampled channel the constant still folds into the one-operand form.
    ryn::MathProgram mixed = ryn::testing::linkedScript(L"'A' * 'C'", layers, linkUnitsInfo());
    EXPECT_EQ(mixed.instructions().size(), 3u);
    EXPECT_EQ(mixed.instructions()[1].kind, ryn::MathOp::MultiplyConst);
    EXPECT_EQ(runLinkedBlock(mixed, 0, 2), (std::vector<double>{10, 20}));
}

TEST(MathLink, FailuresCarryThePartsMessages)
{
    auto source =
        ryn::testing::openFakeSource({withUnits(fakeFixedRateChannel(L"A", kLinkSecond, {1, 2}), L"m/s"),
                                      fakeFixedRateChannel(L"Out", kLinkSecond, {0, 0})});
    const std::vector<ryn::MathLayerRecord> layers{ryn::makeLayerRecord(source)};
    const std::vector<ryn::MathLayerRecord> sourceless{ryn::MathLayerRecord{}};
    const auto info = linkUnitsInfo();
    const struct
    {
        const wchar_t* script;
        const std::vector<ryn::MathLayerRecord>* layers;
        // Decides whether parser and link get a unit system: without one the suffix [furlongs]
        // fails as an invalid reference, with one as undefined units.
        bool withInfo;
        const wchar_t* message;
    } rows[] = {
        {L"'Nope' + 1", &layers, false, L"Layer '1' does not have a channel named 'Nope'"},
        {L"'A'", &sourceless, false, L"Layer '1' has no source"},
        {L"'Out' + 1", &layers, false, L"Recursive channel reference [Out]"},
        {L"'A' [s]", &layers, true, L"Cannot convert between quantities: [speed] and [time]"},
        {L"'A' [furlongs]", &layers, false, L"Invalid Unit Reference [furlongs]"},
        {L"'A' [furlongs]", &layers, true, L"Undefined units: 'furlongs'."},
        {L"1 + pi", &layers, false, L"Undefined constant: 'pi'."},
    };
    // The owner is 'Out' in each row, so only the script that names 'Out' is recursive.
    for (const auto& row : rows)
        EXPECT_EQ(linkFailure(row.script, *row.layers, row.withInfo ? info : nullptr,
                              source->findChannel(L"Out").get()),
                  ulvo::String(row.message))
            << row.script;
    // With no layers even a script that reads no channel fails.
    EXPECT_EQ(linkFailure(L"1", {}), L"Invalid layer: '1'");
}

// A log without a channel the script reads is a state the channel shows, not a failure: nothing
// goes to the program log, however often the script is linked against that log.
TEST(MathLink, AChannelTheLogLacksLeavesNoRecordInTheProgramLog)
{
    ryn::forgetLoggedMathMessages();
    ulvo::testing::InstalledMemoryLog log;
    auto source = ryn::testing::openFakeSource({fakeFixedRateChannel(L"A", kLinkSecond, {1, 2})});
    const std::vector<ryn::MathLayerRecord> layers{ryn::makeLayerRecord(source)};
    EXPECT_EQ(linkFailure(L"'Speed' * 2", layers), L"Layer '1' does not have a channel named 'Speed'");
    EXPECT_EQ(log.texts(), std::vector<std::string>{});
}

TEST(MathLink, AnAdjustmentReadsTheChannelItAdjustsAsItsArgument)
{
    auto source = ryn::testing::openFakeSource({fakeFixedRateChannel(L"A", kLinkSecond, {1, 2, 3}),
                                                fakeFixedRateChannel(L"Out", kLinkSecond, {0, 0, 0})});
    ryn::LogChannelPtr owner = source->findChannel(L"Out");
    const ryn::LogChannelInfoPtr base = source->findChannel(L"A")->getInfo();
    // The base is what $1 stands for: the script is linked for 'Out' but reads A, giving 1 * 10 +
    // 1 = 11 at sample 0.
    changeLinkDefinition(*owner, [&](ryn::LogChannelInfo& info) { info.setBase(base); });
    ryn::MathProgram program =
        ryn::testing::linkedScript(L"$1 * 10 + $1", {ryn::makeLayerRecord(source)}, nullptr, owner.get());
    EXPECT_EQ(program.names(), (std::vector<ulvo::String>{L"$0", L"A"}));
    EXPECT_EQ(runLinkedBlock(program, 0, 3), (std::vector<double>{11, 22, 33}));
}

// Two logs of ten seconds, each with a channel A and a distance channel D. The main log covers 10
// units a second with A running from 0, the other 20 units a second with A from 100, so a value of
// 100 or more from A shows that layer 2 was read.
class MathLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<double> mainDistance;
        std::vector<double> otherDistance;
        for (int i = 0; i < 10; ++i)
        {
            mainDistance.push_back(10.0 * i);
            otherDistance.push_back(20.0 * i);
        }
        main = ryn::testing::openFakeSource({fakeFixedRateChannel(L"A", kLinkSecond, linkRampValues(0, 10)),
                                             fakeFixedRateChannel(L"D", kLinkSecond, mainDistance)},
                                            10 * kLinkSecond, L"D");
        other =
            ryn::testing::openFakeSource({fakeFixedRateChannel(L"A", kLinkSecond, linkRampValues(100, 10)),
                                          fakeFixedRateChannel(L"D", kLinkSecond, otherDistance)},
                                         10 * kLinkSecond, L"D");
    }

    std::vector<ryn::MathLayerRecord> layers(std::int64_t timeOffset, double distanceOffset = 0.0)
    {
        // Layer 1 is always the main log without offsets; only the second record is shifted.
        // Scripts count layers from 1, while layerState and selectLayer count from 0.
        ryn::MathLayerRecord second = ryn::makeLayerRecord(other);
        second.timeOffset = timeOffset;
        second.distanceOffset = distanceOffset;
        return {ryn::makeLayerRecord(main), second};
    }

    // The fixture owns both sources, because a layer record does not keep its source alive.
    ulvo::RCPtr<ryn::testing::FakeLogSource> main;
    ulvo::RCPtr<ryn::testing::FakeLogSource> other;
};

TEST_F(MathLayerTest, LayersPlacedByTime)
{
    ryn::MathProgram program = ryn::testing::linkedScript(L"'A' + layer(2) 'A'", layers(2 * kLinkSecond));
    const std::vector<double> lanes = runLinkedBlock(program, 0, 10);
    // Two seconds of offset make lane k read sample k + 2 of the other log: k + (100 + k + 2) = 2k
    // + 102. Lane 8 would need sample 10, and the log ends at 9.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(lanes[k], 2.0 * k + 102) << k;
    // Past the end of the layer's log there is no value.
    EXPECT_TRUE(std::isnan(lanes[8]));
    // Layer 1 is the main layer; the block after EndLayer still reads the layer it was read in.
    EXPECT_EQ(runLinkedBlock(program = ryn::testing::linkedScript(L"layer(1) 'A' * 2", layers(0)), 3, 2),
              (std::vector<double>{6, 8}));
}

TEST_F(MathLayerTest, LayersPlacedByDistance)
{
    // The other log covers each distance in half the time: its value there, held.
    ryn::MathProgram program =
        ryn::testing::linkedScript(L"layer(2) 'A'", layers(0), nullptr, nullptr, ryn::kMathLayersByDistance);
    const std::vector<double> lanes = runLinkedBlock(program, 0, 10);
    // At sample 5 the main log has gone 50, which the other reaches after 2.5 s; its sample 2 is
    // held there, giving 102. The integer division k / 2 mirrors that.
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(lanes[k], 100 + k / 2) << k;
    // A distance offset moves the layer's start to where it has gone that far further.
    ryn::MathProgram offset = ryn::testing::linkedScript(L"layer(2) 'A'", layers(0, 40.0), nullptr, nullptr,
                                                         ryn::kMathLayersByDistance);
    EXPECT_EQ(ryn::mathChannelLink(offset)->layerState(1).startTime, 2 * kLinkSecond);
    EXPECT_EQ(runLinkedBlock(offset, 0, 3), (std::vector<double>{102, 102, 103}));
}

TEST_F(MathLayerTest, LapDistancesComeFromTheLayersDistanceChannel)
{
    std::vector<ryn::MathLayerRecord> records = layers(0);
    ulvo::RCPtr<ryn::LogDataLapInfo> laps(new ryn::LogDataLapInfo());
    laps->laps.resize(2);
    laps->laps[0].start = 2 * kLinkSecond;
    laps->laps[0].end = laps->laps[1].start = 5 * kLinkSecond;
    laps->laps[1].end = 9 * kLinkSecond;
    for (ryn::MathLayerRecord& record : records)
    {
        record.laps = laps;
        // -1 marks a distance not yet worked out; the link fills it in from D when asked.
        record.lapStartDistances.assign(2, -1.0);
        record.lapEndDistances.assign(2, -1.0);
    }
    ryn::MathProgram program = ryn::testing::linkedScript(L"layer(2) 'A'", records);
    ryn::MathChannelLink& link = *ryn::mathChannelLink(program);
    EXPECT_EQ(link.lapStartDistance(0), 20.0);
    EXPECT_EQ(link.lapEndDistance(1), 90.0);
    EXPECT_EQ(link.lapStartDistance(2), 0.0);
    // From here on the questions are answered for the second layer, where lap 1 starts at 5 s and
    // 5 * 20 = 100.
    link.selectLayer(1);
    EXPECT_EQ(link.lapStartDistance(1), 100.0);
    EXPECT_EQ(link.layerDistanceAt(3 * kLinkSecond), 60.0);
    // Only the lap asked about in this layer was filled in; the question about lap 0 went to the
    // first layer, so its entry here is still -1.
    EXPECT_EQ(link.layerState(1).record.lapStartDistances, (std::vector<double>{-1.0, 100.0}));
}

// ctx(n): the lane context the machine answers, selected by n; times in seconds.
bool linkLaneContext(ryn::MathVM& vm, const ryn::MathInstruction&)
{
    ryn::MathRegister& arg = vm.top();
    // asInt needs an integer lane, so the argument is cast first; the results then overwrite it in
    // place.
    vm.castInt(arg);
    const auto seconds = [](std::int64_t ns) { return static_cast<double>(ns) / kLinkSecond; };
    for (std::int64_t k = 0; k < arg.count; ++k)
    {
        double value = 0;
        switch (arg.lanes[k].asInt())
        {
        case 0:
            value = static_cast<double>(vm.lapIndexAt(k));
            break;
        case 1:
            value = seconds(vm.lapStartTime(k));
            break;
        case 2:
            value = seconds(vm.timeInLap(k));
            break;
        case 3:
            value = vm.distanceAt(k);
            break;
        case 4:
            value = vm.lapStartDistance(k);
            break;
        case 5:
            value = vm.distanceInLap(k);
            break;
        case 6:
            value = vm.isLapStart(k) ? 1 : 0;
            break;
        case 7:
            value = seconds(vm.lapEndTime(k));
            break;
        case 8:
            value = vm.lapEndDistance(k);
            break;
        case 9:
            value = seconds(vm.layerTime(k));
            break;
        default:
            value = vm.layerDistance(k);
        }
        arg.lanes[k] = ryn::MathValue::ofReal(value);
    }
    arg.uniform = false;
    return true;
}

TEST_F(MathLayerTest, LanesKnowTheirLapsDistancesAndLayerTimes)
{
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    ulvo::RCPtr<ryn::ConstMathFunctionModel> functions(new ryn::ConstMathFunctionModel());
    functions->append(ulvo::RCPtrConst<ryn::MathFunction>(new ryn::MathFunction(
        L"ctx", L"ctx(n)", &linkLaneContext, 1,
        ryn::MathFunction::NeedsTimeBase | ryn::MathFunction::NeedsLaps | ryn::MathFunction::NeedsDistance,
        L"")));
    info->functions = functions;
    std::vector<ryn::MathLayerRecord> records = layers(3 * kLinkSecond);
    records[1].timeOrigin = kLinkSecond;
    records[1].laps = nullptr;
    ulvo::RCPtr<ryn::LogDataLapInfo> laps(new ryn::LogDataLapInfo());
    laps->laps.resize(2);
    laps->laps[0].start = 2 * kLinkSecond;
    laps->laps[0].end = laps->laps[1].start = 5 * kLinkSecond;
    laps->laps[1].end = 9 * kLinkSecond;
    records[0].laps = laps;
    records[0].lapStartDistances.assign(2, -1.0);
    records[0].lapEndDistances.assign(2, -1.0);
    // Lap 0 runs from 2 to 5 s and lap 1 from 5 to 9 s. Sample 0 lies before lap 0 but is counted
    // in it, so its time in the lap is 0 - 2 = -2 and its distance in the lap 0 - 20 = -20. Sample
    // 9 is at the end of lap 1 and still belongs to it.
    const struct
    {
        const wchar_t* script;
        std::vector<double> lanes; // samples 0 to 9, one second apart
    } rows[] = {
        {L"ctx(0)", {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
        {L"ctx(1)", {2, 2, 2, 2, 2, 5, 5, 5, 5, 5}},
        {L"ctx(2)", {-2, -1, 0, 1, 2, 0, 1, 2, 3, 4}},
        {L"ctx(3)", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
        {L"ctx(4)", {20, 20, 20, 20, 20, 50, 50, 50, 50, 50}},
        {L"ctx(5)", {-20, -10, 0, 10, 20, 0, 10, 20, 30, 40}},
        // The first sample counts as a lap start, and so does the first to reach a lap's start;
        // samples before the first lap's start belong to it without starting it again.
        {L"ctx(6)", {1, 0, 1, 0, 0, 1, 0, 0, 0, 0}},
        {L"ctx(7)", {5, 5, 5, 5, 5, 9, 9, 9, 9, 9}},
        {L"ctx(8)", {50, 50, 50, 50, 50, 90, 90, 90, 90, 90}},
        {L"ctx(9)", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // In layer 2, three seconds on, with its time origin at one second.
        {L"layer(2) ctx(9)", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {L"layer(2) ctx(10)", {60, 80, 100, 120, 140, 160, 180, 180, 180, 180}},
        // A layer without a lap table has no laps.
        {L"layer(2) ctx(0)", std::vector<double>(10, -1)},
        {L"layer(2) ctx(6)", std::vector<double>(10, 0)},
    };
    // Layer time in layer 2 is the sample time plus the offset less the origin: 0 + 3 - 1 = 2.
    // Layer distance leaves the origin out: at sample 0 it is D at 3 s, 60, and from sample 6 on
    // it stays at D's last value, 180.
    for (const auto& row : rows)
    {
        ryn::MathProgram program = ryn::testing::linkedScript(row.script, records, info);
        EXPECT_EQ(runLinkedBlock(program, 0, 10), row.lanes) << ulvo::String(row.script);
    }
}

TEST_F(MathLayerTest, LayerNumbersOutsideTheRecordsFailWhenRun)
{
    const struct
    {
        const wchar_t* script;
        const wchar_t* message;
    } rows[] = {
        {L"layer(3) 'A'", L"Invalid layer: '3'"},
        {L"layer(0) 'A'", L"Invalid layer '0'."},
    };
    for (const auto& row : rows)
    {
        // Linking succeeds even with a wrong layer number, as these messages only appear when the
        // machine runs the program; a throw here would escape the try below.
        ryn::MathProgram program = ryn::testing::linkedScript(row.script, layers(0));
        ryn::MathVM vm;
        ryn::MathRegister result;
        try
        {
            vm.execute(result, program, 1);
            ADD_FAILURE() << "ran " << row.script;
        }
        catch (const ryn::MathVMException& error)
        {
            EXPECT_EQ(error.message(), ulvo::String(row.message));
        }
    }
    // A record names its source without keeping it: the layer list owns it.
    const auto second =
        ryn::testing::openFakeSource({fakeFixedRateChannel(L"A", kLinkSecond, linkRampValues(0, 10))});
    ryn::MathLayerRecord withoutDistance = ryn::makeLayerRecord(second);
    // A distance offset can only be turned into a start time through a distance channel, which
    // this source lacks, so the link itself fails.
    withoutDistance.distanceOffset = 5;
    EXPECT_EQ(linkFailure(L"layer(2) 'A'", {ryn::makeLayerRecord(main), withoutDistance}),
              L"Invalid distance channel on layer 2");
}

// A channel whose own compile fails until it is told otherwise, as a maths channel's may.
class LinkPendingChannel : public ryn::NullChannel
{
public:
    explicit LinkPendingChannel(ryn::LogChannelInfoPtr info) : NullChannel(std::move(info)) {}
    ryn::MathStatus compile() override
    {
        ryn::MathStatus status;
        status.ok = ready;
        return status;
    }
    bool isStale() override { return !ready; }
    // Read at each call, so a test can change the channel's state after it has been linked.
    bool ready = false;
};

TEST(MathLink, AChannelThatCannotCompileYetLeavesTheProgramUnlinked)
{
    auto source = ryn::testing::openFakeSource({fakeFixedRateChannel(L"A", kLinkSecond, {1, 2})});
    ryn::LogChannelInfoPtr info = ryn::LogChannelInfo::create();
    info->name = L"Pending";
    info->logRate = ryn::LogRate(ryn::LogRate::Kind::Fixed, ulvo::Rational(1, 1));
    info->setSampleCount(2);
    ulvo::RCPtr<LinkPendingChannel> pending(new LinkPendingChannel(info));
    source->addChannel(ryn::LogChannelPtr(pending.get()));
    const std::vector<ryn::MathLayerRecord> layers{ryn::makeLayerRecord(source)};

    ryn::MathProgram program;
    ASSERT_TRUE(ryn::parseMathText(L"'A' + 'Pending'", program, nullptr, nullptr).ok);
    // A channel that cannot compile yet makes the link return false instead of throwing. The
    // program keeps its unresolved ChannelRef, so the same program can be linked again below.
    EXPECT_FALSE(ryn::linkMathProgram(program, layers, nullptr, 0));
    EXPECT_FALSE(program.isLinked());
    EXPECT_EQ(program.instructions().front().kind, ryn::MathOp::ChannelRef);

    pending->ready = true;
    ASSERT_TRUE(ryn::linkMathProgram(program, layers, nullptr, 0));
    ryn::MathChannelLink& link = *ryn::mathChannelLink(program);
    EXPECT_TRUE(link.sourcesReady());
    EXPECT_TRUE(link.readsChannel(pending.get()));
    std::vector<ryn::LogChannelPtr> bound;
    link.boundChannels(bound);
    ASSERT_EQ(bound.size(), 2u);
    EXPECT_EQ(bound[0]->name(), L"A");
    EXPECT_EQ(link.channelNames(), (std::set<ulvo::String>{L"A", L"Pending"}));
    pending->ready = false;
    // Asks the channels afresh, so a link that succeeded does not keep its answer.
    EXPECT_FALSE(link.sourcesReady());
}

TEST(MathLink, AClonedProgramReadsThroughReadersOfItsOwn)
{
    auto source = ryn::testing::openFakeSource(
        {withUnits(fakeFixedRateChannel(L"A", kLinkSecond, {1, 2, 3, 4}), L"m/s")});
    ryn::MathProgram program =
        ryn::testing::linkedScript(L"'A' [km/h] + 1", {ryn::makeLayerRecord(source)}, linkUnitsInfo());
    std::unique_ptr<ryn::MathProgram> copy = program.clone();
    // The copy is placed at sample 2 before the original runs from 0. If the two shared readers or
    // a position, the copy would then read the wrong samples.
    ASSERT_TRUE(copy->seekTimeBase(2));
    EXPECT_EQ(runLinkedBlock(program, 0, 2), (std::vector<double>{4.6, 8.2}));
    ryn::MathVM vm;
    ryn::MathRegister result;
    // Called directly, since runLinkedBlock would seek again and hide a lost position. Sample 2
    // gives 3 * 3.6 + 1 = 11.8.
    vm.execute(result, *copy, 2);
    EXPECT_DOUBLE_EQ(result.lanes[0].asReal(), 11.8);
    EXPECT_DOUBLE_EQ(result.lanes[1].asReal(), 15.4);
    // Drops the original's link and readers; the copy must still work without them.
    program = ryn::MathProgram();
    EXPECT_EQ(runLinkedBlock(*copy, 1, 1), (std::vector<double>{8.2}));
}

} // namespace
