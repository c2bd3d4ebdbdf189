/*
 * Holds a project's open logs, channels, ranges, images and settings together and passes changes
 * between them. The constructor builds the models and wires their signals, so a change in one
 * model reaches the project's listeners; the destructor takes them down in a fixed order. Features
 * from other modules come in through the shared hooks(). Log paths are resolved against a logs
 * folder worked out from the project path and two folder settings, and the log model is given the
 * result again whenever one of these changes. Setters for saved values also mark the project
 * modified through the main frame, if there is one.
 */
#include "project_appproject.h"

#include "project_mainframeservices.h"

#include "settings_usersettings.h"

#include "ulvo_exception.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/settings.h>

#include <cwchar>

namespace
{

// Image keys ignore case: every character lower-cased as the C library would.
ulvo::String imageKey(const ulvo::String& key)
{
    ulvo::String lower = key;
    for (auto it = lower.begin(); it != lower.end(); ++it)
        if (*it >= L'A' && *it <= L'Z')
            *it = static_cast<wchar_t>(*it - L'A' + L'a');
    return lower;
}

// A path stored by the program on Windows: backslashes separate, and a leading one does not make
// the path absolute.
ulvo::String storedPath(const ulvo::String& path)
{
    // Only the first backslash is dropped: "\logs\a.vmf" becomes "logs\a.vmf" and is then
    // converted as a relative path.
    const ulvo::String rest = !path.empty() && path[0] == L'\\' ? ulvo::String(path.Mid(1)) : path;
    return ulvo::fs::fromWindowsPath(rest);
}

bool endsWithSeparator(const ulvo::String& path)
{
    return !path.empty() && (path.Last() == L'/' || path.Last() == L'\\');
}

} // namespace

// m_ranges is given the log file model by reference, so that model must be built first. Members
// are built in the order they are declared in the class, not in the order of this list.
AppProject::AppProject()
    : m_logFileModel(std::make_unique<ryn::LogFileModel>()),
      m_projectModel(std::make_unique<ProjectModel>(this)),
      m_channelsModel(std::make_unique<ryn::ChannelsModel>(this)),
      m_ranges(std::make_unique<ryn::Ranges>(*m_logFileModel)), m_gaugeFont(*wxNORMAL_FONT)
{
    m_logFileModel->addListener(this);
    m_ranges->addListener(this);
    // The palette dialog shows each layer's cells as its appearance draws them.
    m_palette.setLayers(&getLayers());
    connectModelSignals();
    // The hooks are read while the project is being constructed, so track computation and the data
    // server must be installed before that.
    m_logFileModel->setTrackComputation(hooks().trackComputation);
    if (const auto& start = hooks().startChannelDataServer)
    {
        try
        {
            start(*this);
        }
        catch (const std::exception& e)
        {
            // A server that fails to start is only logged, and the project stays usable without
            // it.
            if (ulvo::logging::Logger* logger = ulvo::logging::logger())
                logger->write(ulvo::logging::Level::Error,
                              "Failed to create channel data server: ", e.what());
        }
    }
}

// The order matters. The server and the threads stop first, so they no longer work on the models.
// Listeners are then told while the models still exist, and only afterwards are the dialog, images
// and models released. The log file model goes last because the ranges were built on it.
AppProject::~AppProject()
{
    m_channelDataServer.reset();
    m_logFileModel->stopThreads();
    aboutToBeDestroyed();
    dispatch(ryn::events::ContextDestroyed{});
    if (m_paletteDialog)
        m_paletteDialog->Destroy();
    m_images.clear();
    m_savedImages.clear();
    m_projectModel.reset();
    m_channelsModel.reset();
    m_ranges.reset();
    m_logFileModel.reset();
}

ProjectHooks& AppProject::hooks()
{
    // A function-local static is made on first use, so hooks can be installed before any project
    // exists. All projects share it.
    static ProjectHooks installed;
    return installed;
}

void AppProject::connectModelSignals()
{
    m_logFileModel->mathInfoChanged().connect(this,
                                              [this]
                                              {
                                                  notifyChannelDefinitionsChanged();
                                                  m_mathsChanged();
                                              });
    m_channelsModel->displayPropertiesChanged().connect(this, [this] { emitChannelPropertiesChanged(); });
    // Values shown in display units are computed again in the new ones.
    m_channelsModel->unitsChanged().connect(this, [this] { emitChannelPropertiesChanged(); });
    m_channelsModel->alarmsChanged().connect(this,
                                             [this]
                                             {
                                                 channelPropertiesChanged();
                                                 dispatch(ryn::events::AlarmsChanged{});
                                             });
    m_channelsModel->channelsRebuilt().connect(this,
                                               [this]
                                               {
                                                   m_logFileModel->markDirty();
                                                   m_mathsChanged();
                                               });
    // The project handles the rename itself before it sends the event to the listeners.
    m_channelsModel->channelRenamed().connect(this,
                                              [this](const ryn::ChannelName& from, const ryn::ChannelName& to)
                                              {
                                                  channelRenamed(from, to);
                                                  dispatch(ryn::events::ChannelRenamed{from, to});
                                              });
}

