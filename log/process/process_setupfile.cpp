/*
 * Reads a range of a file into one buffer, and makes, fills and removes a uniquely named temporary
 * file beside an output path. Failures to open, measure, read or write surface as translated
 * exceptions. A small descriptor owner closes what was opened on normal and throwing exits alike.
 */
#include "process_setupfile.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ryn::logger
{

namespace
{

// Holds a failed open's negative value too, so the caller must test get() before use.
class SetupDescriptor
{
public:
    explicit SetupDescriptor(int fd) : m_fd(fd) {}
    ~SetupDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SetupDescriptor(const SetupDescriptor&) = delete;
    SetupDescriptor& operator=(const SetupDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

ulvo::Exception readFailure(const ulvo::String& path)
{
    return ulvo::Exception(ulvo::translate("Failed to read file %0").arg(path));
}

} // namespace

std::uint64_t fileSizeOf(const ulvo::String& path)
{
    struct stat info
    {
    };
    if (::stat(ulvo::toUtf8(path).c_str(), &info) != 0)
        throw readFailure(path);
    return static_cast<std::uint64_t>(info.st_size);
}

std::vector<std::uint8_t> readFileBytes(const ulvo::String& path, std::uint64_t offset, std::uint64_t length)
{
    SetupDescriptor fd(::open(ulvo::toUtf8(path).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info
    {
    };
    // Measured through the open descriptor, so size and bytes belong to the same file even if the
    // path is replaced meanwhile.
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0)
        throw readFailure(path);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Must come before the subtractions below, which would wrap for an offset beyond the end.
    if (offset > size)
        throw readFailure(path);
    if (length == UINT64_MAX)
        length = size - offset;
    // Tested before the buffer is allocated, for whole files as well.
    if (length > kMaxSetupBytes)
        throw ulvo::Exception(ulvo::translate("Setup file is too big."));
    // Subtracting avoids overflow in offset + length: with size 100 and offset 40, length 60
    // passes and 61 throws.
    if (length > size - offset)
        throw readFailure(path);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t got =
            ::pread(fd.get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended early, as when it shrank after being measured.
        if (got <= 0)
            throw readFailure(path);
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

WorkFile::WorkFile(const ulvo::String& outputPath)
{
    // mkostemp replaces the six X's in place, so the string afterwards holds the real name.
    std::string pattern = ulvo::toUtf8(outputPath) + ".~part-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        throw ulvo::Exception(ulvo::translate("Cannot open output file."));
    ::close(fd);
    m_path = ulvo::fromUtf8(pattern.c_str());
}

WorkFile::~WorkFile()
{
    ::unlink(ulvo::toUtf8(m_path).c_str());
}

void WorkFile::write(const void* bytes, std::size_t count) const
{
    // Without O_CREAT the file must still exist, and O_NOFOLLOW refuses a symbolic link in its
    // place.
    SetupDescriptor fd(::open(ulvo::toUtf8(m_path).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        throw ulvo::Exception(ulvo::translate("Cannot open output file."));
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    while (count > 0)
    {
        const ssize_t written = ::write(fd.get(), p, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw ulvo::Exception(ulvo::translate("Cannot open output file."));
        p += written;
        count -= static_cast<std::size_t>(written);
    }
}

} // namespace ryn::logger
