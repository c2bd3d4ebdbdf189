/*
 * Answers two questions about a path, whether it is small enough to preview and whether it begins
 * with the storage document mark, by opening it briefly through RegularFile. Anything that cannot
 * be opened or is not a regular file gets false.
 */
#include "browse_previewfile.h"

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// An open descriptor of a regular file, or -1; never waits for a writer or a device.
class RegularFile
{
public:
    explicit RegularFile(const ulvo::String& path)
    {
        m_fd = ::open(path.utf8_string().c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        // Checks the open descriptor, not the path, so the later reads concern the very file that
        // was tested.
        if (::fstat(m_fd, &m_stat) != 0 || !S_ISREG(m_stat.st_mode))
        {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RegularFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Meaningful only while isOpen() is true.
    std::uint64_t size() const { return std::uint64_t(m_stat.st_size); }
    bool startsWith(const char* magic) const
    {
        const std::size_t length = std::strlen(magic);
        char head[16] = {};
        // A mark over 16 bytes or a file shorter than the mark gives false.
        return length <= sizeof head && ::pread(m_fd, head, length, 0) == ssize_t(length) &&
               std::memcmp(head, magic, length) == 0;
    }

private:
    int m_fd = -1;
    struct stat m_stat
    {
    };
};

} // namespace

bool isPreviewableFile(const ulvo::String& path, std::uint64_t limit)
{
    const RegularFile file(path);
    return file.isOpen() && file.size() <= limit;
}

bool isStorageDocumentFile(const ulvo::String& path)
{
    const RegularFile file(path);
    return file.isOpen() && file.startsWith("BRINDLE");
}
