#include "logger_drivelisting.h"

#include "ulvo_fs_path.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cwctype>
#include <limits>
#include <memory>
#include <sstream>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>

namespace ryn
{

namespace
{

bool sameNoCase(std::wstring_view text, const ulvo::String& other)
{
    return text.size() == other.length() &&
           std::equal(text.begin(), text.end(), other.wc_str(),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

// The listing tells most file types itself; links and file systems that do not are asked.
bool isFileEntry(int folder, const dirent& entry)
{
    if (entry.d_type == DT_REG)
        return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return false;
    struct stat st;
    return ::fstatat(folder, entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

} // namespace

bool DriveListing::read(const ulvo::String& folder, const std::atomic<bool>* running)
{
    folder_ = folder;
    names_.clear();
    byLowerName_.clear();
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(ulvo::fs::native(folder).c_str()),
                                                      ::closedir);
    if (!listing)
        return false;
    for (;;)
    {
        errno = 0;
        const dirent* entry = ::readdir(listing.get());
        if (!entry)
            return errno == 0;
        if (running && !running->load())
            return false;
        if (!isFileEntry(::dirfd(listing.get()), *entry))
            continue;
        names_.push_back(ulvo::fs::fromNative(entry->d_name));
        byLowerName_.emplace(names_.back().Lower().ToStdWstring(), names_.size() - 1);
    }
}

std::optional<ulvo::String> DriveListing::find(const ulvo::String& name) const
{
    const auto found = byLowerName_.find(name.Lower().ToStdWstring());
    if (found == byLowerName_.end())
        return std::nullopt;
    return names_[found->second];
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
    // Drives list hundreds of runs: the name is read in place.
    const std::wstring_view text(name.wc_str(), name.length());
    const std::size_t digitsEnd = text.size() - std::min(text.size(), extension.length() + 1);
    if (text.size() <= prefix.length() + extension.length() + 1 ||
        !sameNoCase(text.substr(0, prefix.length()), prefix) || text[digitsEnd] != L'.' ||
        !sameNoCase(text.substr(digitsEnd + 1), extension))
        return std::nullopt;
    std::int64_t run = 0;
    for (const wchar_t digit : text.substr(prefix.length(), digitsEnd - prefix.length()))
    {
        if (digit < L'0' || digit > L'9')
            return std::nullopt;
        run = run * 10 + (digit - L'0');
        if (run > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
    }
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
