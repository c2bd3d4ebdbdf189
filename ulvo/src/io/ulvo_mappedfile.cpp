/*
 * Opens a file read-only through a TFileStream, duplicates its descriptor for mapping and hands
 * out views of it. The views are kept in a list, so that unmap() finds the length munmap needs and
 * closing releases those still held. Misuse throws, while a range outside the file or a refusal by
 * the system gives null with errno set.
 */
#include "ulvo_mappedfile.h"

#include "os/win32_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo
{
namespace
{

// Both open read-only and shared; the constructor and `open` differ only in the read bit.
constexpr std::uint32_t kConstructMode = Win32File::kReadAlso | Win32File::kShared;
constexpr std::uint32_t kOpenMode = Win32File::kRead | kConstructMode;

// A failed fstat counts as size 0, so map() then refuses the view; this covers the descriptor of
// -1 left by closeMapping().
std::uint64_t currentSize(int handle)
{
    struct stat status;
    return ::fstat(handle, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

} // namespace

MemoryMappedFile::MemoryMappedFile() : m_granularity(static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE))) {}

MemoryMappedFile::MemoryMappedFile(const String& path) : MemoryMappedFile()
{
    openAs(path, kConstructMode);
}

MemoryMappedFile::~MemoryMappedFile()
{
    close();
}

void MemoryMappedFile::open(const String& path)
{
    // init() throws while a mapping is held and leaves m_size alone for an empty file, so the old
    // state must be cleared first.
    close();
    openAs(path, kOpenMode);
}

void MemoryMappedFile::openAs(const String& path, std::uint32_t mode)
{
    m_stream.file().open(path, mode);
    m_path = path;
    init();
}

void MemoryMappedFile::init()
{
    if (!m_stream.isOpen())
        throw InternalException("MemoryMappedFile::init: File is not open");
    const auto size = static_cast<std::uint64_t>(m_stream.size());
    // mmap takes no empty range: an empty file stays open without a mapping, and map() throws for
    // it.
    if (size == 0)
        return;
    if (m_mapping >= 0)
        throw InternalException("MemoryMappedFile::init: Mapping already open");
    m_mapping = ::fcntl(m_stream.file().handle(), F_DUPFD_CLOEXEC, 0);
    if (m_mapping < 0)
        throw WinApiException("Could not duplicate file handle:", platform::lastError());
    m_size = size;
}

void* MemoryMappedFile::map(std::uint64_t offset, std::uint64_t length, bool copyOnWrite)
{
    if (!m_stream.isOpen())
        throw InternalException("MemoryMappedFile::map: File is not open");
    if (m_size == 0)
        throw Exception("MemoryMappedFile::map: File is zero size");
    if (offset % m_granularity != 0)
        throw InternalException("MemoryMappedFile::map: Invalid offset alignment");
    // The min keeps an offset past the end from wrapping round; the length becomes 0 and is
    // refused below.
    if (length == 0)
        length = m_size - std::min(offset, m_size);
    // The file may have shrunk since the mapping was made.
    const std::uint64_t end = std::min(m_size, currentSize(m_mapping));
    // The offset is tested before the subtraction, which could wrap otherwise. With end 10000 and
    // offset 8192, a length of 1808 passes and 1809 is refused.
    if (length == 0 || offset >= end || length > end - offset)
    {
        errno = EINVAL;
        return nullptr;
    }
    const int protection = PROT_READ | (copyOnWrite ? PROT_WRITE : 0);
    void* address = ::mmap(nullptr, length, protection, copyOnWrite ? MAP_PRIVATE : MAP_SHARED, m_mapping,
                           static_cast<off_t>(offset));
    if (address == MAP_FAILED)
        return nullptr;
    m_views.push_back({address, static_cast<std::size_t>(length)});
    return address;
}

void MemoryMappedFile::unmap(const void* address)
{
    const auto found = std::find_if(m_views.begin(), m_views.end(),
                                    [&](const View& view) { return view.address == address; });
    // A view is found by its start address only; a pointer into its middle throws.
    if (found == m_views.end())
        throw InternalException("Address is not mapped");
    ::munmap(found->address, found->length);
    m_views.erase(found);
}

void MemoryMappedFile::closeMapping()
{
    for (const View& view : m_views)
        ::munmap(view.address, view.length);
    m_views.clear();
    if (m_mapping >= 0)
        ::close(m_mapping);
    m_mapping = -1;
}

void MemoryMappedFile::close()
{
    closeMapping();
    m_stream.close();
    m_size = 0;
    m_path.clear();
}

} // namespace ulvo
