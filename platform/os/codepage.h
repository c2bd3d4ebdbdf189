#pragma once
// Code-page conversions standing in for MultiByteToWideChar / WideCharToMultiByte.
// Wide text is UTF-32 (wchar_t). Nothing here throws except on allocation failure:
// invalid input becomes U+FFFD, a character the code page cannot hold becomes '?'.
#include <cstddef>
#include <string>

namespace platform
{

inline constexpr int kCodePageAnsi = 0; // CP_ACP: this build's ANSI code page
inline constexpr int kCodePageOem = 1;  // CP_OEMCP
inline constexpr int kCodePageUtf16 = 1200;
inline constexpr int kCodePage437 = 437;
inline constexpr int kCodePage850 = 850;
inline constexpr int kCodePage1252 = 1252;
inline constexpr int kCodePageLatin1 = 28591;
inline constexpr int kCodePageUtf8 = 65001;

// The ANSI code page of this build is UTF-8; the OEM code page is 437.
int ansiCodePage();
int oemCodePage();

// Resolves kCodePageAnsi and kCodePageOem to real numbers; other numbers pass through.
int resolveCodePage(int codePage);

// True when the code page can be converted (own tables, UTF-8, or iconv).
bool isCodePageSupported(int codePage);

// Converts exactly `count` bytes (NUL bytes included) into `out`. Returns false, with `out`
// empty, only for an unsupported code page. UTF-16 (1200) is not a multibyte code page here.
bool multiByteToWide(int codePage, const char* bytes, std::size_t count, std::wstring& out);

// Converts exactly `count` characters into `out`. Returns false, with `out` empty, only for an
// unsupported code page. `usedDefault` tells whether some character became '?'.
bool wideToMultiByte(int codePage, const wchar_t* text, std::size_t count, std::string& out,
                     bool* usedDefault = nullptr);

// UTF-16 helpers for formats that fix UTF-16: surrogate pairs are joined and split, a lone
// surrogate becomes U+FFFD.
std::u16string wideToUtf16(const wchar_t* text, std::size_t count);
std::wstring utf16ToWide(const char16_t* units, std::size_t count);

} // namespace platform
