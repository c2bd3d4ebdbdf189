#pragma once
// The compound file of named streams: several byte streams packed into one file, each of them
// (the directory included) a forward-linked chain of fixed-size blocks. Read-only.
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace ulvo
{

class CompoundFile;

inline constexpr std::uint64_t kCompoundNoBlock = ~std::uint64_t(0);

struct CompoundFileEntry
{
    // kCompoundNoBlock for a stream without blocks.
    std::uint64_t firstBlock = kCompoundNoBlock;
    std::uint64_t size = 0;
    std::uint32_t blockSize = 0;
    // UTF-8 bytes as stored.
    std::string name;
};

// A reader of one stream; made and owned by its compound file and unusable once that is closed.
class CompoundFileStream
{
public:
    CompoundFileStream(const CompoundFileStream&) = delete;
    CompoundFileStream& operator=(const CompoundFileStream&) = delete;

    // Exactly `length` bytes, or false with the position unchanged. A file read failure is the
    // compound file's error 5, raised when it throws.
    bool read(void* dst, std::uint64_t length);
    // To a position below the size.
    bool seek(std::uint64_t position);
    std::uint64_t tell() const;
    bool atEnd() const;
    std::uint64_t size() const { return m_size; }
    // Takes the chain another reader of the same stream found: `starts[k]` is where block k
    // lies, and the links of blocks below `linked` were read and found sound.
    void learnBlocks(std::span<const std::uint64_t> starts, std::uint64_t linked);

private:
    friend class CompoundFile;

    // The block size must exceed the 8 bytes of a link.
    CompoundFileStream(CompoundFile& file, std::uint64_t firstBlock, std::uint64_t size,
                       std::uint32_t blockSize);

    // Where the reader stands: a block of the chain and a file position inside it.
    struct Cursor
    {
        // -1 before the first block has been reached.
        std::int64_t index = -1;
        std::uint64_t blockStart = 0;
        std::uint64_t link = 0;
        std::uint64_t filePosition = 0;
    };

    // A block reached along the chain and the link read from it.
    struct KnownBlock
    {
        std::uint64_t start;
        std::uint64_t link;
    };

    bool readCore(std::uint8_t* dst, std::uint64_t length);
    bool advance();
    bool seekCore(std::uint64_t position);
    // Onto the known block nearest before block `index` when that is nearer than the cursor
    // or the cursor lies past it.
    void jumpTowards(std::int64_t index);

    CompoundFile& m_file;
    std::uint64_t m_firstBlock;
    std::uint64_t m_size;
    std::uint32_t m_blockSize;
    std::uint64_t m_payload;
    Cursor m_cursor;
    // Every m_knownStep-th block once reached, so that a seek walks at most that many links
    // instead of the chain from its start; the step keeps the list short for tiny blocks.
    std::vector<KnownBlock> m_known;
    std::uint64_t m_knownStep = 1;
};

class CompoundFile
{
public:
    // Error codes; their texts are those of CompoundFileException.
    static constexpr std::int32_t kNoError = 0;
    static constexpr std::int32_t kOpenFailed = 1;
    static constexpr std::int32_t kReadFailed = 5;
    static constexpr std::int32_t kStreamNotFound = 7;

    CompoundFile() = default;
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;
    virtual ~CompoundFile();

    // Closes what was open, then reads the header and directory. False when the file cannot be
    // opened (error 1) or read (error 5), or is no well-formed compound file; never raises. The
    // entries read before a fault stay listed.
    bool open(const String& path);
    // The reader of the first entry named exactly `name` (UTF-8 bytes); null with error 7 when
    // there is none. The file owns the reader.
    CompoundFileStream* openStream(const std::string& name);
    // False when the reader is not one of this file's.
    bool closeStream(CompoundFileStream* stream);
    // Frees every reader, closes the file and forgets its directory.
    void close();

    bool isOpen() const { return m_handle >= 0; }
    // The open file's descriptor; -1 when closed.
    int handle() const { return m_handle; }
    const String& path() const { return m_path; }
    const std::vector<CompoundFileEntry>& entries() const { return m_entries; }

    std::int32_t lastError() const { return m_lastError; }
    std::error_code lastSystemError() const { return m_lastSystemError; }
    // On by default: read failures raise CompoundFileException as well as returning false.
    void setThrowing(bool on) { m_throwing = on; }
    bool throwing() const { return m_throwing; }

private:
    friend class CompoundFileStream;

    // Exactly `count` bytes at `offset`; else error 5.
    bool readAt(std::uint64_t offset, void* dst, std::size_t count);
    bool fail(std::int32_t code, int systemError);
    bool readDirectory(std::uint64_t size, std::uint32_t blockSize);

    int m_handle = -1;
    String m_path;
    std::vector<CompoundFileEntry> m_entries;
    std::vector<std::unique_ptr<CompoundFileStream>> m_streams;
    std::int32_t m_lastError = kNoError;
    std::error_code m_lastSystemError;
    bool m_throwing = true;
};

} // namespace ulvo
