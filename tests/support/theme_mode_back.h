#pragma once
// Puts the light theme back when a test that switched themes ends, however it ends, so the
// next test of the process starts in the theme the others expect.
#include "ulvo_gui_app.h"

struct ThemeModeBack
{
    ThemeModeBack() = default;
    ThemeModeBack(const ThemeModeBack&) = delete;
    ThemeModeBack& operator=(const ThemeModeBack&) = delete;
    ~ThemeModeBack() { ulvo::gui::wx::App::setThemeMode(0); }
};
