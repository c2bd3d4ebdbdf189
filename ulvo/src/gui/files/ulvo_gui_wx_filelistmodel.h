#pragma once
// The model of the file browser's file list: the items of one folder, listed in the background
// by its own listing thread and swapped in whole on the GUI thread; listings overtaken by a
// newer request are never shown. The folder is watched, and every change on disk lists it again.
#include "ulvo_directorywatcherthread.h"
#include "ulvo_gui_wx_filelistthread.h"
#include "ulvo_model.h"
#include "ulvo_modelsortmode.h"
#include "ulvo_shellpath.h"

#include <wx/gdicmn.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class wxWindow;

namespace ulvo
{
class IRename;
} // namespace ulvo

namespace ulvo::gui::wx
{

enum class FileListMode : std::int32_t
{
    FilesOnly = 0,
    FoldersOnly = 1,
    FoldersAndFiles = 2,
};

enum class FileListColumn : std::int32_t
{
    Name = 0,
    Size = 1,
    Type = 2,
    DateModified = 3,
    DateCreated = 4,
    DateAccessed = 5,
    // What a column position outside the list maps to: every answer is empty.
    None = 6,
};

// Alignment 0 left, 2 right.
int fileListColumnAlignment(FileListColumn id);
ModelSortMode fileListColumnFirstSort(FileListColumn id);

class FileListModel : public Model
{
public:
    // The owner is the window of any question the listing raises; it may be null.
    explicit FileListModel(wxWindow* owner = nullptr);
    ~FileListModel() override;

    // Each setter lists the folder again; a new location is watched as well.
    void setLocation(const ShellPath& folder);
    const ShellPath& location() const { return m_location; }
    void setMode(FileListMode mode);
    FileListMode mode() const { return m_mode; }
    void setFilter(const String& filter);
    const String& filter() const { return m_filter; }

    // Hands the folder, filter and mode to the listing thread; the rows stay until it finishes.
    void requestListing();
    void refresh() { requestListing(); }
    // For the folder watcher: the folder changed on disk.
    void onFolderChanged() { requestListing(); }
    // The listing thread's notice, on the GUI thread.
    void onListingFinished(int id, bool failed);

    int latestRequestId() const { return m_latestRequest; }
    // Whether the listing shown stopped early or could not read its folder: the rows may be
    // fewer than the folder holds.
    bool listingFailed() const { return m_listingFailed; }

    // The column shown at each position.
    void setColumns(const std::vector<FileListColumn>& ids);
    const std::vector<FileListColumn>& columns() const { return m_columns; }
    FileListColumn columnId(int position) const;

    // The whole-row index of the first row at the path; the invalid index when none is.
    ModelIndex indexOfPath(const ShellPath& path) const;
    ModelIndex indexOf(const ShellPath& path) const { return indexOfPath(path); }
    // The rows of the paths that are listed, the last one found current.
    ModelSelection selectionOfPaths(const std::vector<ShellPath>& paths) const;
    ModelSelection selectionOf(const std::vector<ShellPath>& paths) const { return selectionOfPaths(paths); }

    bool isValidRow(int row) const { return row >= 0 && row < static_cast<int>(m_rows.size()); }
    const FileListEntry* itemAt(int row) const { return isValidRow(row) ? &m_rows[row] : nullptr; }
    ShellPath shellPathAt(int row) const;
    // The path as the system knows it, escaped bytes and all: fit to open, not to show.
    String pathAt(int row) const;
    // Read on first need and kept with the row; all zero for a row that is not there.
    const fs::FileInfo& factsAt(int row) const;
    bool isFolderRow(int row) const { return isValidRow(row) && m_rows[row].folder; }
    // The row's picture: a file's from its extension, shared per extension; a folder's own.
    Icon icon(int row) const;

    // Renames the item inside its folder, never over another item; a name that would leave the
    // folder, or one that is taken, is refused with a message. True when the item was renamed.
    bool renamePath(const ShellPath& item, const String& newName);
    // Role 13 renames the row's item; nothing else is set.
    bool setText(const ModelIndex& index, int role, const String& text);
    // The menu of the selected rows, or of the folder itself when none is selected; true when a
    // command ran (a rename handed to `rename` does not count).
    bool showContextMenu(const ModelSelection& selection, wxWindow* owner, IRename* rename,
                         const wxPoint& screenPoint);
    // A size as the Size column shows it: whole kilobytes, grouped as the user's locale groups
    // digits, and " KB".
    String kilobytesText(std::uint64_t bytes) const;
    // The extension of the first pattern that names one, without its dot: "*.rynp;*.*" gives
    // "rynp".
    static String firstExtension(const String& filter);

    FileListThread& listingThread() { return m_thread; }
    wxWindow* owner() const { return m_owner; }

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    int columnCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    String columnHeaderText(int column, const ModelIndex& parent = ModelIndex::invalid) const override;
    String headerText(int column) const { return columnHeaderText(column); }
    // Name: role 5 the name, role 6 the path, role 13 the name to edit. Size, type and dates as
    // the column shows them.
    String text(const ModelIndex& index, int role) const override;
    // Role 14 the sort value of the column, role 10 the icon.
    Variant data(const ModelIndex& index, int role) const override;
    bool setData(const ModelIndex& index, int role, const Variant& value) override;
    ItemFlags flags(const ModelIndex& index) const override;

private:
    struct NumberFormat
    {
        std::string separator;
        std::string grouping;
    };

    void watchLocation();
    void openRowsFolder(const ShellPath& folder);
    FileListColumn idOfColumn(const ModelIndex& index) const;
    String sizeText(int row) const;
    String dateText(int row, FileListColumn id) const;
    std::uint64_t dateOf(int row, FileListColumn id) const;
    const String& typeNameAt(int row) const;
    const String& sortKeyAt(int row) const;
    Icon extensionIcon(const String& extension) const;
    const NumberFormat& numberFormat() const;

    wxWindow* m_owner;
    FileListMode m_mode = FileListMode::FoldersAndFiles;
    ShellPath m_location;
    String m_filter;
    FileListThread m_thread;
    int m_latestRequest = -1;
    bool m_listingFailed = false;
    std::vector<FileListColumn> m_columns{FileListColumn::Name};
    // Facts, type names, sort keys and icons are filled in when first asked for.
    mutable std::vector<FileListEntry> m_rows;
    // Per extension, exactly as spelled, the empty icon included: the desktop is asked once.
    mutable std::unordered_map<std::string, Icon> m_iconCache;
    // Type names per extension, folders under "/".
    mutable std::unordered_map<std::wstring, String> m_typeCache;
    mutable std::unique_ptr<NumberFormat> m_numberFormat;
    // The folder the rows were listed from, open for looking up their facts; -1 when the rows
    // have no one folder (the computer's entries).
    int m_rowsFolder = -1;
    std::unique_ptr<DirectoryWatcherThread> m_watcher;
    // Replacing it drops the previous folder's callback.
    DirectoryWatchConnection m_watchConnection;
};

} // namespace ulvo::gui::wx
