/*
 * Hands out temporary files and clears old ones away. The private folder is made on the first
 * request for its path and kept in a function-local static, whose destructor empties and removes
 * it at normal process end. Both GenerateTemporaryFileName variants share makeTemporaryFile, while
 * makeTempFileName builds a UUID name itself. Either way the file is created and closed before its
 * path is returned, so the name is already taken on disk when the caller gets it.
 */
#include "ulvo_tempfile.h"

#include "ulvo_exception.h"
#include "ulvo_fs.h"
#include "ulvo_logging.h"
#include "ulvo_uuid.h"

#include "os/path_error.h"
#include "os/win32_error.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo
{
namespace
{

constexpr std::uint64_t kMaximumAgeDays = 60;

std::string temporaryBase()
{
    const char* variable = std::getenv("TMPDIR");
    struct stat st;
    // A relative TMPDIR is ignored, since its meaning would shift with the working directory; one
    // that names no existing folder falls back to /tmp as well.
    if (variable && variable[0] == '/' && ::stat(variable, &st) == 0 && S_ISDIR(st.st_mode))
        return variable;
    return "/tmp";
}

// Removes everything below the open folder without following links: each entry is taken
// relative to its folder's descriptor, so a path swapped meanwhile is never deleted through.
void removeContents(int folderFd)
{
    // closedir also closes the descriptor given to fdopendir, so the listing works on a duplicate
    // and folderFd stays open for the openat and unlinkat calls below.
    const int listFd = ::dup(folderFd);
    DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (!dir)
    {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    // The names are gathered before anything is deleted, because readdir makes no promise about
    // entries that change during the walk. Closing the stream before recursing also saves a
    // descriptor per folder level.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : names)
    {
        // The open doubles as the type test: with O_DIRECTORY and O_NOFOLLOW it fails for plain
        // files and symbolic links, which are then unlinked themselves, and succeeds for real
        // sub-folders.
        const int sub = ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0)
        {
            ::unlinkat(folderFd, name.c_str(), 0);
            continue;
        }
        removeContents(sub);
        ::close(sub);
        ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
    }
}

// The process's private folder; the process that made it removes it at exit (a forked child
// that exits leaves it to its parent).
class PrivateFolder
{
public:
    PrivateFolder() = default;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder()
    {
        if (folderFd_ < 0 || ::getpid() != owner_)
            return;
        removeContents(folderFd_);
        ::close(folderFd_);
        ::unlinkat(baseFd_, name_.c_str(), AT_REMOVEDIR);
        ::close(baseFd_);
    }

    // The folder with its trailing "/"; made when missing.
    String path()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // make() sets path_ last, so it stays empty until the folder is complete.
        if (path_.empty())
            make();
        return fromUtf8(path_.c_str());
    }

private:
    void make()
    {
        const std::string base = temporaryBase();
        std::string pattern = base + "/ulvo-ryndesk-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw WinApiException(translate("GetTempPath() failed:"), platform::pathError(errno, pattern));
        baseFd_ = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folderFd_ = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (baseFd_ < 0 || folderFd_ < 0)
        {
            // Read before rmdir, which could set an error of its own.
            const std::uint32_t code = platform::lastError();
            ::rmdir(pattern.c_str());
            throw WinApiException(translate("GetTempPath() failed:"), code);
        }
        owner_ = ::getpid();
        // The name relative to the base, as the destructor's unlinkat needs it: with base "/tmp"
        // the first 5 characters of "/tmp/ulvo-ryndesk-Ab12Cd" go.
        name_ = pattern.substr(base.size() + 1);
        path_ = pattern + "/";
    }

    std::mutex mutex_;
    std::string path_;
    std::string name_;
    int baseFd_ = -1;
    int folderFd_ = -1;
    pid_t owner_ = 0;
};

PrivateFolder& privateFolder()
{
    static PrivateFolder folder;
    return folder;
}

String makeTemporaryFile(const String& prefix, const String& folder, const char* operation)
{
    const std::wstring start = prefix.ToStdWstring().substr(0, 3);
    // The explicit length 2 puts the NUL into the search set; a plain literal would end before it.
    // Only the three kept characters are tested: "ab/c" is refused, while "abc/d" passes as "abc".
    if (start.find_first_of(std::wstring(L"/\0", 2)) != std::wstring::npos)
        throw WinApiException(translate(operation), platform::kErrorInvalidParameter);
    std::string pattern = toUtf8(folder);
    if (pattern.empty() || pattern.back() != '/')
        pattern += '/';
    pattern += toUtf8(String(start)) + "XXXXXX.tmp";
    // The 4 is the length of ".tmp" and tells mkostemps where the six X end. The file is created
    // as the name is picked, so two callers cannot get the same one.
    const int fd = mkostemps(pattern.data(), 4, O_CLOEXEC);
    if (fd < 0)
        throw WinApiException(translate(operation), platform::pathError(errno, pattern));
    ::close(fd);
    return fromUtf8(pattern.c_str());
}

void log(logging::Level level, const String& text)
{
    if (logging::Logger* logger = logging::logger())
        logger->write(level, text);
}

} // namespace

