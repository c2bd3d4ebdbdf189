#include "dbc_reader.h"

#include "dbc_membuf.h"
#include "dbc_parser.h"

#include <fstream>

namespace sdb::dbc
{

namespace
{

// The whole file in one buffer, read in blocks rather than a character at a time.
bool readDbcFileBytes(const std::filesystem::path& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::error_code error;
    const auto expected = std::filesystem::file_size(path, error);
    text.resize(error ? 0 : static_cast<std::size_t>(expected));
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (file.bad())
        return false;
    // A file that grew since its size was taken is read to its end.
    char block[1 << 16];
    while (file.read(block, sizeof block) || file.gcount() > 0)
        text.append(block, static_cast<std::size_t>(file.gcount()));
    return !file.bad();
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
    std::string text;
    if (!readDbcFileBytes(path, text))
        return false;
    dropCarriageReturns(text);
    return parse(database, text.data(), text.size(), path.string());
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
    const std::size_t first = text.find('\r');
    if (first == std::string::npos)
        return;
    std::size_t out = first;
    for (std::size_t i = first; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            text[out++] = text[i];
    text.resize(out);
}

} // namespace sdb::dbc
