/*
 * Turns a logger's self-description text into a LoggerInfo. Reading from a file ends in the same
 * parser as text already in memory: an unreadable file becomes an empty text, and the parser's
 * check for that raises the one exception. The parser cuts the text into lines, keeps the first as
 * title and passes each later one through splitKeyValue to applyInfoLine, which matches the key
 * against fixed names. Lines with unknown keys or no value change nothing, and a repeated key
 * overwrites the earlier value.
 */
#include "log_loggerinfo.h"

#include "ulvo_exception.h"
#include "ulvo_narrowcast.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace ryn
{
namespace
{

// The cut at the first NUL comes before the trailing trim, so blanks in front of the NUL go too: "
// ab \0xy" becomes "ab".
std::string trimmedInfoText(const std::string& text)
{
    std::size_t first = 0;
    // The cast is needed because std::isspace is undefined for negative char values, which bytes
    // above 127 can be.
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    std::string rest = text.substr(first);
    rest = rest.substr(0, rest.find('\0'));
    std::size_t last = rest.size();
    while (last > 0 && std::isspace(static_cast<unsigned char>(rest[last - 1])))
        --last;
    return rest.substr(0, last);
}

// Only `key` is lowered, so `known` must be written in lower case. Both must end together: "kp"
// does not match "kpr".
bool sameKey(const std::string& key, const char* known)
{
    std::size_t i = 0;
    for (; i < key.size() && known[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(key[i])) != known[i])
            return false;
    return i == key.size() && known[i] == '\0';
}

// The first 63 characters; hexadecimal after "0x", else decimal.
std::uint64_t infoUnsigned(const std::string& value)
{
    const std::string head = value.substr(0, 63);
    const bool hex = head.size() >= 2 && head[0] == '0' && head[1] == 'x';
    return hex ? ulvo::parseUInt64(head.data() + 2, head.data() + head.size(), 16)
               : ulvo::parseUInt64(head.data(), head.data() + head.size(), 10);
}

// The first character decides for t, y, f and n in either case; other texts count as a number that
// is true unless 0. "0x10" is read as 16, hence true, while "on" has no digits, yields 0 and is
// false.
bool infoFlag(const std::string& value)
{
    if (value.empty())
        return false;
    switch (value[0])
    {
    case 't':
    case 'T':
    case 'y':
    case 'Y':
        return true;
    case 'f':
    case 'F':
    case 'n':
    case 'N':
        return false;
    default:
    {
        const std::string head = value.substr(0, 63);
        const bool hex = head.size() >= 2 && head[0] == '0' && head[1] == 'x';
        return std::strtoll(head.c_str() + (hex ? 2 : 0), nullptr, hex ? 16 : 10) != 0;
    }
    }
}

// A new text or 32-bit field needs just a row in its table, with the key in lower case for
// sameKey.
void applyInfoLine(LoggerInfo& info, const KeyValue& line)
{
    struct TextKey
    {
        const char* key;
        std::string LoggerInfo::*field;
    };
    struct NumberKey
    {
        const char* key;
        std::uint32_t LoggerInfo::*field;
    };
    static const TextKey texts[] = {{"serial number", &LoggerInfo::serialNumber},
                                    {"version", &LoggerInfo::version},
                                    {"boot version", &LoggerInfo::bootVersion},
                                    {"identity", &LoggerInfo::identity}};
    static const NumberKey numbers[] = {{"life timer", &LoggerInfo::lifeTimer},
                                        {"pagesize", &LoggerInfo::pageSize},
                                        {"eccsize", &LoggerInfo::eccSize},
                                        {"rectab max", &LoggerInfo::recordTableMax},
                                        {"record max", &LoggerInfo::recordMax}};
    for (const TextKey& text : texts)
        if (sameKey(line.key, text.key))
            info.*text.field = line.value;
    for (const NumberKey& number : numbers)
        if (sameKey(line.key, number.key))
            info.*number.field = static_cast<std::uint32_t>(infoUnsigned(line.value));
    // strtod stops at the first character that does not fit, so "12.5 km" gives 12.5; a value
    // without a leading number gives 0.
    if (sameKey(line.key, "odometer km"))
        info.odometerKm = std::strtod(line.value.substr(0, 63).c_str(), nullptr);
    if (sameKey(line.key, "kpr"))
        info.hasRunsFile = infoFlag(line.value);
}

} // namespace

bool LoggerInfo::hasValidGeometry() const
{
    return pageSize >= 256 && pageSize <= 1048576 && eccSize < pageSize;
}

void parseLoggerInfo(LoggerInfo& info, const ulvo::String& text)
{
    const std::string narrow = ulvo::toNarrow(text);
    if (narrow.empty())
        throw ulvo::Exception(ulvo::translate("Could not read logger info."));
    // Set only after the empty check, so that exception leaves `info` as it was.
    info.pageSize = 2048;
    info.eccSize = 0;
    std::size_t start = 0;
    bool first = true;
    while (start <= narrow.size())
    {
        // A "\r\n" pair yields an extra empty line between the two characters, which does no harm
        // as it has no colon. At the last line `end` is the text size, so `start` passes it and
        // the loop ends.
        const std::size_t end = std::min(narrow.find_first_of("\r\n", start), narrow.size());
        const std::string line = narrow.substr(start, end - start);
        // The first line is never split, even if it holds a colon; when empty it leaves the title
        // unchanged.
        if (first && !line.empty())
            info.titleLine = line;
        else if (!first)
        {
            const KeyValue pair = splitKeyValue(line);
            if (pair.hasValue)
                applyInfoLine(info, pair);
        }
        first = false;
        start = end + 1;
    }
}

KeyValue splitKeyValue(const std::string& line)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos)
        return KeyValue{trimmedInfoText(line), std::string(), false};
    const std::string after = line.substr(colon + 1);
    // `hasValue` looks at the untrimmed rest: "version: " clears the field, "version:" leaves it
    // alone.
    return KeyValue{trimmedInfoText(line.substr(0, colon)), trimmedInfoText(after), !after.empty()};
}

void readLoggerInfoText(LoggerInfo& info, const ulvo::String& path)
{
    std::ifstream file(ulvo::toUtf8(path), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The buffer iterators bypass the stream's state flags, so a failed open still shows here as
    // neither good nor at the end.
    if (!file.good() && !file.eof())
        text.clear();
    // The loggers write their texts in the Windows code page, whatever the host uses.
    parseLoggerInfo(info, ulvo::fromCodePage(text, 1252));
}

} // namespace ryn
