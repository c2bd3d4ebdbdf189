#include "project_model.h"

#include "project_appproject.h"
#include "project_logfilechooser.h"

#include "settings_usersettings.h"

#include "log_fileimpl.h"
#include "log_mathlibrary.h"
#include "log_notes.h"

#include "ulvo_archive.h"
#include "ulvo_archivexmlelement.h"
#include "ulvo_exception.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>

namespace
{

// The log list's elements go straight into an XML archive's document where it can take them, and
// through the archive's calls otherwise; both write the same.
class LogEntryWriter
{
public:
    explicit LogEntryWriter(ulvo::Archive& archive)
        : m_archive(archive), m_direct(ulvo::xmlelement::writable(archive))
    {
    }

    template<std::size_t N>
    void open(const wchar_t (&name)[N])
    {
        if (m_direct)
            ulvo::xmlelement::open(*m_direct, name);
        else
            m_archive.enterChild(name);
    }
    void close()
    {
        if (m_direct)
            m_direct->close();
        else
            m_archive.leaveChild();
    }
    template<std::size_t N>
    void text(const wchar_t (&name)[N], ulvo::String& value)
    {
        if (m_direct)
            ulvo::xmlelement::setText(*m_direct, name, value);
        else
            m_archive.namedValue(name, value);
    }
    template<std::size_t N, class T>
    void number(const wchar_t (&name)[N], T value)
    {
        if (m_direct)
            ulvo::xmlelement::setNumber(*m_direct, name, value);
        else
            m_archive.namedValue(name, value);
    }

private:
    ulvo::Archive& m_archive;
    ulvo::DomBuilder* m_direct;
};

constexpr int kReplaceYes = 5103;
constexpr int kReplaceNo = 5104;
constexpr int kSkipAll = 5101;

ulvo::String fileNameOf(const ulvo::String& path)
{
    return ulvo::fs::fileName(path);
}

// Joins the three parts that are set: "car / driver / track".
ulvo::String joinNotesParts(const ulvo::String& car, const ulvo::String& driver, const ulvo::String& track)
{
    ulvo::String text = car;
    if (!text.empty() && !driver.empty())
        text += L" / ";
    text += driver;
    if (!text.empty() && !track.empty())
        text += L" / ";
    text += track;
    return text;
}

ulvo::String existingIn(const ulvo::String& folder, const ulvo::String& name)
{
    if (folder.empty())
        return {};
    const ulvo::String candidate = ulvo::fs::join(folder, name);
    return ulvo::fs::isRegularFile(candidate) ? candidate : ulvo::String();
}

} // namespace

ProjectModel::ProjectModel(AppProject* project) : m_project(project), m_root(new ProjectItemRoot(this))
{
    if (project)
        project->channelPropertiesChanged.connect(this, [this] { notifyAllChanged(); });
}

ProjectModel::~ProjectModel()
{
    for (const auto& entry : m_entries)
        entry->logFile->impl().stop();
    for (const auto& entry : m_entries)
        entry->logFile->impl().join();
    for (const auto& entry : m_entries)
        if (entry->item)
            m_root->removeChild(entry->item.get());
    m_entries.clear();
}

ryn::LogFilePtr ProjectModel::createLogFile(const ulvo::String& path)
{
    ryn::LogFilePtr logFile = m_project->logFileModel().createLogFile(path);
    applyUserSettings(*logFile);
    return logFile;
}

void ProjectModel::applyUserSettings(ryn::LogFile& logFile)
{
    UserSettings& settings = UserSettings::instance();
    logFile.setFileActivation(settings.enableFileActivation);
    logFile.setKeepOpen(settings.logFileOption);
}

void ProjectModel::startLoader(ryn::LogFile& logFile)
{
    // The loader's first question is the maths context, which only this thread builds: asked
    // now, the loader need not wait for the event loop to come round.
    logFile.getMathInfo();
    logFile.impl().open();
}

