#include "log_sourcefactory.h"

#include "ulvo_fs_query.h"

#include "log_datasourcekpo.h"
#include "log_datasourcevmf.h"
#include "log_datasourcewnlog.h"
#include "log_filetypes.h"
#include "log_logfilekind.h"
#include "ulvolog_datasource.h"

#include "ulvo_stringarg.h"

namespace ryn
{

bool opensLogFileType(std::int32_t fileType)
{
    switch (fileType)
    {
    case FileTypeVmfLog:
    case FileTypeVmfLogZod:
    case FileTypeKpoLog:
    case FileTypeWnlog:
    case FileTypeUlvoLog:
    case FileTypeUlvoLogOrin:
    case FileTypeUlvoLogZod:
        return true;
    default:
        return false;
    }
}

LogDataSourcePtr createLogDataSourceForType(std::int32_t fileType, LogDataSourceHost* host)
{
    switch (fileType)
    {
    case FileTypeVmfLog:
    case FileTypeVmfLogZod:
        return LogDataSourcePtr(new LogDataSourceVmf(host));
    case FileTypeKpoLog:
        return LogDataSourcePtr(new LogDataSourceKpo(host));
    case FileTypeWnlog:
        return LogDataSourcePtr(new LogDataSourceWNLog(host));
    case FileTypeUlvoLog:
    case FileTypeUlvoLogOrin:
    case FileTypeUlvoLogZod:
        return LogDataSourcePtr(new LogDataSourceUlvoLog(host));
    default:
        return LogDataSourcePtr();
    }
}

LogDataSourcePtr createLogDataSource(const ulvo::String& path, LogDataSourceHost* host, ulvo::String& error)
{
    // A pipe or a device would block the loader on its first read.
    if (ulvo::fs::exists(path) && !ulvo::fs::isRegularFile(path))
    {
        error = ulvo::translate(L"Not a regular file");
        return LogDataSourcePtr();
    }
    const std::int32_t fileType = resolveLogFileType(path);
    if (LogDataSourcePtr source = createLogDataSourceForType(fileType, host))
        return source;
    ulvo::String text = ulvo::translate(L"Unrecognised file type for '%1'");
    text.Replace(L"%1", path);
    error = text;
    return LogDataSourcePtr();
}

} // namespace ryn
