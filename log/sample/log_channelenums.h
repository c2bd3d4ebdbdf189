#pragma once
// How an adjustment channel is filtered and declicked, and the archiving of the channel
// enumerations by name: a text archive stores the name and reads it back without regard to
// case, a name it does not know loading as the enumeration's default; binary archives move the
// number.
#include "log_lcinterpolation.h"

#include "ulvo_archive.h"
#include "ulvo_propertypolicies.h"

#include <cstdint>

namespace ryn
{

enum class LogChannelFilterType : std::int32_t
{
    None = 0,
    Average = 1,
    Lowpass = 2,
    Highpass = 3,
    Bandpass = 4,
    Bandstop = 5,
    // The stored and listed name keeps its old spelling.
    Guassian = 6,
};

enum class LogChannelDeclickType : std::int32_t
{
    None = 0,
    Declick = 1,
};

void fillEnumLabels(ulvo::EnumLabelTable<LogChannelFilterType>& table);
void fillEnumLabels(ulvo::EnumLabelTable<LogChannelDeclickType>& table);

// A value without a name is written as its number, which reads back as the default.
template<class E>
bool archiveEnumName(ulvo::Archive& archive, const wchar_t* key, E& value)
{
    if (archive.isBinary())
    {
        int number = static_cast<int>(value);
        if (!archive.namedValue(key, number))
            return false;
        value = static_cast<E>(number);
        return true;
    }
    const ulvo::EnumLabelTable<E>& table = ulvo::EnumLabelTable<E>::instance();
    ulvo::String text;
    if (!archive.isLoading())
    {
        text = table.label(value);
        if (text.empty())
            text = ulvo::String::Format(L"%d", static_cast<int>(value));
    }
    if (!archive.namedValue(key, text))
        return false;
    if (archive.isLoading())
        value = table.valueNoCase(text);
    return true;
}

} // namespace ryn
