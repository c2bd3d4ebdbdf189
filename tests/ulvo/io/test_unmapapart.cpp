#include "ulvo_unmapapart.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace
{

void* mapAnonymous(std::size_t length)
{
    void* bytes = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return bytes == MAP_FAILED ? nullptr : bytes;
}

bool isMapped(void* address)
{
    unsigned char resident = 0;
    return ::mincore(address, static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), &resident) == 0 ||
           errno != ENOMEM;
}

// A range handed over is given back, whether at once or by the thread that unmaps it, and a
// large one with its pages in use is given back too.
TEST(UnmapApart, GivesBackSmallAndLargeRanges)
{
    for (const std::size_t length : {std::size_t(1) << 16, std::size_t(64) << 20})
    {
        auto* bytes = static_cast<unsigned char*>(mapAnonymous(length));
        ASSERT_NE(bytes, nullptr);
        for (std::size_t at = 0; at < length; at += 4096)
            bytes[at] = 1;
        ulvo::unmapApart(bytes, length);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (isMapped(bytes) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(isMapped(bytes)) << length;
        EXPECT_FALSE(isMapped(bytes + length - 4096)) << length;
    }
}

} // namespace
