#pragma once
// Merging an A2L import into a KVT setup: names the setup already has are settled with the user,
// names that collide only among the imported items are made unique silently.
#include "a2limport_records.h"

#include "can_nameconflict.h"

#include <set>

namespace A2LImport
{

// The name followed by "." and the first number from 1 that is not in the set.
ulvo::String uniqueName(const ulvo::String& name, const std::set<ulvo::String>& taken);

// True when every module was applied. Every conflict of every module is settled before the
// setup changes, so a cancel, or bridge items that cannot be written, leave the setup untouched.
// Throws ulvo::Exception, with nothing changed, when a port would take a second master CAN id.
bool applyA2LImport(ryn::LoggerSetupKvt& setup, ImportResult& result, NameConflictResolver& resolver);

} // namespace A2LImport
