#include "ulvo_vectorwidth.h"

#include <atomic>

namespace ulvo
{

namespace
{

bool processorHasWideVectors()
{
    // May run before main, where the processor's features are not known yet.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

std::atomic<bool>& wideVectorsSwitch()
{
    static std::atomic<bool> allowed{processorHasWideVectors()};
    return allowed;
}

} // namespace

bool wideVectorsAllowed()
{
    return wideVectorsSwitch().load(std::memory_order_relaxed);
}

void setWideVectorsAllowed(bool allowed)
{
    wideVectorsSwitch().store(allowed && processorHasWideVectors(), std::memory_order_relaxed);
}

} // namespace ulvo
