#include "ulvo_compoundfile.h"

#include "ulvo_compoundstreamreader.h"
#include "ulvo_storageerror.h"
#include "ulvo_valuescope.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo
{
namespace
{

constexpr char kMagic[] = "ULVO COMPOUND FILE v01.00";
constexpr std::uint64_t kHeaderOffset = 8;
// Directory payload taken by the header: three size copies, the block size and the magic.
constexpr std::uint64_t kHeaderSize = 3 * 8 + 4 + sizeof(kMagic);
// The header is read straight from the file, so the directory's first block must hold it.
constexpr std::uint32_t kMinDirectoryBlock = kHeaderOffset + kHeaderSize;
constexpr std::uint32_t kMaxEntryTail = 0x10000000;
// A short read has no errno of its own.
constexpr int kShortRead = ENODATA;
constexpr std::uint64_t kMostKnownBlocks = 1 << 16;

template<class T>
T littleEndian(const std::uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// Two of three copies decide; when all differ the second wins.
std::uint64_t vote(const std::uint8_t* copies)
{
    const auto a = littleEndian<std::uint64_t>(copies);
    const auto b = littleEndian<std::uint64_t>(copies + 8);
    const auto c = littleEndian<std::uint64_t>(copies + 16);
    return a == b || a == c ? a : b;
}

// Puts a value back as it was when it goes out of scope, unless told to keep the change: a
// failed or raising read or seek leaves the stream where it stood.
template<class T>
class RestoreUnlessKept
{
public:
    explicit RestoreUnlessKept(T& value) : m_value(value), m_saved(value) {}
    ~RestoreUnlessKept()
    {
        if (!m_kept)
            m_value = m_saved;
    }
    RestoreUnlessKept(const RestoreUnlessKept&) = delete;
    RestoreUnlessKept& operator=(const RestoreUnlessKept&) = delete;

    bool keep(bool ok)
    {
        m_kept = ok;
        return ok;
    }

private:
    T& m_value;
    T m_saved;
    bool m_kept = false;
};

} // namespace

CompoundFileStream::CompoundFileStream(CompoundFile& file, std::uint64_t firstBlock, std::uint64_t size,
                                       std::uint32_t blockSize)
    : m_file(file), m_firstBlock(firstBlock), m_size(size), m_blockSize(blockSize), m_payload(blockSize - 8u)
{
    const std::uint64_t blocks = size / m_payload + 1;
    m_knownStep = blocks / kMostKnownBlocks + 1;
}

bool CompoundFileStream::read(void* dst, std::uint64_t length)
{
    if (length == 0)
        return true;
    RestoreUnlessKept restore(m_cursor);
    return restore.keep(readCore(static_cast<std::uint8_t*>(dst), length));
}

bool CompoundFileStream::readCore(std::uint8_t* dst, std::uint64_t length)
{
    if (m_cursor.index < 0 && !advance())
        return false;
    if (m_size - std::min(tell(), m_size) < length)
        return false;
    while (length > 0)
    {
        const std::uint64_t room = m_cursor.blockStart + m_blockSize - m_cursor.filePosition;
        const std::uint64_t n = std::min(room, length);
        if (n > 0 && !m_file.readAt(m_cursor.filePosition, dst, n))
            return false;
        m_cursor.filePosition += n;
        dst += n;
        length -= n;
        if (length > 0 && !advance())
            return false;
    }
    return true;
}

// Links only point forward past the block that holds them, so a chain ends within the file.
bool CompoundFileStream::advance()
{
    if (m_firstBlock == kCompoundNoBlock)
        return false;
    const bool first = m_cursor.index < 0;
    if (!first && m_cursor.link == 0)
        return false;
    const std::uint64_t block = first ? m_firstBlock : m_cursor.link;
    if (block > kCompoundNoBlock - m_blockSize)
        return false;
    std::uint8_t linkBytes[8];
    if (!m_file.readAt(block, linkBytes, sizeof(linkBytes)))
        return false;
    const auto link = littleEndian<std::uint64_t>(linkBytes);
    if (link != 0 && link < block + m_blockSize)
        return false;
    m_cursor = {m_cursor.index + 1, block, link, block + 8};
    const auto index = static_cast<std::uint64_t>(m_cursor.index);
    if (index % m_knownStep == 0 && index / m_knownStep == m_known.size())
        m_known.push_back({block, link});
    return true;
}

void CompoundFileStream::learnBlocks(std::span<const std::uint64_t> starts, std::uint64_t linked)
{
    if (starts.empty() || starts.front() != m_firstBlock)
        return;
    linked = std::min<std::uint64_t>(linked, starts.size());
    // A sound last link that is no block's start ends the chain as 0 does.
    for (std::uint64_t k = m_known.size() * m_knownStep; k < linked; k += m_knownStep)
        m_known.push_back({starts[k], k + 1 < starts.size() ? starts[k + 1] : 0});
}

void CompoundFileStream::jumpTowards(std::int64_t index)
{
    if (m_known.empty())
        return;
    const std::uint64_t k =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(index) / m_knownStep, m_known.size() - 1);
    const auto at = static_cast<std::int64_t>(k * m_knownStep);
    if (at > m_cursor.index || index < m_cursor.index)
        m_cursor = {at, m_known[k].start, m_known[k].link, m_known[k].start + 8};
}

bool CompoundFileStream::seek(std::uint64_t position)
{
    RestoreUnlessKept restore(m_cursor);
    return restore.keep(seekCore(position));
}

bool CompoundFileStream::seekCore(std::uint64_t position)
{
    if (position >= m_size)
        return false;
    const auto index = static_cast<std::int64_t>(position / m_payload);
    jumpTowards(index);
    while (m_cursor.index < index)
    {
        if (!advance())
            return false;
    }
    m_cursor.filePosition = m_cursor.blockStart + 8 + position % m_payload;
    return true;
}

std::uint64_t CompoundFileStream::tell() const
{
    if (m_cursor.index < 0)
        return 0;
    return m_cursor.filePosition - m_cursor.blockStart - 8 +
           static_cast<std::uint64_t>(m_cursor.index) * m_payload;
}

bool CompoundFileStream::atEnd() const
{
    return m_firstBlock == kCompoundNoBlock || tell() >= m_size;
}

CompoundFile::~CompoundFile()
{
    close();
}

bool CompoundFile::open(const String& path)
{
    close();
    m_lastError = kNoError;
    m_lastSystemError.clear();
    const ValueScope<bool> quiet(m_throwing, false);
    do
        m_handle = ::open(toUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    while (m_handle < 0 && errno == EINTR);
    if (m_handle < 0)
        return fail(kOpenFailed, errno);
    m_path = path;

    std::array<std::uint8_t, kHeaderSize> header;
    if (!readAt(kHeaderOffset, header.data(), header.size()))
        return false;
    const std::uint64_t directorySize = vote(header.data());
    const auto blockSize = littleEndian<std::uint32_t>(header.data() + 24);
    if (std::memcmp(header.data() + 28, kMagic, sizeof(kMagic)) != 0 || blockSize < kMinDirectoryBlock)
        return false;
    struct stat status;
    if (::fstat(m_handle, &status) != 0)
        return fail(kReadFailed, errno);
    // Every directory byte is a byte of the file: a larger size is damage, not a reason to
    // allocate or read on.
    if (directorySize <= kHeaderSize || directorySize > static_cast<std::uint64_t>(status.st_size))
        return false;
    return readDirectory(directorySize, blockSize);
}

bool CompoundFile::readDirectory(std::uint64_t size, std::uint32_t blockSize)
{
    CompoundFileStream directory(*this, 0, size, blockSize);
    CompoundStreamReader reader(&directory);
    if (!reader.seek(kHeaderSize))
        return false;
    while (reader.position() < size)
    {
        std::array<std::uint8_t, 44> fixed;
        if (!reader.read(fixed.data(), fixed.size()))
            return false;
        CompoundFileEntry entry;
        entry.firstBlock = littleEndian<std::uint64_t>(fixed.data());
        entry.size = vote(fixed.data() + 8);
        entry.blockSize = littleEndian<std::uint32_t>(fixed.data() + 32);
        // The tail counts from the name length on, which is already read.
        const auto tail = littleEndian<std::uint32_t>(fixed.data() + 36);
        const auto nameLength = littleEndian<std::uint32_t>(fixed.data() + 40);
        const std::uint64_t left = size - reader.position() + 4;
        if (tail < 4 || tail > kMaxEntryTail || tail > left || nameLength > tail - 4 || entry.blockSize <= 8)
            return false;
        std::string nameField(tail - 4, '\0');
        if (!reader.read(nameField.data(), nameField.size()))
            return false;
        nameField.resize(nameLength);
        entry.name = std::move(nameField);
        m_entries.push_back(std::move(entry));
    }
    return true;
}

CompoundFileStream* CompoundFile::openStream(const std::string& name)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const CompoundFileEntry& entry) { return entry.name == name; });
    if (found == m_entries.end())
    {
        m_lastError = kStreamNotFound;
        m_lastSystemError.clear();
        return nullptr;
    }
    m_streams.emplace_back(new CompoundFileStream(*this, found->firstBlock, found->size, found->blockSize));
    return m_streams.back().get();
}

bool CompoundFile::closeStream(CompoundFileStream* stream)
{
    const auto found =
        std::find_if(m_streams.begin(), m_streams.end(),
                     [&](const std::unique_ptr<CompoundFileStream>& s) { return s.get() == stream; });
    if (found == m_streams.end())
        return false;
    m_streams.erase(found);
    return true;
}

void CompoundFile::close()
{
    m_streams.clear();
    m_entries.clear();
    m_path.clear();
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
}

bool CompoundFile::readAt(std::uint64_t offset, void* dst, std::size_t count)
{
    auto* at = static_cast<std::uint8_t*>(dst);
    while (count > 0)
    {
        if (offset > static_cast<std::uint64_t>(INT64_MAX))
            return fail(kReadFailed, EINVAL);
        const ssize_t n = ::pread(m_handle, at, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(kReadFailed, n < 0 ? errno : kShortRead);
        at += n;
        offset += static_cast<std::uint64_t>(n);
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool CompoundFile::fail(std::int32_t code, int systemError)
{
    m_lastError = code;
    m_lastSystemError = std::error_code(systemError, std::generic_category());
    if (m_throwing)
        throw CompoundFileException(m_lastError, m_lastSystemError);
    return false;
}

} // namespace ulvo
