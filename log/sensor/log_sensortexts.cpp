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

} // namespace ryn
