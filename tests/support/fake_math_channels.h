#pragma once
// Channels of the fake source for maths tests: samples stored as double, float, signed or
// unsigned 64-bit integers, constant channels, units, and a script compiled and linked onto them.
#include "fake_log_source.h"
#include "maths_linker.h"
#include "maths_mathparser.h"

#include <stdexcept>

namespace ryn::testing
{

inline FakeChannelData fakeTypedChannel(const ulvo::String& name, std::int64_t period,
                                        const std::vector<ulvocom::Var>& values)
{
    FakeChannelData data;
    data.name = name;
    data.period = period;
    data.rawType = static_cast<std::int32_t>(values.empty() ? ulvocom::Var::kDouble : values.front().type());
    for (const ulvocom::Var& value : values)
        data.values.emplace_back(value);
    return data;
}

// One sample: a channel the time base never follows.
inline FakeChannelData fakeConstantChannel(const ulvo::String& name, double value)
{
    return fakeFixedRateChannel(name, 1000000000, {value});
}

inline FakeChannelData withUnits(FakeChannelData data, const ulvo::String& units)
{
    data.units = ulvo::units::UnitID(units);
    return data;
}

inline ulvo::RCPtr<FakeLogSource> openFakeSource(std::vector<FakeChannelData> channels,
                                                 std::int64_t duration = 10000000000,
                                                 const ulvo::String& distanceName = ulvo::String())
{
    ulvo::RCPtr<FakeLogSource> source(new FakeLogSource());
    source->setDuration(duration);
    source->setDistanceChannelName(distanceName);
    for (FakeChannelData& data : channels)
        source->addChannelData(std::move(data));
    ulvo::String error;
    if (!source->open(L"fake", &error))
        throw std::runtime_error("fake source: " + error.ToStdString());
    return source;
}

// Parses and links a script whose text must be free of errors; throws otherwise.
inline MathProgram linkedScript(const ulvo::String& script, const std::vector<MathLayerRecord>& layers,
                                ulvo::RCPtrConst<MathInfo> info = nullptr, LogChannel* owner = nullptr,
                                int layerMode = 0)
{
    MathProgram program(info);
    const MathCompileStatus status = parseMathText(script, program, nullptr, info.get());
    if (!status.ok)
        throw std::runtime_error("parse: " + status.message.ToStdString());
    if (!linkMathProgram(program, layers, owner, layerMode))
        throw std::runtime_error("a channel did not compile");
    return program;
}

} // namespace ryn::testing