namespace fs
{

String systemTempFolder()
{
    return fromUtf8(temporaryBase().c_str());
}

String tempPath()
{
    return privateFolder().path();
}

String makeTempFileName(const String& prefix)
{
    Uuid id;
    const String folder = tempPath();
    // The whole prefix goes into this name, so a slash anywhere in it is refused, unlike in
    // makeTemporaryFile.
    if (prefix.Find(L'/') != wxNOT_FOUND || !Uuid::create(id))
        throw Exception(translate("Failed to generate temporary file name"));
    const String path = folder + prefix + L"-" + uuidToString(id) + L".tmp";
    const int fd = ::open(toUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw Exception(translate("Failed to generate temporary file name"));
    ::close(fd);
    return path;
}

bool isFolderWritable(const String& folder)
{
    // An empty `folder` tests the private temporary folder, as the generator falls back to it.
    const String path = GenerateTemporaryFileName(translate("tqv4_test_"), folder);
    std::ofstream file(toUtf8(path), std::ios::binary);
    if (!file.is_open())
        return false;
    file.close();
    deleteFile(path);
    return true;
}

} // namespace fs

String GenerateTemporaryFileName(const String& prefix, const String& folder)
{
    return makeTemporaryFile(prefix, folder.empty() ? fs::tempPath() : folder, "GenerateTemporaryFileName()");
}

String GenerateTemporaryFileNameSubDir(const String& prefix, const String& subFolder)
{
    return makeTemporaryFile(prefix, fs::join(fs::tempPath(), subFolder),
                             "GenerateTemporaryFileNameSubDir()");
}

void DeleteFilesOlderThanDays(const String& folder, const String& patterns)
{
    log(logging::Level::Info, String("Deleting files older than ") + String::number(kMaximumAgeDays) +
                                  "days, matching pattern " + patterns + " from folder " + folder);
    std::vector<String> files;
    if (!fs::scanFolder(folder, patterns, files))
    {
        log(logging::Level::Error, "DeleteFilesOlderThanDays: Failed to get file list");
        return;
    }
    for (const String& file : files)
    {
        std::uint64_t age = 0;
        try
        {
            age = fs::fileAgeDays(file);
        }
        catch (const Exception&)
        {
            // Gone since it was listed: nothing left to delete.
            continue;
        }
        // The comparison is strict: a file aged 60 days stays, one aged 61 goes.
        if (age > kMaximumAgeDays)
        {
            log(logging::Level::Info, "Delete old file: " + file);
            fs::deleteFile(file);
        }
    }
    log(logging::Level::Info, "DeleteFilesOlderThanDays done.");
}

} // namespace ulvo
