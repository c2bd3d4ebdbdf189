#pragma once
// Counts the bytes asked of the global operator new, for the benchmarks that report what their
// work allocates; such a benchmark also compiles allocation_count.cpp, which replaces the
// operators. They stay in a file of their own: where the callers of new and delete could see
// the replaced delete's free(), the compiler took it for a mismatch with operator new.
#include <cstdint>

namespace ryn::bench
{

// Bytes asked of the global operator new by every thread since the program started.
std::uint64_t allocatedBytes();

} // namespace ryn::bench
