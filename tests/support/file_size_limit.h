#pragma once
// The process's file size limit held at a number of bytes until the scope ends, with SIGXFSZ
// ignored meanwhile, so that a write past the limit fails instead of ending the tests.
#include <csignal>

#include <sys/resource.h>

namespace ryn::testing
{

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (::getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
            return;
        m_previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        m_held = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_held)
            ::setrlimit(RLIMIT_FSIZE, &m_saved);
        if (m_previous != SIG_ERR)
            std::signal(SIGXFSZ, m_previous);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool held() const { return m_held; }

private:
    rlimit m_saved{};
    void (*m_previous)(int) = SIG_ERR;
    bool m_held = false;
};

} // namespace ryn::testing
