#pragma once
// What the windows listing ECU definitions show of one definition file: the tooltip, the file and
// date columns, and the order of versions.
#include "ulvo_string.h"
#include "ulvocom_installedecu.h"

namespace tqcore
{

ulvo::String InstalledEcuInfoText(const ulvocom::InstalledEcu& row);
ulvo::String InstalledEcuFileText(const ulvocom::InstalledEcu& row);
// Empty when the modification time is unknown.
ulvo::String InstalledEcuDateText(const ulvocom::InstalledEcu& row);
// "engine-3fa9" gives "engine": the store appends a hexadecimal tag to installed names.
ulvo::String StripHexSuffix(const ulvo::String& stem);
// By version text, byte-wise on the UTF-8 texts.
bool InstalledEcuVersionLess(const ulvocom::InstalledEcu& a, const ulvocom::InstalledEcu& b);

} // namespace tqcore
