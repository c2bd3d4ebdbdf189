#pragma once
// File-type codes and the three tables of known extensions (log, setup and descriptor files).
// The codes are part of the program's interface: setups report them as their kind and the log
// file picks its data source by them.
#include "ulvo_string.h"

#include <cstdint>
#include <vector>

namespace ulvo
{

struct FileTypeEntry
{
    std::int32_t type = 0;
    // Lower case, without the dot.
    String extension;
    String description;

    // The translated "%0 Files (*.%1)|*.%1".
    String filter() const;
};

} // namespace ulvo

namespace ryn
{

enum FileTypeCode : std::int32_t
{
    FileTypeUnknown = 0,
    FileTypeVmfLog = 2,
    FileTypeVmfLogZod = 3,
    FileTypeKpoLog = 4,
    FileTypeWnlog = 5,
    FileTypeUlvoLog = 6,
    FileTypeUlvoLogOrin = 7,
    FileTypeUlvoLogZod = 8,
    FileTypeZodCompoundLog = 9,
    FileTypeDezCompoundLog = 11,
    FileTypeCsv = 12,
    FileTypeKvtSetup = 15,
    FileTypeKvtSetupZod = 16,
    FileTypeKpsSetup = 17,
    FileTypeKpsSetupZod = 18,
    FileTypeKpsSetupOrin = 19,
    FileTypeKpsDescriptor = 22,
};

// Built once, in table order.
const std::vector<ulvo::FileTypeEntry>& logFileTypes();
const std::vector<ulvo::FileTypeEntry>& setupFileTypes();
const std::vector<ulvo::FileTypeEntry>& descriptorFileTypes();

// By the path's extension alone (ASCII case ignored); 0 when no table row has it.
std::int32_t getLogFileType(const ulvo::String& path);

// The code is the type of a row of that table.
bool isLogFileType(std::int32_t type);
bool isSetupFileType(std::int32_t type);
bool isDescriptorFileType(std::int32_t type);

// The first row with the code in the log, setup and descriptor tables; type 0 and empty texts
// when none.
ulvo::FileTypeEntry fileTypeEntry(std::int32_t type);

} // namespace ryn
