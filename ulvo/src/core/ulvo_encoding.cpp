#include "ulvo_encoding.h"

#include "ulvo_exception.h"
#include "ulvo_string.h"

#include "os/codepage.h"

#include <cwchar>

namespace ulvo
{

void codePageToWide(int codePage, String& out, const char* bytes, std::size_t count)
{
    std::wstring wide;
    if (bytes)
        platform::multiByteToWide(codePage, bytes, count, wide);
    const std::size_t nul = wide.find(L'\0');
    if (nul != std::wstring::npos)
        wide.resize(nul);
    out = String(wide);
}

void wideToCodePage(int codePage, std::string& out, const wchar_t* text, std::size_t count)
{
    out.clear();
    if (!text)
        return;
    platform::wideToMultiByte(codePage, text, count, out);
    if (!out.empty() && out.back() == '\0')
        out.pop_back();
}

void wideToCodePageBytes(int codePage, std::vector<unsigned char>& out, const wchar_t* text,
                         std::size_t count)
{
    out.clear();
    std::string bytes;
    if (text)
        platform::wideToMultiByte(codePage, text, count, bytes);
    out.reserve(bytes.size() + 1);
    out.assign(bytes.begin(), bytes.end());
    if (out.empty() || out.back() != 0)
        out.push_back(0);
}

void wideTextToCodePage(int codePage, std::string& out, const wchar_t* text)
{
    wideToCodePage(codePage, out, text, text ? std::wcslen(text) : 0);
}

String fromUtf8Bytes(const std::vector<unsigned char>& bytes)
{
    String out;
    codePageToWide(platform::kCodePageUtf8, out, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return out;
}

} // namespace ulvo

namespace
{

bool isDocumentEncoding(int codePage)
{
    return codePage == platform::kCodePageUtf16 || codePage == platform::kCodePageLatin1 ||
           codePage == platform::kCodePageUtf8;
}

} // namespace

void EncodeString(const ulvo::String& text, std::vector<unsigned char>& out, int codePage)
{
    if (text.empty())
    {
        out.clear();
        return;
    }
    if (!isDocumentEncoding(codePage))
        throw ulvo::Exception(ulvo::String("Unsupported character encoding in 'EncodeString' function"));
    const std::wstring wide = text.ToStdWstring();
    if (codePage != platform::kCodePageUtf16)
    {
        ulvo::wideToCodePageBytes(codePage, out, wide.data(), wide.size());
        return;
    }
    const std::u16string units = platform::wideToUtf16(wide.data(), wide.size());
    out.clear();
    out.reserve(units.size() * 2 + 2);
    for (const char16_t unit : units)
    {
        out.push_back(static_cast<unsigned char>(unit & 0xFF));
        out.push_back(static_cast<unsigned char>(unit >> 8));
    }
    out.push_back(0);
    out.push_back(0);
}

void DecodeString(ulvo::String& out, const unsigned char* bytes, std::size_t count, int codePage)
{
    if (!isDocumentEncoding(codePage))
        throw ulvo::Exception(ulvo::String("Unsupported character encoding in 'DecodeString' function"));
    if (codePage != platform::kCodePageUtf16)
    {
        ulvo::codePageToWide(codePage, out, reinterpret_cast<const char*>(bytes), count);
        return;
    }
    std::u16string units(count / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    out = ulvo::String(platform::utf16ToWide(units.data(), units.size()));
}
