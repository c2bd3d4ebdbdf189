#include "ulvo_gui_wx_filelistmodel.h"

#include "ulvo_datetime.h"
#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_shellmenu.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <climits>
#include <string>

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

namespace ulvo::gui::wx
{
namespace
{

constexpr int kWholeRow = 0x7FFFFFFF;
constexpr ItemFlags kFileListFlags = ItemSelectable | ItemEditable;
// The error number of a name that is taken.
constexpr std::uint32_t kErrorAlreadyExists = 80;
// No extension has it: the type name of folders.
const String kFolderTypeKey = L"/";

struct ColumnInfo
{
    const wchar_t* header;
    int alignment;
    ModelSortMode firstSort;
};

const ColumnInfo kColumnInfo[] = {
    {L"Name", 0, ModelSortMode::Ascending},          {L"Size", 2, ModelSortMode::Descending},
    {L"Type", 0, ModelSortMode::Ascending},          {L"Date Modified", 0, ModelSortMode::Descending},
    {L"Date Created", 0, ModelSortMode::Descending}, {nullptr, 0, ModelSortMode::Ascending},
};

const ColumnInfo* columnInfo(FileListColumn id)
{
    const auto position = static_cast<std::int32_t>(id);
    return position >= 0 && position < static_cast<std::int32_t>(std::size(kColumnInfo))
               ? &kColumnInfo[position]
               : nullptr;
}

// Tells whether the menu's rename verb was chosen; the rename itself goes on to the view.
class RenameChoice : public IRename
{
public:
    explicit RenameChoice(IRename* target) : m_target(target) {}
    void startRename(int row) override
    {
        m_chosen = true;
        if (m_target)
            m_target->startRename(row);
    }
    bool chosen() const { return m_chosen; }

private:
    IRename* m_target;
    bool m_chosen = false;
};

// Groups of digits from the right, sized by the locale's grouping bytes; the last size repeats
// and CHAR_MAX (or none at all) stops grouping.
std::string groupedDigits(std::uint64_t value, const std::string& separator, const std::string& grouping)
{
    const std::string digits = std::to_string(value);
    if (separator.empty() || grouping.empty())
        return digits;
    std::vector<std::string> groups;
    std::size_t end = digits.size();
    std::size_t next = 0;
    int size = grouping[0];
    while (size > 0 && size != CHAR_MAX && end > static_cast<std::size_t>(size))
    {
        groups.push_back(digits.substr(end - size, size));
        end -= size;
        if (next + 1 < grouping.size())
            size = grouping[++next];
    }
    std::string out = digits.substr(0, end);
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        out.append(separator).append(*it);
    return out;
}

// The C library's tolower in the classic locale: ASCII letters only.
String lowerAscii(const String& text, bool folder)
{
    std::wstring out;
    out.reserve(text.length() + 1);
    if (folder)
        out += L'\t';
    const wchar_t* chars = text.wx_str();
    for (std::size_t i = 0; i < text.length(); ++i)
        out += chars[i] >= L'A' && chars[i] <= L'Z' ? static_cast<wchar_t>(chars[i] - L'A' + L'a') : chars[i];
    return String(out);
}

// The extension of a listed name with its dot, as fs::extension gives it: a leading dot starts a
// name, not an extension.
String extensionOfName(const String& name)
{
    const size_t dot = name.rfind(L'.');
    return dot == String::npos || dot == 0 ? String() : name.substr(dot);
}

} // namespace

int fileListColumnAlignment(FileListColumn id)
{
    const ColumnInfo* info = columnInfo(id);
    return info ? info->alignment : 0;
}

ModelSortMode fileListColumnFirstSort(FileListColumn id)
{
    const ColumnInfo* info = columnInfo(id);
    return info ? info->firstSort : ModelSortMode::Ascending;
}

FileListModel::FileListModel(wxWindow* owner) : m_owner(owner)
{
    m_thread.finished.connect(this, [this](int id, bool failed) { onListingFinished(id, failed); });
    m_thread.start();
}

FileListModel::~FileListModel()
{
    m_thread.stop();
    m_watchConnection.release();
    releaseWatcher(m_watcher);
    openRowsFolder(ShellPath());
}

void FileListModel::setLocation(const ShellPath& folder)
{
    m_location = folder;
    requestListing();
    watchLocation();
}

void FileListModel::watchLocation()
{
    m_watchConnection.release();
    const String folder = m_location.displayPath();
    if (!folder.empty())
        m_watchConnection = watch(
            m_watcher, folder, [this](const String&) { refresh(); }, *this);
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
    {
        m_listingFailed = failed;
        openRowsFolder(m_location);
    }
    reset();
}

void FileListModel::openRowsFolder(const ShellPath& folder)
{
    if (m_rowsFolder >= 0)
        ::close(m_rowsFolder);
    m_rowsFolder = -1;
    const String path = folder.displayPath();
    if (!path.empty())
        m_rowsFolder = ::open(fs::native(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

void FileListModel::setColumns(const std::vector<FileListColumn>& ids)
{
    const int before = static_cast<int>(m_columns.size());
    m_columns = ids;
    const int after = static_cast<int>(m_columns.size());
    if (before != after)
    {
        if (before > 0)
            emitColumnsRemoved(ModelIndex::invalid, 0, before - 1);
        if (after > 0)
            emitColumnsInserted(ModelIndex::invalid, 0, after - 1);
    }
    notifyChanged(allChanged());
}

FileListColumn FileListModel::columnId(int position) const
{
    return position >= 0 && position < static_cast<int>(m_columns.size()) ? m_columns[position]
                                                                          : FileListColumn::None;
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

const fs::FileInfo& FileListModel::factsAt(int row) const
{
    static const fs::FileInfo none;
    if (!isValidRow(row))
        return none;
    FileListEntry& entry = m_rows[row];
    if (!entry.factsRead)
    {
        if (m_rowsFolder >= 0)
            fs::getFileInfoAt(m_rowsFolder, fs::native(entry.name).c_str(), entry.facts);
        else
            fs::getFileInfo(entry.path(), entry.facts);
        entry.factsRead = true;
    }
    return entry.facts;
}

Icon FileListModel::icon(int row) const
{
    if (!isValidRow(row))
        return {};
    FileListEntry& entry = m_rows[row];
    if (!entry.icon.isEmpty())
        return entry.icon;
    if (!entry.folder)
    {
        // The extension's answer stands, the empty one too: the desktop has nothing better.
        entry.icon = extensionIcon(extensionOfName(entry.name));
        return entry.icon;
    }
    if (!entry.shellPath.isValid())
        return {};
    entry.icon = shellIcon(entry.shellPath, false);
    if (entry.icon.isEmpty())
        entry.icon = shellIcon(entry.shellPath, true);
    return entry.icon;
}

Icon FileListModel::extensionIcon(const String& extension) const
{
    const std::string key = fs::native(extension);
    const auto found = m_iconCache.find(key);
    if (found != m_iconCache.end())
        return found->second;
    Icon icon;
    try
    {
        icon = fileTypeIcon(extension.empty() ? String() : extension.substr(1));
    }
    catch (const std::exception&)
    {
        icon = Icon();
    }
    m_iconCache.emplace(key, icon);
    return icon;
}

const String& FileListModel::typeNameAt(int row) const
{
    const FileListEntry& entry = m_rows[row];
    // A file's type follows from its extension alone; the rows share the one text.
    const std::wstring key = (entry.folder ? kFolderTypeKey : extensionOfName(entry.name)).ToStdWstring();
    auto found = m_typeCache.find(key);
    if (found == m_typeCache.end())
        found = m_typeCache.emplace(key, typeName(entry.shellPath)).first;
    return found->second;
}

const String& FileListModel::sortKeyAt(int row) const
{
    FileListEntry& entry = m_rows[row];
    if (entry.sortKey.empty())
    {
        // The tab puts folders before files in ascending order; a listed name is its own file name.
        entry.sortKey = lowerAscii(entry.name, entry.folder);
    }
    return entry.sortKey;
}

const FileListModel::NumberFormat& FileListModel::numberFormat() const
{
    if (!m_numberFormat)
    {
        m_numberFormat = std::make_unique<NumberFormat>();
        if (locale_t locale = newlocale(LC_NUMERIC_MASK, "", locale_t{}))
        {
            m_numberFormat->separator = nl_langinfo_l(THOUSANDS_SEP, locale);
            m_numberFormat->grouping = nl_langinfo_l(GROUPING, locale);
            freelocale(locale);
        }
    }
    return *m_numberFormat;
}

String FileListModel::kilobytesText(std::uint64_t bytes) const
{
    const NumberFormat& format = numberFormat();
    return fromUtf8((groupedDigits(bytes / 1024, format.separator, format.grouping) + " KB").c_str());
}

String FileListModel::sizeText(int row) const
{
    if (m_rows[row].folder)
        return {};
    return kilobytesText(factsAt(row).size);
}

std::uint64_t FileListModel::dateOf(int row, FileListColumn id) const
{
    const fs::FileInfo& facts = factsAt(row);
    switch (id)
    {
    case FileListColumn::DateModified:
        return facts.lastWriteTime;
    case FileListColumn::DateCreated:
        return facts.birthTimeKnown ? facts.creationTime : 0;
    case FileListColumn::DateAccessed:
        return facts.lastAccessTime;
    default:
        return 0;
    }
}

String FileListModel::dateText(int row, FileListColumn id) const
{
    const std::uint64_t time = dateOf(row, id);
    return time == 0 ? String() : fileTimeText(time);
}

bool FileListModel::renamePath(const ShellPath& item, const String& newName)
{
    const String path = item.displayPath();
    if (path.empty())
        return false;
    if (!fs::isPlainName(newName))
    {
        msgbox::AppMessageBox(translate(L"Invalid name."), wxOK | wxICON_WARNING, m_owner);
        return false;
    }
    // The editor shows escaped bytes as U+FFFD: an untouched name is no new name.
    const String oldName = fs::fileName(path);
    if (newName == oldName || newName == fs::displayName(oldName))
        return false;
    bool renamed = false;
    try
    {
        fs::renameInFolder(path, newName);
        renamed = true;
    }
    catch (const WinApiException& error)
    {
        const String message = error.code() == kErrorAlreadyExists
                                   ? String(translate(L"An item called \"%1\" already exists.")).arg(newName)
                                   : error.message();
        msgbox::AppMessageBox(message, wxOK | wxICON_WARNING, m_owner);
    }
    refresh();
    return renamed;
}

bool FileListModel::setText(const ModelIndex& index, int role, const String& text)
{
    if (role != RoleDisplayValue || !isValidRow(index.row()) || !m_rows[index.row()].shellPath.isValid())
        return false;
    return renamePath(m_rows[index.row()].shellPath, text);
}

bool FileListModel::showContextMenu(const ModelSelection& selection, wxWindow* owner, IRename* rename,
                                    const wxPoint& screenPoint)
{
    ModelSelection rows = selection;
    rows.toRows();
    rows.removeInvalid();
    std::vector<ShellPath> items;
    int first = -1;
    for (const ModelIndex& index : rows)
    {
        if (!isValidRow(index.row()))
            continue;
        if (first < 0)
            first = index.row();
        items.push_back(m_rows[index.row()].shellPath);
    }
    RenameChoice choice(rename);
    const bool ran = items.empty() ? showBackgroundMenu(owner, m_location, screenPoint)
                                   : showItemMenu(owner, items, screenPoint, &choice, first);
    if (!ran || choice.chosen())
        return false;
    refresh();
    return true;
}

String FileListModel::firstExtension(const String& filter)
{
    std::vector<String> patterns;
    String::split(patterns, filter, L';', false);
    for (const String& pattern : patterns)
    {
        const size_t dot = pattern.find(L'.');
        if (pattern.empty() || dot == String::npos)
            continue;
        const String extension = pattern.substr(dot + 1);
        if (extension.find(L'*') == String::npos)
            return extension;
    }
    return {};
}

int FileListModel::rowCount(const ModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int FileListModel::columnCount(const ModelIndex&) const
{
    return static_cast<int>(m_columns.size());
}

String FileListModel::columnHeaderText(int column, const ModelIndex&) const
{
    const ColumnInfo* info = columnInfo(columnId(column));
    return info && info->header ? translate(info->header) : String();
}

FileListColumn FileListModel::idOfColumn(const ModelIndex& index) const
{
    return columnId(index.column());
}

String FileListModel::text(const ModelIndex& index, int role) const
{
    const int row = index.row();
    if (!isValidRow(row))
        return {};
    const FileListEntry& entry = m_rows[row];
    switch (idOfColumn(index))
    {
    case FileListColumn::Name:
        switch (role)
        {
        case RoleText:
            return fs::displayName(entry.name);
        case RoleToolTip:
            return fs::displayName(entry.path());
        case RoleDisplayValue:
            return fs::displayName(entry.shellPath.editingName());
        default:
            return {};
        }
    case FileListColumn::Size:
        return sizeText(row);
    case FileListColumn::Type:
        return typeNameAt(row);
    case FileListColumn::DateModified:
    case FileListColumn::DateCreated:
    case FileListColumn::DateAccessed:
        return dateText(row, idOfColumn(index));
    default:
        return {};
    }
}

Variant FileListModel::data(const ModelIndex& index, int role) const
{
    const int row = index.row();
    if (isValidRow(row) && role == RoleSortValue)
    {
        const FileListColumn id = idOfColumn(index);
        switch (id)
        {
        case FileListColumn::Name:
            return Variant(sortKeyAt(row));
        case FileListColumn::Size:
            // Folders hold no bytes of their own here, as on the file list's home system.
            return Variant(static_cast<std::int64_t>(m_rows[row].folder ? 0 : factsAt(row).size));
        case FileListColumn::Type:
            return Variant(typeNameAt(row));
        case FileListColumn::DateModified:
        case FileListColumn::DateCreated:
        case FileListColumn::DateAccessed:
            return Variant(static_cast<std::int64_t>(dateOf(row, id)));
        default:
            break;
        }
    }
    if (isValidRow(row) && role == RoleIcon)
    {
        const Icon rowIcon = icon(row);
        if (!rowIcon.isEmpty())
            return Variant(rowIcon);
    }
    return Model::data(index, role);
}

bool FileListModel::setData(const ModelIndex& index, int role, const Variant& value)
{
    if (role == RoleDisplayValue)
        return setText(index, role, value.toString());
    return Model::setData(index, role, value);
}

ItemFlags FileListModel::flags(const ModelIndex&) const
{
    return kFileListFlags;
}

} // namespace ulvo::gui::wx
