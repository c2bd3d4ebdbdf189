#pragma once
// One channel's share of a read of many channels at once: the logged channel's index in its
// source and where its samples go as doubles.
#include <cstdint>

namespace ryn
{

class LogSensorInfo;
struct RawSampleLayout;

// Whether a read of columns may share its work with threads of the source's own.
enum class ColumnReadHelpers : std::uint8_t
{
    // As the source sees fit.
    Allowed,
    // On the calling thread only: the read is one of several made side by side on threads of
    // the reader's own.
    None,
};

struct RealColumn
{
    std::uint64_t channelIndex = 0;
    double* out = nullptr;
    // The channel's layout's raw type, as the source accepted it: 0 for floats.
    std::int32_t decodeRawType = 0;
    // The sensor the raw samples pass through after the layout's decoding, as the source
    // accepted it; none for channels read without one.
    const LogSensorInfo* sensor = nullptr;
    // With a sensor: the layout the source accepted the channel under.
    const RawSampleLayout* layout = nullptr;
};

} // namespace ryn
