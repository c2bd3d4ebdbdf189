#pragma once
// A lock file held with flock: the named mutexes of the program. The lock ends with the
// descriptor, so an instance that dies releases it.
#include <string>

namespace platform
{

class LockFile
{
public:
    LockFile() = default;
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Opens `path` (made 0600 when missing, never through a symbolic link) and locks it shared or
    // exclusive without waiting. False when another holder's lock conflicts or the file cannot be
    // opened; a lock held before is released first.
    bool lock(const std::string& path, bool exclusive);
    void unlock();
    bool locked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace platform
