#pragma once
// The fixed texts every VMF document and calibration is obfuscated with. They are settings with
// defaults that never change, read once; nothing here is secret and nothing is ever logged.
#include <string>

namespace ulvo
{
class ISettings;
}

namespace ryn::vmf
{

// Read from these settings on first use; before that (or without settings) the defaults hold.
void setKeySettings(ulvo::ISettings* settings);

// The document password: SHA-1 of the two texts of "vmf/password_texts", 40 upper-case digits.
const std::string& documentPassword();
// The calibration key text of "vmf/calibration_key", used as its bytes.
const std::string& calibrationKey();

} // namespace ryn::vmf
