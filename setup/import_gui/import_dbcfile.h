#pragma once
// A DBC file read for an import dialog, with a failure that tells the user where the file went
// wrong and what was expected there.
#include "sdb_database.h"

#include "ulvo_string.h"

#include <memory>

namespace ryn
{

// Throws ulvo::Exception naming the file, and the line and what was expected where the text is
// at fault, when the file cannot be read or holds no CAN frame. A network without a name of its
// own takes the file's.
std::unique_ptr<sdb::Database> readDbcFile(const ulvo::String& path);

} // namespace ryn
