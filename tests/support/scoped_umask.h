#pragma once
// The process's file-creation mask for this object's life, and the permission bits of a file.
#include <filesystem>
#include <string>

#include <sys/stat.h>

class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

    static unsigned modeOf(const std::string& path)
    {
        return static_cast<unsigned>(std::filesystem::status(path).permissions() & std::filesystem::perms::all);
    }

private:
    mode_t m_previous;
};
