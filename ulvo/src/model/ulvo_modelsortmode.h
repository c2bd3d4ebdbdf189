#pragma once
// The order a grid asks of a sorted view, with the names text archives keep.
#include "ulvo_string.h"

namespace ulvo
{

enum class ModelSortMode : int
{
    None = 0,
    Ascending = 1,
    Descending = 2,
};

// "None", "Ascending" or "Descending"; the empty text for any other value.
String modelSortModeName(ModelSortMode mode);
// False, `mode` untouched, for a name outside the table.
bool modelSortModeFromName(const String& name, ModelSortMode& mode);

} // namespace ulvo
