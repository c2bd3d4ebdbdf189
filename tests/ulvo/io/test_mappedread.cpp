// Reads of mapped memory whose file shrank: inside the guard a lost page is a read error, and a
// fault outside it still ends the process.
#include "ulvo_mappedread.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

// A fault the guard does not own goes on to the handler installed before it: the default one,
// whose signal ends the process, or a sanitizer's, which reports the fault and exits.
#if defined(__SANITIZE_ADDRESS__)
const std::function<bool(int)> g_endedByTheFault = ::testing::ExitedWithCode(1);
const char* const g_faultReport = "AddressSanitizer: BUS";
#elif defined(__SANITIZE_THREAD__)
const std::function<bool(int)> g_endedByTheFault = ::testing::ExitedWithCode(66);
const char* const g_faultReport = "ThreadSanitizer: BUS";
#else
const std::function<bool(int)> g_endedByTheFault = ::testing::KilledBySignal(SIGBUS);
const char* const g_faultReport = "";
#endif

class MappedReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ryn-mappedread-XXXXXX").string();
        m_handle = ::mkstemp(pattern.data());
        ASSERT_GE(m_handle, 0);
        m_path = pattern;
        m_page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        ASSERT_EQ(::ftruncate(m_handle, static_cast<off_t>(3 * m_page)), 0);
        void* view = ::mmap(nullptr, 3 * m_page, PROT_READ, MAP_SHARED, m_handle, 0);
        ASSERT_NE(view, MAP_FAILED);
        m_view = static_cast<const char*>(view);
    }
    void TearDown() override
    {
        ::munmap(const_cast<char*>(m_view), 3 * m_page);
        ::close(m_handle);
        std::filesystem::remove(m_path);
    }
    void shrinkToOnePage() { ASSERT_EQ(::ftruncate(m_handle, static_cast<off_t>(m_page)), 0); }

    std::string m_path;
    int m_handle = -1;
    std::size_t m_page = 0;
    const char* m_view = nullptr;
};

struct MappedSum
{
    const volatile char* begin;
    std::size_t length;
    long sum;

    void operator()()
    {
        for (std::size_t i = 0; i < length; ++i)
            sum += begin[i];
    }
};

TEST_F(MappedReadTest, LostPagesBecomeReadErrorsAndTheThreadGoesOn)
{
    MappedSum whole{m_view, 3 * m_page, 0};
    ulvo::readMapped(m_view, 3 * m_page, whole);
    EXPECT_EQ(whole.sum, 0);

    shrinkToOnePage();
    MappedSum kept{m_view, m_page, 0};
    ulvo::readMapped(m_view, 3 * m_page, kept);
    for (int round = 0; round < 3; ++round)
    {
        MappedSum lost{m_view + m_page, 2 * m_page, 0};
        EXPECT_THROW(ulvo::readMapped(m_view, 3 * m_page, lost), ulvo::EReadError);
    }
    MappedSum again{m_view, m_page, 0};
    EXPECT_TRUE(ulvo::runMappedRead(
        m_view, m_page, [](void* read) { (*static_cast<MappedSum*>(read))(); }, &again));
}

// The filling form lets a read that owns memory run to its end over the zeros of lost pages.
TEST_F(MappedReadTest, FillingReadsLostPagesAsZerosAndSaysSo)
{
    const auto sumInto = [](void* context)
    {
        auto* read = static_cast<MappedSum*>(context);
        const std::string owned(4096, 'x');
        (*read)();
        read->sum += static_cast<long>(owned.size());
    };
    MappedSum whole{m_view, 3 * m_page, 0};
    EXPECT_TRUE(ulvo::runMappedReadFillingLostPages(m_view, 3 * m_page, sumInto, &whole));

    shrinkToOnePage();
    MappedSum lost{m_view, 3 * m_page, 0};
    EXPECT_FALSE(ulvo::runMappedReadFillingLostPages(m_view, 3 * m_page, sumInto, &lost));
    EXPECT_EQ(lost.sum, 4096);
    MappedSum kept{m_view, m_page, 0};
    EXPECT_TRUE(ulvo::runMappedReadFillingLostPages(m_view, 3 * m_page, sumInto, &kept));
    EXPECT_THROW(ulvo::runMappedReadFillingLostPages(
                     m_view, m_page, [](void*) { throw std::runtime_error("stop"); }, nullptr),
                 std::runtime_error);
}

TEST_F(MappedReadTest, FaultsOutsideTheGuardStillEndTheProcess)
{
    shrinkToOnePage();
    // The guard's handler is installed by the first guarded read of the process.
    MappedSum kept{m_view, m_page, 0};
    ulvo::readMapped(m_view, m_page, kept);
    const volatile char* lost = m_view + 2 * m_page;
    EXPECT_EXIT(std::exit(*lost), g_endedByTheFault, g_faultReport);
    // Guarded, but the fault lies outside the guarded bytes.
    MappedSum elsewhere{m_view + 2 * m_page, 1, 0};
    EXPECT_EXIT(ulvo::readMapped(m_view, m_page, elsewhere), g_endedByTheFault, g_faultReport);
}

} // namespace
