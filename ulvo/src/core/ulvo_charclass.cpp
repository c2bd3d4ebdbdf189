#include "ulvo_charclass.h"

#include <clocale>
#include <cwctype>

#include <locale.h>

namespace ulvo
{
namespace
{

// One fixed locale for Unicode classification; "C" classifies ASCII only.
locale_t unicodeClassLocale()
{
    static const locale_t locale = []
    {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return made ? made : newlocale(LC_CTYPE_MASK, "C", locale_t(0));
    }();
    return locale;
}

} // namespace

bool IsZeroWidthSpace(wchar_t c)
{
    return c == L'\u200B';
}

bool IsSpace(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r') || IsZeroWidthSpace(c);
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool IsPrint(wchar_t c)
{
    return iswprint_l(static_cast<wint_t>(c), unicodeClassLocale()) != 0;
}

wchar_t ToLower(wchar_t c)
{
    return static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), unicodeClassLocale()));
}

int DigitValue(wchar_t c)
{
    return c - L'0';
}

} // namespace ulvo
