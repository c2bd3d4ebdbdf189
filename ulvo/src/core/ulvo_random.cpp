#include "ulvo_random.h"

#include <cerrno>
#include <random>
#include <sys/random.h>

namespace ulvo
{
namespace
{

// getrandom returns at most 32 MiB per call and may be interrupted by a signal.
bool fillFromKernel(std::span<std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t count = getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

void fillRandom(std::span<std::uint8_t> bytes)
{
    if (fillFromKernel(bytes))
        return;
    std::random_device device;
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(device() & 0xFF);
}

} // namespace ulvo
