/*
 * Collects the bytes of a save in a 1 MiB buffer, writes them to a descriptor and keeps a running
 * XXH64 of those that are not payload; a second class puts the finished temporary file in the
 * target's place. The order is create, an output on that descriptor, the writes, flush, then
 * commit. Neither commit nor the output's destructor flushes, so bytes still buffered by then
 * never reach the file.
 */
#include "bl5_fileout.h"

#include "bl5_format.h"
#include "bl5_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace bl5
{
namespace
{

constexpr std::size_t outputBufferSize = 1 << 20;
// Writeback of the written bytes is started every this many of them, so that the disk works
// while the rest is written and the closing fsync finds little left.
constexpr std::uint64_t writebackStep = 8 << 20;

// The page cache takes a write in folios as large as the write; on fragmented memory, folios
// above this size cost the kernel compaction many times the copy.
constexpr std::size_t writePieceSize = 256 << 10;

bool writeAll(int descriptor, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t done = ::write(descriptor, data, std::min(size, writePieceSize));
        if (done < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, so the loop cannot spin without progress; a short write goes
        // round again with the rest.
        if (done <= 0)
            return false;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// "a.b" gives ".", "/a.b" gives "/" and "/x/a.b" gives "/x".
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string pathFromUtf16(const char16_t* path)
{
    return path ? utf16ToUtf8(path) : std::string();
}

std::string makeWholeTrailer(std::uint64_t hash)
{
    // The tag has no terminating zero, so sizeof gives 4 and the trailer comes to 4 + 4 + 8 + 8 =
    // 24 bytes, WholeTrailerSize.
    std::string trailer(TrailerTag, sizeof TrailerTag);
    putU32(trailer, WholeTrailerVersion);
    putU64(trailer, hash);
    putU64(trailer, hash);
    return trailer;
}

std::string makePayloadTrailerHead(const std::vector<std::uint64_t>& payloadHashes)
{
    std::string head(TrailerTag, sizeof TrailerTag);
    putU32(head, PayloadTrailerVersion);
    putU32(head, static_cast<std::uint32_t>(payloadHashes.size()));
    putU32(head, 0);
    for (const std::uint64_t hash : payloadHashes)
        putU64(head, hash);
    return head;
}

FileOutput::FileOutput(int descriptor) : m_descriptor(descriptor), m_structure(XXH64_createState())
{
    m_buffer.reserve(outputBufferSize);
    XXH64_reset(m_structure, 0);
}

FileOutput::~FileOutput()
{
    XXH64_freeState(m_structure);
}

bool FileOutput::write(const void* data, std::size_t size, bool payload)
{
    m_position += size;
    if (m_buffer.size() + size > outputBufferSize)
    {
        if (!flush())
            return false;
        // The flush has emptied the buffer and hashed its structure bytes, so a piece this large
        // can go straight out without overtaking earlier ones in the file or in the hash.
        if (size >= outputBufferSize)
        {
            if (!payload)
                XXH64_update(m_structure, data, size);
            return writeOut(static_cast<const char*>(data), size);
        }
    }
    // Structure bytes waiting before a payload are hashed first, then the mark is moved past the
    // payload. With 100 bytes buffered, 40 of them hashed, a payload of 50 causes 60 to be hashed
    // and sets the mark to 150.
    if (payload)
        hashPending();
    m_buffer.append(static_cast<const char*>(data), size);
    if (payload)
        m_hashedTo = m_buffer.size();
    return true;
}

std::uint64_t FileOutput::structureHash()
{
    hashPending();
    return XXH64_digest(m_structure);
}

void FileOutput::hashPending()
{
    // Structure comes in pieces of a few bytes: hashed by the run, not by the piece.
    XXH64_update(m_structure, m_buffer.data() + m_hashedTo, m_buffer.size() - m_hashedTo);
    m_hashedTo = m_buffer.size();
}

bool FileOutput::leaveGap(std::uint64_t size)
{
    // Buffered bytes belong before the gap, so they must be written before the offset moves. The
    // gap's bytes never enter the structure hash.
    if (!flush() || ::lseek(m_descriptor, static_cast<off_t>(size), SEEK_CUR) < 0)
        return false;
    m_position += size;
    m_written += size;
    // The gap's filler starts its own writeback.
    m_writebackFrom = m_written;
    return true;
}

bool FileOutput::flush()
{
    // Must come before the buffer is cleared, or its unhashed structure bytes would be missing
    // from the hash.
    hashPending();
    m_hashedTo = 0;
    const bool written = writeOut(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return written;
}

bool FileOutput::writeOut(const char* data, std::size_t size)
{
    if (!writeAll(m_descriptor, data, size))
        return false;
    m_written += size;
    // m_written starts at 0 and serves as a file offset here, so the descriptor has to start at
    // the beginning of the file.
    if (m_written - m_writebackFrom >= writebackStep)
    {
        // Only a head start: where it fails, fsync does all the work as before.
        ::sync_file_range(m_descriptor, static_cast<off_t>(m_writebackFrom),
                          static_cast<off_t>(m_written - m_writebackFrom), SYNC_FILE_RANGE_WRITE);
        m_writebackFrom = m_written;
    }
    return true;
}

AtomicFile::AtomicFile(std::string target) : m_target(std::move(target)) {}

AtomicFile::~AtomicFile()
{
    if (m_committed)
        return;
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

bool AtomicFile::create()
{
    const std::size_t slash = m_target.rfind('/');
    const std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    std::string pattern = folderOf(m_target) + "/." + name + ".XXXXXX";
    m_descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_descriptor < 0)
        return false;
    // Kept only once the file exists, so the destructor never unlinks a name that was not created
    // here.
    m_temporary = pattern;
    struct stat existing
    {
    };
    // mkostemp creates the file for its owner alone. It gets the mode of the file it replaces, or
    // for a new target 0666 less the umask: 0644 with a umask of 022.
    mode_t mode = 0666;
    if (::stat(m_target.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;
    else
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    return ::fchmod(m_descriptor, mode) == 0;
}

bool AtomicFile::commit()
{
    // The data must be on disk before the name points to it, or a crash could leave the target's
    // name on an incomplete file.
    if (::fsync(m_descriptor) != 0 || ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return false;
    m_committed = true;
    const int folder = ::open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already happened, so trouble with the folder does not turn the result into a
    // failure.
    if (folder >= 0)
    {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace bl5