ryn::LogFile* AppProject::findLogFile(const ulvo::String& path)
{
    return m_projectModel->findLogFile(resolveLogPath(path));
}

ulvo::String AppProject::makeLogPathRelative(const ulvo::String& path)
{
    return makeLogPathRelative(path, logsFolder());
}

// A start of 0 stands for "not below the folder", and the path is then returned unchanged.
ulvo::String AppProject::makeLogPathRelative(const ulvo::String& path, const ulvo::String& folder) const
{
    const std::size_t start = relativeLogPathStart(path, folder);
    return start == 0 ? path : ulvo::String(path.wc_str() + start, path.length() - start);
}

// Returns where the relative part begins, or 0 when there is none, which includes a project with
// no logs folder set. For folder "/data/logs" and path "/data/logs/a.vmf" the folder length is 10,
// path[10] is a separator, and the result is 11, leaving "a.vmf". A folder that already ends in a
// separator needs no extra step. The comparison is exact, including case.
std::size_t AppProject::relativeLogPathStart(const ulvo::String& path, const ulvo::String& folder) const
{
    if (m_logsFolderSetting.empty() || folder.empty() || path.length() < folder.length() ||
        std::wmemcmp(path.wc_str(), folder.wc_str(), folder.length()) != 0)
        return 0;
    // Whole components only: "/data/logs" is no prefix of "/data/logs2/a.vmf".
    std::size_t start = folder.length();
    if (!endsWithSeparator(folder))
    {
        if (path.length() == start || (path[start] != L'/' && path[start] != L'\\'))
            return 0;
        ++start;
    }
    return start;
}

std::uint64_t AppProject::logFileCount() const
{
    return m_projectModel->entries().size();
}

ryn::LogFile* AppProject::logFileAt(unsigned index) const
{
    const auto& entries = m_projectModel->entries();
    // An index past the end gives null, so callers can't rely on a valid pointer without checking
    // the count.
    return index < entries.size() ? entries[index]->logFile.get() : nullptr;
}

void AppProject::setModified()
{
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->setModified(true);
}

void AppProject::showPaletteDialog()
{
    // The dialog is made on the first call and kept for later ones. If no creator is installed the
    // call does nothing.
    if (!m_paletteDialog)
    {
        const auto& create = hooks().createPaletteDialog;
        if (!create)
            return;
        m_paletteDialog = create(*this);
    }
    if (m_paletteDialog)
    {
        m_paletteDialog->Show();
        m_paletteDialog->Raise();
        m_paletteDialog->SetFocus();
    }
}

bool AppProject::openLogFile(const ulvo::String& path)
{
    // A log the user opens is a change to save, also into a project just read.
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->markRequestedChange();
    if (ryn::LogFile* open = m_projectModel->findLogFile(path))
    {
        // The same file is read again from disk rather than opened twice.
        m_logFileModel->markDirty();
        m_projectModel->closeLogFile(open);
    }
    try
    {
        m_pendingPrimaryPath = path;
        m_logFileModel->setPrimaryLogFile(path);
        // There are two ways to fail: a false from addLogFile is passed on with no message from
        // here, while a ulvo::Exception from either call is shown to the user first. Both leave
        // the caller with false.
        if (!m_projectModel->addLogFile(path))
            return false;
        m_logFileModel->markDirty();
        return true;
    }
    catch (const ulvo::Exception& e)
    {
        ulvo::gui::wx::msgbox::AppErrorBox(e.message());
        return false;
    }
}

bool AppProject::replaceLogFile(const ulvo::String& newPath, const ulvo::String& oldPath)
{
    // With equal paths nothing is closed here, because openLogFile itself closes a log that is
    // already open and reads it again. The old path may be relative, since findLogFile resolves
    // it.
    if (newPath != oldPath)
        if (ryn::LogFile* old = findLogFile(oldPath))
            closeLogFile(old);
    return openLogFile(newPath);
}

void AppProject::closeAllLogFiles()
{
    // Background threads are stopped before the logs they may be reading are closed.
    m_logFileModel->stopThreads();
    m_projectModel->closeAll();
}

void AppProject::applyUserSettingsToLogs()
{
    UserSettings& settings = UserSettings::instance();
    for (const ryn::LogFilePtr& logFile : m_logFileModel->getLogFiles())
    {
        logFile->setFileActivation(settings.enableFileActivation);
        logFile->setKeepOpen(settings.logFileOption);
    }
}

