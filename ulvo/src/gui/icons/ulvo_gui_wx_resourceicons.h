#pragma once
// Icons of the pictures compiled into the program, looked up by file name ("tick.png"). A
// "dark-" picture is the dark theme's own variant; a picture stored as "__" + name is never
// recoloured. All throw InternalException "App pointer invalid" without an application.
#include "ulvo_icon.h"

#include <wx/bitmap.h>

#include <string>

namespace ulvo::gui::wx
{

// Empty when the picture exists neither as itself nor with "__" in front.
Icon LoadPngIcon(const std::string& resourceName, const String& iconName);
Icon LoadPngIcon(const std::string& name);
// As LoadPngIcon; the first misses are logged.
Icon FindPngIcon(const std::string& name);
Icon FindPngIcon(const String& name);
// The dark variant, else the picture recoloured, while the dark theme runs.
Icon ThemedPngIcon(const String& name);
// At scale 100; "name_png" stands for "name.png".
wxBitmap PngBitmap(const String& name);

// Misses logged so far; nothing is logged after kMaxLoggedPngMisses.
inline constexpr int kMaxLoggedPngMisses = 1024;
int loggedPngMisses();

} // namespace ulvo::gui::wx
