#pragma once
// The named colour tree of one theme: seven primitives and the catalogue's entries, each with a
// default that is fixed, a system colour, another colour of the same tree or a tint of two. Every
// entry is reachable as "Preferences/<theme>-<key>"; the active theme's also by its bare key.
#include "theme_catalogue.h"
#include "theme_itemsettings.h"
#include "theme_membersets.h"

#include "ulvo_colourgroups.h"
#include "ulvo_gui_wx_codeeditorcolours.h"
#include "ulvo_signal.h"
#include "ulvo_smartcolour.h"

#include <array>
#include <vector>

namespace ryn
{

struct ThemeSettings;

enum ThemePrimitive : int
{
    PrimitiveControl = 0,
    PrimitiveControlText,
    PrimitiveEditor,
    PrimitiveEditorText,
    PrimitiveWorkspace,
    PrimitiveBorder,
    PrimitiveBorderStrong,
    PrimitiveCount
};

class ThemeColourSettings : public ItemSettingsBase<ThemeColourSettings, ulvo::gui::wx::SmartColour>,
                            public ulvo::gui::wx::IColourObserver
{
public:
    using Colour = ulvo::gui::wx::SmartColour;

    // The name must be one of the three shared theme names.
    explicit ThemeColourSettings(const ulvo::String& themeName);
    ~ThemeColourSettings() override;

    // The Dark tree when the application runs the dark theme, else the System tree; the themes
    // are System, Dark and Print in that order. Null themes throw InternalException.
    static ThemeColourSettings& active(ThemeSettings* themes);

    const ulvo::String& themeName() const { return *m_themeName; }
    Colour& primitive(ThemePrimitive which) { return m_primitives[which]; }
    // The entry's colour by key; null for a key the catalogue does not have.
    Colour* colour(const ulvo::String& key) const { return find(key); }

    void onColourChanged(ulvo::gui::wx::IColourSource* source) override;

    // Each of the scheme's colours follows the code colour of the same index, as its default.
    void bindCodeScheme(ulvo::gui::wx::CodeEditorColourScheme& scheme);

    // How one entry reads its element: an unknown text leaves the colour as it was.
    void readItem(ulvo::Archive& archive, const Entry& entry);
    void readDone();

    // The sets other areas read directly.
    DockTabStyle tabs;
    TrackColours track;
    DynoPlotColours dynoPlot;
    // Indexed as the code editor's scheme; 4 and 15 are not entries.
    ulvo::gui::wx::CodeEditorColourScheme code;
    std::array<Colour, 30> palette;
    std::array<Colour, 8> layers;
    Colour& viewWorkspace() { return *colour(L"ViewWorkspace"); }
    Colour& graphMarginText() { return *colour(L"GraphMarginText"); }
    Colour& graphAxis() { return *colour(L"GraphAxis"); }

    // After any entry changed.
    ulvo::Signal0 changed;

private:
    Colour& memberOf(const ThemeCatalogueRow& row);
    // A primitive's position, or PrimitiveCount and an entry's row, by name; -1 for another.
    int namedPosition(const wchar_t* name) const;
    // A primitive or an entry of this tree by name.
    Colour* named(const wchar_t* name);
    // The preference this tree made for a primitive or an entry, by name.
    ulvo::gui::wx::IColourSource* preferenceOf(const wchar_t* name) const;
    void registerEntries();
    void registerPreferences(const ulvo::String& prefix);
    void assignPrimitives(int theme);
    void assignDefault(Colour& colour, const ThemeColourDefault& value);
    void bindCodeSchemes();
    void registerPreference(Colour& colour, ulvo::String name);

    const ulvo::String* m_themeName;
    std::array<Colour, PrimitiveCount> m_primitives;
    std::array<Colour, kThemePlainColourCount> m_plain;
    // Registered in the Preferences group; taken out again when the tree goes. The entries' own
    // come first, in row order, then the primitives'.
    std::vector<ulvo::gui::wx::ColourSourcePreference*> m_preferences;
    bool m_building = true;
};

// The index of a theme name in the System, Dark, Print tables; -1 for any other string.
int themeIndexOf(const ulvo::String& themeName);

} // namespace ryn
