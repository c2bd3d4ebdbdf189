#include "export_filecommit.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ryn
{

namespace
{

ssize_t systemWrite(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}

int systemFsync(int fd)
{
    return ::fsync(fd);
}

bool writeAll(const ExportFileOps& ops, int fd, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t written = ops.write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

[[noreturn]] void failWrite(const ulvo::String& path)
{
    throw ulvo::Exception(ulvo::translate("Failed to write file '%0'").arg(path));
}

} // namespace

const ExportFileOps& systemExportFileOps()
{
    static const ExportFileOps ops{&systemWrite, &systemFsync};
    return ops;
}

void commitExportFile(const ulvo::String& path, const std::vector<std::uint8_t>& bytes,
                      const ExportFileOps& ops)
{
    const std::string target = ulvo::toUtf8(path);
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = folder + "/." + base + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        failWrite(path);
    bool ok = writeAll(ops, fd, bytes) && ops.fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
    {
        // mkstemp gives 0600; the rename keeps it, as a setup file holds the user's whole setup.
        ok = ::rename(temp.c_str(), target.c_str()) == 0;
    }
    if (!ok)
    {
        ::unlink(temp.c_str());
        failWrite(path);
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace ryn
