/*
 * Fills the label tables through which archiveEnumName turns the two channel enumerations into
 * names and back in text archives. The names are therefore stored data: after one is changed, text
 * written with the former name loads as the fallback.
 */
#include "log_channelenums.h"

namespace ryn
{

void fillEnumLabels(ulvo::EnumLabelTable<LogChannelFilterType>& table)
{
    table.add(L"None", LogChannelFilterType::None);
    table.add(L"Average", LogChannelFilterType::Average);
    table.add(L"Lowpass", LogChannelFilterType::Lowpass);
    table.add(L"Highpass", LogChannelFilterType::Highpass);
    table.add(L"Bandpass", LogChannelFilterType::Bandpass);
    table.add(L"Bandstop", LogChannelFilterType::Bandstop);
    table.add(L"Guassian", LogChannelFilterType::Guassian);
    table.setFallback(LogChannelFilterType::None);
}

void fillEnumLabels(ulvo::EnumLabelTable<LogChannelDeclickType>& table)
{
    table.add(L"None", LogChannelDeclickType::None);
    table.add(L"Declick", LogChannelDeclickType::Declick);
    table.setFallback(LogChannelDeclickType::None);
}

} // namespace ryn
