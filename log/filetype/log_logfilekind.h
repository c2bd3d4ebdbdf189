#pragma once
// What a file is, told from its contents: storage documents by the logger item they hold,
// compound-file and WNLOG logs by their headers, comma-separated text by its lines.
#include "ulvo_string.h"

#include "brindle5/brindle5.h"

#include <cstdint>
#include <string>

namespace Brindle5
{
class Session;
}

namespace ryn
{

struct LogFileKind
{
    // File-type code; 0 until a test succeeds.
    std::int32_t type = 0;
    // 0 when the file is no storage document.
    std::uint16_t loggerItemType = 0;
    // Tells an empty download from a log.
    bool hasLogData = false;
    std::string maker;

    // Throws the stream's error when the file cannot be opened or is shorter than 64 bytes.
    static LogFileKind fromFile(const ulvo::String& path);
    static LogFileKind fromSession(const Brindle5::Session& session);
    static LogFileKind classify(BL5_Session session);
};

// The type of LogFileKind::fromFile.
std::int32_t sniffLogFileType(const ulvo::String& path);
// By extension, and by contents when the extension is unknown: the form the loader uses.
std::int32_t resolveLogFileType(const ulvo::String& path);

// More than 128 line feeds in the first MiB, and more than half of the lines hold a comma.
bool looksCommaSeparated(const char* bytes, std::size_t size);

} // namespace ryn
