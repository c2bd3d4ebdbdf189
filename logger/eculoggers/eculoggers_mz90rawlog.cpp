/*
 * Puts another setup into a raw MZ90 log, so that the log is then converted with that setup. The
 * header's two offsets, to the setup and to the log data, are checked before they are used. If the
 * file may be changed and the old setup's space is large enough, the new one is written over it;
 * otherwise a new file is built from header, setup and log data. The result names the file to read
 * and tells whether it is a copy, which the caller then has to delete.
 */
#include "eculoggers_mz90rawlog.h"

#include "ulvo_fs.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

namespace ryn
{

namespace
{

constexpr std::size_t kCopyPiece = 1048576;

// Built byte by byte, lowest first, so the host's byte order does not matter: 10 02 00 00 in hex
// gives 0x210, or 528. The cast to unsigned char stops bytes from 0x80 up being sign-extended.
std::uint32_t readLe32(const std::array<char, Mz90RawLogHeader::kSize>& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

void writeLe32(std::array<char, Mz90RawLogHeader::kSize>& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::filesystem::path nativePath(const ulvo::String& path)
{
    return std::filesystem::path(path.utf8_string());
}

[[noreturn]] void failFile(const ulvo::String& path)
{
    throw ulvo::Exception(ulvo::translate(L"Failed to open file: %1").arg(path));
}

Mz90RawLogHeader checkedHeader(const std::array<char, Mz90RawLogHeader::kSize>& bytes, std::uint64_t fileSize)
{
    Mz90RawLogHeader header;
    header.setupStart = readLe32(bytes, Mz90RawLogHeader::kSetupStartAt);
    header.logStart = readLe32(bytes, Mz90RawLogHeader::kLogStartAt);
    // Equal offsets pass and mean a setup space of zero bytes. This order also keeps the later
    // subtraction of the two from wrapping round.
    if (header.setupStart > header.logStart)
        throw Mz90RawLogHeaderError(
            ulvo::translate(L"Error reading log file header - setup start is after log start"));
    // Offsets into the header itself would have the setup written over it.
    if (header.logStart > fileSize || header.setupStart < Mz90RawLogHeader::kSize)
        throw Mz90RawLogHeaderError(
            ulvo::translate(L"Error reading log file header - offsets beyond the file"));
    return header;
}

// The header comes by value, so its offsets can be changed for the copy alone.
void writeCopy(std::ifstream& raw, std::array<char, Mz90RawLogHeader::kSize> header, std::uint32_t logStart,
               const std::vector<std::uint8_t>& image, const ulvo::String& copyPath)
{
    std::ofstream copy(nativePath(copyPath), std::ios::binary | std::ios::trunc);
    if (!copy)
        failFile(copyPath);
    writeLe32(header, Mz90RawLogHeader::kSetupStartAt, std::uint32_t(Mz90RawLogHeader::kSize));
    // The log data follows the new setup directly: a 500-byte image puts it at kSize + 500.
    writeLe32(header, Mz90RawLogHeader::kLogStartAt, std::uint32_t(Mz90RawLogHeader::kSize + image.size()));
    copy.write(header.data(), std::streamsize(header.size()));
    copy.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    raw.clear();
    raw.seekg(std::streamoff(logStart));
    std::vector<char> piece(kCopyPiece);
    while (raw)
    {
        raw.read(piece.data(), std::streamsize(piece.size()));
        // The last read is usually short, so the count actually read is written. Log data of
        // 1,500,000 bytes goes as 1,048,576 and then 451,424.
        copy.write(piece.data(), raw.gcount());
    }
    // Closing flushes what is still buffered, so the check after it also catches a write that
    // fails only then.
    copy.close();
    if (!copy)
        throw ulvo::Exception(ulvo::translate(L"Failed to write file '%0'").arg(copyPath));
}

} // namespace

Mz90OverrideInput placeMz90SetupOverride(const ulvo::String& rawPath, const std::vector<std::uint8_t>& image,
                                         bool mayModify, const std::function<ulvo::String()>& makeCopyName)
{
    std::error_code error;
    const std::uint64_t fileSize = std::filesystem::file_size(nativePath(rawPath), error);
    std::ifstream raw(nativePath(rawPath), std::ios::binary);
    if (error || !raw)
        failFile(rawPath);
    std::array<char, Mz90RawLogHeader::kSize> bytes{};
    if (!raw.read(bytes.data(), std::streamsize(bytes.size())))
        throw Mz90RawLogHeaderError(
            ulvo::translate(L"Error reading log file header - offsets beyond the file"));
    const Mz90RawLogHeader header = checkedHeader(bytes, fileSize);
    // A space of 600 bytes takes an image of up to 600. The offsets stay as they are, and after a
    // shorter image the rest of the old setup's bytes remain.
    if (mayModify && header.logStart - header.setupStart >= image.size())
    {
        raw.close();
        // Opening for both reading and writing keeps the existing content; output alone would
        // truncate the file and lose the log.
        std::fstream inPlace(nativePath(rawPath), std::ios::binary | std::ios::in | std::ios::out);
        inPlace.seekp(std::streamoff(header.setupStart));
        inPlace.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        inPlace.close();
        if (!inPlace)
            throw ulvo::Exception(ulvo::translate(L"Failed to write file '%0'").arg(rawPath));
        return {rawPath, false};
    }
    const ulvo::String copyPath = makeCopyName();
    try
    {
        writeCopy(raw, bytes, header.logStart, image, copyPath);
    }
    catch (...)
    {
        // The caller never learns the copy's name when this throws, so a partial copy has to be
        // deleted here.
        ulvo::fs::deleteFile(copyPath);
        throw;
    }
    return {copyPath, true};
}

} // namespace ryn