void AppProject::updateStatusText()
{
    AppMainFrameServices* frame = AppMainFrameServices::instance();
    if (!frame)
        return;
    // The first entry still loading supplies the text, so with several loading at once only one
    // name is shown. "Ready." appears once none is left.
    for (const auto& entry : m_projectModel->entries())
        if (entry->loading)
        {
            frame->setStatusText(ulvo::translate(L"Loading %0").arg(entry->logFile->getFileName()));
            return;
        }
    frame->setStatusText(ulvo::translate(L"Ready."));
}

void AppProject::setProjectPath(const ulvo::String& path)
{
    m_projectPath = path;
    // A relative logs folder can depend on where the project file lies, so the log model needs the
    // folder again. Unlike the folder setters below, this does not mark the project modified.
    m_logFileModel->setLogsFolder(logsFolder());
}

void AppProject::setNotes(const ulvo::String& text)
{
    // Setting equal text again must not mark the project as modified.
    if (text == m_notes)
        return;
    m_notes = text;
    setModified();
}

void AppProject::setProjectFolder(const ulvo::String& path)
{
    if (path == m_projectFolderSetting)
        return;
    m_projectFolderSetting = path;
    m_logFileModel->setLogsFolder(logsFolder());
    setModified();
}

void AppProject::setLogsFolder(const ulvo::String& path)
{
    if (path == m_logsFolderSetting)
        return;
    m_logsFolderSetting = path;
    m_logFileModel->setLogsFolder(logsFolder());
    setModified();
}

// The result ends in a separator unless it is empty, which happens when the project has no path
// yet.
ulvo::String AppProject::projectFileFolder() const
{
    if (m_projectPath.empty())
        return {};
    ulvo::String folder = ulvo::fs::parentPath(m_projectPath);
    if (!endsWithSeparator(folder))
        folder += L"/";
    return folder;
}

// An absolute setting is used as it is. A relative one is joined to the project folder setting or,
// if that is empty, to the folder of the project file. With setting "\logs", no project folder and
// the project "/data/p/x.rynp", the setting becomes "logs" and the result "/data/p/logs". Without
// any base the result is empty.
ulvo::String AppProject::logsFolder() const
{
    if (m_logsFolderSetting.empty())
        return {};
    const ulvo::String setting = storedPath(m_logsFolderSetting);
    if (ulvo::fs::isAbsolute(setting))
        return setting;
    ulvo::String base = m_projectFolderSetting;
    if (base.empty() && !m_projectPath.empty())
        base = ulvo::fs::parentPath(m_projectPath);
    if (base.empty())
        return {};
    return ulvo::fs::fullPath(ulvo::fs::join(base, setting));
}

// Relative log paths are taken as Windows-style text and joined to the logs folder; absolute ones
// pass through unchanged.
ulvo::String AppProject::resolveLogPath(const ulvo::String& path) const
{
    if (ulvo::fs::isAbsolute(path))
        return path;
    return ulvo::fs::join(logsFolder(), storedPath(path));
}

// The base here is the project file's own folder, whatever the project folder and logs folder
// settings say.
ulvo::String AppProject::resolveProjectRelative(const ulvo::String& path) const
{
    if (ulvo::fs::isAbsolute(path))
        return path;
    return ulvo::fs::join(projectFileFolder(), path);
}

// The map holds weak references, so registering does not keep an image alive; someone else must
// own it. A key that differs only in case replaces the earlier entry.
void AppProject::registerImage(const ulvo::String& key, const std::shared_ptr<wxBitmap>& image)
{
    m_images[imageKey(key)] = image;
}

std::shared_ptr<wxBitmap> AppProject::findImage(const ulvo::String& key)
{
    const auto found = m_images.find(imageKey(key));
    if (found == m_images.end())
        return nullptr;
    std::shared_ptr<wxBitmap> image = found->second.lock();
    // The last owner has let go of the image, so the dead entry is removed and the caller gets
    // null as for an unknown key.
    if (!image)
        m_images.erase(found);
    return image;
}

ulvo::Variant AppProject::projectSetting(const ulvo::String& key)
{
    return m_projectSettings.valueForKey(key, ulvo::Variant());
}

void AppProject::setProjectSetting(const ulvo::String& key, const ulvo::Variant& value)
{
    m_projectSettings.setValueForKey(key, value);
    setModified();
}

void AppProject::setSnapSettings(const SnapSettings& snap)
{
    m_snap.setEnabled(snap.enabled);
    m_snap.setMode(static_cast<ryn::SnapMode>(snap.mode));
    m_snap.setDivisor(snap.divisor);
    // The toggles are refreshed after all three values are in place. setSnapEnabled changes the
    // flag alone and leaves the frame as it is.
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->updateToggles();
}

void AppProject::setSnapEnabled(bool enabled)
{
    m_snap.setEnabled(enabled);
}
