// Where a sample lies: its time and place, the rates and counts of channels, laps and layers.
#include "maths_callarguments.h"
#include "maths_mathfunctions.h"

#include <cmath>
#include <limits>

namespace ryn
{

namespace
{

constexpr double kContextNaN = std::numeric_limits<double>::quiet_NaN();

double contextSeconds(std::int64_t nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1e9;
}

// Pushes a register with lane k = f(vm, k).
template<class F>
bool pushMathLanes(MathVM& vm, F f)
{
    MathRegister& reg = vm.pushReserved();
    for (std::int64_t k = 0; k < reg.count; ++k)
        reg.lanes[k] = f(vm, k);
    reg.uniform = true;
    return true;
}

template<MathValue (*F)(MathVM&, std::int64_t)>
bool callMathContext(MathVM& vm, const MathInstruction&)
{
    return pushMathLanes(vm, F);
}

MathValue laneMicroseconds(MathVM& vm, std::int64_t k)
{
    return MathValue::ofReal(static_cast<double>(vm.laneTime(k) / 1000));
}

MathValue laneMilliseconds(MathVM& vm, std::int64_t k)
{
    return MathValue::ofReal(static_cast<double>(vm.laneTime(k) / 1000000));
}

MathValue laneSeconds(MathVM& vm, std::int64_t k)
{
    return MathValue::ofReal(contextSeconds(vm.laneTime(k)));
}

MathValue laneSamplePosition(MathVM& vm, std::int64_t k)
{
    return MathValue::ofInt(vm.blockStartIndex() + k);
}

MathValue laneDistance(MathVM& vm, std::int64_t k)
{
    return MathValue::ofReal(vm.distanceAt(k));
}

MathValue laneLapIndex(MathVM& vm, std::int64_t k)
{
    return MathValue::ofInt(vm.lapIndexAt(k));
}

MathValue laneLapStartSeconds(MathVM& vm, std::int64_t k)
{
    return MathValue::ofReal(contextSeconds(vm.lapStartTime(k)));
}

MathValue laneLapEndSeconds(MathVM& vm, std::int64_t k)
{
    return MathValue::ofReal(contextSeconds(vm.lapEndTime(k)));
}

MathValue laneLapSeconds(MathVM& vm, std::int64_t k)
{
    return MathValue::ofReal(contextSeconds(vm.timeInLap(k)));
}

MathValue laneLapStartMetres(MathVM& vm, std::int64_t k)
{
    return MathValue::ofReal(vm.lapStartDistance(k));
}

MathValue laneLapEndMetres(MathVM& vm, std::int64_t k)
{
    return MathValue::ofReal(vm.lapEndDistance(k));
}

MathValue laneLapMetres(MathVM& vm, std::int64_t k)
{
    return MathValue::ofReal(vm.distanceInLap(k));
}

MathValue laneLayerSeconds(MathVM& vm, std::int64_t k)
{
    return MathValue::ofReal(contextSeconds(vm.layerTime(k)));
}

MathValue laneLayerMetres(MathVM& vm, std::int64_t k)
{
    return MathValue::ofReal(vm.layerDistance(k));
}

MathValue laneIsLapStart(MathVM& vm, std::int64_t k)
{
    return MathValue::ofInt(vm.isLapStart(k) ? 1 : 0);
}

MathValue laneLapDuration(MathVM& vm, std::int64_t k)
{
    MathLap lap;
    if (!vm.lapNumbered(k, vm.lapIndexAt(k), lap))
        return MathValue::ofReal(kContextNaN);
    return MathValue::ofReal(contextSeconds(lap.end - lap.start));
}

double hertzOfPeriod(double period)
{
    return period > 0 ? 1 / period : period;
}

bool callMathSampleCount(MathVM& vm, const MathInstruction&)
{
    vm.pushOperand(MathValue::ofInt(vm.program()->timeBaseSampleCount()));
    return true;
}

bool callMathRateHz(MathVM& vm, const MathInstruction&)
{
    vm.pushOperand(MathValue::ofReal(hertzOfPeriod(vm.timeBasePeriod())));
    return true;
}

bool callMathRateSeconds(MathVM& vm, const MathInstruction&)
{
    vm.pushOperand(MathValue::ofReal(vm.timeBasePeriod()));
    return true;
}

// Replaces each lane naming a channel by f(timing of that channel).
template<MathValue (*F)(const MathChannelTiming&)>
bool callMathChannelTiming(MathVM& vm, const MathInstruction& call)
{
    const MathFunction* function = MathProgram::calledFunction(call);
    const ulvo::String name = function ? function->name : ulvo::String();
    MathRegister& reg = vm.top();
    for (std::int64_t k = 0; k < reg.count; ++k)
        reg.lanes[k] = F(vm.channelOf(reg.lanes[k], name));
    reg.uniform = true;
    return true;
}

MathValue timingSampleCount(const MathChannelTiming& timing)
{
    return MathValue::ofInt(timing.sampleCount);
}

MathValue timingHertz(const MathChannelTiming& timing)
{
    return MathValue::ofReal(hertzOfPeriod(timing.period));
}

MathValue timingSeconds(const MathChannelTiming& timing)
{
    return MathValue::ofReal(timing.period);
}

// A lap number beyond the 32-bit range, or no number, names no lap.
bool callMathLapDuration(MathVM& vm, const MathInstruction&)
{
    MathRegister& reg = vm.top();
    vm.castReal(reg);
    for (std::int64_t k = 0; k < reg.count; ++k)
    {
        const double number = std::trunc(reg.lanes[k].asReal());
        MathLap lap;
        const bool named = number >= std::numeric_limits<std::int32_t>::min() &&
                           number <= std::numeric_limits<std::int32_t>::max() &&
                           vm.lapNumbered(k, static_cast<std::int64_t>(number), lap);
        reg.lanes[k] = MathValue::ofReal(named ? contextSeconds(lap.end - lap.start) : kContextNaN);
    }
    reg.uniform = true;
    return true;
}

} // namespace

void registerContextMathFunctions(MathFunctionBindings& bindings)
{
    bindings.insert({
        {"usecs()", &callMathContext<laneMicroseconds>},
        {"msecs()", &callMathContext<laneMilliseconds>},
        {"seconds()", &callMathContext<laneSeconds>},
        {"sample_pos()", &callMathContext<laneSamplePosition>},
        {"sample_count()", &callMathSampleCount},
        {"sample_count(channel)", &callMathChannelTiming<timingSampleCount>},
        {"rate_hz()", &callMathRateHz},
        {"rate_hz(channel)", &callMathChannelTiming<timingHertz>},
        {"rate_seconds()", &callMathRateSeconds},
        {"rate_seconds(channel)", &callMathChannelTiming<timingSeconds>},
        {"metres_abs()", &callMathContext<laneDistance>},
        {"lap()", &callMathContext<laneLapIndex>},
        {"lap_start_seconds()", &callMathContext<laneLapStartSeconds>},
        {"lap_end_seconds()", &callMathContext<laneLapEndSeconds>},
        {"lap_seconds()", &callMathContext<laneLapSeconds>},
        {"lap_start_metres()", &callMathContext<laneLapStartMetres>},
        {"lap_end_metres()", &callMathContext<laneLapEndMetres>},
        {"lap_metres()", &callMathContext<laneLapMetres>},
        {"layer_seconds()", &callMathContext<laneLayerSeconds>},
        {"layer_metres()", &callMathContext<laneLayerMetres>},
        {"is_lap_start()", &callMathContext<laneIsLapStart>},
        {"lap_duration_seconds()", &callMathContext<laneLapDuration>},
        {"lap_duration_seconds(lap)", &callMathLapDuration},
    });
}

} // namespace ryn
