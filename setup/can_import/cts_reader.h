#pragma once
// CAN telemetry setups of the outside tuning software: one storage document read into one
// network of the signal database.
#include "sdb_database.h"

#include "ulvo_brindlesession.h"
#include "ulvo_string.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ryn
{

struct CtsVersion
{
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
};

// Leading digits, whatever follows up to the next digit, then the minor digits; "V1" is 0.1.
CtsVersion parseCtsVersion(const std::string& text);

// Appends the document's network to the database. False with the reason in `error`, or with an
// empty error when `continueNewerVersion` declines a version newer than those known. A message
// or CAN item name "CAN" followed by no number throws ulvo::BadStringConversion before anything is
// added to the database.
bool readCts(Brindle5::LegacySession& session, sdb::Database& database, ulvo::String& error,
             const std::function<bool()>& continueNewerVersion);

} // namespace ryn
