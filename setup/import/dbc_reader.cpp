#include "dbc_reader.h"

#include "dbc_membuf.h"
#include "dbc_parser.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

namespace sdb::dbc
{

namespace
{

// The whole file in one buffer, read in blocks rather than a character at a time, into memory
// that is not cleared first.
bool readDbcFileBytes(const std::filesystem::path& path, std::unique_ptr<char[]>& text, std::size_t& length)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::error_code error;
    const auto expected = std::filesystem::file_size(path, error);
    std::size_t capacity = error ? 0 : static_cast<std::size_t>(expected);
    text.reset(new char[capacity + 1]);
    file.read(text.get(), static_cast<std::streamsize>(capacity));
    length = static_cast<std::size_t>(file.gcount());
    if (file.bad())
        return false;
    // A file that grew since its size was taken is read to its end.
    char block[1 << 16];
    while (file.read(block, sizeof block) || file.gcount() > 0)
    {
        const auto got = static_cast<std::size_t>(file.gcount());
        if (length + got > capacity)
        {
            capacity = std::max(2 * capacity, length + got);
            std::unique_ptr<char[]> grown(new char[capacity + 1]);
            std::memcpy(grown.get(), text.get(), length);
            text = std::move(grown);
        }
        std::memcpy(text.get() + length, block, got);
        length += got;
    }
    return !file.bad();
}

// A CR directly before an LF is removed, as reading in text mode does; answers the new length.
std::size_t dropDbcCarriageReturns(char* text, std::size_t length)
{
    const auto* found = static_cast<const char*>(std::memchr(text, '\r', length));
    if (!found)
        return length;
    std::size_t out = static_cast<std::size_t>(found - text);
    for (std::size_t i = out; i < length; ++i)
        if (!(text[i] == '\r' && i + 1 < length && text[i + 1] == '\n'))
            text[out++] = text[i];
    return out;
}

} // namespace

std::unique_ptr<Database> load(const std::filesystem::path& path)
{
    auto database = Database::create();
    return parseFile(*database, path) ? std::move(database) : nullptr;
}

bool parseFile(Database& database, const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::unique_ptr<char[]> text;
    std::size_t length = 0;
    if (!readDbcFileBytes(path, text, length))
        return false;
    length = dropDbcCarriageReturns(text.get(), length);
    return parse(database, text.get(), length, path.string());
}

bool parse(Database& database, const char* text, std::size_t length, const std::string& sourceName)
{
    imemstream stream(text, length);
    return parseStream(database, stream, sourceName);
}

bool parseStream(Database& database, std::istream& stream, const std::string& /*sourceName*/)
{
    Parser parser(database, stream);
    return parser.run();
}

void dropCarriageReturns(std::string& text)
{
    text.resize(dropDbcCarriageReturns(text.data(), text.size()));
}

} // namespace sdb::dbc
