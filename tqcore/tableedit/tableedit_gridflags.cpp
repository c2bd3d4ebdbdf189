/*
 * Converts the grid's style and orientation bits to text and back, and stores them in archives.
 * The public functions pick the enum, and shared templates do the work from its label table. The
 * labels are therefore part of the saved format: a renamed one no longer matches older text, and
 * its bit is lost on loading.
 */
#include "tableedit_gridflags.h"

#include "ulvo_archive.h"

#include <wx/tokenzr.h>

void fillEnumLabels(ulvo::EnumLabelTable<MetaGridStyle>& table)
{
    table.add(L"MetaGridStyleDisplayAxes", MetaGridStyleDisplayAxes);
    table.add(L"MetaGridStyleGradient", MetaGridStyleGradient);
    table.add(L"MetaGridStyleAutoSize", MetaGridStyleAutoSize);
}

void fillEnumLabels(ulvo::EnumLabelTable<ModelOrient>& table)
{
    table.add(L"ModelOrientNormal", ModelOrientNormal);
    table.add(L"ModelOrientSwapped", ModelOrientSwapped);
    table.add(L"ModelOrientInvertX", ModelOrientInvertX);
    table.add(L"ModelOrientInvertY", ModelOrientInvertY);
}

namespace
{

template<class E>
ulvo::String flagsText(int flags)
{
    const auto& table = ulvo::EnumLabelTable<E>::instance();
    ulvo::String text;
    // Stops at bit 30, as bit 31 is the sign bit of a 32-bit int. Style flags 5 give
    // "MetaGridStyleDisplayAxes|MetaGridStyleAutoSize".
    for (int bit = 0; bit < 31; ++bit)
    {
        const int value = 1 << bit;
        if ((flags & value) == 0)
            continue;
        const ulvo::String name = table.label(static_cast<E>(value));
        if (name.empty())
            continue;
        if (!text.empty())
            text += L"|";
        text += name;
    }
    return text;
}

template<class E>
int flagsFromText(const ulvo::String& text)
{
    const auto entries = ulvo::EnumLabelTable<E>::instance().labelEntries();
    int flags = 0;
    wxStringTokenizer pieces(text, L"|", wxTOKEN_RET_EMPTY_ALL);
    while (pieces.HasMoreTokens())
    {
        wxString name = pieces.GetNextToken();
        // Spaces around a name are allowed, and an empty piece between two bars is compared like
        // any unknown name.
        name.Trim(true).Trim(false);
        for (const auto& [label, value] : entries)
            if (label == name)
                flags |= value;
    }
    return flags;
}

template<class E>
bool serializeFlags(ulvo::Archive& archive, const wchar_t* key, int& flags)
{
    if (archive.isBinary())
        return archive.namedValue(key, flags);
    ulvo::String text = flagsText<E>(flags);
    if (!archive.namedValue(key, text))
        return false;
    // Only loading assigns the flags. After saving, the caller keeps bits that have no label,
    // although the text left them out.
    if (archive.isLoading())
        flags = flagsFromText<E>(text);
    return true;
}

} // namespace

ulvo::String styleFlagsText(int flags)
{
    return flagsText<MetaGridStyle>(flags);
}

ulvo::String orientFlagsText(int flags)
{
    return flagsText<ModelOrient>(flags);
}

int styleFlagsFromText(const ulvo::String& text)
{
    return flagsFromText<MetaGridStyle>(text);
}

int orientFlagsFromText(const ulvo::String& text)
{
    return flagsFromText<ModelOrient>(text);
}

bool serializeStyleFlags(ulvo::Archive& archive, const wchar_t* key, int& flags)
{
    return serializeFlags<MetaGridStyle>(archive, key, flags);
}

bool serializeOrientFlags(ulvo::Archive& archive, const wchar_t* key, int& flags)
{
    return serializeFlags<ModelOrient>(archive, key, flags);
}
