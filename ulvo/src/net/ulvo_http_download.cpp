#include "ulvo_http_download.h"

#include "ulvo_encoding.h"
#include "ulvo_logging.h"

#include <os/codepage.h>

namespace ulvo::winhttp
{
namespace
{

void logInfo(const logging::TextPiece& first, const logging::TextPiece& second = "")
{
    if (logging::Logger* log = logging::logger())
        log->write(logging::Level::Info, first, second);
}

struct Conversion
{
    int codePage;
    const char* word;
};

// Text that names Windows-1252 (or Latin-1, which HTTP treats as the same) is read with that code
// page, never guessed to be the ANSI code page of this build.
Conversion conversionOf(const String& charset)
{
    const String name = charset.toLowerAscii();
    if (name == "utf-8")
        return {platform::kCodePageUtf8, "utf8 conversion"};
    if (name == "utf-16")
        return {platform::kCodePageUtf16, "utf16 conversion"};
    if (name == "windows-1252" || name == "iso-8859-1")
        return {platform::kCodePage1252, "ansi conversion"};
    return {platform::kCodePageAnsi, "ansi conversion"};
}

// Little-endian code units up to the first NUL; an odd last byte is dropped.
String utf16LeToText(const char* bytes, std::size_t size)
{
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
    {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    return String(platform::utf16ToWide(units.data(), units.size()));
}

} // namespace

MemoryDownloadRequest::MemoryDownloadRequest(std::int64_t limit) : Request(body_), body_(limit) {}

MemoryDownloadRequest::~MemoryDownloadRequest()
{
    // The transfer writes into body_: end it while body_ still exists.
    close();
}

String MemoryDownloadRequest::resultAsString() const
{
    int codePage = platform::kCodePageUtf8;
    const Result<String> named = charset();
    if (named.hasValue() && !named.value().empty())
    {
        logInfo("resultAsString: charset: ", named.value());
        const Conversion conversion = conversionOf(named.value());
        logInfo(conversion.word);
        codePage = conversion.codePage;
    }
    const auto* bytes = reinterpret_cast<const char*>(body_.data());
    const auto size = static_cast<std::size_t>(body_.size());
    if (codePage == platform::kCodePageUtf16)
        return utf16LeToText(bytes, size);
    String text;
    codePageToWide(codePage, text, bytes, size);
    return text;
}

FileDownloadRequest::FileDownloadRequest(const String& path) : Request(file_), file_(path, Win32File::kCreate)
{
}

FileDownloadRequest::~FileDownloadRequest()
{
    // complete() is ours as long as the transfer runs.
    close();
}

void FileDownloadRequest::complete(const Error& error)
{
    // The last buffered bytes reach the file here; losing them fails a download that succeeded.
    Error result = error;
    try
    {
        file_.close();
    }
    catch (const EWriteError&)
    {
        if (result.code == 0)
            result = {kErrorWriteToSink, 0};
    }
    Request::complete(result);
}

} // namespace ulvo::winhttp
