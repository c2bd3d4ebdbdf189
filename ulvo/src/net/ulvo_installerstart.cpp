#include "ulvo_installerstart.h"

#include "os/exec_descriptor.h"
#include "os/win32_error.h"
#include "ulvo_stringarg.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo
{

namespace
{

class OpenFile
{
public:
    explicit OpenFile(int fd) : m_fd(fd) {}
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

InstallerLauncher systemInstallerLauncher()
{
    return [](int fd, const std::vector<std::string>& arguments)
    {
        pid_t pid = 0;
        return platform::executeDescriptor(fd, arguments, pid);
    };
}

void startVerifiedInstaller(const AppUpdateItem& item, const PublisherKeys& keys,
                            const InstallerLauncher& launcher)
{
    if (!kUpdateInstallEnabled)
        throw Exception(translate("Updates of this installation come from its package manager."));
    const std::string path = toUtf8(item.file_path);
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status
    {
    };
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw Exception(translate("The installer changed after it was checked."));
    String error;
    if (!installerMatches(hashDescriptor(file.get()), item, error) ||
        !verifyInstallerSignature(item, keys, error))
        throw Exception(translate("The installer changed after it was checked."));
    const int failure = launcher(file.get(), {path});
    if (failure != 0)
        throw WinApiException("CreateProcess", platform::win32ErrorFromErrno(failure));
}

} // namespace ulvo
