#pragma once
// The data source that reads a log file, chosen by the file's detected type.
#include "log_datasource.h"

#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

// Whether a format here reads the type, also when no file dialog lists it (WNLOG).
bool opensLogFileType(std::int32_t fileType);
// Null for a type no format here reads.
LogDataSourcePtr createLogDataSourceForType(std::int32_t fileType, LogDataSourceHost* host);
// Null with "Unrecognised file type for '<path>'" in `error` when no format reads the file.
LogDataSourcePtr createLogDataSource(const ulvo::String& path, LogDataSourceHost* host, ulvo::String& error);

} // namespace ryn
