#include "ulvocom_numberformat.h"

#include "ulvocom_var_convert.h"

#include <cmath>
#include <cstdlib>

namespace ulvocom
{

namespace
{

ulvo::String padded(std::int64_t value, std::int32_t width)
{
    ulvo::String digits = std::to_wstring(value);
    if (static_cast<std::int32_t>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), L'0');
    return digits;
}

} // namespace

bool NumberFormat::parse(const ulvo::String& pattern)
{
    *this = NumberFormat{};
    bool afterFive = false;
    for (std::size_t i = 0; i < pattern.size(); ++i)
    {
        const wchar_t c = pattern[i];
        if (c == L'x' || c == L'X' || c == L'b' || c == L'B')
        {
            if (i != 0)
                return false;
            radix = (c == L'x' || c == L'X') ? 1 : 2;
            return true;
        }
        if (c == L'-')
        {
            if (i != 0)
                return false;
            showSign = true;
        }
        else if (c == L'.')
        {
            if (hasPoint || afterFive)
                return false;
            hasPoint = true;
        }
        else if (!hasPoint)
        {
            if (c == L'#' || c == L'9')
            {
                if (c == L'9' || minIntDigits > 0)
                    ++minIntDigits;
                ++intDigits;
                if (afterFive)
                    scale *= 0.1;
            }
            else if (c == L'0' || c == L'5')
            {
                if (afterFive)
                    return false;
                if (minIntDigits > 0)
                    ++minIntDigits;
                ++intDigits;
                scale *= c == L'0' ? 0.1 : 0.2;
                afterFive = c == L'5';
            }
        }
        else if (c == L'#' || c == L'9' || c == L'5')
        {
            if (afterFive)
                return false;
            ++fractionDigits;
            scale *= c == L'5' ? 2.0 : 10.0;
            if (c == L'5')
            {
                fractionStep *= 5;
                afterFive = true;
            }
        }
        else if (c == L'0')
            return false;
    }
    return true;
}

ulvo::String NumberFormat::format(const Var& input)
{
    scratch.clear();
    if (radix == 1 || radix == 2)
    {
        input.toString(scratch, radix == 1 ? 16 : 2);
        return scratch;
    }
    if (radix != 0)
        return L"Error";
    if (std::fabs(scale) < 1e-7)
        return scale < 0 ? L"-inf" : L"+inf";
    Var value = input;
    const bool negative = value < Var::fromSigned(0, Var::kI32);
    if (negative)
        value = value * Var::fromSigned(-1, Var::kI32);
    if (scale != 1.0)
        value = value * Var::fromDouble(scale);
    if (value.isFloating())
        value = value + Var::fromDouble(0.5);
    // Reals take the value conversion's rule, so NaN and out-of-range values stay defined.
    const std::int64_t whole = value.isFloating() ? detail::trunc64(value.toDouble()) : value.signedPayload();
    scratch = negative ? L"-" : showSign ? L"+" : L"";
    const double integerPart = std::trunc(static_cast<double>(whole) / scale + 1e-5);
    scratch += padded(detail::trunc64(integerPart), minIntDigits);
    const std::int64_t divisor = detail::trunc64(scale);
    // A pattern that rounds to tens or coarser has no decimal digits to show.
    if (hasPoint && divisor != 0)
    {
        const std::int64_t remainder = divisor == -1 ? 0 : whole % divisor;
        const auto digits = detail::trunc32(static_cast<double>(remainder) * fractionStep + 1e-5);
        scratch += L".";
        scratch += padded(digits, fractionDigits);
    }
    return scratch;
}

void FormaterMixin::setFormatFromText(const ulvo::String& text)
{
    if (text.empty())
    {
        setFormat(nullptr);
        return;
    }
    auto parsed = std::make_unique<NumberFormat>();
    parsed->parse(text);
    setFormat(parsed.release());
}

} // namespace ulvocom
