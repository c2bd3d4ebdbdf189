#include "logger_drivelisting.h"

#include "ulvo_fs_path.h"
#include "ulvo_fs_scan.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <sstream>

namespace ryn
{

namespace
{

bool startsWithNoCase(const ulvo::String& text, const ulvo::String& start)
{
    return text.length() >= start.length() && text.Left(start.length()).IsSameAs(start, false);
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

} // namespace

bool DriveListing::read(const ulvo::String& folder, const std::atomic<bool>* running)
{
    folder_ = folder;
    names_.clear();
    std::vector<ulvo::String> paths;
    if (!ulvo::fs::scanFolder(folder, L"*", paths, false, running))
        return false;
    names_.reserve(paths.size());
    for (const ulvo::String& path : paths)
        names_.push_back(ulvo::fs::fileName(path));
    return true;
}

std::optional<ulvo::String> DriveListing::find(const ulvo::String& name) const
{
    const auto found =
        std::find_if(names_.begin(), names_.end(),
                     [&name](const ulvo::String& listed) { return listed.IsSameAs(name, false); });
    if (found == names_.end())
        return std::nullopt;
    return *found;
}

ulvo::String DriveListing::pathOf(const ulvo::String& name) const
{
    if (name.empty())
        return {};
    return ulvo::fs::join(folder_, find(name).value_or(name));
}

bool DriveListing::contains(const ulvo::String& name) const
{
    return find(name).has_value();
}

LogFileEntries DriveListing::logFiles(const ulvo::String& prefix, const ulvo::String& extension) const
{
    LogFileEntries entries;
    for (const ulvo::String& name : names_)
        if (const auto run = logFileRun(name, prefix, extension))
            entries.push_back({ulvo::fs::join(folder_, name), *run});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LogFileEntry& a, const LogFileEntry& b) { return a.run < b.run; });
    return entries;
}

std::optional<std::int64_t> logFileRun(const ulvo::String& name, const ulvo::String& prefix,
                                       const ulvo::String& extension)
{
    const ulvo::String suffix = L"." + extension;
    if (name.length() <= prefix.length() + suffix.length() || !startsWithNoCase(name, prefix) ||
        !name.Right(suffix.length()).IsSameAs(suffix, false))
        return std::nullopt;
    const std::string digits =
        ulvo::toNarrow(name.Mid(prefix.length(), name.length() - prefix.length() - suffix.length()));
    std::int32_t run = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), run);
    if (error != std::errc() || end != digits.data() + digits.size() || run < 0 || digits.front() == '-')
        return std::nullopt;
    return run;
}

std::int32_t lapBeaconsOf(const std::string& text)
{
    std::int32_t laps = -1;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.rfind("Laps:", 0) != 0)
            continue;
        const std::string value = trimmed(line.substr(5));
        std::int32_t parsed = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
        if (!value.empty() && error == std::errc() && end == value.data() + value.size())
            laps = parsed;
    }
    return laps;
}

} // namespace ryn
