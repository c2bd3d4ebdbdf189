#pragma once
// The filter texts of the open and save dialogs, built from the file-type tables: pairs of a
// label and its patterns, joined by "|".
#include "log_filetypes.h"

#include <cstdint>
#include <vector>

namespace ryn
{

enum FileDialogFilterFlags : std::uint32_t
{
    FileDialogFilterAllFiles = 0x1,
};

// The filter of the code's table row; empty when the code has none.
ulvo::String fileTypeFilter(std::int32_t type);
// "*.ext" of each entry, joined by ";".
ulvo::String fileTypePatterns(const std::vector<ulvo::FileTypeEntry>& entries);
// Several entries get a combined choice of that label first.
ulvo::String buildFileDialogFilter(const std::vector<ulvo::FileTypeEntry>& entries, std::uint32_t flags,
                                   const wchar_t* combinedLabel = L"Log Files");
ulvo::String logFileDialogFilter(std::uint32_t flags);
ulvo::String setupFileDialogFilter(std::uint32_t flags);

} // namespace ryn
