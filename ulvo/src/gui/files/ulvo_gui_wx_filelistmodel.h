#pragma once
// The model of the file browser's file list: the items of one folder, listed in the background
// by its own listing thread and swapped in whole on the GUI thread; listings overtaken by a
// newer request are never shown.
#include "ulvo_gui_wx_filelistthread.h"
#include "ulvo_model.h"
#include "ulvo_shellpath.h"

#include <cstdint>
#include <vector>

class wxWindow;

namespace ulvo::gui::wx
{

enum class FileListMode : std::int32_t
{
    FilesOnly = 0,
    FoldersOnly = 1,
    FoldersAndFiles = 2,
};

class FileListModel : public Model
{
public:
    // The owner is the window of any question the listing raises; it may be null.
    explicit FileListModel(wxWindow* owner = nullptr);
    ~FileListModel() override;

    // Each setter lists the folder again.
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

    // The whole-row index of the first row at the path; the invalid index when none is.
    ModelIndex indexOfPath(const ShellPath& path) const;
    // The rows of the paths that are listed, the last one found current.
    ModelSelection selectionOfPaths(const std::vector<ShellPath>& paths) const;

    bool isValidRow(int row) const { return row >= 0 && row < static_cast<int>(m_rows.size()); }
    const FileListEntry* itemAt(int row) const { return isValidRow(row) ? &m_rows[row] : nullptr; }
    ShellPath shellPathAt(int row) const;
    String pathAt(int row) const;
    FileListThread& listingThread() { return m_thread; }
    wxWindow* owner() const { return m_owner; }

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    int columnCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    String columnHeaderText(int column, const ModelIndex& parent = ModelIndex::invalid) const override;
    // Role 5 the name, role 6 the path, role 13 the name to edit.
    String text(const ModelIndex& index, int role) const override;

private:
    wxWindow* m_owner;
    FileListMode m_mode = FileListMode::FoldersAndFiles;
    ShellPath m_location;
    String m_filter;
    FileListThread m_thread;
    int m_latestRequest = -1;
    bool m_listingFailed = false;
    std::vector<FileListEntry> m_rows;
};

} // namespace ulvo::gui::wx
