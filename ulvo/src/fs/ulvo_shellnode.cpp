/*
 * Builds and walks the virtual tree. A node is a small value made of a kind, a path and a shared
 * route, and the route decides its label and where the way up ends. Lookups by text or by name
 * check that the place exists, while the listing helpers take the caller's word for it. Top
 * entries and mounts are read afresh on each call, so a volume mounted later shows up without a
 * reset.
 */
#include "ulvo_shellnode.h"

#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"

#include "os/drives.h"
#include "os/xdg.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace ulvo
{
namespace
{

namespace stdfs = std::filesystem;

const String kComputerName = L"Computer";
// Used for the top entry and for parsed paths alike, so the root has the same label either way.
const String kRootName = L"File System";

// Absolute, without "." and ".." or a trailing "/".
String normalisedPath(const String& path)
{
    // Works on the text alone and resolves no links: "/a/./b/../c/" becomes "/a/c/", and the loop
    // below then drops the last "/". The size test keeps "/" itself from becoming empty.
    std::string text = stdfs::path(fs::native(fs::absolutePath(path))).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return fs::fromNative(text);
}

// lstat looks at the entry itself, so a link whose target is gone still counts as present.
// isFolderPath uses stat and follows the link.
bool present(const String& path)
{
    struct stat st;
    return ::lstat(fs::native(path).c_str(), &st) == 0;
}

bool isFolderPath(const String& path)
{
    struct stat st;
    return ::stat(fs::native(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isInsideOrSame(const String& folder, const String& path)
{
    // The root needs its own case, since the test below expects a "/" right after the folder, and
    // "/home" has an "h" there.
    if (folder == L"/")
        return true;
    // The separator test keeps "/mnt/ab" out of "/mnt/a". Reading that character is within bounds,
    // because a path that starts with the folder and differs from it is longer.
    return path == folder || (path.StartsWith(folder) && path[folder.length()] == L'/');
}

// Where removable media, network shares and the user's own mounts appear.
bool isVolumeMount(const platform::MountEntry& mount)
{
    const std::string& point = mount.mountPoint;
    // The root has a top entry of its own.
    if (point == "/")
        return false;
    for (const char* place : {"/media/", "/run/media/", "/mnt/"})
        if (point.starts_with(place))
            return true;
    const std::uint32_t type = platform::driveTypeOf(mount);
    return type == platform::kDriveRemovable || type == platform::kDriveCdrom;
}

std::vector<String> volumeMounts()
{
    // Lists the mounts as this process sees them. If it cannot be opened, the parser gets an empty
    // text.
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<String> out;
    for (const platform::MountEntry& mount : platform::parseMountInfo(text.str()))
        if (isVolumeMount(mount))
            out.push_back(fs::fromNative(mount.mountPoint));
    return out;
}

struct TopEntry
{
    String path;
    String name;
};

// The order of the add calls matters: the first entry for a path keeps its label. A desktop folder
// set to the home folder, for example, appears only as "Home".
std::vector<TopEntry> topEntryList()
{
    std::vector<TopEntry> entries;
    const auto add = [&entries](const String& path, const String& name)
    {
        if (path.empty() || !isFolderPath(path))
            return;
        // Normalised before comparing, so that "/home/u/" and "/home/u" count as one folder.
        const String normal = normalisedPath(path);
        if (std::none_of(entries.begin(), entries.end(), [&](const TopEntry& e) { return e.path == normal; }))
            entries.push_back({normal, name});
    };
    add(fs::fromNative(platform::homeFolder()), L"Home");
    for (const char* key : {"XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR"})
    {
        const String folder = fs::fromNative(platform::userDir(key));
        add(folder, fs::fileName(normalisedPath(folder)));
    }
    add(L"/", kRootName);
    for (const String& mount : volumeMounts())
        add(mount, fs::fileName(mount));
    return entries;
}

// Accepted names are appended to a folder's path. A zero character would cut that path short in
// the system calls, and the check would then be made on another file.
bool isEntryName(const String& name)
{
    return !name.empty() && name != L"." && name != L".." && name.find(L'/') == String::npos &&
           name.find(L'\0') == String::npos;
}

} // namespace

ShellNode ShellNode::computer()
{
    ShellNode node;
    node.m_kind = Kind::Computer;
    return node;
}

ShellNode ShellNode::item(const String& path, std::shared_ptr<const Route> route)
{
    ShellNode node;
    node.m_kind = Kind::Item;
    node.m_path = path;
    node.m_route = std::move(route);
    return node;
}

bool ShellNode::setDesktop()
{
    *this = computer();
    return true;
}

ShellNode ShellNode::fromParsingName(const String& text)
{
    const String local = fs::toLocalPath(text);
    if (local.empty() || !fs::isAbsolute(local))
        return {};
    const String path = normalisedPath(local);
    if (!present(path))
        return {};
    // The volume mounted deepest wins, as a drive holds its own folders.
    String anchor = L"/";
    String anchorName = kRootName;
    // Mounts that hold the same path lie inside one another, so the longest is the deepest. With
    // "/mnt/a" and "/mnt/a/b" mounted, "/mnt/a/b/c" is reached through "/mnt/a/b".
    for (const String& mount : volumeMounts())
        if (isInsideOrSame(mount, path) && mount.length() > anchor.length())
        {
            anchor = mount;
            anchorName = fs::fileName(mount);
        }
    return item(path, std::make_shared<const Route>(Route{anchor, anchorName}));
}

ShellNode ShellNode::childByName(const ShellNode& parent, const String& name)
{
    if (!isEntryName(name))
        return {};
    if (parent.m_kind == Kind::Computer)
    {
        // Matched by label, not by folder name: the home folder is found as "Home".
        for (const TopEntry& entry : topEntryList())
            if (entry.name == name)
                return item(entry.path, std::make_shared<const Route>(Route{entry.path, entry.name}));
        return {};
    }
    if (parent.m_kind != Kind::Item || !parent.isFolder())
        return {};
    ShellNode child = listedChild(parent, name);
    return present(child.m_path) ? child : ShellNode();
}

ShellNode ShellNode::listedChild(const ShellNode& parent, const String& name)
{
    // The root already ends in "/", so "etc" below it gives "/etc" and not "//etc".
    const String path = parent.m_path == L"/" ? L"/" + name : parent.m_path + L"/" + name;
    return item(path, parent.m_route);
}

ShellNode ShellNode::listedChildAt(const ShellNode& parent, String path)
{
    ShellNode node;
    node.m_kind = Kind::Item;
    node.m_path = std::move(path);
    node.m_route = parent.m_route;
    return node;
}

std::vector<ShellNode> ShellNode::topEntries()
{
    std::vector<ShellNode> out;
    // The route's path is the entry's own path, which is what isTopEntry tests.
    for (const TopEntry& entry : topEntryList())
        out.push_back(item(entry.path, std::make_shared<const Route>(Route{entry.path, entry.name})));
    return out;
}

int ShellNode::compare(const ShellNode& other) const
{
    // Relies on the order of the enumerators: Empty, then Computer, then Item.
    if (m_kind != other.m_kind)
        return m_kind < other.m_kind ? -1 : 1;
    const int order = m_path.compare(other.m_path);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

String ShellNode::normalName() const
{
    switch (m_kind)
    {
    case Kind::Empty:
        return {};
    case Kind::Computer:
        return kComputerName;
    case Kind::Item:
        break;
    }
    // The label depends on the route: "/home/u" is "Home" as a top entry but "u" when reached
    // through the root.
    return isTopEntry() ? m_route->name : fs::fileName(m_path);
}

String ShellNode::editingName() const
{
    // Top entries are not renamed through their label.
    return m_kind == Kind::Item && !isTopEntry() ? fs::fileName(m_path) : normalName();
}

bool ShellNode::isFolder() const
{
    return m_kind != Kind::Item || isFolderPath(m_path);
}

bool ShellNode::isFile() const
{
    return m_kind == Kind::Item && present(m_path) && !isFolderPath(m_path);
}

ShellNode ShellNode::parentNode() const
{
    switch (m_kind)
    {
    case Kind::Empty:
    case Kind::Computer:
        return {};
    case Kind::Item:
        break;
    }
    // Must come before the step to the parent path. The Documents entry goes up to the computer,
    // while the same folder reached through the root goes up to the folder that holds it.
    if (isTopEntry())
        return computer();
    return item(fs::parentPath(m_path), m_route);
}

std::vector<ShellNode> ShellNode::childFolders(bool includeHidden) const
{
    if (m_kind == Kind::Computer)
        return topEntries();
    std::vector<ShellNode> out;
    if (m_kind != Kind::Item)
        return out;
    // With an error code instead of exceptions, an unreadable folder gives an empty list, and a
    // failure midway gives the folders found so far.
    std::error_code error;
    for (stdfs::directory_iterator it(fs::native(m_path), error), end; !error && it != end;
         it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (!includeHidden && name.starts_with('.'))
            continue;
        // Kept apart from the loop's error, so that one entry that cannot be examined is skipped
        // without ending the listing.
        std::error_code typeError;
        // A link counts by what it points to.
        if (!it->is_directory(typeError))
            continue;
        const String child = fs::fromNative(it->path().lexically_normal().string());
        out.push_back(item(child, m_route));
    }
    // The directory lists its entries in no order a reader can follow.
    std::sort(out.begin(), out.end(),
              [](const ShellNode& a, const ShellNode& b)
              {
                  const String left = fs::fileName(a.m_path);
                  const String right = fs::fileName(b.m_path);
                  const int order = left.CmpNoCase(right);
                  // Names that differ only in case are ordered by an exact comparison, so their
                  // order does not depend on the directory.
                  return order != 0 ? order < 0 : left.Cmp(right) < 0;
              });
    return out;
}

} // namespace ulvo
