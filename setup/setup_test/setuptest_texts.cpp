/*
 * Turns table values into cell texts and typed text back into a value, without keeping any state.
 */
#include "setuptest_texts.h"

#include <string>

namespace ryn
{

LogChannelInfo::Ptr setupTestSourceInput(const LogChannelInfo& output)
{
    return output.baseChain();
}

ulvo::String setupTestRawValueText(const ISetupTestValues& values, const LogChannelInfo& channel)
{
    ulvo::String digits;
    values.currentValue(channel.guid).toString(digits, 16);
    // Drops the two-character prefix so that only the digits become upper case.
    digits = ulvo::String(digits.substr(2)).toUpperAscii();
    // A value without a type has no bytes to print.
    if (digits.empty())
        digits = L"0";
    // Digits 1F give 0x001F on a two-byte channel and 0x1F on a one-byte channel.
    if (channel.rawSize() != 1 && digits.size() < 4)
        digits.insert(0, 4 - digits.size(), L'0');
    return L"0x" + digits;
}

ulvo::String setupTestOutputValueText(const ISetupTestValues& values, const LogChannelInfo& output)
{
    const LogChannelInfo::Ptr source = setupTestSourceInput(output);
    if (!source)
        return {};
    const ulvocom::Var value = output.sampleValue(values.currentValue(source->guid));
    return output.formatValue(value, output.decimalPlaces());
}

ulvocom::Var setupTestParseRawValue(const ulvo::String& text)
{
    std::wstring digits = text.ToStdWstring();
    // A bare "0x" is not stripped, so its x fails the digit check below.
    if (digits.size() > 2 && digits[0] == L'0' && (digits[1] == L'x' || digits[1] == L'X'))
        digits.erase(0, 2);
    // At most 16 digits fit 64 bits, so stoull cannot overflow.
    if (digits.empty() || digits.size() > 16 ||
        digits.find_first_not_of(L"0123456789abcdefABCDEF") != std::wstring::npos)
        return {};
    const std::uint64_t value = std::stoull(digits, nullptr, 16);
    // 0x1FF needs two bytes; 0 and 0001 need one. Stopping at 8 keeps the shift below 64.
    std::uint32_t bytes = 1;
    while (bytes < 8 && (value >> (8 * bytes)) != 0)
        ++bytes;
    // Up to four bytes, the count itself is the type.
    return ulvocom::Var(value, bytes > 4 ? ulvocom::Var::kU64 : bytes);
}

ulvo::String setupTestNameText(const ISetupTestValues& values, const LogChannelInfo& channel,
                               const LogChannelInfo* marked)
{
    if (!values.isConnected() || !marked)
        return channel.name;
    return (values.isActive(marked->guid) ? L"\\ " : L"/ ") + channel.name;
}

} // namespace ryn
