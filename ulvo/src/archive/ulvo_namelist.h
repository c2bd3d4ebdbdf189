#pragma once
// Lists of names (channel names above all) as they travel through the clipboard and drag and
// drop: a private binary form between instances of the program, plain text for all others.
#include "ulvo_string.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ulvo
{

// Bounds on what another program may hand us.
inline constexpr std::size_t kNameListMaxBytes = 1024 * 1024;
inline constexpr std::size_t kNameListMaxNames = 100000;

// The names with CR LF between them.
String joinNameList(const std::vector<String>& names);
// Splits at tab, CR, LF and comma, dropping empty parts, then trims each part: a part of white
// space alone gives an empty name. False, `names` unchanged, beyond kNameListMaxNames names.
bool splitNameList(const String& text, std::vector<String>& names);

// The private form: a version (0) and the names, through a binary archive.
std::string nameListBytes(const std::vector<String>& names);
// Reads the private form. A later version is accepted and leaves `names` as they are; malformed
// data and data beyond the bounds give false, also leaving them.
bool readNameListBytes(const std::string& bytes, std::vector<String>& names);

} // namespace ulvo
