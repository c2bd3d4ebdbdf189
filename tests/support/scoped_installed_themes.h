#pragma once
// The program's three themes, installed for this object's life unless some already are.
#include "theme_settings.h"

class ScopedInstalledThemes
{
public:
    ScopedInstalledThemes()
    {
        if (ryn::installedThemes() != nullptr)
            return;
        ryn::constructThemes(m_themes);
        ryn::setInstalledThemes(m_themes.data());
    }
    ~ScopedInstalledThemes()
    {
        if (ryn::installedThemes() == m_themes.data())
            ryn::setInstalledThemes(nullptr);
    }
    ScopedInstalledThemes(const ScopedInstalledThemes&) = delete;
    ScopedInstalledThemes& operator=(const ScopedInstalledThemes&) = delete;

private:
    ryn::ThemeArray m_themes;
};
