#pragma once
// Signatures of definition archives: ECDSA with SHA-256 on a prime curve over the archive up to
// its last entry, which holds the signature. Archives without a signature entry load unsigned.
#include "ulvo_string.h"

#include <string>
#include <vector>

namespace ulvo
{
class ISettings;
}

namespace ulvocom
{

// The setting that lists trusted keys as hexadecimal DER texts, separated by white space, commas
// or semicolons.
inline constexpr const wchar_t* kArchiveKeysSetting = L"ecu/archive_public_keys";

// Whether the archive's last entry is a signature that verifies under the key (hexadecimal text of
// a DER-encoded public key on a prime curve). False for an archive without one and for a key
// that cannot be read; read errors of the archive pass through.
bool verifyArchiveSignature(const ulvo::String& path, const std::string& publicKeyHex);

// Where the trusted keys setting is read; null reads no setting. Start-up code registers it.
void setArchiveKeySettings(ulvo::ISettings* settings);
// The setting's keys, then one key per file in $XDG_CONFIG_HOME/ULVO/Ryndesk/ecu-keys and in
// ULVO/Ryndesk/ecu-keys under each $XDG_DATA_DIRS folder.
std::vector<std::string> trustedArchiveKeys();
// Whether the archive's last entry is a signature.
bool hasArchiveSignature(const ulvo::String& path);
// Throws ulvo::ArchiveException "The ECU definition archive signature is not valid." when the
// archive carries a signature that no trusted key verifies.
void requireTrustedArchiveSignature(const ulvo::String& path);

} // namespace ulvocom
