#pragma once
// The count that opens a CAN database import: which selected signals it takes, how many of them
// could be standard outputs, and which it refuses.
#include "sdb_database.h"

#include "ulvo_string.h"

#include <cstddef>

namespace ryn
{

struct CanSignalCount
{
    // Selected signals of selected frames of selected networks that fit the payload words.
    std::size_t importable = 0;
    // Those of them that lie in one word.
    std::size_t oneWord = 0;
    // Selected signals with no valid length or with bits past payload byte 7.
    std::size_t refused = 0;
};

CanSignalCount countImportableSignals(const sdb::Database& database);
// The warning shown after an import that refused some signals.
ulvo::String refusedSignalsMessage(std::size_t refused);

} // namespace ryn
