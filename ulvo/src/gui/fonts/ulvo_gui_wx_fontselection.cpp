#include "ulvo_gui_wx_fontselection.h"

#include "ulvo_archive.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_stringarg.h"

#include <wx/dcscreen.h>
#include <wx/fontenum.h>
#include <wx/settings.h>

#include <algorithm>
#include <array>
#include <utility>

namespace ulvo::gui::wx
{
namespace
{

struct FontNameEntry
{
    const wchar_t* name;
    int value;
};

constexpr std::array<FontNameEntry, 2> kWeightNames{
    {{L"normal", wxFONTWEIGHT_NORMAL}, {L"bold", wxFONTWEIGHT_BOLD}}};
constexpr std::array<FontNameEntry, 2> kSlantNames{
    {{L"normal", wxFONTSTYLE_NORMAL}, {L"italic", wxFONTSTYLE_ITALIC}}};

template<std::size_t N>
String nameOf(const std::array<FontNameEntry, N>& table, int value)
{
    for (const FontNameEntry& entry : table)
    {
        if (entry.value == value)
            return String(entry.name);
    }
    return String();
}

template<std::size_t N>
int valueOf(const std::array<FontNameEntry, N>& table, const String& name)
{
    for (const FontNameEntry& entry : table)
    {
        if (name == entry.name)
            return entry.value;
    }
    return table.front().value;
}

// One child element holding one value, in either direction; false when loading finds none.
template<class T>
bool childValue(Archive& archive, const wchar_t* name, T& value)
{
    // An enter that found nothing is left too, or the archive stays on the missing element.
    const Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(name))
        return false;
    if constexpr (std::is_same_v<T, String>)
        archive.text(value);
    else
        archive.value(value);
    return true;
}

// Weight and slant go as names into text archives and as numbers into binary ones.
void namedEnumChild(Archive& archive, const wchar_t* element, int& value, String (*name)(int),
                    int (*fromName)(const String&))
{
    if (archive.isBinary())
    {
        childValue(archive, element, value);
        return;
    }
    String text = archive.isLoading() ? String() : name(value);
    if (childValue(archive, element, text) && archive.isLoading())
        value = fromName(text);
}

} // namespace

wxFont FontSelection::resolve(const wxFont& defaultFont) const
{
    wxFont result = defaultFace || !font.IsOk() ? defaultFont : font;
    if (!defaultStyle && result.IsOk())
    {
        result.SetWeight(static_cast<wxFontWeight>(weight));
        result.SetStyle(static_cast<wxFontStyle>(style));
    }
    return result;
}

String FontSelection::describe(const wxFont& defaultFont) const
{
    const bool usesDefaultFace = defaultFace || !font.IsOk();
    const wxFont& shown = usesDefaultFace ? defaultFont : font;
    const FontStyle shownStyle = defaultStyle ? fontStyleOf(defaultFont) : FontStyle{style, weight};
    String text = String("%0 (%1)")
                      .arg(String(shown.IsOk() ? shown.GetFaceName() : wxString()))
                      .arg(fontStyleText(shownStyle));
    if (usesDefaultFace)
        text = translate("Default: ") + text;
    return text;
}

void FontSelection::serialize(Archive& archive)
{
    childValue(archive, L"default_face", defaultFace);
    String face = !archive.isLoading() && font.IsOk() ? String(font.GetFaceName()) : String();
    if (childValue(archive, L"face", face) && archive.isLoading())
    {
        if (face.empty())
            font = wxFont();
        else if (wxFontEnumerator::IsValidFacename(face))
        {
            if (!font.IsOk())
                font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
            font.SetFaceName(face);
        }
        else
        {
            if (!defaultFace)
            {
                archive.reportMessage(
                    String(translate("Font face not found: %0, using default face.")).arg(face));
                defaultFace = true;
            }
            font = wxFont();
        }
    }
    childValue(archive, L"default_style", defaultStyle);
    namedEnumChild(archive, L"weight", weight, &fontWeightName, &fontWeightFromName);
    namedEnumChild(archive, L"style", style, &fontSlantName, &fontSlantFromName);
}

bool FontSelection::operator==(const FontSelection& other) const
{
    const bool sameFont = font.IsOk() == other.font.IsOk() && (!font.IsOk() || font == other.font);
    return sameFont && defaultFace == other.defaultFace && defaultStyle == other.defaultStyle &&
           weight == other.weight && style == other.style;
}

FontSelection defaultGuiFont()
{
    FontSelection selection;
    selection.font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    return selection;
}

wxFont fitFontToHeight(const wxFont& font, int height, const wxDC& dc)
{
    if (!font.IsOk())
        return font;
    const int dpi = std::max(1, static_cast<int>(DcScalePercent(dc) * 96 / 100));
    wxFont fitted(font);
    for (int size = std::max(height * 72 / dpi + 2, 4);; --size)
    {
        fitted.SetPointSize(size);
        wxCoord textHeight = 0;
        dc.GetTextExtent(wxS("8"), nullptr, &textHeight, nullptr, nullptr, &fitted);
        if (size <= 4 || (textHeight <= height && textHeight != 0))
            break;
    }
    return fitted;
}

wxDC& screenDC()
{
    // Kept for the life of the process: destroying it after the toolkit shut down would crash.
    static wxScreenDC* dc = new wxScreenDC();
    return *dc;
}

String fontWeightName(int weight)
{
    return nameOf(kWeightNames, weight);
}

String fontSlantName(int style)
{
    return nameOf(kSlantNames, style);
}

int fontWeightFromName(const String& name)
{
    return valueOf(kWeightNames, name);
}

int fontSlantFromName(const String& name)
{
    return valueOf(kSlantNames, name);
}

} // namespace ulvo::gui::wx