ryn::LogFilePtr ProjectModel::addLogFile(const ulvo::String& path)
{
    auto entry = std::make_unique<ProjectLogEntry>();
    entry->logFile = m_project->logFileModel().createLogFile(path);
    // The loader does not wait for the store either, whose first use builds every theme: the
    // options reach its source whether it is installed by then or not.
    startLoader(*entry->logFile);
    applyUserSettings(*entry->logFile);
    entry->loading = true;
    ProjectLogEntry& added = *entry;
    m_entries.push_back(std::move(entry));
    addLogItem(added);
    return added.logFile;
}

void ProjectModel::addLogItem(ProjectLogEntry& entry)
{
    entry.item = new ProjectItemLog(fileNameOf(entry.logFile->getFileName()), entry.logFile.get());
    m_root->appendChild(entry.item.get());
    const int row = entry.item->rowInParent();
    emitRowsInserted(ulvo::ModelIndex::invalid, row, row);
    notifyAllChanged();
}

ryn::LogFile* ProjectModel::findLogFile(const ulvo::String& path) const
{
    // Every open asks this of each entry: the path is looked up once.
    const ulvo::fs::SameFileAs wanted(path);
    if (!wanted.exists())
        return nullptr;
    for (const auto& entry : m_entries)
        if (wanted(entry->logFile->getFileName()))
            return entry->logFile.get();
    for (const auto& entry : m_entries)
    {
        const ulvo::String& opened = entry->logFile->getLoadedPath();
        if (!opened.empty() && opened != entry->logFile->getFileName() && wanted(opened))
            return entry->logFile.get();
    }
    return nullptr;
}

void ProjectModel::closeLogFile(ryn::LogFile* logFile)
{
    m_project->logFileModel().closeLogFile(logFile);
}

void ProjectModel::closeAll()
{
    m_project->logFileModel().closeAllLogFiles();
}

void ProjectModel::onLogLoaded(const ryn::events::LogLoaded& event)
{
    ProjectLogEntry* entry = entryOf(event.logFile.get());
    if (entry)
        entry->loading = false;
    if (entry && entry->item)
    {
        if (event.success)
            entry->item->rebuildChildren();
        else
            entry->item->showLoadFailed(event.message);
    }
    refreshItems();
}

void ProjectModel::onLogClosed(ryn::LogFile* logFile)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [logFile](const auto& entry) { return entry->logFile.get() == logFile; });
    if (found == m_entries.end())
        return;
    const int row = (*found)->item ? (*found)->item->rowInParent() : -1;
    if ((*found)->item)
        m_root->removeChild((*found)->item.get());
    m_entries.erase(found);
    if (row >= 0)
        emitRowsRemoved(ulvo::ModelIndex::invalid, row, row);
}

void ProjectModel::refreshItems()
{
    for (const ProjectItemPtr& child : m_root->children())
        child->refreshName();
}

void ProjectModel::refreshLogItem(ryn::LogFile* logFile)
{
    if (ProjectItemLog* item = itemOfLogFile(logFile))
        item->rebuildChildren();
}

ulvo::String ProjectModel::logDisplayName(ryn::LogFile& logFile) const
{
    const ulvo::String name = fileNameOf(logFile.getFileName());
    const ryn::LogDataSourcePtr source = logFile.getDataSource();
    if (!source)
        return name;
    ulvo::String text;
    source->getNotesText(text);
    // Every item is named again after each load: a log without notes builds no default notes.
    if (text.empty())
        return name;
    ryn::LogNotes notes;
    if (!notes.loadXml(text))
        return name;
    ulvo::String label =
        joinNotesParts(notes.valueAt(L"notes/main/details/car"), notes.valueAt(L"notes/main/details/driver"),
                       notes.valueAt(L"notes/main/details/track"));
    if (!label.empty())
        label += L" : ";
    return label + name;
}

int ProjectModel::indexOfLogFile(const ryn::LogFile* logFile) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->logFile.get() == logFile)
            return static_cast<int>(i);
    return -1;
}

ProjectItemLog* ProjectModel::itemOfLogFile(const ryn::LogFile* logFile) const
{
    const ProjectLogEntry* entry = entryOf(logFile);
    return entry ? entry->item.get() : nullptr;
}

