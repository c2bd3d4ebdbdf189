#pragma once
// The reference of the reading goals: a warm `cat FILE >/dev/null`, the user's wait and the CPU
// time the cat used.
#include "bench_freshprocesses.h"

#include <string>

namespace ryn::bench
{

// Ends the benchmark when cat cannot run or fails.
Elapsed catToNull(const std::string& path);

} // namespace ryn::bench
