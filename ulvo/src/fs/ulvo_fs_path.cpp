#include "ulvo_fs_path.h"

#include "ulvo_fs_query.h"
#include "ulvo_stringconversion.h"

#include <filesystem>
#include <string>

#include <climits>

namespace ulvo::fs
{
namespace
{

std::filesystem::path native(const String& path)
{
    return std::filesystem::path(toUtf8(path));
}

String fromNative(const std::filesystem::path& path)
{
    return fromUtf8(path.c_str());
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
    std::string bytes;
    const std::string utf8 = toUtf8(text);
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        const int high = i + 2 < utf8.size() && utf8[i] == '%' ? hexValue(utf8[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(utf8[i + 2]) : -1;
        if (low < 0)
        {
            bytes += utf8[i];
            continue;
        }
        if (high == 0 && low == 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    out = fromUtf8(bytes.c_str());
    return true;
}

String counterText(long long counter)
{
    return counter < 100 ? String::number(counter).fitWidth(3, L'0') : String::number(counter);
}

} // namespace

String fileName(const String& path)
{
    return fromNative(native(path).filename());
}

std::wstring fileName(const std::wstring& path)
{
    return fileName(String(path)).ToStdWstring();
}

String stem(const String& path)
{
    return fromNative(native(path).stem());
}

String extension(const String& path)
{
    return fromNative(native(path).extension());
}

String extensionWithoutDot(const String& path)
{
    const String ext = extension(path);
    return ext.empty() ? String() : ext.mid(1);
}

bool hasExtension(const String& path, const String& ext)
{
    return extensionWithoutDot(path).toLowerAscii() == ext.toLowerAscii();
}

String parentPath(const String& path)
{
    return fromNative(native(path).parent_path());
}

String removeExtension(const String& path)
{
    return join(parentPath(path), stem(path));
}

String baseName(const String& path)
{
    String name = fileName(path);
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
    return fromNative(native(dir) / native(rel));
}

bool isAbsolute(const String& path)
{
    // A POSIX path is absolute when it starts at the root; no path object needs making for that.
    return !path.empty() && path[0] == L'/';
}

String directoryOf(const String& path)
{
    return isDirectory(path) ? path : parentPath(path);
}

String makePreferred(const String& path)
{
    return path;
}

String fromWindowsPath(const String& path)
{
    String result(path);
    result.Replace(L"\\", L"/");
    return result;
}

String absolutePath(const String& path)
{
    std::error_code ec;
    const std::filesystem::path complete = std::filesystem::absolute(native(path), ec);
    return ec ? String() : fromNative(complete);
}

String fullPath(const String& path)
{
    if (path.empty())
        return String();
    std::error_code ec;
    const std::filesystem::path complete = std::filesystem::absolute(native(path), ec);
    return ec ? String() : fromNative(complete.lexically_normal());
}

String systemFullPath(const String& path)
{
    const String full = fullPath(path);
    return full.empty() || toUtf8(full).size() >= PATH_MAX ? path : full;
}

bool isUncPath(const String& text)
{
    return startsWith(text, L"\\\\") || startsWith(text, L"//");
}

bool isUncServerName(const String& text)
{
    if (!isUncPath(text))
        return false;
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
    if (!startsWith(rest, L"/") || !decodePercent(rest, path))
        return String();
    return path;
}

String toLocalPath(const String& text)
{
    const String path = trimmed(text);
    return makePreferred(isFileUrl(path) ? pathFromFileUrl(path) : path);
}

String makeUniquePath(const String& path)
{
    String base = path;
    String suffix;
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
    const String suffix = extension(path);
    String base = removeExtension(path);
    long long counter = 1;
    const std::wstring text = base.wc_str();
    if (text.size() > 2 && text.back() == L')')
    {
        const std::size_t open = text.rfind(L'(');
        const std::wstring digits =
            open == std::wstring::npos ? std::wstring() : text.substr(open + 1, text.size() - open - 2);
        const bool numbered = !digits.empty() && digits.size() <= 9 &&
                              digits.find_first_not_of(L"0123456789") == std::wstring::npos;
        if (numbered)
        {
            counter = std::stoll(digits) + 1;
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

bool isPlainName(const String& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    for (const wxUniChar c : name)
    {
        const auto code = static_cast<unsigned>(c.GetValue());
        if (code == L'/' || code < 0x20 || code == 0x7F)
            return false;
    }
    return true;
}

String sizeText(std::uint64_t bytes)
{
    const double megabytes = static_cast<double>(bytes >> 10) / 1024.0;
    if (megabytes >= 1000.0)
        return String("%1 GB").arg(megabytes / 1000.0, 'f', 2);
    return String("%1 MB").arg(megabytes, 'f', 2);
}

} // namespace ulvo::fs