AbstractProjectItem* ProjectModel::findLapItem(const ryn::LogFile* logFile, int lapIndex) const
{
    ProjectItemLog* item = itemOfLogFile(logFile);
    if (!item)
        return nullptr;
    for (const ProjectItemPtr& child : item->children())
        if (child->lapIndex() == lapIndex)
            return child.get();
    return nullptr;
}

ulvo::ModelIndex ProjectModel::indexOf(const AbstractProjectItem* item) const
{
    if (!item || item == m_root.get())
        return ulvo::ModelIndex::invalid;
    AbstractProjectItem* parentItem = item->parentItem() ? item->parentItem() : m_root.get();
    return ulvo::ModelIndex(parentItem->childIndex(item), 0, parentItem);
}

AbstractProjectItem* ProjectModel::itemAt(const ulvo::ModelIndex& index) const
{
    auto* parentItem = dynamic_cast<AbstractProjectItem*>(index.node());
    if (!index.isValid() || !parentItem)
        return nullptr;
    return parentItem->childAt(index.row()).get();
}

AbstractProjectItem* ProjectModel::parentItemOf(const ulvo::ModelIndex& parent) const
{
    return parent.isValid() ? itemAt(parent) : m_root.get();
}

ProjectLogEntry* ProjectModel::entryOf(const ryn::LogFile* logFile) const
{
    const int index = indexOfLogFile(logFile);
    return index < 0 ? nullptr : m_entries[static_cast<std::size_t>(index)].get();
}

ulvo::Variant ProjectModel::data(const ulvo::ModelIndex& index, int role) const
{
    const AbstractProjectItem* item = itemAt(index);
    if (!item)
        return {};
    if (role == ulvo::RoleText)
        return ulvo::Variant(item->displayText(index.column()));
    if (role == ulvo::RoleToolTip)
        return ulvo::Variant(item->toolTip());
    return {};
}

ulvo::String ProjectModel::text(const ulvo::ModelIndex& index, int role) const
{
    const AbstractProjectItem* item = itemAt(index);
    if (!item)
        return {};
    if (role == ulvo::RoleText)
        return item->displayText(index.column());
    if (role == ulvo::RoleToolTip)
        return item->toolTip();
    return {};
}

bool ProjectModel::setData(const ulvo::ModelIndex& index, int role, const ulvo::Variant& value)
{
    AbstractProjectItem* item = itemAt(index);
    if (!item || index.column() != 0 || role != ulvo::RoleText || (item->flags() & CanRename) == 0)
        return false;
    item->setName(value.toString());
    notifyIndexChanged(index, role, nullptr);
    return true;
}

int ProjectModel::rowCount(const ulvo::ModelIndex& parent) const
{
    const AbstractProjectItem* item = parentItemOf(parent);
    return item ? static_cast<int>(item->children().size()) : 0;
}

int ProjectModel::columnCount(const ulvo::ModelIndex&) const
{
    return 2;
}

ulvo::String ProjectModel::columnHeaderText(int column, const ulvo::ModelIndex&) const
{
    if (column == 0)
        return ulvo::translate(L"Lap");
    if (column == 1)
        return ulvo::translate(L"Time");
    return {};
}

ulvo::ItemFlags ProjectModel::flags(const ulvo::ModelIndex&) const
{
    return ulvo::ItemDefaultFlags;
}

bool ProjectModel::roleValue(const ulvo::ModelIndex& index, int role, std::uint32_t& colour) const
{
    const AbstractProjectItem* item = itemAt(index);
    return item && item->cellColour(index.column(), role, colour);
}

bool ProjectModel::hasChildren(const ulvo::ModelIndex& index) const
{
    if (!index.isValid())
        return true;
    const AbstractProjectItem* item = itemAt(index);
    return item && !item->children().empty();
}

int ProjectModel::columnSpan(const ulvo::ModelIndex& index) const
{
    const AbstractProjectItem* item = itemAt(index);
    return item ? item->columnSpan(index.column()) : 1;
}

