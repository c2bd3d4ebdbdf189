#include "log_threadslots.h"

namespace ryn::threadslots
{

namespace
{

std::atomic<std::size_t> g_threadSlotsNext{0};

} // namespace

std::size_t slotOfThisThread(std::size_t slots)
{
    thread_local const std::size_t turn = g_threadSlotsNext.fetch_add(1, std::memory_order_relaxed);
    return turn % slots;
}

} // namespace ryn::threadslots
