/*
 * Builds the messages of the storage exceptions, and detects and decodes text that starts with a
 * byte order mark. Detection and decoding are two separate steps: detectByteOrderMark compares the
 * first bytes with kMarks, leaves the stream behind the mark and returns a code page, and
 * decodeMarkedText takes that code page together with the bytes that follow. UTF-16 and UTF-32 are
 * assembled byte by byte here, while other code pages are handed to the platform conversion. The
 * UTF-16 and UTF-32 decoders do not strip a mark, so it must not be among the bytes passed to
 * them.
 */
#include "ulvo_storageerror.h"

#include "os/codepage.h"

#include <array>
#include <istream>
#include <string>

namespace ulvo
{
namespace
{

String compoundFileText(std::int32_t code)
{
    switch (code)
    {
    case 0:
        return "No error";
    case 2:
        return "Failed to seek to specified file offset";
    case 3:
        return "Failed to obtain current file offset";
    case 4:
        return "Failed to flush file buffers";
    case 5:
        return "Read failure";
    case 6:
        return "Write failure";
    case 7:
        return "Failed to find stream";
    default:
        return "Unknown Error";
    }
}

String compoundFileMessage(std::int32_t code, const std::error_code& systemError)
{
    String message = compoundFileText(code);
    // Code 0 yields the bare "No error"; other codes, unknown ones included, also carry the
    // system's text, which is converted from the ANSI code page before it is appended.
    if (code != 0)
        message += ".  System error: " + fromCodePage(systemError.message(), platform::kCodePageAnsi);
    return message;
}

struct Mark
{
    // The UTF-32 marks contain zero bytes, so the views are built with an explicit length; taken
    // from the bare literal they would stop at the first zero.
    std::string_view bytes;
    std::uint32_t codePage;
};

// In order of preference between marks of equal length.
constexpr std::array<Mark, 5> kMarks{{
    {std::string_view("\xEF\xBB\xBF", 3), kCodePageUtf8Mark},
    {std::string_view("\xFF\xFE", 2), kCodePageUtf16LE},
    {std::string_view("\xFE\xFF", 2), kCodePageUtf16BE},
    {std::string_view("\xFF\xFE\x00\x00", 4), kCodePageUtf32LE},
    {std::string_view("\x00\x00\xFE\xFF", 4), kCodePageUtf32BE},
}};

// Index of the longest mark at the start of the stream, or kMarks.size().
std::size_t matchMark(std::istream& stream)
{
    // matched[i] counts the leading bytes of mark i seen so far, and dropped[i] is set at its
    // first mismatch. A mark is pending until either its last byte or a mismatch has come.
    std::array<std::size_t, kMarks.size()> matched{};
    std::array<bool, kMarks.size()> dropped{};
    const auto pending = [&](std::size_t i) { return !dropped[i] && matched[i] < kMarks[i].bytes.size(); };
    const auto anyPending = [&]
    {
        for (std::size_t i = 0; i < kMarks.size(); ++i)
        {
            if (pending(i))
                return true;
        }
        return false;
    };
    // Reading goes on past a complete short mark while a longer one may still match. FF FE 41
    // completes UTF-16LE at the second byte and drops UTF-32LE at the third; FF FE 00 00 completes
    // both, and the longer one is chosen below.
    while (anyPending())
    {
        const int c = stream.get();
        // A short stream just ends the comparison: one holding FF FE alone still counts as
        // UTF-16LE.
        if (c == std::char_traits<char>::eof())
            break;
        for (std::size_t i = 0; i < kMarks.size(); ++i)
        {
            if (!pending(i))
                continue;
            // get() returns 0 to 255, while a plain char may be negative for bytes such as 0xEF,
            // hence the cast before comparing.
            if (static_cast<unsigned char>(kMarks[i].bytes[matched[i]]) == c)
                ++matched[i];
            else
                dropped[i] = true;
        }
    }
    std::size_t best = kMarks.size();
    for (std::size_t i = 0; i < kMarks.size(); ++i)
    {
        const bool complete = !dropped[i] && matched[i] == kMarks[i].bytes.size();
        if (complete && (best == kMarks.size() || kMarks[i].bytes.size() > kMarks[best].bytes.size()))
            best = i;
    }
    return best;
}

constexpr wchar_t kReplacement = 0xFFFD;

std::wstring decodeUtf16(const char* bytes, std::size_t count, bool bigEndian)
{
    // The division drops an odd last byte: 5 bytes give two units, and the fifth becomes the
    // replacement character added at the end.
    std::u16string units(count / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    std::wstring text = platform::utf16ToWide(units.data(), units.size());
    if (count % 2)
        text += kReplacement;
    return text;
}

std::wstring decodeUtf32(const char* bytes, std::size_t count, bool bigEndian)
{
    std::wstring text;
    text.reserve(count / 4 + 1);
    for (std::size_t i = 0; i + 4 <= count; i += 4)
    {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k)
        {
            // The most significant byte is shifted in first for both orders. Little-endian 41 00
            // 00 00 is read from index 3 down to 0 and gives 0x41.
            const auto byte = static_cast<unsigned char>(bytes[i + (bigEndian ? k : 3 - k)]);
            value = (value << 8) | byte;
        }
        // Values above 0x10FFFF and the surrogate range are not characters. The cast below relies
        // on a wchar_t wide enough for 0x10FFFF.
        const bool valid = value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        text += valid ? static_cast<wchar_t>(value) : kReplacement;
    }
    if (count % 4)
        text += kReplacement;
    return text;
}

} // namespace

ArchiveException::ArchiveException(const String& message) : NonFatalException(message) {}

ArchiveReadFailException::ArchiveReadFailException()
    : ArchiveException(translate("Unexpected end of file or read failure"))
{
}

ArchiveWriteFailException::ArchiveWriteFailException() : ArchiveException(translate("Failed writing to file"))
{
}

LzmaException::LzmaException(const String& message, std::int32_t code) : Exception(message), m_code(code) {}

CompoundFileException::CompoundFileException(std::int32_t code, std::error_code systemError)
    : Exception(compoundFileMessage(code, systemError)), m_code(code), m_systemError(systemError)
{
}

std::uint32_t detectByteOrderMark(std::istream& stream)
{
    // tellg() gives -1 on a failed stream, so such a stream is refused here as well.
    if (stream.tellg() != std::istream::pos_type(0))
        throw ArchiveException("Byte order mark may only be read when stream is at start position");
    const std::size_t mark = matchMark(stream);
    const bool found = mark < kMarks.size();
    // Matching may have run into the end of a short stream; without clearing the fail state, the
    // seek below would have no effect.
    stream.clear();
    stream.seekg(found ? static_cast<std::streamoff>(kMarks[mark].bytes.size()) : 0);
    return found ? kMarks[mark].codePage : kCodePageNoMark;
}

String decodeMarkedText(std::uint32_t codePage, const char* bytes, std::size_t count)
{
    switch (codePage)
    {
    case kCodePageUtf16LE:
    case kCodePageUtf16BE:
        return String(decodeUtf16(bytes, count, codePage == kCodePageUtf16BE));
    case kCodePageUtf32LE:
    case kCodePageUtf32BE:
        return String(decodeUtf32(bytes, count, codePage == kCodePageUtf32BE));
    default:
    {
        std::wstring text;
        platform::multiByteToWide(static_cast<int>(codePage), bytes, count, text);
        return String(text);
    }
    }
}

} // namespace ulvo