ulvo::ModelIndex ProjectModel::index(int row, int column, const ulvo::ModelIndex& parent) const
{
    AbstractProjectItem* item = parentItemOf(parent);
    if (!item || (row == ulvo::ModelIndex::invalid.row() && column == ulvo::ModelIndex::invalid.column()))
        return ulvo::ModelIndex::invalid;
    return ulvo::ModelIndex(row, column, item);
}

ulvo::ModelIndex ProjectModel::parent(const ulvo::ModelIndex& index) const
{
    auto* parentItem = dynamic_cast<AbstractProjectItem*>(index.node());
    if (!parentItem || parentItem == m_root.get())
        return ulvo::ModelIndex::invalid;
    return indexOf(parentItem);
}

bool ProjectModel::isExpanded(const ulvo::ModelIndex& index) const
{
    const AbstractProjectItem* item = itemAt(index);
    return item && item->isExpanded();
}

void ProjectModel::setExpanded(const ulvo::ModelIndex& index, bool expanded)
{
    if (AbstractProjectItem* item = itemAt(index))
        item->setExpanded(expanded);
}

void ProjectModel::serialize(ulvo::Archive& archive, bool withLogs)
{
    if (withLogs)
    {
        if (archive.enterChild(L"files"))
        {
            int version = 1;
            if (archive.isLoading())
            {
                version = 0;
                archive.namedValue(L"version", version);
                readFiles(archive, version);
            }
            else
            {
                archive.namedValue(L"version", version);
                writeFiles(archive);
            }
        }
        archive.leaveChild();
    }
    notifyAllChanged();
}

void ProjectModel::writeFiles(ulvo::Archive& archive)
{
    ryn::LogFile* main = m_project->getLayers().getMainLogFile();
    const ulvo::String logsFolder = m_project->logsFolder();
    LogEntryWriter out(archive);
    for (const auto& entry : m_entries)
    {
        ryn::LogFile& logFile = *entry->logFile;
        out.open(L"file");
        ulvo::String name = logFile.getFileName();
        name.erase(0, m_project->relativeLogPathStart(name, logsFolder));
        out.text(L"name", name);
        if (entry->item)
            out.number(L"expanded", entry->item->isExpanded());
        if (&logFile == main)
            out.number(L"is_primary", true);
        if (const ryn::LogFile::MarkerState markers = logFile.markerState(); markers.hasSource)
        {
            // Kept markers are written only while they differ from the file's own.
            if (markers.info && !markers.unchanged)
                entry->markers = markers.info->markers;
            entry->hasMarkers = !markers.unchanged;
        }
        // A log not loaded keeps the beacon it was handed.
        entry->lapStartBeacon = logFile.hasDefaultLapStartBeacon() ? -1 : logFile.lapStartBeacon();
        out.open(L"markers");
        if (entry->lapStartBeacon != -1)
            out.number(L"lap_start_beacon", entry->lapStartBeacon);
        if (entry->hasMarkers)
        {
            ryn::LogDataMarkerInfo list;
            list.markers = entry->markers;
            archive.enterChild(L"items");
            list.serialize(archive);
            archive.leaveChild();
        }
        out.close();
        // A saving archive only reads the library: no copy of it.
        out.open(L"local_maths");
        const_cast<ryn::MathLibrary&>(logFile.getLocalMaths()).serialize(archive);
        out.close();
        out.close();
    }
}

void ProjectModel::readFiles(ulvo::Archive& archive, int version)
{
    bool ask = true;
    const std::size_t first = m_entries.size();
    for (ulvo::Archive::ChildIterator files(archive, L"file"); files.next();)
        readFile(archive, version, ask);
    for (std::size_t i = first; i < m_entries.size(); ++i)
    {
        ProjectLogEntry& entry = *m_entries[i];
        entry.logFile->setPrimary(entry.isPrimary);
        startLoader(*entry.logFile);
        entry.loading = true;
        if (entry.item)
            entry.item->setExpanded(entry.expanded);
    }
}

