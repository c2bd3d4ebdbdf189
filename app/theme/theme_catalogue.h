#pragma once
// The named colours every theme tree registers, in registration order, with their defaults in
// each of the System, Dark and Print trees.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace ryn
{

enum class ThemeDefaultKind : unsigned char
{
    // A hexadecimal text or a colour of the "Named" group.
    Fixed,
    // Follows a colour of the "System" group by name.
    System,
    // Follows a primitive or an entry of the same tree.
    Follows,
    // From `first` toward `second` of the same tree by `factor`.
    Tint,
    Rgb,
    // The position in the theme's default palette list.
    Palette,
};

struct ThemeColourDefault
{
    ThemeDefaultKind kind;
    const wchar_t* first = nullptr;
    const wchar_t* second = nullptr;
    float factor = 0.0f;
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    int position = 0;
};

constexpr ThemeColourDefault fixedDefault(const wchar_t* text)
{
    return {ThemeDefaultKind::Fixed, text};
}
constexpr ThemeColourDefault systemDefault(const wchar_t* name)
{
    return {ThemeDefaultKind::System, name};
}
constexpr ThemeColourDefault followsDefault(const wchar_t* key)
{
    return {ThemeDefaultKind::Follows, key};
}
constexpr ThemeColourDefault tintDefault(const wchar_t* from, const wchar_t* to, float factor)
{
    return {ThemeDefaultKind::Tint, from, to, factor};
}
constexpr ThemeColourDefault rgbDefault(unsigned char red, unsigned char green, unsigned char blue)
{
    return {ThemeDefaultKind::Rgb, nullptr, nullptr, 0.0f, red, green, blue};
}
constexpr ThemeColourDefault paletteDefault(int position)
{
    return {ThemeDefaultKind::Palette, nullptr, nullptr, 0.0f, 0, 0, 0, position};
}

// Index of the System, Dark and Print trees in every per-theme table.
enum ThemeIndex : int
{
    SystemThemeIndex = 0,
    DarkThemeIndex,
    PrintThemeIndex,
    ThemeCount
};

using ThemeDefaults = std::array<ThemeColourDefault, ThemeCount>;

constexpr ThemeDefaults allThemes(const ThemeColourDefault& value)
{
    return {value, value, value};
}

// Where an entry's colour lives in the tree: a plain member or one of the sets others read.
enum class ThemeMemberSet : unsigned char
{
    Plain,
    Tabs,
    Track,
    Dyno,
    Code,
    Palette,
    Layer,
};

struct ThemeColourGroup
{
    const wchar_t* key;
    const wchar_t* label;
    int count;
};

struct ThemeCatalogueRow
{
    const wchar_t* key;
    const wchar_t* name;
    // "%0" in the label and description stands for `number` when it is not negative.
    const wchar_t* label;
    const wchar_t* description;
    int group;
    ThemeDefaults defaults;
    ThemeMemberSet set;
    int index;
    int number;
    // Registered as it is, without the text hook.
    bool plainLabel;
};

// The primitives: colours of every tree that are not entries, which most base entries follow.
struct ThemePrimitiveRow
{
    const wchar_t* name;
    // A fixed text, or when `captured` the system colour whose value is taken once.
    const wchar_t* system;
    bool captured;
    const wchar_t* dark;
    const wchar_t* print;
};

std::span<const ThemeColourGroup> themeColourGroups();
std::span<const ThemeCatalogueRow> themeCatalogue();
std::span<const ThemePrimitiveRow> themePrimitives();
// The first catalogue row of the key, -1 for a key it does not have.
int themeCatalogueRowOf(std::wstring_view key);

inline constexpr std::size_t kThemeColourCount = 184;
inline constexpr int kThemePlainColourCount = 98;
inline constexpr std::size_t kThemePrimitiveCount = 7;

} // namespace ryn
