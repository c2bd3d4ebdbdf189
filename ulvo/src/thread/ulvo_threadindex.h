#pragma once
// A small number of the calling thread's own among the threads alive: the lowest free one when
// the thread first asks, free again once it ends. Slots per thread indexed by it are then never
// shared by two live threads, however many threads have come and gone before.
#include <cstddef>

namespace ulvo::thread
{

std::size_t indexOfThisThread() noexcept;

} // namespace ulvo::thread
