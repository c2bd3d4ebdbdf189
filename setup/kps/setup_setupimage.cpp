// The setup image container and the descriptor a base setup keeps.
#include "setup_class.h"
#include "setup_issuelist.h"
#include "setup_item.h"
#include "setup_setupfile.h"

#include "brindle5/bl5_storageimage.h"
#include "brindle5/bl5_vid.h"

#include "ulvo_brindleitem.h"
#include "ulvo_crc32.h"
#include "ulvo_exception.h"
#include "ulvo_filestream.h"
#include "ulvo_fs_path.h"
#include "ulvo_lzma.h"
#include "ulvo_memorystream.h"
#include "ulvo_narrowcast.h"
#include "ulvo_sha256.h"
#include "ulvo_storageerror.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"
#include "ulvo_textconv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace ryn::kps
{

namespace
{

constexpr std::uint16_t kImageTidDescriptor = 266;
constexpr std::uint16_t kImageVidDigest = 2025;
constexpr std::size_t kHeaderSize = kSetupFileHeaderSize;
// The container is header, four-byte length, image, four-byte CRC. With header size H, an image of
// 1000 bytes lies at H + 4 and its CRC at H + 1004.
constexpr std::size_t kImageOffset = kHeaderSize + 4;
constexpr std::size_t kFrameSize = kImageOffset + 4;
constexpr std::int64_t kCrcBlock = 8192;
// A descriptor is a few megabytes; a stream that decodes beyond this is refused, not held.
constexpr std::int64_t kDescriptorLimit = std::int64_t{256} << 20;
constexpr int kDescriptorFileEmpty = 1;
constexpr int kDescriptorFileGone = 9;

// Least significant byte first whatever the host's order: the bytes E8 03 00 00 give 1000. The
// pointer needs no alignment.
std::uint32_t imageGetU32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

void imagePutU32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

ulvo::String imageCrcText(std::uint32_t value)
{
    // Eight digits and the terminator fill the nine characters; 0x1A2B prints as 00001A2B.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return ulvo::fromUtf8(text);
}

// The noreturn matters here and in throwBadHeader: readDescriptorImage ends cases with these calls
// and has no break or return after them.
[[noreturn]] void throwSizeField(std::uint32_t length)
{
    throw ulvo::Exception(ulvo::translate("Invalid size field in setup: ") +
                          ulvo::String(std::to_wstring(length)));
}

[[noreturn]] void throwBadHeader()
{
    throw ulvo::Exception(ulvo::translate("Descriptor header version not supported"));
}

[[noreturn]] void throwNotLoaded(const ulvo::String& reason)
{
    throw ulvo::Exception(ulvo::translate("Descriptor could not be loaded: %0").arg(reason));
}

BL5_Item imageFirstChild(BL5_Item parent, std::uint16_t tid)
{
    // A null parent gives a null child, so a setup without a logger item simply has no descriptor.
    const int count = parent ? BL5_getItemCount(parent, tid) : 0;
    for (int i = 0; i < count; ++i)
        if (const BL5_Item child = BL5_getItem(parent, tid, i); Item::isAttached(child))
            return child;
    return nullptr;
}

// Writes, flushes to the medium and renames over the target; the temporary file goes on failure.
void imageWriteAtomically(const ulvo::String& path, const std::vector<std::uint8_t>& bytes)
{
    // Beside the target because rename replaces a file in one step only within one file system.
    const ulvo::String temporary = ulvo::GenerateTemporaryFileName(L"kps", ulvo::fs::parentPath(path));
    const std::string narrow = ulvo::toUtf8(temporary);
    const int fd = ::open(narrow.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool ok = fd >= 0;
    std::size_t done = 0;
    while (ok && done < bytes.size())
    {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write may take only part of the data or be interrupted; both go round again from done.
        // Zero bytes written ends as a failure instead of looping for ever.
        ok = wrote > 0 || (wrote < 0 && errno == EINTR);
        done += wrote > 0 ? static_cast<std::size_t>(wrote) : 0;
    }
    // Before the rename, so that the target's name never leads to data not yet flushed.
    ok = ok && ::fsync(fd) == 0;
    // close stands left of ok so that the descriptor is closed after an earlier failure too, and
    // its own error counts.
    if (fd >= 0)
        ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(narrow.c_str(), ulvo::toUtf8(path).c_str()) == 0;
    if (!ok)
    {
        // Saved before unlink can change it.
        const int error = errno;
        ::unlink(narrow.c_str());
        throw ulvo::Exception(ulvo::translate("Failed to write file '%0': %1")
                                  .arg(path)
                                  .arg(ulvo::fromUtf8(std::strerror(error))));
    }
}

} // namespace

bool SetupFile::writeImage(std::vector<std::uint8_t>& bytes, IssueList& issues)
{
    // Preparation comes first because it completes the document, and the size measured next must
    // include what it adds.
    if (!prepareForLogger(issues))
        return false;
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    const std::uint32_t length = ulvo::narrow_cast<std::uint32_t>(BL5_saveSize(handle(), &location));
    // Sized once: location.data points into this buffer during BL5_save, so it must not be resized
    // in between.
    bytes.assign(length + kFrameSize, 0);
    std::memcpy(bytes.data(), kSetupFileHeader, kHeaderSize);
    imagePutU32(bytes.data() + kHeaderSize, length);
    location.data = bytes.data() + kImageOffset;
    location.size = length;
    if (const int code = BL5_save(handle(), &location); code != BL5_OK)
    {
        issues.add(Issue(ulvo::translate("Failed to save setup: %0").arg(code), Item()));
        return false;
    }
    ulvo::hash::Crc32 crc;
    // Covers the image alone, not the header or the length, as unwrapImage and readDescriptorImage
    // compute it.
    crc.update(bytes.data() + kImageOffset, length);
    imagePutU32(bytes.data() + kImageOffset + length, crc.result());
    return true;
}

bool SetupFile::save(const ulvo::String& path, IssueList& issues)
{
    std::vector<std::uint8_t> bytes;
    if (!writeImage(bytes, issues))
        return false;
    try
    {
        imageWriteAtomically(path, bytes);
    }
    catch (const ulvo::Exception& e)
    {
        issues.add(Issue(e.message(), Item()));
        return false;
    }
    return true;
}

// Reads the image twice: first in blocks for the CRC, then again from start for the copy, so out
// receives nothing from a container that fails a check. Sizes are measured from the current
// position, so the container may begin anywhere in the stream, and bytes after the CRC are
// tolerated. The input must be seekable.
void SetupFile::unwrapImage(ulvo::TStream& in, ulvo::TStream& out)
{
    char header[kHeaderSize];
    if (in.size() - in.position() < static_cast<std::int64_t>(kHeaderSize))
        throwSizeField(0);
    in.read(header, kHeaderSize);
    if (std::memcmp(header, kSetupFileHeader, kHeaderSize) != 0)
        throwBadHeader();
    if (in.size() - in.position() < 4)
        throwSizeField(0);
    std::uint32_t length = 0;
    in.readValue(length);
    // In 64 bits: N + 4 wraps in 32 near the largest lengths.
    if (in.size() - in.position() < std::int64_t{length} + 4)
        throwSizeField(length);
    const std::int64_t start = in.position();
    std::vector<std::uint8_t> block(kCrcBlock);
    ulvo::hash::Crc32 crc;
    for (std::int64_t left = length; left > 0;)
    {
        // A length of 20000 goes in pieces of 8192, 8192 and 3616; a length of 0 skips the loop
        // and leaves the CRC of no data to compare.
        const std::int64_t piece = std::min(left, kCrcBlock);
        in.read(block.data(), piece);
        crc.update(block.data(), static_cast<std::size_t>(piece));
        left -= piece;
    }
    std::uint32_t stored = 0;
    in.readValue(stored);
    if (stored != crc.result())
        throw ulvo::Exception(ulvo::translate("CRC mismatch (Calculated %0 vs %1)")
                                  .arg(imageCrcText(crc.result()))
                                  .arg(imageCrcText(stored)));
    in.seek(start, 0);
    out.copyFrom(in, length);
}

// checkSetupImage gives the verdict and the other cases turn it into exceptions, so a non-zero
// code returned from here comes from opening the image, not from the container.
int SetupFile::readDescriptorImage(const std::uint8_t* bytes, std::size_t size)
{
    ImageSpan span;
    switch (checkSetupImage(bytes, size, span))
    {
    case SetupImageOk:
        return loadImage(bytes + span.offset, span.length);
    case SetupImageBadHeader:
        throwBadHeader();
    case SetupImageBadCrc:
    {
        // The CRC is computed again only for the message. Reading the stored one at this offset
        // relies on the check having found that the length fits the buffer.
        const std::uint32_t length = imageGetU32(bytes + kHeaderSize);
        ulvo::hash::Crc32 crc;
        crc.update(bytes + kImageOffset, length);
        throw ulvo::Exception(ulvo::translate("Descriptor CRC mismatch (Calculated %0 vs %1)")
                                  .arg(imageCrcText(crc.result()))
                                  .arg(imageCrcText(imageGetU32(bytes + kImageOffset + length))));
    }
    default:
        // Too short to hold a header is a size fault too, as in a stream.
        throwSizeField(bytes && size >= kImageOffset ? imageGetU32(bytes + kHeaderSize) : 0);
    }
}

int SetupFile::loadDescriptorFile(const ulvo::String& path)
{
    ulvo::TFileStream file(path, ulvo::Win32File::kRead | ulvo::Win32File::kShared);
    const std::int64_t size = file.size();
    if (size == 0)
    {
        // Size 0 alone does not tell an empty file from one that has disappeared since it was
        // opened; stat by path does.
        struct stat info
        {
        };
        return ::stat(ulvo::toUtf8(path).c_str(), &info) == 0 ? kDescriptorFileEmpty : kDescriptorFileGone;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.read(bytes.data(), size);
    return readDescriptorImage(bytes.data(), bytes.size());
}

void SetupFile::loadDescriptorImage(const std::uint8_t* bytes, std::size_t size)
{
    if (readDescriptorImage(bytes, size) != 0)
        throwNotLoaded(m_lastError);
    // Both steps write to the logger item that the load has just set, so they cannot come earlier.
    applyClassDefaults(Item(m_loggerItem));
    embedDescriptor(bytes, size);
}

// The digest is taken of the bytes as given, before compression, and stored as 64 hex digits on
// both the logger item and the descriptor item. An existing descriptor item is used again; only a
// new one gets class defaults. With a handler attached the caller needs an open macro.
void SetupFile::embedDescriptor(const std::uint8_t* bytes, std::size_t size)
{
    std::uint8_t digest[ulvo::hash::Sha256::kDigestSize];
    ulvo::hash::sha256(bytes, size, digest);
    const std::string text = ulvo::toHexLower(digest, sizeof digest);
    BL5_setUtf8(m_loggerItem, kImageVidDigest, text.c_str());
    BL5_Item descriptor = imageFirstChild(m_loggerItem, kImageTidDescriptor);
    if (!descriptor)
    {
        descriptor = Brindle5::Item::appendItem(m_loggerItem, kImageTidDescriptor);
        applyClassDefaults(Item(descriptor));
    }
    BL5_setUtf8(descriptor, kImageVidDigest, text.c_str());
    ulvo::TConstMemRefStream source(bytes, static_cast<std::int64_t>(size));
    ulvo::TDynamicMemStream packed(std::numeric_limits<std::int64_t>::max());
    ulvo::LzmaCompressor(3).compress(source, packed);
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.data = const_cast<std::uint8_t*>(packed.data());
    location.size = static_cast<std::uint64_t>(packed.size());
    BL5_insertData(descriptor, &location, 0);
}

std::vector<std::uint8_t> SetupFile::readDescriptor() const
{
    const BL5_Item descriptor = imageFirstChild(m_loggerItem, kImageTidDescriptor);
    std::uint32_t packedSize = 0;
    // The size must be a four-byte value above zero and the data exactly that long; anything else
    // counts as no descriptor and gives an empty result.
    if (!descriptor || BL5_getValueSize(descriptor, Brindle5::VID_DATA_SIZE) != sizeof packedSize ||
        BL5_getValue(descriptor, Brindle5::VID_DATA_SIZE, &packedSize, sizeof packedSize) !=
            static_cast<int>(sizeof packedSize) ||
        packedSize == 0)
        return {};
    std::vector<std::uint8_t> packed(packedSize);
    if (BL5_getValue(descriptor, Brindle5::VID_DATA, packed.data(), packedSize) !=
        static_cast<int>(packedSize))
        return {};
    ulvo::TConstMemRefStream source(packed.data(), packedSize);
    // The limit is 256 << 20, or 268435456 bytes; the handler below takes std::domain_error as the
    // sign that it was passed.
    ulvo::TDynamicMemStream plain(kDescriptorLimit);
    try
    {
        ulvo::lzmaDecompress(source, plain);
    }
    catch (const std::domain_error&)
    {
        throwNotLoaded(ulvo::translate("The descriptor is larger than %0 bytes").arg(kDescriptorLimit));
    }
    catch (const ulvo::LzmaException& e)
    {
        throwNotLoaded(e.message());
    }
    return std::vector<std::uint8_t>(plain.data(), plain.data() + plain.size());
}

std::unique_ptr<SetupFile> SetupFile::descriptorSetup() const
{
    const std::vector<std::uint8_t> bytes = readDescriptor();
    if (bytes.empty())
        return nullptr;
    auto file = std::make_unique<SetupFile>();
    // Attached before the load, because attach may already build the schema, and the schema keeps
    // to the cache it finds then.
    file->attachSchemaCache(schemaCache());
    // A descriptor that does not load gives no setup rather than an empty one.
    if (file->readDescriptorImage(bytes.data(), bytes.size()) != 0)
        return nullptr;
    return file;
}

} // namespace ryn::kps
