#include "log_filetypes.h"

#include "ulvo_fs_path.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <array>

namespace ulvo
{

String FileTypeEntry::filter() const
{
    return translate(L"%0 Files (*.%1)|*.%1").arg(description).arg(extension);
}

} // namespace ulvo

namespace ryn
{

namespace
{

using EntryList = std::vector<ulvo::FileTypeEntry>;

// The order in which look-ups search the tables.
std::array<const EntryList*, 3> fileTypeTablesInOrder()
{
    return {&logFileTypes(), &setupFileTypes(), &descriptorFileTypes()};
}

bool tableHoldsType(const EntryList& table, std::int32_t type)
{
    return std::any_of(table.begin(), table.end(),
                       [type](const ulvo::FileTypeEntry& e) { return e.type == type; });
}

} // namespace

const EntryList& logFileTypes()
{
    // WNLOG files are told by their header too, but the open dialog must offer their extension.
    static const EntryList table{{FileTypeVmfLog, L"vmf", L"VMF Log"},
                                 {FileTypeUlvoLog, L"ulvolog", L"ULVO Log"},
                                 {FileTypeKpoLog, L"kpo", L"KPO Log"},
                                 {FileTypeWnlog, L"wnlog", L"WNLOG Log"},
                                 {FileTypeCsv, L"csv", L"Comma Separated Values (CSV)"}};
    return table;
}

const EntryList& setupFileTypes()
{
    static const EntryList table{{FileTypeKvtSetup, L"kvt", L"ULVO KVT Setup"},
                                 {FileTypeKpsSetup, L"kpsetup", L"ULVO KPS Logger Setup"}};
    return table;
}

const EntryList& descriptorFileTypes()
{
    static const EntryList table{{FileTypeKpsDescriptor, L"kpdesc", L"ULVO KPS Logger Descriptor"}};
    return table;
}

std::int32_t getLogFileType(const ulvo::String& path)
{
    const ulvo::String extension = ulvo::fs::extensionWithoutDot(path).toLowerAscii();
    if (extension.empty())
        return FileTypeUnknown;
    for (const EntryList* table : fileTypeTablesInOrder())
    {
        for (const ulvo::FileTypeEntry& entry : *table)
        {
            if (entry.extension == extension)
                return entry.type;
        }
    }
    return FileTypeUnknown;
}

bool isLogFileType(std::int32_t type)
{
    return tableHoldsType(logFileTypes(), type);
}

bool isSetupFileType(std::int32_t type)
{
    return tableHoldsType(setupFileTypes(), type);
}

bool isDescriptorFileType(std::int32_t type)
{
    return tableHoldsType(descriptorFileTypes(), type);
}

ulvo::FileTypeEntry fileTypeEntry(std::int32_t type)
{
    for (const EntryList* table : fileTypeTablesInOrder())
    {
        for (const ulvo::FileTypeEntry& entry : *table)
        {
            if (entry.type == type)
                return entry;
        }
    }
    return {};
}

} // namespace ryn
