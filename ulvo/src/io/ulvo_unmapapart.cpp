#include "ulvo_unmapapart.h"

#include <sys/mman.h>
#include <system_error>
#include <thread>

namespace ulvo
{

namespace
{
// Below this, unmapping costs less than starting a thread for it.
constexpr std::size_t kUnmapApartFrom = std::size_t(16) << 20;
} // namespace

void unmapApart(const void* address, std::size_t length) noexcept
{
    void* const bytes = const_cast<void*>(address);
    if (length >= kUnmapApartFrom)
    {
        try
        {
            std::thread([bytes, length] { ::munmap(bytes, length); }).detach();
            return;
        }
        catch (const std::system_error&)
        {
            // No thread to be had: unmapped here instead.
        }
    }
    ::munmap(bytes, length);
}

} // namespace ulvo
