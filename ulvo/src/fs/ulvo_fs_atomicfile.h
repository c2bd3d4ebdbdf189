#pragma once
// A temporary file beside the target that takes the target's place only when everything was
// written and synced. Until then the target is untouched; an abandoned temporary is removed.
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

namespace ulvo::fs
{

class AtomicFile
{
public:
    // A read-only target or an unusable path leaves the file failed from the start.
    explicit AtomicFile(const String& target);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    bool write(const void* bytes, std::size_t count);
    int fd() const { return fd_; }
    // Permissions of the finished file.
    bool setMode(mode_t mode);
    // Puts the file in place; with `replace` false an existing target is kept and the commit fails.
    // Without `durable` nothing is synced: for scratch files that a crash may lose.
    bool commit(bool replace, bool durable = true);
    // A failed rename at commit is tried `attempts` times in all, 10 ms apart.
    void setRenameAttempts(int attempts) noexcept { renameAttempts_ = attempts; }
    // The Win32 number of the first failure.
    std::uint32_t error() const { return error_; }

private:
    // A link is replaced by writing through to the file it names.
    static std::string resolveLink(const std::string& path);
    bool putInPlace(bool replace) const;
    bool check(bool ok);

    std::string target_;
    std::string temporary_;
    int renameAttempts_ = 1;
    int fd_ = -1;
    std::uint32_t error_ = 0;
    bool committed_ = false;
};

} // namespace ulvo::fs
