/*
 * Reads zip archives through minizip's cursor and inflates zlib data held in memory. ZipReader
 * wraps one handle with one current entry: the goTo methods move it and currentEntryInfo describes
 * it, while findFirst and extract move it too, so a caller's own walk loses its place after them.
 * An archive without entries has no handle, and the methods that need one then report zero or
 * failure. Both extract and inflateToBuffer work in fixed chunks and test the running total
 * against a limit before passing a chunk on.
 */
#include "ulvo_zip.h"

#include "ulvo_cbuffer.h"
#include "ulvo_wildcard.h"

#include "os/codepage.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>

#include <minizip/unzip.h>
#include <zlib.h>

namespace ulvo
{
namespace
{

constexpr unsigned kNameBufferSize = 261;
constexpr unsigned kCommentBufferSize = 256;
constexpr unsigned kExtractChunk = 2048;
constexpr unsigned kInflateChunk = 0x20000;
// General-purpose flag bit 11: name and comment are UTF-8, else code page 437.
constexpr std::uint32_t kUtf8Flag = 0x800;

// The header declares the handle as void*, so its users do not need minizip's headers; this cast
// turns it back.
unzFile archive(void* handle)
{
    return static_cast<unzFile>(handle);
}

// The archive is opened close-on-exec, so child processes never inherit it.
voidpf openCloseOnExec(voidpf, const void* path, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || path == nullptr)
        return nullptr;
    return std::fopen(static_cast<const char*>(path), "rbe");
}

// `bytes` must end in a zero, as its length is found by searching for one; currentEntryInfo sees
// to that.
String entryText(const char* bytes, std::uint32_t flags)
{
    std::wstring wide;
    platform::multiByteToWide((flags & kUtf8Flag) ? platform::kCodePageUtf8 : platform::kCodePage437, bytes,
                              std::char_traits<char>::length(bytes), wide);
    return String(wide);
}

// Only an end-of-central-directory record (22 bytes and its comment), declaring no entries.
bool isEmptyArchive(const std::string& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rbe"), std::fclose);
    unsigned char record[22];
    if (!file || std::fread(record, 1, sizeof record, file.get()) != sizeof record)
        return false;
    static const unsigned char header[] = {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (std::memcmp(record, header, sizeof header) != 0 || std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    // The comment length is little-endian: bytes 5 and 1 give 5 + 256 = 261, so the file must be
    // exactly 22 + 261 = 283 bytes long. Anything longer or shorter is not taken for an empty
    // archive.
    const long commentLength = record[20] | (record[21] << 8);
    return std::ftell(file.get()) == static_cast<long>(sizeof record) + commentLength;
}

} // namespace

ZipReader::ZipReader(const String& path)
{
    open(path);
}

ZipReader::~ZipReader()
{
    close();
}

bool ZipReader::open(const String& path)
{
    // Closing first lets one reader serve several archives in turn; a failed open leaves it closed
    // and not on the previous archive.
    close();
    if (path.empty())
        return false;
    zlib_filefunc64_def functions;
    // minizip's default callbacks are filled in first and only the open is replaced, so its read,
    // seek and close work on the FILE that openCloseOnExec returns.
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = openCloseOnExec;
    const std::string narrow = toUtf8(path);
    handle_ = unzOpen2_64(narrow.c_str(), &functions);
    // Tried only after minizip has refused the file, so ordinary archives are not opened a second
    // time.
    emptyArchive_ = !handle_ && isEmptyArchive(narrow);
    return isOpen();
}

bool ZipReader::close()
{
    emptyArchive_ = false;
    if (!handle_)
        return true;
    unzCloseCurrentFile(archive(handle_));
    const bool closed = unzClose(archive(handle_)) == UNZ_OK;
    handle_ = nullptr;
    return closed;
}

std::uint32_t ZipReader::entryCount() const
{
    unz_global_info64 info;
    if (!handle_ || unzGetGlobalInfo64(archive(handle_), &info) != UNZ_OK)
        return 0;
    return static_cast<std::uint32_t>(info.number_entry);
}

bool ZipReader::goToFirst()
{
    return handle_ && unzGoToFirstFile(archive(handle_)) == UNZ_OK;
}

bool ZipReader::goToNext()
{
    return handle_ && unzGoToNextFile(archive(handle_)) == UNZ_OK;
}

bool ZipReader::goToEntry(std::uint64_t index)
{
    // Entries are reached by walking from the first: index 3 costs one goToFirst and three
    // goToNext. Extracting a whole archive by index therefore takes time that grows with the
    // square of its entry count.
    if (!handle_ || index >= entryCount() || !goToFirst())
        return false;
    for (std::uint64_t i = 0; i < index; ++i)
    {
        if (!goToNext())
            return false;
    }
    return true;
}

bool ZipReader::currentEntryInfo(ZipEntryInfo& out)
{
    out.reset();
    if (!handle_)
        return false;
    unz_file_info64 info;
    char name[kNameBufferSize] = {};
    char comment[kCommentBufferSize] = {};
    // The sizes passed are one short of the buffers, because minizip adds no closing zero when the
    // text fills the space it was given.
    if (unzGetCurrentFileInfo64(archive(handle_), &info, name, kNameBufferSize - 1, nullptr, 0, comment,
                                kCommentBufferSize - 1) != UNZ_OK)
        return false;
    name[kNameBufferSize - 1] = 0;
    comment[kCommentBufferSize - 1] = 0;
    const auto flags = static_cast<std::uint32_t>(info.flag);
    out.name = entryText(name, flags);
    out.comment = entryText(comment, flags);
    out.versionMadeBy = static_cast<std::uint32_t>(info.version);
    out.versionNeeded = static_cast<std::uint32_t>(info.version_needed);
    out.flags = flags;
    out.compressionMethod = static_cast<std::uint32_t>(info.compression_method);
    out.dosDate = static_cast<std::uint32_t>(info.dosDate);
    out.crc = static_cast<std::uint32_t>(info.crc);
    out.compressedSize = static_cast<std::uint32_t>(info.compressed_size);
    out.uncompressedSize = static_cast<std::uint32_t>(info.uncompressed_size);
    out.internalAttributes = static_cast<std::uint32_t>(info.internal_fa);
    out.externalAttributes = static_cast<std::uint32_t>(info.external_fa);
    return true;
}

int ZipReader::findFirst(const WildcardList& patterns, ZipEntryInfo& out)
{
    if (!goToFirst())
        return -1;
    for (int index = 0;; ++index)
    {
        // An entry that cannot be read is passed over. On a match the cursor stays on that entry;
        // without one, `out` keeps whatever the last entry looked at left in it.
        if (currentEntryInfo(out) && patterns.matches(out.name))
            return index;
        if (!goToNext() || index == INT_MAX - 1)
            return -1;
    }
}

bool ZipReader::extract(std::uint64_t index, std::ostream& out, std::uint64_t limit)
{
    if (!goToEntry(index) || unzOpenCurrentFile(archive(handle_)) != UNZ_OK)
        return false;
    char chunk[kExtractChunk];
    std::uint64_t written = 0;
    bool ok = false;
    for (;;)
    {
        const int count = unzReadCurrentFile(archive(handle_), chunk, kExtractChunk);
        if (count <= 0)
        {
            ok = count == 0;
            break;
        }
        written += static_cast<std::uint64_t>(count);
        // Tested before writing, so the stream gets no more than `limit` bytes. With a limit of
        // 3000 and two full chunks, the first 2048 bytes are written; the second makes 4096 and
        // ends the loop with `ok` still false.
        if (written > limit)
            break;
        out.write(chunk, count);
        if (out.fail())
            break;
    }
    // The CRC is checked only when the whole entry was read; a mismatch fails the extraction.
    const int closed = unzCloseCurrentFile(archive(handle_));
    return ok && closed == UNZ_OK;
}

bool inflateToBuffer(const void* data, std::uint64_t size, cbuffer<unsigned char>& out, std::uint64_t limit)
{
    // Emptied even when the call then fails. After a later failure `out` can hold the part
    // expanded so far, so only a true result makes it complete.
    out.resize(0);
    if (size == 0)
        return false;
    const std::unique_ptr<unsigned char[]> chunk(new unsigned char[kInflateChunk]);
    // The zeroed fields select zlib's own allocator and say that no input is waiting, so the first
    // pass of the loop loads the first piece.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    auto next = static_cast<const unsigned char*>(data);
    std::uint64_t remaining = size;
    int result = Z_OK;
    for (;;)
    {
        if (stream.avail_in == 0 && remaining > 0)
        {
            // zlib counts input in 32 bits; larger buffers are fed in pieces.
            stream.avail_in = static_cast<uInt>(std::min<std::uint64_t>(remaining, UINT_MAX));
            stream.next_in = const_cast<unsigned char*>(next);
            next += stream.avail_in;
            remaining -= stream.avail_in;
        }
        stream.next_out = chunk.get();
        stream.avail_out = kInflateChunk;
        result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = kInflateChunk - stream.avail_out;
        // Z_BUF_ERROR only says that this call could make no progress, so it goes on to the
        // cut-short test below; codes such as Z_DATA_ERROR end the loop here.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            break;
        if (out.size() + produced > limit)
        {
            result = Z_BUF_ERROR;
            break;
        }
        out.append(chunk.get(), chunk.get() + produced);
        // Bytes after the end of the stream are ignored and do not make the result false.
        if (result == Z_STREAM_END)
            break;
        // Nothing produced with all input used: the stream was cut short.
        if (produced == 0 && stream.avail_in == 0 && remaining == 0)
        {
            result = Z_BUF_ERROR;
            break;
        }
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}

} // namespace ulvo
