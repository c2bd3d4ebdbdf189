#pragma once
// Errors of the archives, the LZMA codec and the compound file, and the byte-order-mark
// detection that picks the encoding of a text stream before it is read.
#include "ulvo_exception.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <system_error>

namespace ulvo
{

class ArchiveException : public NonFatalException
{
public:
    explicit ArchiveException(const String& message);
    ArchiveException(const ArchiveException&) = default;
};

class ArchiveInvalidFileException : public ArchiveException
{
public:
    using ArchiveException::ArchiveException;
    ArchiveInvalidFileException(const ArchiveInvalidFileException&) = default;
};

class ArchiveCorruptedException : public ArchiveException
{
public:
    using ArchiveException::ArchiveException;
    ArchiveCorruptedException(const ArchiveCorruptedException&) = default;
};

class ArchiveReadFailException : public ArchiveException
{
public:
    ArchiveReadFailException();
    ArchiveReadFailException(const ArchiveReadFailException&) = default;
};

class ArchiveWriteFailException : public ArchiveException
{
public:
    ArchiveWriteFailException();
    ArchiveWriteFailException(const ArchiveWriteFailException&) = default;
};

class LzmaException : public Exception
{
public:
    // `code` is the return code of the LZMA library.
    LzmaException(const String& message, std::int32_t code);
    LzmaException(const LzmaException&) = default;

    std::int32_t code() const { return m_code; }

private:
    std::int32_t m_code;
};

class CompoundFileException : public Exception
{
public:
    // The message is the text of `code`, followed by the system error unless `code` is 0.
    CompoundFileException(std::int32_t code, std::error_code systemError);
    CompoundFileException(const CompoundFileException&) = default;

    std::int32_t code() const { return m_code; }
    std::error_code systemError() const { return m_systemError; }

private:
    std::int32_t m_code;
    std::error_code m_systemError;
};

// Code pages that a byte-order mark selects; 28591 when there is none.
inline constexpr std::uint32_t kCodePageUtf8Mark = 65001;
inline constexpr std::uint32_t kCodePageUtf16LE = 1200;
inline constexpr std::uint32_t kCodePageUtf16BE = 1201;
inline constexpr std::uint32_t kCodePageUtf32LE = 12000;
inline constexpr std::uint32_t kCodePageUtf32BE = 12001;
inline constexpr std::uint32_t kCodePageNoMark = 28591;

// Must be called at the stream's start (else ArchiveException, the stream left where it was).
// Leaves the stream readable just after the longest mark found, or at its start when there is
// none.
std::uint32_t detectByteOrderMark(std::istream& stream);

// Text of bytes in the code page a mark selected. UTF-16 and UTF-32 in either byte order are
// decoded here (the program writes UTF-8 only); other code pages go to the code-page
// conversions. Invalid units and a truncated last unit become U+FFFD.
String decodeMarkedText(std::uint32_t codePage, const char* bytes, std::size_t count);

} // namespace ulvo
