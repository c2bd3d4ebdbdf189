#pragma once
// The elements maths caches hold: a 9-byte typed sample (type code, little-endian payload), the
// same record a channel's sample block carries, and that sample with its time.
#include "log_packedvar.h"

#include <cstdint>

namespace ryn
{

using TypedSample = PackedVar;

struct TimedSample
{
    TypedSample sample;
    std::uint8_t padding[7] = {};
    // Nanoseconds from the start of the log.
    std::int64_t time = 0;
};

static_assert(sizeof(TypedSample) == 9);
static_assert(sizeof(TimedSample) == 24);

} // namespace ryn
