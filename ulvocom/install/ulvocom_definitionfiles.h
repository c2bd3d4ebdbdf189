#pragma once
// The kinds of file that serve as ECU definitions (ORT files, definition archives, A2L
// descriptions), their identities, and the quick test of a file against an expected identity.
#include "ulvo_string.h"
#include "ulvocom_ecuidentity.h"
#include "ulvocom_ort.h"

namespace ulvocom::EcuInstall
{

// Extension "zoraza", "aemzoraza" or "kmszoraza" in any case.
bool isArchiveFile(const ulvo::String& path);
// The path ends with ".ort" / ".a2l" in any case.
bool isOrtFile(const ulvo::String& path);
bool isA2lFile(const ulvo::String& path);

// A2L: from the parsed file, {"Error": text} when it does not parse; archive: the stored
// identity (its read errors pass); anything else read as an ORT file, empty when it cannot be.
EcuIdentity readIdentity(const ulvo::String& path);
// Whether the file is a definition for `expected`. A2L files are parsed only when their path
// holds the expected "FileName" or their text holds one of the expected identity values.
bool matchesDefinitionFile(const ulvo::String& path, const EcuIdentity& expected);
// The whole definition of an ORT file or of a definition archive's body; null for an empty path.
// `version` receives the format version index. A signed archive loads only under a trusted key.
OrtPtr loadOrtFile(const ulvo::String& path, int& version);

} // namespace ulvocom::EcuInstall
