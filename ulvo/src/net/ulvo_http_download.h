#pragma once
// The two kinds of download: into memory (the body then read as text) and into a file.
#include "ulvo_filestream.h"
#include "ulvo_http.h"
#include "ulvo_memorystream.h"

namespace ulvo::winhttp
{

class MemoryDownloadRequest : public Request
{
public:
    // A body longer than `limit` bytes ends the request with kErrorWriteToSink.
    explicit MemoryDownloadRequest(std::int64_t limit = kMemoryStreamLimit);
    ~MemoryDownloadRequest() override;

    TDynamicMemStream& body() { return body_; }
    const TDynamicMemStream& body() const { return body_; }

    // The body as text, by the charset of the response: UTF-8 (also when none is named), UTF-16,
    // Windows-1252 for "windows-1252" and "iso-8859-1", the ANSI code page for any other. The
    // text ends at the first NUL. Read it once `finished` has arrived.
    String resultAsString() const;

private:
    TDynamicMemStream body_;
};

class FileDownloadRequest : public Request
{
public:
    // Creates the file, or empties an existing one, at once; throws WinApiException
    // "Failed to open file '%0'".
    explicit FileDownloadRequest(const String& path);
    ~FileDownloadRequest() override;

    TFileStream& file() { return file_; }

protected:
    // Closes the file first, so that it is complete when `finished` arrives.
    void complete(const Error& error) override;

private:
    TFileStream file_;
};

} // namespace ulvo::winhttp
