#pragma once
// The folder tree of the file browser: the file namespace from the computer down, folders only.
// A folder's subfolders are listed when a view first asks for its rows, one folder per turn of
// the GUI thread's queue, never inside the query itself; a reload re-lists the listed part in
// place, so expanded folders stay expanded.
#include "ulvo_guarded.h"
#include "ulvo_icon.h"
#include "ulvo_model.h"
#include "ulvo_refcount.h"
#include "ulvo_shellpath.h"

#include <wx/gdicmn.h>

#include <vector>

class wxWindow;

namespace ulvo
{

struct FileTreeModelData
{
    ShellNode item;
    String name;
    // Cleared during a reload until the folder is found again.
    bool present = true;
    gui::wx::Icon icon;
    gui::wx::Icon openIcon;
    // The subfolders have been listed.
    bool listed = false;
};

class FileTreeNode : public ModelIndexNode, public GuardedObject
{
public:
    explicit FileTreeNode(FileTreeModelData value = {}) : value(std::move(value)) {}

    FileTreeNode* parentNode() const { return m_parent.get(); }
    const std::vector<RCPtr<FileTreeNode>>& children() const { return m_children; }
    // The position among the parent's children; -1 when it is not one of them.
    int row() const;

    FileTreeModelData value;

private:
    friend class FileTreeModel;

    GuardedPtr<FileTreeNode> m_parent;
    std::vector<RCPtr<FileTreeNode>> m_children;
};

class FileTreeModel : public Model
{
public:
    // The owner is the window the context menu belongs to; it may be null.
    explicit FileTreeModel(wxWindow* owner = nullptr);
    ~FileTreeModel() override;
    FileTreeModel(const FileTreeModel&) = delete;
    FileTreeModel& operator=(const FileTreeModel&) = delete;

    // 1 at the root (the computer); asking for the rows of an unlisted folder queues its listing
    // and answers 0 until it has run.
    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    int columnCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    bool hasChildren(const ModelIndex& index) const override;
    // Every folder may be expanded.
    bool mayHaveChildren(const ModelIndex& index) const override;
    ModelIndex index(int row, int column, const ModelIndex& parent = ModelIndex::invalid) const override;
    ModelIndex parent(const ModelIndex& index) const override;
    bool isValid(const ModelIndex& index) const override;
    String text(const ModelIndex& index, int role) const override;
    // The folder picture for role 10, the open one for role 11.
    Variant data(const ModelIndex& index, int role) const override;

    // The node of an index (its parent's child at the row); null when there is none.
    FileTreeNode* nodeOf(const ModelIndex& index) const;
    // The invalid index for the root and for nodes without a parent.
    ModelIndex indexOf(const FileTreeNode* node) const;
    ShellPath pathOf(const ModelIndex& index) const;
    ShellPath getShellPath(const ModelIndex& index) const { return pathOf(index); }
    FileTreeNode* topNode() const { return m_top.get(); }
    // The deepest node already in the tree on the way to the path, matching each step by name;
    // at least the top node; null for the empty path. Lists nothing.
    FileTreeNode* findDeepestNode(const ShellPath& path) const;
    FileTreeNode* findNode(const ShellPath& path) const { return findDeepestNode(path); }
    // Re-lists every listed folder in place: gone folders leave with their subtrees, new ones are
    // appended, names and pictures renewed.
    void reload();
    void refresh() { reload(); }
    // The item menu of the index's folder; reloads afterwards. False when the index names no
    // folder or no command ran.
    bool showContextMenu(const ModelIndex& index, wxWindow* owner, const wxPoint& screenPoint);

    // Lists the most recently requested folder that waits (the queued slot does this).
    void listPending();
    // One slice of the pass that takes the expander from folders without subfolders: up to 32
    // folders or 2 ms, then the next slice is queued (the queued slot does this).
    void checkSlice();

private:
    void queueListing(FileTreeNode* node) const;
    void listNode(FileTreeNode& node, bool refresh);
    RCPtr<FileTreeNode> makeNode(const ShellNode& item) const;
    void announceChangeLater();
    void startCheck();
    bool checkNode(FileTreeNode& node);
    FileTreeNode* successor(FileTreeNode* node) const;

    wxWindow* m_owner;
    RCPtr<FileTreeNode> m_root;
    RCPtr<FileTreeNode> m_top;
    mutable std::vector<RCPtr<FileTreeNode>> m_pending;
    Signal0 m_listingSignal;
    Signal0 m_changeSignal;
    Signal0 m_checkSignal;
    RCPtr<FileTreeNode> m_checkCursor;
    gui::wx::Icon m_folderIcon;
    gui::wx::Icon m_openFolderIcon;
};

} // namespace ulvo
