#pragma once
// What a function keeps at its call site from one block to the next, so that blocks run in order
// need not recompute earlier samples.
#include <array>
#include <cstdint>

namespace ryn
{

struct CallSiteState
{
    // The last sample the call processed; -1 before its first block.
    std::int64_t lastIndex = -1;
    // Values the call carries over from that sample.
    std::array<double, 2> lastValues{};
};

} // namespace ryn
