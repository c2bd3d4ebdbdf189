#include "ulvo_gui_wx_validator.h"

#include <cmath>

namespace ulvo::gui::wx
{
namespace
{

std::unique_ptr<wxRegEx> compileValidatorPattern(const wchar_t* pattern)
{
    return std::make_unique<wxRegEx>(pattern, wxRE_DEFAULT);
}

bool validatorTextHasSpace(const String& text)
{
    return text.find(L' ') != String::npos;
}

// Below the minimum a number may still grow into the range by more digits; above the maximum
// (or below a negative minimum) it never comes back.
template<class T>
Validator::State outOfRangeState(T value, T minimum, T maximum)
{
    if (value >= 0)
        return value <= maximum ? Validator::Intermediate : Validator::Invalid;
    return value >= minimum ? Validator::Intermediate : Validator::Invalid;
}

// "-", "+" and "e5" match the full real pattern but are no number yet.
bool realTextHasMantissaDigit(const String& text)
{
    for (wchar_t c : text)
    {
        if (c == L'e' || c == L'E')
            return false;
        if (c >= L'0' && c <= L'9')
            return true;
    }
    return false;
}

} // namespace

IntValidator::IntValidator() : IntValidator(10)
{
    minimum = 0;
    maximum = 255;
}

IntValidator::IntValidator(int base) : minimum(-2147483647 - 1), maximum(2147483647), m_base(base)
{
    if (base == 16)
    {
        m_full = compileValidatorPattern(L"^(0[xX])?[0-9a-fA-F]+$");
        m_partial = compileValidatorPattern(L"^(0[xX])?([0-9a-fA-F]|\\w)*$");
    }
    else
    {
        m_full = compileValidatorPattern(L"^[-\\+]?[0-9]+$");
        m_partial = compileValidatorPattern(L"^([-\\+]|[0-9]|\\w)*$");
    }
}

Validator::State IntValidator::validate(String& text, int&)
{
    if (validatorTextHasSpace(text))
        return Invalid;
    if (text.empty())
        return allowEmpty ? Acceptable : Intermediate;
    if (minimum < 0 && text == L"-")
        return Intermediate;
    if (!m_partial->Matches(text))
        return Invalid;
    if (!m_full->Matches(text))
        return Intermediate;
    bool ok = false;
    const int value = text.toInt(&ok, m_base);
    if (!ok)
        return Invalid;
    if (value < 0 && minimum >= 0)
        return Invalid;
    if (value >= minimum && value <= maximum)
        return Acceptable;
    return outOfRangeState(value, minimum, maximum);
}

UIntValidator::UIntValidator(int base) : minimum(0), maximum(~0ULL), m_base(0)
{
    setBase(base);
}

UIntValidator::UIntValidator(unsigned long long minimum, unsigned long long maximum, int digits)
    : minimum(minimum), maximum(maximum), m_base(0), m_digits(digits)
{
    setBase(10);
}

void UIntValidator::setBase(int base)
{
    m_base = base;
    if (base == 16)
    {
        m_full = compileValidatorPattern(L"^(0[xX])?[0-9a-fA-F]+$");
        m_partial = compileValidatorPattern(L"^(0[xX])?([0-9a-fA-F]|\\w)*$");
    }
    else
    {
        m_full = compileValidatorPattern(L"^[0-9]+$");
        m_partial = compileValidatorPattern(L"^([0-9]|\\w)*$");
    }
}

Validator::State UIntValidator::validate(String& text, int&)
{
    if (validatorTextHasSpace(text))
        return Invalid;
    if (text.empty())
        return allowEmpty ? Acceptable : Intermediate;
    if (!m_partial->Matches(text))
        return Invalid;
    if (!m_full->Matches(text))
        return Intermediate;
    bool ok = false;
    const unsigned long long value = text.toUInt64(&ok, m_base);
    if (!ok)
        return Invalid;
    if (value < minimum)
        return value <= maximum ? Intermediate : Invalid;
    if (value > maximum)
        return Invalid;
    return static_cast<int>(text.length()) < m_digits ? Intermediate : Acceptable;
}

void UIntValidator::fixup(String& text)
{
    if (static_cast<int>(text.length()) < m_digits)
        text.insert(0, static_cast<size_t>(m_digits) - text.length(), L'0');
}

DoubleValidator::DoubleValidator() : m_rangeChecked(false), m_minimum(0.0), m_maximum(0.0)
{
    m_full = compileValidatorPattern(L"^[-\\+]?((([0-9]*(\\.[0-9]+)?)([eE][-\\+]?[0-9]+)?))$");
    m_partial = compileValidatorPattern(L"^[-\\+]?((([0-9]*(\\.[0-9]*)?)([eE]?[-\\+]?[0-9]*)?))$");
}

DoubleValidator::DoubleValidator(double minimum, double maximum) : DoubleValidator()
{
    m_rangeChecked = true;
    m_minimum = minimum;
    m_maximum = maximum;
}

Validator::State DoubleValidator::validate(String& text, int&)
{
    if (validatorTextHasSpace(text))
        return Invalid;
    if (text.empty())
        return allowEmpty ? Acceptable : Intermediate;
    if (m_minimum < 0 && text == L"-")
        return Intermediate;
    if (!m_partial->Matches(text))
        return Invalid;
    const State state = m_full->Matches(text) && realTextHasMantissaDigit(text) ? Acceptable : Intermediate;
    if (!m_rangeChecked)
        return state;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || std::isnan(value))
        return state;
    if (value < 0 && m_minimum >= 0)
        return Invalid;
    if (value < m_minimum || value > m_maximum)
        return outOfRangeState(value, m_minimum, m_maximum);
    return state;
}

} // namespace ulvo::gui::wx
