#include "shell_projectversion.h"

#include "ulvo_fs_path.h"

namespace ryn
{

ulvo::String nextProjectVersionPath(const ulvo::String& path,
                                    const std::function<bool(const ulvo::String&)>& exists)
{
    const ulvo::String folder = ulvo::fs::parentPath(path);
    const ulvo::String name = ulvo::fs::fileName(path);
    const std::size_t dot = name.find(L'.');
    const ulvo::String extension =
        dot == ulvo::String::npos ? ulvo::String() : ulvo::String(name.substr(dot));
    ulvo::String base = dot == ulvo::String::npos ? name : ulvo::String(name.substr(0, dot));
    std::size_t digits = base.length();
    while (digits > 0 && base[digits - 1] >= L'0' && base[digits - 1] <= L'9')
        --digits;
    unsigned long long count = 0;
    if (digits < base.length())
    {
        base.Mid(digits).ToULongLong(&count);
        ++count;
    }
    base = base.Left(digits);
    for (;; ++count)
    {
        ulvo::String number = ulvo::String::Format(L"%llu", count);
        while (count < 100 && number.length() < 3)
            number = L"0" + number;
        const ulvo::String candidate = ulvo::fs::join(folder, base + number + extension);
        if (!exists(candidate))
            return candidate;
    }
}

} // namespace ryn
