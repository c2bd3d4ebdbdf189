// Adjustment channels: a base channel with an offset, a de-click and a filter, written as the
// maths script the channel runs.
#include "log_channelinfo.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ryn
{

namespace
{

using ulvocom::Var;

// The shortest text that reads back as the same double, so that no setting loses digits.
ulvo::String adjustmentReal(double value)
{
    if (std::isnan(value))
        return L"nan";
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return ulvo::String(std::wstring(text, result.ptr));
}

ulvo::String adjustmentNumber(const Var& value)
{
    if (value.isFloating())
        return adjustmentReal(value.toDouble());
    return value.isSigned() ? ulvo::toString(static_cast<long long>(value.signedPayload()))
                            : ulvo::toString(static_cast<unsigned long long>(value.payload()));
}

// The maths language has no escape inside a quoted name: such names cannot be written.
bool adjustmentNameWritable(const ulvo::String& name)
{
    return std::none_of(name.wc_str(), name.wc_str() + name.length(),
                        [](wchar_t c) { return c == L'\'' || c > 127; });
}

bool adjustmentVarDiffers(const Var& a, const Var& b)
{
    return a.type() != b.type() || a.payload() != b.payload();
}

bool adjustmentRealDiffers(double a, double b)
{
    return std::isnan(a) || std::isnan(b) || a != b;
}

} // namespace

ulvo::String LogChannelInfo::buildAdjustmentScript() const
{
    if (adjustmentBase.empty() || !adjustmentNameWritable(adjustmentBase))
        return {};
    ulvo::String s = L"'" + adjustmentBase + L"'";
    if (offset.type() != 0)
        s += L" + " + adjustmentNumber(offset);
    if (declickKind == 1)
        s = L"declick(" + s + L"," + adjustmentNumber(declickThreshold) + L"," +
            ulvo::toString(static_cast<std::uint32_t>(declickMaxWidth)) + L")";
    const ulvo::String taps = filterTaps != 0 ? L"," + ulvo::toString(filterTaps) : ulvo::String();
    const ulvo::String hz1 = L"," + adjustmentReal(filterHz1);
    const ulvo::String hz2 = L"," + adjustmentReal(filterHz2);
    switch (filterKind)
    {
    case 1:
        return L"filter_avg(" + s + taps + L")";
    case 2:
        return L"filter_lp(" + s + hz1 + taps + L")";
    case 3:
        return L"filter_hp(" + s + hz1 + taps + L")";
    case 4:
        return L"filter_bp(" + s + hz1 + hz2 + taps + L")";
    case 5:
        return L"filter_bs(" + s + hz1 + hz2 + taps + L")";
    case 6:
        return L"filter_gaussian(" + s + taps + L")";
    default:
        return s;
    }
}

bool LogChannelInfo::takeAdjustment(const LogChannelInfo& other)
{
    const bool differs = adjustmentBase != other.adjustmentBase || filterKind != other.filterKind ||
                         declickKind != other.declickKind || adjustmentVarDiffers(offset, other.offset) ||
                         adjustmentRealDiffers(filterHz1, other.filterHz1) ||
                         adjustmentRealDiffers(filterHz2, other.filterHz2) ||
                         filterTaps != other.filterTaps ||
                         adjustmentVarDiffers(declickThreshold, other.declickThreshold) ||
                         declickMaxWidth != other.declickMaxWidth;
    adjustmentBase = other.adjustmentBase;
    filterKind = other.filterKind;
    declickKind = other.declickKind;
    offset = other.offset;
    filterHz1 = other.filterHz1;
    filterHz2 = other.filterHz2;
    filterTaps = other.filterTaps;
    declickThreshold = other.declickThreshold;
    declickMaxWidth = other.declickMaxWidth;
    if (flags.adjustment)
        script = buildAdjustmentScript();
    return differs;
}

LogChannelInfo::Ptr LogChannelInfo::makeAdjustmentDefinition(const ulvo::String& name)
{
    const Ptr info = create();
    info->initMaths();
    info->name = name;
    info->flags.adjustment = 1;
    return info;
}

} // namespace ryn
