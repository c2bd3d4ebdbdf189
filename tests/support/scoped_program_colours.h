#pragma once
// The program's themes over the toolkit's system colours, and its light palette, for this
// object's life: themes left installed after a test would still answer the colour names that
// a later test's own themes register again.
#include "scoped_installed_themes.h"

#include "log_palette.h"
#include "theme_palettedefaults.h"

#include "ulvo_gui_colours.h"

class ScopedProgramColours
{
public:
    ScopedProgramColours() { ryn::setPaletteDefaults([] { return ryn::defaultPaletteColours(false); }); }
    ~ScopedProgramColours() { ryn::setPaletteDefaults(nullptr); }
    ScopedProgramColours(const ScopedProgramColours&) = delete;
    ScopedProgramColours& operator=(const ScopedProgramColours&) = delete;

private:
    // The system theme takes the system colours as it is built.
    struct ToolkitColours
    {
        ToolkitColours() { ulvo::gui::wx::installToolkitSystemColours(); }
    };

    ToolkitColours m_toolkit;
    ScopedInstalledThemes m_themes;
};
