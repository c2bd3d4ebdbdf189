#include "log_threadslots.h"

#include "ulvo_threadindex.h"

namespace ryn::threadslots
{

std::size_t slotOfThisThread(std::size_t slots)
{
    return ulvo::thread::indexOfThisThread() % slots;
}

} // namespace ryn::threadslots
