#include "dbc_reader.h"

#include "dbc_membuf.h"
#include "dbc_parser.h"

#include <fstream>
#include <iterator>

namespace sdb::dbc
{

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
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string text(std::istreambuf_iterator<char>(file), {});
    if (file.bad())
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
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            text[out++] = text[i];
    text.resize(out);
}

} // namespace sdb::dbc
