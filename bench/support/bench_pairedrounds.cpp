/*
 * Joins seconds and nanoseconds into one double, so 2 s and 5 ns give 2000000005.
 */
#include "bench_pairedrounds.h"

namespace ryn::bench
{

double benchNow(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

} // namespace ryn::bench
