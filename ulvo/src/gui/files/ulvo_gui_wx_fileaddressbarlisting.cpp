#include "ulvo_gui_wx_fileaddressbarlisting.h"

#include "ulvo_exception.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_shellmenu.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_stringconversion.h"

#include "os/xdg.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace ulvo::gui::wx
{
namespace
{

using Cancel = FileAddressBarThread::CancelCheck;

bool cancelledBy(const Cancel& cancelled, const FileAddressBarRequest& request)
{
    return cancelled && cancelled(request);
}

struct ListingDirCloser
{
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// A link counts by what it points to.
bool isListedFolderEntry(DIR* dir, const dirent& entry)
{
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat st;
    return ::fstatat(::dirfd(dir), entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// The folder's path with its separator, then the name; plain ASCII names, the usual case, skip
// the general conversion.
String childPathOf(const String& prefix, const char* name)
{
    const std::size_t length = std::strlen(name);
    if (std::any_of(name, name + length, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return prefix + fs::fromNative(name);
    // A name has at most 255 bytes.
    wchar_t wide[256];
    const std::size_t count = std::min(length, std::size(wide));
    std::copy(name, name + count, wide);
    String path;
    path.reserve(prefix.length() + count);
    path += prefix;
    path.append(wide, count);
    return path;
}

// The folders directly inside `folder`, dot folders left out; false when cancelled. A folder that
// cannot be read lists nothing.
bool enumerateSubFolders(const ShellPath& folder, FileAddressBarItems& destination,
                         const FileAddressBarRequest& request, const Cancel& cancelled)
{
    const ShellNode& node = folder.node();
    if (!folder.isValid() || node.isDesktop())
    {
        for (const ShellNode& entry : ShellNode::topEntries())
        {
            if (cancelledBy(cancelled, request))
                return false;
            destination.emplace_back(ShellPath::fromNode(entry));
        }
        return true;
    }
    const String folderPath = node.displayPath();
    const std::unique_ptr<DIR, ListingDirCloser> dir(::opendir(fs::native(folderPath).c_str()));
    if (!dir)
        return true;
    const String prefix = folderPath == L"/" ? folderPath : folderPath + L"/";
    // A folder's link count is two more than its sub-folders on the usual file systems: room for
    // them at once.
    struct stat about;
    if (::fstat(::dirfd(dir.get()), &about) == 0 && about.st_nlink > 2 && about.st_nlink < (1u << 20))
        destination.reserve(destination.size() + about.st_nlink - 2);
    while (const dirent* entry = ::readdir(dir.get()))
    {
        if (cancelledBy(cancelled, request))
            return false;
        if (entry->d_name[0] == '.' || !isListedFolderEntry(dir.get(), *entry))
            continue;
        destination.emplace_back(
            ShellPath::fromNode(ShellNode::listedChildAt(node, childPathOf(prefix, entry->d_name))));
    }
    return true;
}

// The top entry of the user's documents folder; the empty path when there is none.
ShellPath documentsEntry()
{
    const String documents =
        ShellNode::fromParsingName(fs::fromNative(platform::userDir("XDG_DOCUMENTS_DIR"))).displayPath();
    if (documents.empty())
        return {};
    for (const ShellNode& entry : ShellNode::topEntries())
        if (entry.displayPath() == documents)
            return ShellPath::fromNode(entry);
    return {};
}

bool containsFolder(const FileAddressBarItems& items, const ShellPath& path)
{
    const String text = path.displayPath();
    return std::any_of(items.begin(), items.end(),
                       [&](const FileAddressBarItem& item)
                       { return item.shellPath().displayPath() == text; });
}

String trimmedAscii(const String& text)
{
    std::size_t first = 0;
    std::size_t last = text.length();
    while (first < last && detail::isAsciiSpace(static_cast<wchar_t>(text[first])))
        ++first;
    while (last > first && detail::isAsciiSpace(static_cast<wchar_t>(text[last - 1])))
        --last;
    return text.Mid(first, last - first);
}

bool listCompletions(FileAddressBarItems& destination, const FileAddressBarRequest& request,
                     const Cancel& cancelled)
{
    const String text = trimmedAscii(request.text);
    if (text.empty())
        return enumerateSubFolders(ShellPath::desktop(), destination, request, cancelled);
    // No network here: a server name alone lists nothing.
    if (fs::isUncServerName(text))
        return true;
    ShellPath folder = ShellPath::fromParsingName(text);
    if (cancelledBy(cancelled, request))
        return false;
    if (!folder.isValid())
        folder = ShellPath::fromParsingName(fs::parentPath(text));
    if (!folder.isValid() || !folder.isFolder())
        return true;
    return enumerateSubFolders(folder, destination, request, cancelled);
}

bool listTree(FileAddressBarItems& destination, const FileAddressBarRequest& request, const Cancel& cancelled)
{
    const ShellPath location = request.path.isValid() ? request.path : ShellPath::desktop();
    const ShellPath parent = location.parent();
    FileAddressBarItems children;
    FileAddressBarItems siblings;
    if (!enumerateSubFolders(location, children, request, cancelled))
        return false;
    if (!location.isDesktop() && !enumerateSubFolders(parent, siblings, request, cancelled))
        return false;
    if (cancelledBy(cancelled, request))
        return false;
    sortFileAddressBarItems(siblings);
    sortFileAddressBarItems(children);

    FileAddressBarItems tree;
    if (!location.isDesktop())
    {
        // The ancestors from the top of the namespace down to the parent.
        std::vector<ShellPath> ancestors;
        ShellPath step = parent;
        for (int steps = 0; steps < ShellPath::kWalkLimit && step.isValid() && !step.isDesktop(); ++steps)
        {
            if (cancelledBy(cancelled, request))
                return false;
            ancestors.push_back(step);
            step = step.parent();
        }
        for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
            tree.emplace_back(*it);
    }
    const auto self =
        std::find_if(siblings.begin(), siblings.end(),
                     [&](const FileAddressBarItem& item) { return item.shellPath() == location; });
    if (self != siblings.end())
        tree.insert(tree.end(), siblings.begin(), self);
    if (!location.isDesktop())
        tree.emplace_back(location);
    tree.insert(tree.end(), children.begin(), children.end());
    if (self != siblings.end())
        tree.insert(tree.end(), self + 1, siblings.end());

    // The computer heads the list as the top of the tree; Documents follows flush left unless
    // the tree lists it already.
    destination.emplace_back(ShellPath::desktop(), 0);
    const ShellPath documents = documentsEntry();
    if (documents.isValid() && !containsFolder(tree, documents))
        destination.emplace_back(documents, 0);
    destination.insert(destination.end(), tree.begin(), tree.end());
    return true;
}

} // namespace

FileAddressBarItemKind fileAddressBarKindOf(const ShellPath& path)
{
    const ShellNode& node = path.node();
    if (node.isDesktop())
        return FileAddressBarItemKind::Computer;
    if (!node.isTopEntry())
        return FileAddressBarItemKind::Folder;
    const String folder = node.displayPath();
    const String home = fs::fromNative(platform::homeFolder());
    const bool userFolder = !home.empty() && (folder == home || folder.StartsWith(home + L"/"));
    return folder == L"/" || userFolder ? FileAddressBarItemKind::TopEntry : FileAddressBarItemKind::Volume;
}

FileAddressBarItem::FileAddressBarItem(const ShellPath& path, int depth)
    : m_path(path), m_kind(fileAddressBarKindOf(path)), m_depth(depth)
{
}

const ShellPath& FileAddressBarItem::getShellPath()
{
    m_threadId = 0;
    return m_path;
}

const String& FileAddressBarItem::getName()
{
    if (m_name.empty())
        m_name = m_path.inFolderName();
    return m_name;
}

int FileAddressBarItem::getDepth()
{
    if (m_depth >= 0)
        return m_depth;
    try
    {
        m_depth = m_path.getDepth();
    }
    catch (const ShellException&)
    {
        m_depth = kDepthCap;
    }
    return m_depth;
}

void FileAddressBarItem::loadIcon()
{
    // Pictures are made once per kind; folders all share one.
    // Kept past the toolkit's shutdown, never destroyed after it.
    static auto& cache = *new std::map<FileAddressBarItemKind, wxBitmap>();
    auto found = cache.find(m_kind);
    if (found == cache.end())
    {
        const ShellPath sample = m_kind == FileAddressBarItemKind::Volume ? ShellPath::desktop() : m_path;
        const Icon icon = shellIcon(sample, false);
        if (icon.isEmpty())
            return;
        found = cache.emplace(m_kind, icon.getBitmap(nullptr)).first;
    }
    m_icon = found->second;
}

void FileAddressBarItem::prepareForGui()
{
    getName();
    getDepth();
    if (!m_icon.IsOk())
        loadIcon();
}

void sortFileAddressBarItems(FileAddressBarItems& items)
{
    for (FileAddressBarItem& item : items)
        item.getName();
    std::stable_sort(items.begin(), items.end(),
                     [](const FileAddressBarItem& a, const FileAddressBarItem& b)
                     { return a.name().CmpNoCase(b.name()) < 0; });
}

FileAddressBarItemAutocompleteTraits::FileAddressBarItemAutocompleteTraits()
{
    addColumn(String()).textFunction = [this](const FileAddressBarItem& item)
    { return getDisplayText(item, 0); };
    columns().back().textMap[RoleToolTip] = columns().back().textFunction;
}

String FileAddressBarItemAutocompleteTraits::getDisplayText(const FileAddressBarItem& item, int) const
{
    const String path = item.shellPath().displayPath();
    return path.empty() ? item.shellPath().normalName() : path;
}

FileAddressBarItemTraits::FileAddressBarItemTraits()
{
    addColumn(String()).textFunction = [this](const FileAddressBarItem& item)
    { return getDisplayText(item, 0); };
    columns().back().textMap[RoleToolTip] = columns().back().textFunction;
}

String FileAddressBarItemTraits::getDisplayText(const FileAddressBarItem& item, int) const
{
    return item.shellPath().addressBarName();
}

FileAddressBarThread::FileAddressBarThread() = default;

FileAddressBarThread::~FileAddressBarThread()
{
    stop();
}

int FileAddressBarThread::nextRequestId(int last)
{
    return last == INT_MAX ? 0 : last + 1;
}

int FileAddressBarThread::post(FileAddressBarRequest request)
{
    m_idCounter = nextRequestId(m_idCounter);
    request.id = m_idCounter;
    std::lock_guard lock(m_lock);
    m_pending = std::move(request);
    m_pendingId = m_idCounter;
    m_wake.notify_all();
    return m_idCounter;
}

int FileAddressBarThread::postTextRequest(const String& text)
{
    FileAddressBarRequest request;
    request.text = text;
    request.completion = true;
    return post(std::move(request));
}

int FileAddressBarThread::postTreeRequest(const ShellPath& path)
{
    FileAddressBarRequest request;
    request.path = path;
    request.tree = true;
    return post(std::move(request));
}

bool FileAddressBarThread::takeResult(int id, FileAddressBarItems& destination)
{
    std::lock_guard lock(m_lock);
    if (id != m_currentRequest)
        return false;
    destination = m_results;
    return true;
}

bool FileAddressBarThread::listFolders(FileAddressBarItems& destination, const FileAddressBarRequest& request,
                                       const CancelCheck& cancelled)
{
    bool complete = true;
    if (request.tree)
        complete = listTree(destination, request, cancelled);
    else if (request.completion)
        complete = listCompletions(destination, request, cancelled);
    else
        // The top's listing holds the Documents entry already.
        complete = enumerateSubFolders(request.path, destination, request, cancelled);
    return complete && !cancelledBy(cancelled, request);
}

bool FileAddressBarThread::isCancelled(const FileAddressBarRequest& request) const
{
    if (!isRunning())
        return true;
    const int pending = m_pendingId.load();
    return pending != -1 && pending != request.id;
}

void FileAddressBarThread::run()
{
    setName(L"AddressBarThread");
    while (isRunning())
    {
        FileAddressBarRequest request;
        {
            std::unique_lock lock(m_lock);
            // Running is cleared before the stop hook takes the lock, so no wake-up is missed.
            if (m_pendingId == -1 && isRunning())
                m_wake.wait(lock);
            if (m_pendingId == -1)
                continue;
            request = m_pending;
            m_results.clear();
            m_currentRequest = m_pendingId;
            m_pendingId = -1;
        }
        m_work.clear();
        if (!listFolders(m_work, request, [this](const FileAddressBarRequest& r) { return isCancelled(r); }))
            continue;
        {
            std::lock_guard lock(m_lock);
            m_results.swap(m_work);
        }
        emitLater(finished, request.id);
    }
}

void FileAddressBarThread::onStopRequest()
{
    std::lock_guard lock(m_lock);
    m_pendingId = -1;
    m_wake.notify_all();
}

} // namespace ulvo::gui::wx
