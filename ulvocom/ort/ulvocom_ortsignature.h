#pragma once
// The signature of ".ort" files from version 3.31 on: HMAC-SHA-256 over the header and the body
// (bytes 0-63, then 96 to the end), keyed with the 16 bytes of the setting "ecu/ort_signature_key"
// (32 hexadecimal digits). The key is no secret of the user's; it is never logged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ulvo
{
class ISettings;
}

namespace ulvocom
{

using OrtSignatureKey = std::array<std::uint8_t, 16>;

// Start-up hands the settings over; without them (or for a text that is not 32 hexadecimal
// digits) the built-in key holds.
void setOrtKeySettings(ulvo::ISettings* settings);
OrtSignatureKey ortSignatureKey();
OrtSignatureKey defaultOrtSignatureKey();

// Empty for fewer than 96 bytes.
std::vector<std::uint8_t> ortSignature(std::span<const std::uint8_t> file, const OrtSignatureKey& key);

} // namespace ulvocom
