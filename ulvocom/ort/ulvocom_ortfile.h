#pragma once
// The top level of ".ort" definition files in the current form (3.13, 3.15 to 3.34): the
// definition's identity, registers, fixed strings and settings around the item tables.
#include "ulvocom_ortarchive.h"

namespace ulvocom
{

class Ort;
class Region;

// Both directions after the header (and the signature field), by the archive's reading flag.
void serializeCurrentForm(OrtArchive& archive, Ort& ort);
// The type and version texts from the first bytes of a file being read; false for the older
// forms, whose texts lie elsewhere.
bool readCurrentFormTexts(OrtArchive& archive, ulvo::String& type, ulvo::String& version);
// Before 3.19 the 43-byte form of size, OEM name, start, checksum source and memory type; from
// 3.19 name, start, end, checksum source, memory and checksum types and (3.32) endian mode. A
// region read that is not well formed refuses the file.
void serializeRegionRecord(OrtArchive& archive, Region& region);

} // namespace ulvocom
