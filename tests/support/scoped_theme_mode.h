#pragma once
// An application object of the program's own kind, beside the suite's plain one, holding a
// theme mode for the scope: windows made inside see it.
#include "app_beside_suite.h"
#include "theme_mode_back.h"
#include "ulvo_gui_app.h"

class ScopedThemeMode
{
public:
    explicit ScopedThemeMode(int mode) { ulvo::gui::wx::App::setThemeMode(mode); }
    ScopedThemeMode(const ScopedThemeMode&) = delete;
    ScopedThemeMode& operator=(const ScopedThemeMode&) = delete;

private:
    AppBesideSuite<ulvo::gui::wx::App> m_app;
    ThemeModeBack m_back;
};
