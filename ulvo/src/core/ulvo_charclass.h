#pragma once
// The character classes of the program's text utilities. They do not follow the process locale,
// which GTK sets from the desktop: white space is ASCII white space plus the zero-width space,
// digits are ASCII digits, and printability is Unicode's.
namespace ulvo
{

bool IsZeroWidthSpace(wchar_t c);
// Trimming and the archives' number reading count a zero-width space as white space.
bool IsSpace(wchar_t c);
bool IsDigit(wchar_t c);
bool IsPrint(wchar_t c);
// Unicode's simple lower case, so that typing in any script folds the same on every desktop.
wchar_t ToLower(wchar_t c);
// Meaningful for digits only.
int DigitValue(wchar_t c);

} // namespace ulvo
