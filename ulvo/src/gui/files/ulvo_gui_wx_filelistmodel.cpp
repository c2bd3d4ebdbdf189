#include "ulvo_gui_wx_filelistmodel.h"

#include "ulvo_stringarg.h"

namespace ulvo::gui::wx
{
namespace
{

constexpr int kWholeRow = 0x7FFFFFFF;

} // namespace

FileListModel::FileListModel(wxWindow* owner) : m_owner(owner)
{
    m_thread.finished.connect(this, [this](int id, bool failed) { onListingFinished(id, failed); });
    m_thread.start();
}

FileListModel::~FileListModel()
{
    m_thread.stop();
}

void FileListModel::setLocation(const ShellPath& folder)
{
    m_location = folder;
    requestListing();
}

void FileListModel::setMode(FileListMode mode)
{
    m_mode = mode;
    requestListing();
}

void FileListModel::setFilter(const String& filter)
{
    m_filter = filter;
    requestListing();
}

void FileListModel::requestListing()
{
    FileListJob job;
    job.folder = m_location;
    job.filter = m_filter;
    job.includeFolders = m_mode != FileListMode::FilesOnly;
    job.foldersOnly = m_mode == FileListMode::FoldersOnly;
    m_latestRequest = m_thread.post(std::move(job));
}

void FileListModel::onListingFinished(int id, bool failed)
{
    emitAboutToReset();
    if (id == m_latestRequest && m_thread.takeResults(id, m_rows))
        m_listingFailed = failed;
    reset();
}

ModelIndex FileListModel::indexOfPath(const ShellPath& path) const
{
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].shellPath == path)
            return ModelIndex(static_cast<int>(row), kWholeRow);
    return ModelIndex::invalid;
}

ModelSelection FileListModel::selectionOfPaths(const std::vector<ShellPath>& paths) const
{
    ModelSelection selection;
    for (const ShellPath& path : paths)
    {
        const ModelIndex index = indexOfPath(path);
        if (index.isValid())
        {
            selection.add(index);
            selection.setCurrent(index);
        }
    }
    return selection;
}

ShellPath FileListModel::shellPathAt(int row) const
{
    return isValidRow(row) ? m_rows[row].shellPath : ShellPath();
}

String FileListModel::pathAt(int row) const
{
    return isValidRow(row) ? m_rows[row].path() : String();
}

int FileListModel::rowCount(const ModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int FileListModel::columnCount(const ModelIndex&) const
{
    return 1;
}

String FileListModel::columnHeaderText(int column, const ModelIndex&) const
{
    return column == 0 ? translate(L"Name") : String();
}

String FileListModel::text(const ModelIndex& index, int role) const
{
    if (index.column() != 0 || !isValidRow(index.row()))
        return {};
    const FileListEntry& entry = m_rows[index.row()];
    switch (role)
    {
    case RoleText:
        return entry.name;
    case RoleToolTip:
        return entry.path();
    case RoleDisplayValue:
        return entry.shellPath.editingName();
    default:
        return {};
    }
}

} // namespace ulvo::gui::wx
