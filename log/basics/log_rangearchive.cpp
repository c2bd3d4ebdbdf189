#include "log_rangearchive.h"

#include "ulvo_archive.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace ryn
{

namespace
{

constexpr std::array<std::pair<std::int32_t, const wchar_t*>, 6> kLapOrModeNames = {{
    {lapormode::kAll, L"All"},
    {lapormode::kTime, L"Time"},
    {lapormode::kSelection, L"Selection"},
    {lapormode::kMainLayer, L"MainLayer"},
    {lapormode::kView, L"View"},
    {lapormode::kUndefined, L"Undefined"},
}};

ulvo::String lapOrModeText(std::int32_t code)
{
    if (code >= 0)
        return ulvo::String::Format(L"%d", code);
    for (const auto& [value, text] : kLapOrModeNames)
        if (value == code)
            return text;
    return L"Undefined";
}

std::int32_t lapOrModeFromText(const ulvo::String& text)
{
    long long number = 0;
    if (text.ToLongLong(&number))
    {
        if (number >= 0)
            return static_cast<std::int32_t>(
                std::min<long long>(number, std::numeric_limits<std::int32_t>::max()));
        return number >= lapormode::kSelection ? static_cast<std::int32_t>(number) : lapormode::kUndefined;
    }
    for (const auto& [value, name] : kLapOrModeNames)
        if (text == name)
            return value;
    return 0;
}

} // namespace

bool childTimeRange(ulvo::Archive& archive, const wchar_t* name, TRange<TimeValue>& range)
{
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(name))
        return false;
    TRange<TimeValue> value = range;
    serializeTimeValue(archive, L"min", value.start);
    serializeTimeValue(archive, L"max", value.end);
    range = value;
    return true;
}

bool lapOrModeArchive(ulvo::Archive& archive, const wchar_t* name, std::int32_t& code)
{
    if (archive.isBinary())
        return archive.namedValue(name, code);
    ulvo::String text = archive.isLoading() ? ulvo::String() : lapOrModeText(code);
    if (!archive.namedValue(name, text))
        return false;
    if (archive.isLoading())
        code = lapOrModeFromText(text.Strip(wxString::both));
    return true;
}

} // namespace ryn
