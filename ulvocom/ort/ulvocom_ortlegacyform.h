#pragma once
// The top level of ".ort" files 3.00 to 3.12: the fields each of these versions holds around its
// fixed-size records. All of them are read; 3.06 and 3.09 to 3.12 are also written.
#include "ulvocom_ortarchive.h"

namespace ulvocom
{

class Ort;

bool readsLegacyForm(std::int32_t version);
bool writesLegacyForm(std::int32_t version);
// Both directions after the header, by the archive's reading flag.
void serializeLegacyForm(OrtArchive& archive, Ort& ort);

} // namespace ulvocom
