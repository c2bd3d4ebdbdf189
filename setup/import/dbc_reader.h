#pragma once
// Reading DBC files (CAN databases) into a signal database.
#include "sdb_database.h"
#include "sdb_error.h"

#include <filesystem>
#include <istream>

namespace sdb::dbc
{

// A new database holding the file's network, or none when the file cannot be read or ends inside
// a comment. narrow_cast_error passes to the caller. Each failure, thrown or not, is described in
// `failure` when it is given.
std::unique_ptr<Database> load(const std::filesystem::path& path, ReadFailure* failure = nullptr);

// Each adds one network (when the text has a frame or node list) to `database`.
bool parseFile(Database& database, const std::filesystem::path& path, ReadFailure* failure = nullptr);
bool parse(Database& database, const char* text, std::size_t length, const std::string& sourceName,
           ReadFailure* failure = nullptr);
bool parseStream(Database& database, std::istream& stream, const std::string& sourceName,
                 ReadFailure* failure = nullptr);

// A CR directly before an LF is removed, as reading in text mode does.
void dropCarriageReturns(std::string& text);

} // namespace sdb::dbc
