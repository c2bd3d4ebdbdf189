#include "ulvo_fs_scan.h"

#include "ulvo_exception.h"
#include "ulvo_fs_path.h"

#include "ulvo_wildcard.h"

#include "os/win32_error.h"

#include <cerrno>
#include <set>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo::fs
{
namespace
{

constexpr std::uint32_t kErrorNoMoreFiles = 18;

enum class Outcome
{
    EndOfListing,
    FolderMissing,
    OtherError,
};

struct Scan
{
    const RunFlag* running;
    const ScanErrorCallback& onError;
    const ScanProgressCallback& onProgress;
    std::set<std::pair<dev_t, ino_t>> visited;

    bool keepRunning() const { return !running || running->load(); }

    void progress() const
    {
        if (onProgress.function)
            onProgress.function(onProgress.context);
    }

    void report(const String& message) const
    {
        if (onError.function)
            onError.function(onError.context, message);
    }

    // What the listing of `folder` does after failing with `code`.
    Outcome classify(std::uint32_t code, const String& folder) const
    {
        if (code == platform::kErrorFileNotFound || code == kErrorNoMoreFiles)
            return Outcome::EndOfListing;
        if (code == platform::kErrorPathNotFound)
        {
            report(translate("Folder not found \"%1\".\n").arg(folder));
            return Outcome::FolderMissing;
        }
        // The number is the errno behind the code, the one the system's text belongs to.
        const int err = platform::errnoFromWin32Error(code);
        report(translate("An error occurred whilst attempting to scan \"%1\".\nSystem error (%2): %3")
                   .arg(folder)
                   .arg(err != 0 ? static_cast<std::uint32_t>(err) : code)
                   .arg(describeWin32Error(code)));
        return Outcome::OtherError;
    }
};

// The folder text with white space trimmed and one trailing "/"; empty when nothing is left.
String folderText(const String& folder)
{
    String text(folder);
    text.trimRight();
    if (!text.empty() && text.Last() != L'/')
        text += L'/';
    return text;
}

class DirectoryStream
{
public:
    explicit DirectoryStream(const String& folder)
    {
        const int fd = ::open(native(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        dir_ = fdopendir(fd);
        if (!dir_)
            ::close(fd);
    }
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;
    ~DirectoryStream()
    {
        if (dir_)
            closedir(dir_);
    }

    DIR* get() const { return dir_; }

private:
    DIR* dir_ = nullptr;
};

// A missing folder is "path not found", as a search inside it would be on Windows.
std::uint32_t openError(int err)
{
    return err == ENOENT ? platform::kErrorPathNotFound : platform::win32ErrorFromErrno(err);
}

// Whether the entry is a folder: links are followed; a dangling link is a file; an entry that
// cannot be looked up at all counts as a folder.
bool isFolderEntry(int dirFd, const char* name)
{
    struct stat st;
    if (fstatat(dirFd, name, &st, 0) == 0)
        return S_ISDIR(st.st_mode);
    return fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0;
}

// Lists one folder into `files` and `folders` (either may be null). `folder` ends in "/".
bool listOne(Scan& scan, const String& folder, const String& namePattern, std::vector<String>* files,
             std::vector<String>* folders)
{
    if (!scan.keepRunning())
        return false;
    DirectoryStream dir(folder);
    if (!dir.get())
        return scan.classify(openError(errno), folder) != Outcome::FolderMissing;
    for (;;)
    {
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (!entry)
        {
            const std::uint32_t code = errno ? platform::win32ErrorFromErrno(errno) : kErrorNoMoreFiles;
            return scan.classify(code, folder) != Outcome::FolderMissing;
        }
        scan.progress();
        if (!scan.keepRunning())
            return false;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
        {
            const String entryName = fromNative(entry->d_name);
            const bool isFolder = isFolderEntry(dirfd(dir.get()), entry->d_name);
            std::vector<String>* target = isFolder ? folders : files;
            if (target && (namePattern.empty() || wildcardMatch(entryName, namePattern)))
                target->push_back(folder + entryName);
        }
        scan.progress();
        if (!scan.keepRunning())
            return false;
    }
}

// False when the folder was reached before; the first visit records it.
bool firstVisit(Scan& scan, const String& folder)
{
    struct stat st;
    if (::stat(native(folder).c_str(), &st) != 0)
        return true;
    return scan.visited.emplace(st.st_dev, st.st_ino).second;
}

bool scanTree(Scan& scan, const String& folder, std::vector<String>& files, bool recursive)
{
    std::vector<String> subfolders;
    if (!listOne(scan, folder, String(), &files, recursive ? &subfolders : nullptr))
        return false;
    for (const String& subfolder : subfolders)
    {
        scan.progress();
        if (!scan.keepRunning())
            return false;
        const String text = subfolder + L'/';
        if (firstVisit(scan, text) && !scanTree(scan, text, files, true))
            return false;
    }
    return true;
}

} // namespace

bool scanFolder(const String& folder, const String& patterns, std::vector<String>& out, bool recursive,
                const RunFlag* running, const ScanErrorCallback& onError,
                const ScanProgressCallback& onProgress)
{
    const String text = folderText(folder);
    if (text.empty())
        return false;
    Scan scan{running, onError, onProgress, {}};
    firstVisit(scan, text);
    std::vector<String> found;
    if (!scanTree(scan, text, found, recursive))
        return false;
    const WildcardList wildcards(patterns);
    for (String& path : found)
    {
        if (wildcards.matches(path))
            out.push_back(std::move(path));
    }
    return true;
}

bool scanFolder(const String& folder, const String& patterns, std::vector<String>& out)
{
    return scanFolder(folder, patterns, out, false, nullptr);
}

bool listFolders(const String& folder, const String& namePattern, std::vector<String>& out,
                 const RunFlag* running, const ScanErrorCallback& onError,
                 const ScanProgressCallback& onProgress)
{
    const String text = folderText(folder);
    if (text.empty())
        return false;
    Scan scan{running, onError, onProgress, {}};
    return listOne(scan, text, namePattern.empty() ? String("*") : namePattern, nullptr, &out);
}

} // namespace ulvo::fs
