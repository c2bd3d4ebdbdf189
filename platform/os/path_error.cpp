#include "os/path_error.h"

#include "os/win32_error.h"

#include <cerrno>

#include <sys/stat.h>

namespace platform
{

std::uint32_t pathError(int err, const std::string& path)
{
    if (err != ENOENT)
        return win32ErrorFromErrno(err);
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return kErrorFileNotFound;
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st;
    const bool folderExists = stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return folderExists ? kErrorFileNotFound : kErrorPathNotFound;
}

} // namespace platform
