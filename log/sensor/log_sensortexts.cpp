#include "log_sensortexts.h"

#include <array>

namespace ryn
{

ulvo::String gainText(int code)
{
    static constexpr std::array<const wchar_t*, 11> kTexts = {L"16Bit", L"8x1 (LSB)",   L"8x2",  L"8x4",
                                                              L"8x8",   L"8x16",        L"8x32", L"8x64",
                                                              L"8x128", L"8x256 (MSB)", L"None"};
    if (code >= 0 && code < static_cast<int>(kTexts.size()))
        return kTexts[static_cast<std::size_t>(code)];
    return ulvo::String::number(code);
}

ulvo::String maskHexText(std::uint64_t mask)
{
    if (mask == 0)
        return ulvo::String();
    ulvo::String digits = ulvo::String::number(static_cast<unsigned long long>(mask), 16).Upper();
    if (digits.length() % 2 != 0)
        digits.insert(0, 1, L'0');
    return L"0x" + digits;
}

} // namespace ryn
