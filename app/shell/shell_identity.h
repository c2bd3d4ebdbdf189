#pragma once
// Who the program is: the names and version texts that captions, the log, the crash reports and
// the inter-process window quote.
#include "ulvo_string.h"

namespace ryn
{

inline const wchar_t* const kProgramIdentifier = L"UlvoRyndesk";
inline const wchar_t* const kDisplayName = L"Ulvo Ryndesk";
inline const wchar_t* const kAbbreviation = L"RYN";
inline const wchar_t* const kMakerAbbreviation = L"ULVO";
inline const wchar_t* const kUpdatesTestingVariable = L"RYN_UPDATES_TESTING_URL";

// "Ulvo Ryndesk 4.2.38": the display name and the three version numbers.
ulvo::String mainFrameTitle();
// "4.2.38.1946".
ulvo::String versionText();
// The update server's host and the maker's web page, settings of the build; empty when unset.
ulvo::String updateHost();
ulvo::String makerPage();

} // namespace ryn
