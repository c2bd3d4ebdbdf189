#pragma once
// The grid's style and orientation flags as saved: the names of the set flags joined by "|".
#include "table_metamodelproxy.h"

#include "ulvo_propertypolicies.h"

namespace ulvo
{
class Archive;
}

enum MetaGridStyle : int
{
    MetaGridStyleDisplayAxes = 1,
    MetaGridStyleGradient = 2,
    MetaGridStyleAutoSize = 4,
};

void fillEnumLabels(ulvo::EnumLabelTable<MetaGridStyle>& table);
void fillEnumLabels(ulvo::EnumLabelTable<ModelOrient>& table);

// Rising bit order; bits without a name are left out, so 0 gives an empty text.
ulvo::String styleFlagsText(int flags);
ulvo::String orientFlagsText(int flags);
// Unknown names are ignored.
int styleFlagsFromText(const ulvo::String& text);
int orientFlagsFromText(const ulvo::String& text);

// The flags under the key; a binary archive keeps the plain number. False when the key is
// missing on loading, the flags untouched.
bool serializeStyleFlags(ulvo::Archive& archive, const wchar_t* key, int& flags);
bool serializeOrientFlags(ulvo::Archive& archive, const wchar_t* key, int& flags);
