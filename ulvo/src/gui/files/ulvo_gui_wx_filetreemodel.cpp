#include "ulvo_gui_wx_filetreemodel.h"

#include "ulvo_gui_wx_shellmenu.h"
#include "ulvo_guiqueue.h"

#include <wx/utils.h>

#include "os/drives.h"

#include <algorithm>
#include <chrono>

#include <dirent.h>
#include <sys/stat.h>

namespace ulvo
{

int FileTreeNode::row() const
{
    const FileTreeNode* parent = m_parent.get();
    if (!parent)
        return -1;
    const auto& siblings = parent->m_children;
    const auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

FileTreeModel::FileTreeModel(wxWindow* owner)
    : m_owner(owner), m_root(new FileTreeNode),
      m_folderIcon(gui::wx::shellIcon(ShellPath::fromParsingName(L"/"), false)),
      m_openFolderIcon(gui::wx::shellIcon(ShellPath::fromParsingName(L"/"), true))
{
    m_listingSignal.connect(this, [this] { listPending(); });
    m_changeSignal.connect(this, [this] { notifyAllChanged(); });
    m_checkSignal.connect(this, [this] { checkSlice(); });
    const ShellNode computer = ShellNode::computer();
    FileTreeModelData top;
    top.item = computer;
    top.name = computer.normalName();
    top.icon = gui::wx::shellIcon(ShellPath::desktop(), false);
    top.openIcon = top.icon;
    m_top = new FileTreeNode(std::move(top));
    m_top->m_parent = m_root.get();
    m_root->m_children.push_back(m_top);
    m_root->value.listed = true;
}

FileTreeModel::~FileTreeModel()
{
    m_pending.clear();
    m_checkCursor.reset();
}

FileTreeNode* FileTreeModel::nodeOf(const ModelIndex& index) const
{
    if (index.row() < 0)
        return nullptr;
    FileTreeNode* parent = m_root.get();
    if (index.node())
    {
        parent = dynamic_cast<FileTreeNode*>(index.node());
        if (!parent)
            return nullptr;
    }
    if (index.row() >= static_cast<int>(parent->m_children.size()))
        return nullptr;
    return parent->m_children[index.row()].get();
}

ModelIndex FileTreeModel::indexOf(const FileTreeNode* node) const
{
    if (!node || node == m_root.get() || !node->parentNode())
        return ModelIndex::invalid;
    FileTreeNode* parent = node->parentNode();
    if (parent == m_root.get())
        return ModelIndex(node->row(), 0);
    return ModelIndex(node->row(), 0, parent);
}

int FileTreeModel::rowCount(const ModelIndex& parent) const
{
    if (!parent.isValid())
        return 1;
    FileTreeNode* node = nodeOf(parent);
    if (!node)
        return 0;
    if (!node->value.listed)
        queueListing(node);
    return static_cast<int>(node->m_children.size());
}

int FileTreeModel::columnCount(const ModelIndex&) const
{
    return 1;
}

bool FileTreeModel::hasChildren(const ModelIndex& index) const
{
    if (!index.isValid())
        return true;
    const FileTreeNode* node = nodeOf(index);
    return node && (!node->value.listed || !node->m_children.empty());
}

bool FileTreeModel::mayHaveChildren(const ModelIndex&) const
{
    return true;
}

ModelIndex FileTreeModel::index(int row, int column, const ModelIndex& parent) const
{
    if (!parent.isValid())
        return row == 0 ? ModelIndex(0, column) : ModelIndex::invalid;
    FileTreeNode* node = nodeOf(parent);
    if (!node || row < 0 || row >= static_cast<int>(node->m_children.size()))
        return ModelIndex::invalid;
    return ModelIndex(row, column, node);
}

ModelIndex FileTreeModel::parent(const ModelIndex& index) const
{
    auto* node = dynamic_cast<FileTreeNode*>(index.node());
    return node ? indexOf(node) : ModelIndex::invalid;
}

bool FileTreeModel::isValid(const ModelIndex& index) const
{
    return nodeOf(index) != nullptr;
}

String FileTreeModel::text(const ModelIndex& index, int role) const
{
    const FileTreeNode* node = nodeOf(index);
    return node && role == RoleText ? node->value.name : String();
}

Variant FileTreeModel::data(const ModelIndex& index, int role) const
{
    const FileTreeNode* node = nodeOf(index);
    if (node && role == RoleIcon && !node->value.icon.isEmpty())
        return Variant(node->value.icon);
    if (node && role == RoleSelectedIcon && !node->value.openIcon.isEmpty())
        return Variant(node->value.openIcon);
    return Model::data(index, role);
}

ShellPath FileTreeModel::pathOf(const ModelIndex& index) const
{
    const FileTreeNode* node = nodeOf(index);
    return node ? ShellPath::fromNode(node->value.item) : ShellPath();
}

FileTreeNode* FileTreeModel::findDeepestNode(const ShellPath& path) const
{
    if (!path.isValid())
        return nullptr;
    std::vector<ShellPath> crumbs;
    try
    {
        crumbs = path.getBreadCrumbs();
    }
    catch (const ShellException&)
    {
        return m_top.get();
    }
    FileTreeNode* current = m_top.get();
    if (path.isDesktop())
        return current;
    for (const ShellPath& crumb : crumbs)
    {
        const String name = crumb.normalName();
        const auto& children = current->m_children;
        const auto it = std::find_if(children.begin(), children.end(),
                                     [&](const auto& c) { return c->value.name == name; });
        if (it == children.end())
            return current;
        current = it->get();
    }
    return current;
}

void FileTreeModel::queueListing(FileTreeNode* node) const
{
    const bool queued =
        std::any_of(m_pending.begin(), m_pending.end(), [node](const auto& p) { return p.get() == node; });
    if (!queued)
        m_pending.emplace_back(node);
    gui::wx::GuiThreadQueue::postOnce(m_listingSignal);
}

void FileTreeModel::listPending()
{
    if (m_pending.empty())
        return;
    RCPtr<FileTreeNode> node = m_pending.back();
    m_pending.pop_back();
    // A folder that left the tree meanwhile is not listed.
    if (node->parentNode() && !node->value.listed && node->row() >= 0)
        listNode(*node, false);
    if (!m_pending.empty())
        gui::wx::GuiThreadQueue::postOnce(m_listingSignal);
}

RCPtr<FileTreeNode> FileTreeModel::makeNode(const ShellNode& item) const
{
    FileTreeModelData value;
    value.item = item;
    value.name = item.normalName();
    value.icon = m_folderIcon;
    value.openIcon = m_openFolderIcon;
    return RCPtr<FileTreeNode>(new FileTreeNode(std::move(value)));
}

void FileTreeModel::listNode(FileTreeNode& node, bool refresh)
{
    wxBusyCursor busy;
    const std::vector<ShellNode> folders = node.value.item.childFolders();
    if (refresh)
        for (const auto& child : node.m_children)
            child->value.present = false;
    node.value.listed = true;
    const ModelIndex parentIndex = indexOf(&node);
    bool added = false;
    for (const ShellNode& folder : folders)
    {
        auto& children = node.m_children;
        const auto known = refresh ? std::find_if(children.begin(), children.end(),
                                                  [&](const auto& c) { return c->value.item == folder; })
                                   : children.end();
        if (known != children.end())
        {
            FileTreeNode& child = **known;
            child.value.item = folder;
            child.value.name = folder.normalName();
            child.value.present = true;
            if (child.value.listed)
                listNode(child, true);
            continue;
        }
        RCPtr<FileTreeNode> child = makeNode(folder);
        child->m_parent = &node;
        children.push_back(child);
        const int row = static_cast<int>(children.size()) - 1;
        emitRowsInserted(parentIndex, row, row);
        added = true;
    }
    if (refresh)
        for (int row = static_cast<int>(node.m_children.size()) - 1; row >= 0; --row)
            if (!node.m_children[row]->value.present)
            {
                node.m_children[row]->m_parent = nullptr;
                node.m_children.erase(node.m_children.begin() + row);
                emitRowsRemoved(parentIndex, row, row);
            }
    if (added)
        announceChangeLater();
    startCheck();
}

void FileTreeModel::announceChangeLater()
{
    gui::wx::GuiThreadQueue::postOnce(m_changeSignal);
}

void FileTreeModel::reload()
{
    listNode(*m_top, true);
}

bool FileTreeModel::showContextMenu(const ModelIndex& index, wxWindow* owner, const wxPoint& screenPoint)
{
    const FileTreeNode* node = nodeOf(index);
    if (!node)
        return false;
    const bool ran =
        gui::wx::showItemMenu(owner ? owner : m_owner, {ShellPath::fromNode(node->value.item)}, screenPoint);
    reload();
    return ran;
}

} // namespace ulvo

namespace ulvo
{
namespace
{

constexpr int kCheckSliceNodes = 32;
constexpr std::chrono::microseconds kCheckSliceTime{2000};

// Removable media and network shares are slow to read: their folders keep the expander.
bool isSlowMedium(const String& path)
{
    const std::uint32_t type = platform::driveType(toUtf8(path));
    return type == platform::kDriveRemovable || type == platform::kDriveRemote ||
           type == platform::kDriveCdrom;
}

// Stops at the first folder; a folder that cannot be read counts as having none.
bool hasSubfolder(const String& path)
{
    DIR* dir = ::opendir(toUtf8(path).c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir))
    {
        if (entry->d_name[0] == '.')
            continue;
        struct stat st;
        if (entry->d_type == DT_DIR ||
            ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
             ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)))
        {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

void FileTreeModel::startCheck()
{
    if (!m_checkCursor)
        gui::wx::GuiThreadQueue::postOnce(m_checkSignal);
    m_checkCursor = m_top;
}

FileTreeNode* FileTreeModel::successor(FileTreeNode* node) const
{
    if (!node->m_children.empty())
        return node->m_children.front().get();
    for (FileTreeNode* step = node; step && step != m_root.get(); step = step->parentNode())
    {
        FileTreeNode* parent = step->parentNode();
        const int row = step->row();
        if (parent && row >= 0 && row + 1 < static_cast<int>(parent->m_children.size()))
            return parent->m_children[row + 1].get();
    }
    return nullptr;
}

bool FileTreeModel::checkNode(FileTreeNode& node)
{
    const String path = node.value.item.displayPath();
    if (node.value.listed || path.empty() || isSlowMedium(path) || hasSubfolder(path))
        return false;
    node.value.listed = true;
    return true;
}

void FileTreeModel::checkSlice()
{
    if (!m_checkCursor)
        return;
    const auto start = std::chrono::steady_clock::now();
    bool marked = false;
    for (int checked = 1;; ++checked)
    {
        marked = checkNode(*m_checkCursor) || marked;
        m_checkCursor = successor(m_checkCursor.get());
        if (!m_checkCursor || checked >= kCheckSliceNodes ||
            std::chrono::steady_clock::now() - start > kCheckSliceTime)
            break;
    }
    if (marked)
        notifyAllChanged();
    if (m_checkCursor)
        gui::wx::GuiThreadQueue::postOnce(m_checkSignal);
}

} // namespace ulvo
