#pragma once
// A fresh thread's heap is made writable a page or so at a time, each through a system call that
// queues on the process's memory map with every other thread's page faults: a helper about to
// allocate much makes its heap writable in a few calls instead.
#include <cstddef>

namespace ryn::kps
{

// Once per thread: about `bytes` of the thread's heap made writable and given back untouched.
void reserveThreadHeap(std::size_t bytes);

} // namespace ryn::kps
