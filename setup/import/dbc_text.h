#pragma once
// Texts of DBC files are UTF-8 or, from older tools, Windows-1252.
#include <string>

namespace sdb::dbc
{

bool isValidUtf8(const std::string& text);

// Leaves ASCII and valid UTF-8 alone; any other text is read as Windows-1252.
void repairTextEncoding(std::string& text);

} // namespace sdb::dbc