bool ProjectModel::readFile(ulvo::Archive& archive, int version, bool& ask)
{
    auto entry = std::make_unique<ProjectLogEntry>();
    ulvo::String storedName;
    archive.namedValue(L"name", storedName);
    entry->expanded = true;
    archive.namedValue(L"expanded", entry->expanded);
    const ulvo::String resolved = m_project->resolveLogPath(storedName);
    archive.namedValue(L"is_primary", entry->isPrimary);
    if (archive.enterChild(L"markers"))
    {
        archive.namedValue(L"lap_start_beacon", entry->lapStartBeacon);
        if (archive.enterChild(L"items"))
        {
            ryn::LogDataMarkerInfo list;
            list.serialize(archive);
            entry->markers = list.markers;
            entry->hasMarkers = true;
        }
        archive.leaveChild();
    }
    archive.leaveChild();
    ryn::MathLibrary local;
    if (archive.enterChild(L"local_maths"))
        local.serialize(archive);
    archive.leaveChild();
    try
    {
        ulvo::String path = resolved;
        if (ask && !ulvo::fs::isRegularFile(path))
        {
            const ulvo::String found = locateMissingLogFile(resolved);
            if (found.empty())
                ask = false;
            else if (found != resolved)
            {
                path = found;
                entry->replaced = true;
            }
        }
        if (!ulvo::fs::isRegularFile(path))
        {
            archive.reportMessage(ulvo::translate(L"File not found: ") + storedName);
            return false;
        }
        entry->logFile = createLogFile(resolved);
        if (path != resolved)
            entry->logFile->rename(path);
        entry->logFile->setLocalMaths(local);
        if (entry->hasMarkers)
            entry->logFile->setMarkers(entry->markers, version);
        if (entry->lapStartBeacon >= 0)
            entry->logFile->setLapStartBeacon(entry->lapStartBeacon);
        ProjectLogEntry& added = *entry;
        m_entries.push_back(std::move(entry));
        addLogItem(added);
        return true;
    }
    catch (const ulvo::Exception& e)
    {
        archive.reportMessage(e.message());
        return false;
    }
}

ulvo::String ProjectModel::locateMissingLogFile(const ulvo::String& storedPath)
{
    const ulvo::String name = fileNameOf(storedPath);
    UserSettings& settings = UserSettings::instance();
    const ulvo::String projectPath = m_project->projectPath();
    for (const ulvo::String& folder :
         {settings.logRootFolder(), settings.logFolder(),
          projectPath.empty() ? ulvo::String() : ulvo::fs::parentPath(projectPath)})
        if (const ulvo::String found = existingIn(folder, name); !found.empty())
            return found;

    ulvo::gui::wx::TaskDialogInfo info;
    info.caption = ulvo::translate(L"Log file not found");
    info.icon = ulvo::gui::wx::ThemedPngIcon(L"question.48x48.png");
    info.content = ulvo::translate(L"Log File Not Found\n\n'%0'\n\nDo you want to select a replacement file?")
                       .arg(storedPath);
    const auto button = [](int id, const wchar_t* label, int flags)
    {
        ulvo::gui::wx::TaskDialogButton made;
        made.id = id;
        made.text = ulvo::translate(label);
        made.flags = flags;
        return made;
    };
    info.buttons = {button(kReplaceYes, L"&Yes", 1), button(kReplaceNo, L"&No", 0),
                    button(kSkipAll, L"&Skip All", 0)};
    ulvo::gui::wx::TaskDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, info);
    const int answer = dialog.ShowModal();
    if (answer == kReplaceNo)
        return storedPath;
    if (answer != kReplaceYes)
        return {};
    const ulvo::String title = ulvo::translate(L"Replace Log File '%0'").arg(name);
    ulvo::String chosen;
    ulvo::String folder;
    if (!chooseLogFileToOpen(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, title, name, chosen, folder))
        return storedPath;
    settings.setLogFolder(folder);
    settings.save();
    return chosen;
}
