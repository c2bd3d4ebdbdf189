#pragma once
// Fresh memory is zeroed by the system where it is first touched; for a large load that costs
// nearly as much as the reading. While a PageFilling lives, a thread has the system fill the
// pages of the ranges asked for ahead of the writes, so that the reader finds them ready.
#include <cstddef>

namespace A2L
{

class PageFilling
{
public:
    // For the length of a load; nested ones share the thread.
    PageFilling();
    ~PageFilling();
    PageFilling(const PageFilling&) = delete;
    PageFilling& operator=(const PageFilling&) = delete;

    // Asks for the pages of the range to be filled soon, when a PageFilling lives; a hint.
    static void fillAhead(const void* first, std::size_t bytes) noexcept;
};

} // namespace A2L
