/*
 * Converts text between byte code pages, wide strings and UTF-16. The code page number picks one
 * of three routes: hand-written UTF-8, the program's own single-byte tables, or iconv for the
 * rest. The public functions resolve the ANSI and OEM aliases first, and a failed conversion
 * leaves the output empty. Malformed input becomes U+FFFD, while a character the target page lacks
 * becomes '?'. A wide character holds a whole code point, which relies on the 32-bit wchar_t of
 * Linux.
 */
#include "os/codepage.h"

#include "os/codepage_tables.h"

#include <array>
#include <cerrno>
#include <iconv.h>

#include <algorithm>
#include <string_view>

namespace platform
{
namespace
{

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}
bool isHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Joins a surrogate pair found in wide text; a lone surrogate or a value beyond the
// Unicode range becomes U+FFFD. Advances `i` past what it consumed.
char32_t nextCodePoint(const wchar_t* text, std::size_t count, std::size_t& i)
{
    const auto c = static_cast<char32_t>(text[i++]);
    // The bound is tested before the next element is read, so a high surrogate at the very end
    // counts as lone.
    if (isHighSurrogate(c) && i < count && isLowSurrogate(static_cast<char32_t>(text[i])))
    {
        const auto low = static_cast<char32_t>(text[i++]);
        // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
    // A negative wchar_t has become a huge unsigned value by now, so the range test catches it as
    // well.
    if (isSurrogate(c) || c > 0x10FFFF)
        return kReplacement;
    return c;
}

// --- UTF-8 -----------------------------------------------------------------------------------

// Decodes with "maximal subpart" replacement: each ill-formed subsequence becomes one U+FFFD.
void decodeUtf8(const unsigned char* s, std::size_t n, std::wstring& out)
{
    // No sequence yields more characters than it has bytes, so this is enough for any input.
    out.reserve(n);
    std::size_t i = 0;
    while (i < n)
    {
        const unsigned char b0 = s[i];
        if (b0 < 0x80)
        {
            out.push_back(static_cast<wchar_t>(b0));
            ++i;
            continue;
        }
        int need = 0;
        char32_t cp = 0;
        // Bounds for the first continuation byte only; the later ones may be anything from 0x80 to
        // 0xBF.
        unsigned char lo = 0x80, hi = 0xBF;
        // Starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII. They end
        // in the last branch, together with stray continuation bytes and 0xF5 and above.
        if (b0 >= 0xC2 && b0 <= 0xDF)
        {
            need = 1;
            cp = b0 & 0x1F;
        }
        else if (b0 >= 0xE0 && b0 <= 0xEF)
        {
            need = 2;
            cp = b0 & 0x0F;
            // After 0xE0 a byte below 0xA0 would be an overlong form of a value under 0x800; after
            // 0xED a byte above 0x9F would encode a surrogate.
            if (b0 == 0xE0)
                lo = 0xA0;
            else if (b0 == 0xED)
                hi = 0x9F;
        }
        else if (b0 >= 0xF0 && b0 <= 0xF4)
        {
            need = 3;
            cp = b0 & 0x07;
            // After 0xF0 a byte below 0x90 would be overlong, and after 0xF4 a byte above 0x8F
            // would pass 0x10FFFF.
            if (b0 == 0xF0)
                lo = 0x90;
            else if (b0 == 0xF4)
                hi = 0x8F;
        }
        else
        {
            out.push_back(static_cast<wchar_t>(kReplacement));
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j)
        {
            const unsigned char lower = (k == 0) ? lo : 0x80;
            const unsigned char upper = (k == 0) ? hi : 0xBF;
            // The byte that breaks the sequence is not consumed: `j` stays on it and decoding
            // resumes there. E2 82 41 gives U+FFFD and then "A", while ED A0 80 gives three
            // U+FFFD, since A0 is refused at once and then both leftover bytes stand alone.
            if (j >= n || s[j] < lower || s[j] > upper)
            {
                ok = false;
                break;
            }
            // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (s[j] & 0x3F);
        }
        out.push_back(static_cast<wchar_t>(ok ? cp : kReplacement));
        i = j;
    }
}

// Expects a valid code point, which nextCodePoint guarantees: a surrogate would be encoded without
// complaint. U+20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80)
        out.push_back(static_cast<char>(c));
    else if (c < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else if (c < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void encodeUtf8(const wchar_t* text, std::size_t count, std::string& out)
{
    // Plain ASCII, the common case, is its own UTF-8.
    if (std::all_of(text, text + count, [](wchar_t c) { return c >= 0 && c < 0x80; }))
    {
        out.resize(count);
        std::transform(text, text + count, out.begin(), [](wchar_t c) { return static_cast<char>(c); });
        return;
    }
    // Only a first guess, as a character may need up to four bytes; the string grows when
    // required.
    out.reserve(count);
    for (std::size_t i = 0; i < count;)
        appendUtf8(nextCodePoint(text, count, i), out);
}

// --- Own single-byte tables ------------------------------------------------------------------

const char16_t* upperTable(int codePage)
{
    // Latin-1 has no table because its bytes equal their code points. Null therefore means "no
    // table", not "unsupported".
    switch (codePage)
    {
    case kCodePage1252:
        return detail::kCp1252Upper;
    case kCodePage437:
        return detail::kCp437Upper;
    case kCodePage850:
        return detail::kCp850Upper;
    default:
        return nullptr;
    }
}

bool isOwnSingleByte(int codePage)
{
    return codePage == kCodePageLatin1 || upperTable(codePage);
}

// Call only for a page that isOwnSingleByte accepts: the table is indexed without a null test. It
// covers the upper half alone, so byte 0x85 reads entry 5.
wchar_t singleByteToWide(int codePage, unsigned char b)
{
    if (b < 0x80 || codePage == kCodePageLatin1)
        return static_cast<wchar_t>(b);
    return static_cast<wchar_t>(upperTable(codePage)[b - 0x80]);
}

// Searches the table backwards, from character to byte: a match at entry 5 gives 0x85. On false
// `b` is left as it was, and the caller puts in its own substitute.
bool wideToSingleByte(int codePage, char32_t c, unsigned char& b)
{
    if (c < 0x80 || (codePage == kCodePageLatin1 && c < 0x100))
    {
        b = static_cast<unsigned char>(c);
        return true;
    }
    const char16_t* table = upperTable(codePage);
    if (!table)
        return false;
    for (int i = 0; i < 128; ++i)
    {
        if (table[i] == c)
        {
            b = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

// --- iconv for every other code page ---------------------------------------------------------

std::string iconvName(int codePage)
{
    struct Named
    {
        int codePage;
        const char* name;
    };
    // Pages whose iconv name does not follow the patterns below. Two numbers may share a name, as
    // 20932 and 51932 do.
    static constexpr std::array<Named, 12> kNames{{{20127, "ASCII"},
                                                   {20866, "KOI8-R"},
                                                   {21866, "KOI8-U"},
                                                   {20932, "EUC-JP"},
                                                   {51932, "EUC-JP"},
                                                   {50220, "ISO-2022-JP"},
                                                   {51949, "EUC-KR"},
                                                   {54936, "GB18030"},
                                                   {936, "GBK"},
                                                   {950, "BIG5"},
                                                   {10000, "MACINTOSH"},
                                                   {65000, "UTF-7"}}};
    for (const auto& named : kNames)
    {
        if (named.codePage == codePage)
            return named.name;
    }
    // 28591 gives "ISO-8859-1" and 28605 gives "ISO-8859-15".
    if (codePage >= 28591 && codePage <= 28606)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    // 1251 gives "CP1251". A name iconv does not know is no error here; it shows when the
    // converter is opened.
    return "CP" + std::to_string(codePage);
}

// Owns one iconv descriptor and closes it once, hence no copies. iconv_open reports failure as -1
// rather than null, so valid() must be asked before get() is used.
class Iconv
{
public:
    Iconv(const std::string& to, const std::string& from) : handle_(iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv()
    {
        if (valid())
            iconv_close(handle_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

// False only when no converter can be opened; bad bytes in the text still count as success.
bool iconvToWide(int codePage, const char* bytes, std::size_t count, std::wstring& out)
{
    Iconv cd("WCHAR_T", iconvName(codePage));
    if (!cd.valid())
        return false;
    // iconv's signature wants a non-const pointer, though it does not write to the input.
    auto* in = const_cast<char*>(bytes);
    std::size_t inLeft = count;
    wchar_t buffer[256];
    // iconv advances `in` and `inLeft` itself. A full buffer (E2BIG) is no failure: the next pass
    // goes on with an empty one.
    while (inLeft > 0)
    {
        auto* outPtr = reinterpret_cast<char*>(buffer);
        std::size_t outLeft = sizeof(buffer);
        const std::size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        // Appended before the error is handled, so the characters converted ahead of a bad byte
        // keep their place before its U+FFFD.
        out.append(buffer, (sizeof(buffer) - outLeft) / sizeof(wchar_t));
        if (rc == static_cast<std::size_t>(-1) && (errno == EILSEQ || errno == EINVAL))
        {
            // Invalid or truncated input: one replacement character per bad byte.
            out.push_back(static_cast<wchar_t>(kReplacement));
            // Stepping over one byte guarantees progress; without it the same byte would fail
            // forever.
            ++in;
            --inLeft;
            iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
        }
        else if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
            break;
    }
    return true;
}

bool iconvFromWide(int codePage, const wchar_t* text, std::size_t count, std::string& out, bool& usedDefault)
{
    Iconv cd(iconvName(codePage), "WCHAR_T");
    if (!cd.valid())
        return false;
    char buffer[512];
    // Converts one character per call, so one that cannot be encoded costs a single '?' and leaves
    // its neighbours alone. The descriptor is shared by all the calls, so a shift state carries
    // over from one character to the next.
    for (std::size_t i = 0; i < count;)
    {
        wchar_t c = static_cast<wchar_t>(nextCodePoint(text, count, i));
        auto* in = reinterpret_cast<char*>(&c);
        std::size_t inLeft = sizeof(c);
        char* outPtr = buffer;
        std::size_t outLeft = sizeof(buffer);
        if (iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        {
            out.push_back('?');
            usedDefault = true;
            iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
            continue;
        }
        out.append(buffer, sizeof(buffer) - outLeft);
    }
    // Stateful encodings need their closing shift sequence.
    char* outPtr = buffer;
    std::size_t outLeft = sizeof(buffer);
    // A null input with a real output buffer asks iconv for the bytes that lead back to the
    // initial state, such as the return to ASCII in ISO-2022-JP. Stateless encodings write
    // nothing.
    iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, sizeof(buffer) - outLeft);
    return true;
}

} // namespace

// The ANSI alias means UTF-8 here, so "ANSI" text may take several bytes per character.
int ansiCodePage()
{
    return kCodePageUtf8;
}

int oemCodePage()
{
    return kCodePage437;
}

int resolveCodePage(int codePage)
{
    if (codePage == kCodePageAnsi)
        return ansiCodePage();
    if (codePage == kCodePageOem)
        return oemCodePage();
    return codePage;
}

bool isCodePageSupported(int codePage)
{
    codePage = resolveCodePage(codePage);
    if (codePage == kCodePageUtf8 || isOwnSingleByte(codePage))
        return true;
    // Refused without asking iconv. Both conversions repeat this test, and the three must stay in
    // step, or this answer would no longer match what they do.
    if (codePage <= 1 || codePage == kCodePageUtf16 || codePage == 1201)
        return false;
    // Opens a converter just to see whether it exists, so the answer depends on the system's
    // iconv.
    return Iconv("WCHAR_T", iconvName(codePage)).valid();
}

// Null or empty input still reports whether the page is supported, with `out` empty.
bool multiByteToWide(int codePage, const char* bytes, std::size_t count, std::wstring& out)
{
    out.clear();
    codePage = resolveCodePage(codePage);
    if (!bytes || count == 0)
        return isCodePageSupported(codePage);
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    if (codePage == kCodePageUtf8)
    {
        decodeUtf8(s, count, out);
        return true;
    }
    if (isOwnSingleByte(codePage))
    {
        // One byte is one character here, so the final size is known in advance.
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            out[i] = singleByteToWide(codePage, s[i]);
        return true;
    }
    if (codePage <= 1 || codePage == kCodePageUtf16 || codePage == 1201 ||
        !iconvToWide(codePage, bytes, count, out))
    {
        out.clear();
        return false;
    }
    return true;
}

// `usedDefault` may be null; otherwise it is written on every path, and is false on failure. Only
// the '?' substitute sets it: the UTF-8 route never does, even where a lone surrogate became
// U+FFFD.
bool wideToMultiByte(int codePage, const wchar_t* text, std::size_t count, std::string& out,
                     bool* usedDefault)
{
    out.clear();
    bool defaulted = false;
    codePage = resolveCodePage(codePage);
    bool ok = true;
    if (!text || count == 0)
        ok = isCodePageSupported(codePage);
    else if (codePage == kCodePageUtf8)
        encodeUtf8(text, count, out);
    else if (isOwnSingleByte(codePage))
    {
        out.reserve(count);
        // nextCodePoint advances `i`, so a surrogate pair missing from the page gives one '?', not
        // two.
        for (std::size_t i = 0; i < count;)
        {
            unsigned char b = 0;
            if (!wideToSingleByte(codePage, nextCodePoint(text, count, i), b))
            {
                b = '?';
                defaulted = true;
            }
            out.push_back(static_cast<char>(b));
        }
    }
    else if (codePage <= 1 || codePage == kCodePageUtf16 || codePage == 1201 ||
             !iconvFromWide(codePage, text, count, out, defaulted))
    {
        out.clear();
        ok = false;
    }
    if (usedDefault)
        *usedDefault = defaulted;
    return ok;
}

std::u16string wideToUtf16(const wchar_t* text, std::size_t count)
{
    std::u16string out;
    if (!text)
        return out;
    out.reserve(count);
    for (std::size_t i = 0; i < count;)
    {
        const char32_t c = nextCodePoint(text, count, i);
        if (c >= 0x10000)
        {
            // 0x1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D and its lower ten,
            // 0x200, give 0xDE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(c));
    }
    return out;
}

// The reverse of wideToUtf16 for well-formed text; a lone surrogate becomes U+FFFD and does not
// survive the round trip.
std::wstring utf16ToWide(const char16_t* units, std::size_t count)
{
    std::wstring out;
    if (!units)
        return out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const char32_t c = units[i];
        if (isHighSurrogate(c) && i + 1 < count && isLowSurrogate(units[i + 1]))
        {
            out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
            // Skips the low half just used; the loop's own step passes the high one.
            ++i;
        }
        else
            out.push_back(static_cast<wchar_t>(isSurrogate(c) ? kReplacement : c));
    }
    return out;
}

} // namespace platform
