#pragma once
// Font files found through fontconfig for a typeface, weight and slant.
#include "ulvo_string.h"

#include <optional>
#include <string>

namespace ulvo::gui
{

struct FontFile
{
    std::string path;
    unsigned faceIndex = 0;
    // Baseline to the bottom of the face, in ems.
    double descent = 0;
};

// The file fontconfig picks for the typeface (empty: the default sans face), the weight (a
// TrueType weight such as 400 or 700; 0 lets the font choose) and the slant. Answers are kept
// for the process's life, since the gauges ask again at every font change. Nothing when
// fontconfig finds no file at all.
std::optional<FontFile> findFontFile(const String& typeface, double weight, bool italic);

} // namespace ulvo::gui
