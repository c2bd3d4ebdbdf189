/*
 * Splits, joins, converts and numbers path texts by moving between the wide-character String and
 * the bytes the system uses. native and fromNative do that translation, and the splitting
 * functions reach them through stdPath and fromStdPath, so std::filesystem works on bytes alone.
 * The numbering functions and directoryOf ask the disk through exists and isDirectory, and the
 * functions that complete a path depend on the current folder. Numbered names are looked up but
 * not created, so a name is taken only once the caller makes the file.
 */
#include "ulvo_fs_path.h"

#include "ulvo_fs_query.h"
#include "ulvo_stringconversion.h"

#include <filesystem>
#include <string>
#include <string_view>

#include <climits>

namespace ulvo::fs
{
namespace
{

// Hands std::filesystem bytes rather than wide characters, so the library converts nothing itself
// and escaped bytes reach it in their original form.
std::filesystem::path stdPath(const String& path)
{
    return std::filesystem::path(native(path));
}

String fromStdPath(const std::filesystem::path& path)
{
    return fromNative(path.c_str());
}

// Added to a byte that is not part of valid UTF-8: 0xE9 becomes U+DCE9. utf8SequenceAt refuses
// encoded surrogates, so decoding a real character cannot produce a value in this range.
constexpr wchar_t kEscapeBase = 0xDC00;

bool isEscapedByte(wchar_t c)
{
    // The range starts at 0x80 because bytes below that are ASCII and never need an escape.
    return c >= 0xDC80 && c <= 0xDCFF;
}

// Does not check `code` itself; native replaces surrogates before calling. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence at `text`, 0 when it is not one: overlong forms,
// surrogates and code points past U+10FFFF are not.
std::size_t utf8SequenceAt(const unsigned char* text, std::size_t left, std::uint32_t& code)
{
    const unsigned char lead = text[0];
    std::size_t length = 0;
    std::uint32_t least = 0;
    // Leads 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 only code points
    // past the limit. They leave `length` at 0, as does a stray continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    }
    // Must come before the loop: a sequence cut off by the end of the text would otherwise be read
    // past its last byte.
    if (length == 0 || length > left)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (text[i] & 0x3F);
    }
    // `least` catches the overlong forms the lead byte cannot show: E0 80 AF decodes to 0x2F,
    // which is below 0x800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

int hexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// Percent escapes become bytes; the bytes are read as UTF-8. False for an escaped NUL.
bool decodePercent(const String& text, String& out)
{
    // Bytes are collected first and decoded together, since one character may span several
    // escapes: "%C3%A9" gives C3 A9, a single letter. `out` is left alone when the result is
    // false.
    std::string bytes;
    const std::string utf8 = native(text);
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        // An incomplete or malformed escape yields -1 and its "%" is copied as an ordinary
        // character, so "50%" stays as it is.
        const int high = i + 2 < utf8.size() && utf8[i] == '%' ? hexValue(utf8[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(utf8[i + 2]) : -1;
        if (low < 0)
        {
            bytes += utf8[i];
            continue;
        }
        // A zero byte would end the path early in every system call that takes a C string.
        if (high == 0 && low == 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    out = fromNative(bytes);
    return true;
}

String counterText(long long counter)
{
    // Pads to three digits, 7 giving "007"; from 100 on the number is wide enough by itself.
    return counter < 100 ? String::number(counter).fitWidth(3, L'0') : String::number(counter);
}

} // namespace

String fileName(const String& path)
{
    // A path ending in "/" has an empty file name here, so "/a/b/" gives the empty text and not
    // "b".
    return fromStdPath(stdPath(path).filename());
}

std::wstring fileName(const std::wstring& path)
{
    return fileName(String(path)).ToStdWstring();
}

String stem(const String& path)
{
    return fromStdPath(stdPath(path).stem());
}

String extension(const String& path)
{
    return fromStdPath(stdPath(path).extension());
}

String extensionWithoutDot(const String& path)
{
    const String ext = extension(path);
    // A name ending in a bare dot has the extension ".", so it gives the empty text just as a name
    // without a dot does.
    return ext.empty() ? String() : ext.mid(1);
}

bool hasExtension(const String& path, const String& ext)
{
    return extensionWithoutDot(path).toLowerAscii() == ext.toLowerAscii();
}

String parentPath(const String& path)
{
    return fromStdPath(stdPath(path).parent_path());
}

String removeExtension(const String& path)
{
    // Only the last extension goes: "/d/a.tar.gz" gives "/d/a.tar". A bare name has an empty
    // parent, and join then returns the stem alone.
    return join(parentPath(path), stem(path));
}

String baseName(const String& path)
{
    String name = fileName(path);
    // stem can only shorten a name, so an unchanged length means no extension is left. ".profile"
    // stops in the first round.
    for (;;)
    {
        String shorter = stem(name);
        if (shorter.length() == name.length())
            return name;
        name = shorter;
    }
}

String join(const String& dir, const String& rel)
{
    if (dir.empty())
        return rel;
    // An empty `rel` still adds the separator: "/a" joined with it gives "/a/".
    return fromStdPath(stdPath(dir) / stdPath(rel));
}

bool isAbsolute(const String& path)
{
    // A POSIX path is absolute when it starts at the root; no path object needs making for that.
    return !path.empty() && path[0] == L'/';
}

String directoryOf(const String& path)
{
    // A path that does not exist is not a folder either, so it also gives its parent.
    return isDirectory(path) ? path : parentPath(path);
}

String makePreferred(const String& path)
{
    return path;
}

String fromWindowsPath(const String& path)
{
    String result(path);
    // A drive letter is kept, so "C:\a" becomes "C:/a", which is a relative path here.
    result.Replace(L"\\", L"/");
    return result;
}

String absolutePath(const String& path)
{
    // The error_code overload reports failure through `ec` instead of throwing.
    std::error_code ec;
    const std::filesystem::path complete = std::filesystem::absolute(stdPath(path), ec);
    return ec ? String() : fromStdPath(complete);
}

String fullPath(const String& path)
{
    if (path.empty())
        return String();
    std::error_code ec;
    const std::filesystem::path complete = std::filesystem::absolute(stdPath(path), ec);
    // Works on the text without looking at links: "/a/link/../b" becomes "/a/b" even where "link"
    // points to another folder.
    return ec ? String() : fromStdPath(complete.lexically_normal());
}

String systemFullPath(const String& path)
{
    const String full = fullPath(path);
    // PATH_MAX counts the terminating zero, so the longest accepted result has PATH_MAX - 1 bytes.
    // The size is taken from the native form because the limit is in bytes, not characters.
    return full.empty() || native(full).size() >= PATH_MAX ? path : full;
}

bool isUncPath(const String& text)
{
    return startsWith(text, L"\\\\") || startsWith(text, L"//");
}

bool isUncServerName(const String& text)
{
    if (!isUncPath(text))
        return false;
    // Skips the leading separators and any "?", so "\\?\server" is judged by "server". A separator
    // after that means a share or a trailing slash follows, and the answer is false.
    size_t i = 0;
    while (i < text.length() && (isSeparator(text[i]) || text[i] == L'?'))
        ++i;
    for (; i < text.length(); ++i)
    {
        if (isSeparator(text[i]))
            return false;
    }
    return true;
}

bool isFileUrl(const String& text)
{
    return text.length() >= 5 && text.mid(0, 5).toLowerAscii() == L"file:";
}

String pathFromFileUrl(const String& url)
{
    if (!isFileUrl(url))
        return String();
    String rest = url.mid(5);
    if (startsWith(rest, L"//"))
    {
        const size_t slash = rest.find(L'/', 2);
        const String host = rest.mid(2, slash == String::npos ? String::npos : slash - 2);
        if (slash == String::npos || !(host.empty() || host.toLowerAscii() == L"localhost"))
            return String();
        rest = rest.mid(slash);
    }
    String path;
    // Also refuses a URL with a relative path, such as "file:x".
    if (!startsWith(rest, L"/") || !decodePercent(rest, path))
        return String();
    return path;
}

String toLocalPath(const String& text)
{
    const String path = trimmed(text);
    // A file URL that names no local path gives the empty text, not the text that was passed in.
    return makePreferred(isFileUrl(path) ? pathFromFileUrl(path) : path);
}

String makeUniquePath(const String& path)
{
    String base = path;
    String suffix;
    // Peels off extensions from the right and puts each in front of `suffix`, which keeps their
    // order: "run7.tar.gz" leaves "run7" and ".tar.gz", and the first candidate is
    // "run008.tar.gz".
    for (String ext = extension(base); !ext.empty(); ext = extension(base))
    {
        suffix = ext + suffix;
        base = removeExtension(base);
    }
    size_t digits = 0;
    while (digits < base.length() && base[base.length() - 1 - digits] >= L'0' &&
           base[base.length() - 1 - digits] <= L'9')
        ++digits;
    long long counter = 0;
    // A base made of digits alone keeps them as its name and counts from 0: "12.vmf" first tries
    // "12000.vmf".
    if (digits > 0 && digits < base.length())
    {
        counter = static_cast<long long>(parseInteger(base.mid(base.length() - digits), nullptr, 10)) + 1;
        base.Truncate(base.length() - digits);
    }
    for (;; ++counter)
    {
        String candidate = base + counterText(counter) + suffix;
        if (!exists(candidate))
            return candidate;
    }
}

String uniqueFileName(const String& path)
{
    // Takes the last extension only, unlike makeUniquePath: "a.tar.gz" gives "a.tar (1).gz".
    const String suffix = extension(path);
    String base = removeExtension(path);
    long long counter = 1;
    const std::wstring text = base.wc_str();
    if (text.size() > 2 && text.back() == L')')
    {
        // In "a (4)" the "(" is at 2 and the size is 5, so one character from 3 is taken, the "4".
        const std::size_t open = text.rfind(L'(');
        const std::wstring digits =
            open == std::wstring::npos ? std::wstring() : text.substr(open + 1, text.size() - open - 2);
        // Nine digits at most keep std::stoll within range; a longer run counts as part of the
        // name and gets its own number after it.
        const bool numbered = !digits.empty() && digits.size() <= 9 &&
                              digits.find_first_not_of(L"0123456789") == std::wstring::npos;
        if (numbered)
        {
            counter = std::stoll(digits) + 1;
            // Drops the blanks before "(" because the loop below adds one again; otherwise "a (4)"
            // would become "a  (5)" with two.
            std::size_t end = open;
            while (end > 0 && text[end - 1] == L' ')
                --end;
            base = String(text.substr(0, end));
        }
    }
    for (;; ++counter)
    {
        String candidate = base + " (" + String(std::to_string(counter)) + ")" + suffix;
        if (!exists(candidate))
            return candidate;
    }
}

String uniquePath(const String& path)
{
    return exists(path) ? uniqueFileName(path) : path;
}

bool isPlainName(const String& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    for (const wxUniChar c : name)
    {
        // A backslash passes, being an ordinary name character on POSIX, and so do escaped bytes.
        const auto code = static_cast<unsigned>(c.GetValue());
        if (code == L'/' || code < 0x20 || code == 0x7F)
            return false;
    }
    return true;
}

String sizeText(std::uint64_t bytes)
{
    // A megabyte is 1024 * 1024 bytes, but the text changes to GB at 1000 of them: 1048576000
    // bytes gives "1.00 GB". The shift drops any part of a kilobyte first.
    const double megabytes = static_cast<double>(bytes >> 10) / 1024.0;
    if (megabytes >= 1000.0)
        return String("%1 GB").arg(megabytes / 1000.0, 'f', 2);
    return String("%1 MB").arg(megabytes, 'f', 2);
}

std::string native(const String& path)
{
    std::string out;
    const std::size_t length = path.length();
    out.reserve(length);
    const wchar_t* text = path.wx_str();
    for (std::size_t i = 0; i < length; ++i)
    {
        const auto code = static_cast<std::uint32_t>(text[i]);
        if (code < 0x80)
        {
            out += static_cast<char>(code);
            continue;
        }
        // Escaped bytes must be tested before the surrogate range that contains them, or they
        // would be written as U+FFFD and the name on disk lost. U+DCE9 goes back to the byte 0xE9;
        // other surrogates have no UTF-8 form and become U+FFFD.
        if (isEscapedByte(static_cast<wchar_t>(code)))
            out += static_cast<char>(code - kEscapeBase);
        else
            appendUtf8(out, code >= 0xD800 && code <= 0xDFFF ? 0xFFFD : code);
    }
    return out;
}

String fromNative(const char* bytes)
{
    // A null pointer reads as empty text; a string_view must not be built from null.
    return fromNative(std::string_view(bytes ? bytes : ""));
}

String fromNative(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    const auto* text = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();)
    {
        std::uint32_t code = text[i];
        const std::size_t length = code < 0x80 ? 1 : utf8SequenceAt(text + i, bytes.size() - i, code);
        if (length == 0)
        {
            // Uses text[i] and not `code`, which utf8SequenceAt may have changed before refusing.
            // Only one byte is consumed, so a valid sequence right after a bad byte is still
            // recognised.
            out += static_cast<wchar_t>(kEscapeBase + text[i]);
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(code);
        i += length;
    }
    return String(out);
}

String displayName(const String& name)
{
    String out(name);
    // Replaces one character with one, so positions in the result match those in `name`.
    for (auto it = out.begin(); it != out.end(); ++it)
        if (isEscapedByte(static_cast<wchar_t>((*it).GetValue())))
            *it = wxUniChar(0xFFFD);
    return out;
}

} // namespace ulvo::fs
