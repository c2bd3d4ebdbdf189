#include "log_filedialogfilter.h"

#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

ulvo::String joinEntryFilters(const std::vector<ulvo::FileTypeEntry>& entries)
{
    ulvo::String joined;
    for (const ulvo::FileTypeEntry& entry : entries)
    {
        if (!joined.empty())
            joined += L"|";
        joined += entry.filter();
    }
    return joined;
}

} // namespace

ulvo::String fileTypeFilter(std::int32_t type)
{
    const ulvo::FileTypeEntry entry = fileTypeEntry(type);
    return entry.type == FileTypeUnknown ? ulvo::String() : entry.filter();
}

ulvo::String fileTypePatterns(const std::vector<ulvo::FileTypeEntry>& entries)
{
    ulvo::String patterns;
    for (const ulvo::FileTypeEntry& entry : entries)
    {
        if (!patterns.empty())
            patterns += L";";
        patterns += L"*." + entry.extension;
    }
    return patterns;
}

ulvo::String buildFileDialogFilter(const std::vector<ulvo::FileTypeEntry>& entries, std::uint32_t flags,
                                   const wchar_t* combinedLabel)
{
    const ulvo::String label = ulvo::translate(combinedLabel);
    const ulvo::String patterns = fileTypePatterns(entries);
    const ulvo::String filters = joinEntryFilters(entries);
    if ((flags & FileDialogFilterAllFiles) != 0)
    {
        if (entries.size() == 1)
            return ulvo::translate(L"%1|All Files (*)|*").arg(filters);
        if (!filters.empty())
            return ulvo::translate(L"%0 (%1)|%1|%2|All Files (*)|*").arg(label).arg(patterns).arg(filters);
        return ulvo::translate(L"%0 (%1)|%1|All Files (*)|*").arg(label).arg(patterns);
    }
    if (entries.size() == 1)
        return filters;
    if (!filters.empty())
        return ulvo::translate(L"%0 (%1)|%1|%2").arg(label).arg(patterns).arg(filters);
    return ulvo::translate(L"%0 (%1)|%1").arg(label).arg(patterns);
}

ulvo::String logFileDialogFilter(std::uint32_t flags)
{
    return buildFileDialogFilter(logFileTypes(), flags);
}

ulvo::String setupFileDialogFilter(std::uint32_t flags)
{
    return buildFileDialogFilter(setupFileTypes(), flags, L"Setup Files");
}

} // namespace ryn
