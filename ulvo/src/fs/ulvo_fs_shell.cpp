#include "ulvo_fs_shell.h"

#include "ulvo_fs.h"
#include "ulvo_textfit.h"

#include "os/spawn.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo::fs
{
namespace
{

namespace stdfs = std::filesystem;

// An opener hands over to the program it starts; one still running after this has started it.
constexpr std::chrono::milliseconds kOpenerPatience{3000};

struct Step
{
    std::string from;
    std::string to;
};

bool succeeded(const platform::ProgramRun& run)
{
    return run.started && (!run.finished || run.exitCode == 0);
}

bool startOpener(const std::string& target)
{
    return succeeded(platform::runProgram({"xdg-open", target}, kOpenerPatience));
}

bool present(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool isRealFolder(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isNonEmptyFolder(const std::string& path)
{
    std::error_code ec;
    return isRealFolder(path) && !stdfs::is_empty(path, ec);
}

std::string parentOf(const std::string& path)
{
    return stdfs::path(path).parent_path().string();
}

std::string nameOf(const std::string& path)
{
    return stdfs::path(path).filename().string();
}

bool isInsideOrSame(const std::string& folder, const std::string& path)
{
    return path == folder || path.starts_with(folder + "/");
}

// Complete, without "." and ".." or a trailing "/", in UTF-8; empty for an empty path.
std::string absoluteText(const String& path)
{
    if (path.empty())
        return {};
    std::string text = stdfs::path(native(absolutePath(path))).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// The scheme of an address in lower case ("http" of "http://host"); empty when there is none.
// A single letter is a drive, never a scheme.
std::string schemeOf(const std::string& text)
{
    const auto isSchemeChar = [](char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
               c == '-' || c == '.';
    };
    if (text.empty() || !((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z')))
        return {};
    size_t end = 1;
    while (end < text.size() && isSchemeChar(text[end]))
        ++end;
    if (end < 2 || end >= text.size() || text[end] != ':')
        return {};
    return toLowerAscii(text.substr(0, end));
}

bool isWebAddress(const std::string& text)
{
    const std::string scheme = schemeOf(text);
    if (scheme != "http" && scheme != "https" && scheme != "mailto")
        return false;
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// The absolute path of an existing file or folder named by a path or a "file:" address; empty
// for anything else.
std::string existingLocalPath(const String& text)
{
    const String path = isFileUrl(text) ? pathFromFileUrl(text) : text;
    const std::string absolute = absoluteText(path);
    return !absolute.empty() && exists(fromNative(absolute.c_str())) ? absolute : std::string();
}

std::string fileUri(const std::string& absolute)
{
    std::string uri = "file://";
    if (absolute.empty())
        return uri;
    std::string_view rest(absolute);
    rest.remove_prefix(1);
    for (;;)
    {
        const size_t end = rest.find('/');
        uri += '/';
        uri += percentEncode(std::string(rest.substr(0, end)));
        if (end == std::string_view::npos)
            return uri;
        rest.remove_prefix(end + 1);
    }
}

// Where each source goes; false when a source is missing or the root, the destinations do not
// fit the sources, a target exists or a folder would go inside itself.
bool plan(ShellOperation operation, const std::vector<String>& sources,
          const std::vector<String>& destinations, std::vector<Step>& steps)
{
    for (const String& source : sources)
    {
        const std::string from = absoluteText(source);
        // The root is never an item to copy, move or delete.
        if (from.empty() || from == "/" || !present(from))
            return false;
        steps.push_back({from, {}});
    }
    if (operation == ShellOperation::Delete)
        return true;
    if (operation == ShellOperation::Rename)
    {
        if (destinations.size() != steps.size())
            return false;
        for (size_t i = 0; i < steps.size(); ++i)
        {
            const String folder = fromNative(parentOf(steps[i].from).c_str());
            steps[i].to = absoluteText(join(folder, destinations[i]));
            if (parentOf(steps[i].to) != parentOf(steps[i].from))
                return false;
        }
    }
    else if (destinations.size() == 1)
    {
        const std::string destination = absoluteText(destinations.front());
        const bool intoFolder = isDirectory(destinations.front()) || steps.size() > 1;
        if (destination.empty() || (intoFolder && present(destination) && !isDirectory(destinations.front())))
            return false;
        for (Step& step : steps)
            step.to = intoFolder ? (stdfs::path(destination) / nameOf(step.from)).string() : destination;
    }
    else if (destinations.size() == steps.size())
    {
        for (size_t i = 0; i < steps.size(); ++i)
            steps[i].to = absoluteText(destinations[i]);
    }
    else
    {
        return false;
    }
    std::set<std::string> targets;
    for (const Step& step : steps)
    {
        if (step.to.empty() || present(step.to) || !targets.insert(step.to).second ||
            isInsideOrSame(step.from, step.to))
            return false;
    }
    return true;
}

bool removeEntry(const std::string& path)
{
    std::error_code ec;
    if (!isRealFolder(path))
        return ::unlink(path.c_str()) == 0;
    stdfs::remove_all(path, ec);
    return !ec;
}

bool copyEntry(const std::string& from, const std::string& to);

// Copies a folder tree into a new folder; on failure the new folder goes again.
bool copyTree(const std::string& from, const std::string& to)
{
    std::error_code ec;
    if (!stdfs::create_directory(to, ec))
        return false;
    bool copied = true;
    stdfs::recursive_directory_iterator it(from, ec);
    for (; copied && !ec && it != stdfs::recursive_directory_iterator(); it.increment(ec))
    {
        const std::string source = it->path().string();
        const std::string target = to + source.substr(from.size());
        if (it->symlink_status(ec).type() == stdfs::file_type::directory)
            copied = stdfs::create_directory(target, ec) && !ec;
        else
            copied = copyEntry(source, target);
    }
    if (copied && !ec)
        return true;
    removeEntry(to);
    return false;
}

bool copyEntry(const std::string& from, const std::string& to)
{
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0)
        return false;
    std::error_code ec;
    if (S_ISLNK(st.st_mode))
    {
        stdfs::copy_symlink(from, to, ec);
        return !ec;
    }
    if (S_ISDIR(st.st_mode))
        return copyTree(from, to);
    return S_ISREG(st.st_mode) && copyFile(fromNative(from.c_str()), fromNative(to.c_str()), false);
}

bool makeParent(const std::string& path)
{
    return createDirectories(fromNative(parentOf(path).c_str()));
}

bool copyItem(const Step& step)
{
    return makeParent(step.to) && copyEntry(step.from, step.to);
}

// Renames without ever replacing the target; across file systems copies and then deletes.
bool moveItem(const Step& step)
{
    if (!makeParent(step.to))
        return false;
    if (::renameat2(AT_FDCWD, step.from.c_str(), AT_FDCWD, step.to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS)
        return !present(step.to) && ::rename(step.from.c_str(), step.to.c_str()) == 0;
    if (errno != EXDEV || !copyEntry(step.from, step.to))
        return false;
    return removeEntry(step.from);
}

// Into the desktop's trash; where there is none (no gio, or no trash on that file system) the
// item is deleted, as the shell does on such drives.
bool discard(const std::string& path, bool tree)
{
    if (!tree && isNonEmptyFolder(path))
        return false;
    platform::runProgram({"gio", "trash", path}, platform::kWaitForever);
    return !present(path) || removeEntry(path);
}

bool perform(ShellOperation operation, const Step& step)
{
    switch (operation)
    {
    case ShellOperation::Delete:
        // Gone already when a folder listed before it held it.
        return !present(step.from) || discard(step.from, true);
    case ShellOperation::Move:
    case ShellOperation::Rename:
        return moveItem(step);
    default:
        return copyItem(step);
    }
}

ShellOperation knownOperation(ShellOperation operation)
{
    switch (operation)
    {
    case ShellOperation::Delete:
    case ShellOperation::Move:
    case ShellOperation::Rename:
        return operation;
    default:
        return ShellOperation::Copy;
    }
}

bool recycle(const String& path, bool tree)
{
    try
    {
        std::vector<Step> steps;
        return plan(ShellOperation::Delete, {path}, {}, steps) && discard(steps.front().from, tree);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

} // namespace

String fileUrl(const String& absolutePath)
{
    return fromNative(fileUri(native(absolutePath)).c_str());
}

bool shellOpen(const String& path)
{
    try
    {
        const std::string text = native(path);
        if (isWebAddress(text))
            return startOpener(text);
        const std::string local = existingLocalPath(path);
        return !local.empty() && startOpener(local);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool shellExplore(const String& folder)
{
    try
    {
        const std::string local = existingLocalPath(folder);
        return !local.empty() && isDirectory(fromNative(local.c_str())) && startOpener(local);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool showInExplorer(const String& path)
{
    try
    {
        const std::string local = existingLocalPath(path);
        if (local.empty())
            return false;
        const platform::ProgramRun shown = platform::runProgram(
            {"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
             "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
             "array:string:" + fileUri(local), "string:"},
            kOpenerPatience);
        return succeeded(shown) || startOpener(parentOf(local));
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool shellFileOperation(ShellOperation operation, const std::vector<String>& sources,
                        const std::vector<String>& destinations)
{
    if (sources.empty())
        return true;
    try
    {
        const ShellOperation known = knownOperation(operation);
        std::vector<Step> steps;
        if (!plan(known, sources, destinations, steps))
            return false;
        return std::all_of(steps.begin(), steps.end(),
                           [known](const Step& step) { return perform(known, step); });
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool shellMove(const std::vector<String>& sources, const String& destinationFolder)
{
    return shellFileOperation(ShellOperation::Move, sources, {destinationFolder});
}

bool recycleFile(const String& path)
{
    return recycle(path, false);
}

bool recycleTree(const String& path)
{
    return recycle(path, true);
}

} // namespace ulvo::fs
