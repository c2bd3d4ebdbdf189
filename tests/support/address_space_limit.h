#pragma once
// The address space of a child that sweeps damaged input, bounded so that a reader asking for
// the memory a broken length names fails inside the child instead of taking the machine's.
// The address and thread sanitizers reserve terabytes of address space for their shadow at start,
// so their builds set no bound: there the sweep looks for memory errors and races, the plain
// build for the bound.
#include <sys/resource.h>

namespace ryn::testing
{

inline void limitAddressSpace(rlim_t bytes)
{
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &limit);
#else
    static_cast<void>(bytes);
#endif
}

} // namespace ryn::testing
