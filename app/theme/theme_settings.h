#pragma once
// One theme: its colour tree and the gradient tree built over it. The program holds System,
// Dark and Print in a fixed array; their overrides are stored as "system", "dark" and "print",
// each with "colours" and "gradients".
#include "theme_colours.h"
#include "theme_gradients.h"

#include <array>
#include <cstddef>

namespace ulvo
{
class Archive;
class PropertyModel;
} // namespace ulvo

namespace ryn
{

struct ThemeSettings
{
    // Builds the colour tree, then the gradient tree over it.
    explicit ThemeSettings(const ulvo::String& themeName);
    ThemeSettings(const ThemeSettings&) = delete;
    ThemeSettings& operator=(const ThemeSettings&) = delete;

    // An element that is absent when reading leaves its tree as it was.
    void serialize(ulvo::Archive& archive);
    // The colour properties, then the gradients, into the same categories by group key.
    void addProperties(ulvo::PropertyModel& model);

    const ulvo::String* name;
    ThemeColourSettings colours;
    ThemeGradientSettings gradients;
};

// Room for the three themes at fixed addresses, built by constructThemes and destroyed newest
// first.
class ThemeArray
{
public:
    ThemeArray() = default;
    ThemeArray(const ThemeArray&) = delete;
    ThemeArray& operator=(const ThemeArray&) = delete;
    ~ThemeArray() { destroy(); }

    bool built() const { return m_built == ThemeCount; }
    ThemeSettings* data() { return reinterpret_cast<ThemeSettings*>(m_storage); }
    ThemeSettings& operator[](int index) { return data()[index]; }
    void destroy();

private:
    friend void constructThemes(ThemeArray& themes);

    alignas(ThemeSettings) unsigned char m_storage[ThemeCount * sizeof(ThemeSettings)];
    int m_built = 0;
};

// System, Dark and Print in that order; should one fail, those already built are destroyed again.
void constructThemes(ThemeArray& themes);
// Inside an element the caller has entered.
void serializeThemes(ulvo::Archive& archive, ThemeSettings* themes);

// The program's three themes as the user settings hold them, for windows that cannot reach the
// settings; null while there are none.
ThemeSettings* installedThemes();
void setInstalledThemes(ThemeSettings* themes);

} // namespace ryn
