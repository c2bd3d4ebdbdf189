/*
 * Keeps the list of open files and finds files, channels and paths for the rest of the project,
 * with the shared state held in m_impl. When files are added or removed, the list changes first,
 * then the row signal goes out, then the general notification, so a view that asks during the
 * signal already sees the new rows. Closing also sets the stale flag before m_mathInfoChanged is
 * emitted, because getMathInfo would otherwise answer a receiver from its cache. A primary file
 * that has not loaded yet is remembered by path.
 */
#include "log_logfilemodel.h"

#include "log_layer.h"
#include "log_logfilemodelimpl.h"

#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_guiqueue.h"
#include "ulvo_messagedelegate.h"

#include <algorithm>

namespace ryn
{

namespace
{

const wchar_t* const kGlobalLayerPath = L"ryn:/global_layer";

bool isSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// The folder's text without trailing separators; "/" stays.
ulvo::String withoutTrailingSeparators(const ulvo::String& folder)
{
    std::size_t end = folder.length();
    // Stopping at one character is what keeps a root folder intact. "/logs//" has length 7 and is
    // cut to 5, giving "/logs"; an empty text never enters the loop.
    while (end > 1 && isSeparator(folder[end - 1]))
        --end;
    return ulvo::String(folder.substr(0, end));
}

// Removes every separator at the front, so "//a.vmf" gives "a.vmf" and a text of separators alone
// gives an empty one, which makeRelativePath checks for.
ulvo::String withoutLeadingSeparators(const ulvo::String& path)
{
    std::size_t start = 0;
    while (start < path.length() && isSeparator(path[start]))
        ++start;
    return ulvo::String(path.substr(start));
}

} // namespace

LogFileModel::LogFileModel() : m_impl(std::make_unique<LogFileModelImpl>(*this))
{
    m_impl->globalLayer->addEventHandler(this);
    // This second signal just emits the first. Closing a file emits m_mathInfoChanged directly and
    // reaches receivers at once, while changes coming from the files take this detour to be
    // gathered.
    m_mathInfoChangedAfterRun.connect([this] { m_mathInfoChanged(); });
    // The global layer's loader first asks for its maths context, which only this thread builds:
    // built now, the layer loads without waiting for the event loop, before a log opened at once
    // has its view, instead of rebuilding the channels and that view once it has loaded.
    if (ulvo::detail::isGuiThread())
        m_impl->globalLayer->getMathInfo();
}

void LogFileModel::mathInfoChangedByFiles()
{
    // Each file's change rebuilds every file's maths context and the channel list: files that
    // finish loading together share one rebuild.
    ulvo::gui::wx::GuiThreadQueue::emitAfterRun(m_mathInfoChangedAfterRun);
}

LogFileModel::~LogFileModel()
{
    // Every loader is told to stop before the first join, so they wind down side by side and the
    // joins do not wait for one full stop after another.
    stopThreads();
    for (const LogFilePtr& file : m_logFiles)
        file->join();
    // The files hold the global layer too, so it may outlive the model: its loader asks the
    // model for maths information and must be done before the model goes.
    m_impl->globalLayer->join();
    m_impl.reset();
    m_logFiles.clear();
}

LogFilePtr LogFileModel::createLogFile(const ulvo::String& path)
{
    LogFilePtr file(new LogFile(this, m_impl->globalLayer));
    file->setFileName(path);
    // setDistanceSettings reaches just the files listed at the time of its call, so a new file has
    // to take the current settings here.
    file->setDistanceSettings(m_impl->distanceSettings);
    // Registered before the caller gets the file and can open it, so the model hears the events of
    // its loading from the first one on.
    file->addEventHandler(this);
    // The size before the insertion is the new file's row: with two files open, the third gets row
    // 2.
    const int row = static_cast<int>(m_logFiles.size());
    m_logFiles.push_back(file);
    emitRowsInserted(ulvo::ModelIndex::invalid, row, row);
    notifyAllChanged();
    return file;
}

int LogFileModel::removeFromList(const LogFile* logFile)
{
    const auto found = std::find_if(m_logFiles.begin(), m_logFiles.end(),
                                    [logFile](const LogFilePtr& held) { return held.get() == logFile; });
    if (found == m_logFiles.end())
        return -1;
    // Worked out before the erase, which invalidates the iterator.
    const int row = static_cast<int>(found - m_logFiles.begin());
    m_logFiles.erase(found);
    return row;
}

void LogFileModel::closeLogFile(LogFile* logFile)
{
    // Held here while the views are told: the list may have been its last owner.
    LogFilePtr keep(logFile);
    // containsLogFile also accepts the global layer's file, which has no row and must stay open,
    // hence the second test. A null pointer matches no entry and ends here too.
    if (!containsLogFile(logFile) || logFile == m_impl->globalLayer.get())
        return;
    logFile->stop();
    const int row = removeFromList(logFile);
    emitRowsRemoved(ulvo::ModelIndex::invalid, row, row);
    notifyAllChanged();
    // Closed after the views were told, so that none of them still shows a row for a file that is
    // being closed.
    logFile->close();
    m_impl->mathInfoStale = true;
    m_impl->forgetClosedFile(logFile);
    m_mathInfoChanged();
}

void LogFileModel::closeAllLogFiles()
{
    if (m_logFiles.empty())
        return;
    std::vector<LogFilePtr> files;
    // The swap empties the list in one step, while the local vector keeps the files alive until
    // each has been closed.
    files.swap(m_logFiles);
    for (const LogFilePtr& file : files)
        file->stop();
    // Three files give rows 0 to 2. An empty list would give 0 to -1, which the early return
    // prevents.
    emitRowsRemoved(ulvo::ModelIndex::invalid, 0, static_cast<int>(files.size()) - 1);
    notifyAllChanged();
    for (const LogFilePtr& file : files)
    {
        file->close();
        m_impl->mathInfoStale = true;
        m_impl->forgetClosedFile(file.get());
    }
    // One signal for the whole batch, so receivers rebuild once and not once per file.
    m_mathInfoChanged();
}

void LogFileModel::stopThreads()
{
    m_impl->globalLayer->stop();
    if (m_impl->trackCreator)
        m_impl->trackCreator->requestStop();
    for (const LogFilePtr& file : m_logFiles)
        file->stop();
}

bool LogFileModel::containsLogFile(const LogFile* logFile) const
{
    if (logFile && logFile == m_impl->globalLayer.get())
        return true;
    return std::any_of(m_logFiles.begin(), m_logFiles.end(),
                       [logFile](const LogFilePtr& held) { return held.get() == logFile; });
}

std::uint64_t LogFileModel::getLogFileCount()
{
    return m_logFiles.size();
}

LogFile* LogFileModel::getLogFile(unsigned index)
{
    return index < m_logFiles.size() ? m_logFiles[index].get() : nullptr;
}

ulvo::String LogFileModel::getLogFileName(unsigned index) const
{
    return index < m_logFiles.size() ? ulvo::fs::fileName(m_logFiles[index]->getFileName()) : ulvo::String();
}

LogFile* LogFileModel::getGlobalLayerLogFile() const
{
    return m_impl->globalLayer.get();
}

void LogFileModel::addListener(ulvo::GuardedObject* listener)
{
    m_impl->listeners.add(listener);
}

void LogFileModel::markMathInfoStale()
{
    m_impl->mathInfoStale = true;
}

void LogFileModel::ensureMainLayer()
{
    if (!getMainLayer())
        selectFirstAsPrimary();
}

void LogFileModel::updateMainLayer()
{
    m_impl->refreshActiveData();
    recomputeDistanceExtent();
    m_impl->handCursorEntries();
}

void LogFileModel::updateDistance()
{
    recomputeDistanceExtent();
    recomputeDistanceScale();
}

// Tries the global layer's path, then the name made absolute, then the place where a moved log was
// found, and last a name with a leading separator taken below the base folder: with "/logs" as
// base, "\a.vmf" is looked up as "/logs/a.vmf". Null means that none of these leads to an open
// file.
LogFile* LogFileModel::findLogFile(const ulvo::String& name)
{
    // The global layer first: its path would otherwise be taken for a relative one.
    if (name == kGlobalLayerPath)
        return m_impl->globalLayer.get();
    // A project read without its logs asks for every layer's file: no path work then.
    if (m_logFiles.empty())
        return nullptr;
    // Stored paths may come from Windows: separators become ours.
    const ulvo::String stored = ulvo::fs::fromWindowsPath(name);
    const auto identify = [this](const ulvo::String& path) -> LogFile*
    {
        // Every open asks this of each file: the path is looked up once.
        const ulvo::fs::SameFileAs wanted(path);
        // A path that does not exist matches no file, not even a listed one with that very name;
        // the rename lookup below then takes over.
        if (!wanted.exists())
            return nullptr;
        for (const LogFilePtr& file : m_logFiles)
            if (wanted(file->getFileName()))
                return file.get();
        // A second pass, so that a match on a file's current name wins over a match on the path it
        // was loaded from, whatever the list order. Where both paths are equal, the first pass has
        // already tested them.
        for (const LogFilePtr& file : m_logFiles)
        {
            const ulvo::String& opened = file->getLoadedPath();
            if (!opened.empty() && opened != file->getFileName() && wanted(opened))
                return file.get();
        }
        return nullptr;
    };
    // A log found again elsewhere when its project was read is still named by its old path in the
    // rest of that project (its layers), while nothing else is at that path.
    const auto identifyOrRenamed = [this, &identify](const ulvo::String& path) -> LogFile*
    {
        if (LogFile* found = identify(path))
            return found;
        if (ulvo::fs::exists(path))
            return nullptr;
        const auto renamed = m_impl->renameMap.find(path);
        // The new path goes to identify alone, so one renaming step is followed and entries that
        // name each other cannot loop.
        return renamed == m_impl->renameMap.end() ? nullptr : identify(renamed->second);
    };
    if (LogFile* found = identifyOrRenamed(makeAbsolutePath(stored)))
        return found;
    // A name kept with its leading separator ("\a.vmf") meant the base folder.
    if (!stored.empty() && isSeparator(stored[0]) && !m_impl->baseFolder.empty() && !ulvo::fs::exists(stored))
        return identifyOrRenamed(ulvo::fs::join(m_impl->baseFolder, withoutLeadingSeparators(stored)));
    return nullptr;
}

ulvo::String LogFileModel::makeAbsolutePath(const ulvo::String& path) const
{
    if (ulvo::fs::isAbsolute(path) || m_impl->baseFolder.empty())
        return path;
    return ulvo::fs::join(m_impl->baseFolder, path);
}

// Cuts the base folder off the front by comparing text, without looking at the disk; a path
// outside the folder comes back unchanged. With "/logs/" as base, "/logs/run/a.vmf" becomes
// "run/a.vmf".
ulvo::String LogFileModel::makeRelativePath(const ulvo::String& path)
{
    if (m_impl->baseFolder.empty())
        return path;
    // Whole components only: "/logs2/a.vmf" does not lie in "/logs".
    const ulvo::String folder = withoutTrailingSeparators(m_impl->baseFolder);
    // The length test turns away the folder itself and also keeps path[folder.length()] below
    // within the text.
    if (path.length() <= folder.length() || path.compare(0, folder.length(), folder) != 0)
        return path;
    // The second condition is for a root folder, which ends in its own separator: with "/" as
    // base, the character after it in "/a.vmf" is already "a".
    if (!isSeparator(path[folder.length()]) && !isSeparator(folder[folder.length() - 1]))
        return path;
    const ulvo::String rest = withoutLeadingSeparators(ulvo::String(path.substr(folder.length())));
    // "/logs//" with base "/logs" leaves nothing over, and an empty name could not lead back to a
    // path, so the whole path is returned.
    return rest.empty() ? path : rest;
}

void LogFileModel::setBaseFolder(const ulvo::String& folder)
{
    m_impl->baseFolder = folder;
}

const ulvo::String& LogFileModel::getBaseFolder() const
{
    return m_impl->baseFolder;
}

int LogFileModel::rowCount(const ulvo::ModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_logFiles.size());
}

ulvo::String LogFileModel::text(const ulvo::ModelIndex& index, int role) const
{
    if (!isValid(index))
        return {};
    const LogFile& file = *m_logFiles[static_cast<std::size_t>(index.row())];
    if (role == ulvo::RoleText)
        return file.getDisplayName();
    if (role == ulvo::RoleToolTip)
        return file.getFileName();
    return {};
}

bool LogFileModel::isValid(const ulvo::ModelIndex& index) const
{
    return index.row() >= 0 && static_cast<std::size_t>(index.row()) < m_logFiles.size();
}

Layers& LogFileModel::getLayers()
{
    return m_impl->layers;
}

Layer* LogFileModel::getMainLayer() const
{
    return m_impl->layers.getMainLayer();
}

LayerOffsets LogFileModel::getMainLayerOffsets() const
{
    const Layer* main = getMainLayer();
    return main ? main->getOffsets() : LayerOffsets{};
}

// The first match wins, so a channel of the main file hides channels of the same name elsewhere. A
// file may be asked more than once, as a layer's file and again as a list entry, which costs a
// lookup but does not change the result.
LogChannelPtr LogFileModel::findChannel(const ulvo::String& name)
{
    if (LogFile* main = m_impl->mainLogFile())
        if (LogChannelPtr channel = main->findChannel(name))
            return channel;
    const Layers& layers = m_impl->layers;
    for (unsigned i = 0; i < layers.getActiveLayerCount(); ++i)
        if (const Layer* layer = layers.getLayer(i); layer && layer->getLogFile())
            if (LogChannelPtr channel = layer->getLogFile()->findChannel(name))
                return channel;
    for (const LogFilePtr& file : m_logFiles)
        if (LogChannelPtr channel = file->findChannel(name))
            return channel;
    return m_impl->globalLayer->findChannel(name);
}

// Looks in that layer's file alone; unlike findChannel, it does not fall back to other files.
LogChannelPtr LogFileModel::findLayerChannel(const ulvo::String& name, unsigned layerIndex)
{
    const Layer* layer = m_impl->layers.getLayer(layerIndex);
    LogFile* file = layer ? layer->getLogFile() : nullptr;
    return file ? file->findChannel(name) : nullptr;
}

const CursorRecord* LogFileModel::getLayerCursorRecord(unsigned layerIndex) const
{
    const Layers& layers = m_impl->layers;
    if (layerIndex >= layers.getActiveLayerCount())
        return nullptr;
    const Layer* layer = layers.getLayer(layerIndex);
    const LogFile* file = layer ? layer->getLogFile() : nullptr;
    if (!file)
        return nullptr;
    // One file can serve several active layers, so the record is chosen by its activeIndex and not
    // by its position. The pointer leads into the file's own records and should not be kept across
    // cursor changes.
    for (const CursorRecord& record : file->cursorData().records)
        if (record.activeIndex == layerIndex)
            return &record;
    return nullptr;
}

void LogFileModel::announceChannelSelected(const ulvo::String& name)
{
    // Stored before the event is sent, so a listener that reads selectedChannel() while handling
    // it gets the new name.
    m_selectedChannel = name;
    m_impl->send(events::ChannelSelected{name});
}

// A path that leads to no open file, or to one not loaded yet, is kept exactly as given and does
// not move the main layer now.
void LogFileModel::setPrimaryLogFile(const ulvo::String& path)
{
    LogFile* file = findLogFile(path);
    if (file && m_impl->isLoadedWithSource(file))
        m_impl->layers.setMainLayerToFastestLap(file);
    else
        m_impl->pendingPrimaryPath = path;
}

void LogFileModel::selectFirstAsPrimary()
{
    if (m_logFiles.empty())
        return;
    LogFile* first = m_logFiles.front().get();
    if (m_impl->isLoadedWithSource(first))
        m_impl->layers.setMainLayerToFastestLap(first);
    else
        m_impl->pendingPrimaryPath = first->getFileName();
}

const ulvo::String& LogFileModel::getPendingPrimaryPath() const
{
    return m_impl->pendingPrimaryPath;
}

ulvo::units::UnitsModel& LogFileModel::getUnitsModel()
{
    // Built on first use. From then on findUnit reads this set too, so units added to it are found
    // by name.
    if (!m_impl->unitsModel)
    {
        m_impl->unitsModel = std::make_unique<ulvo::units::UnitsModel>();
        ulvo::units::buildPredefinedUnits(*m_impl->unitsModel);
    }
    return *m_impl->unitsModel;
}

const ulvo::units::UnitDefinition* LogFileModel::findUnit(const ulvo::String& name) const
{
    // A const lookup does not build the project's own set; until getUnitsModel has run, the shared
    // predefined units answer.
    const ulvo::units::UnitsModel& units =
        m_impl->unitsModel ? *m_impl->unitsModel : ulvo::units::predefinedUnits();
    return units.findUnit(ulvo::units::UnitID(name, ulvo::String()));
}

std::shared_ptr<ulvo::units::UnitSystem> LogFileModel::getUnitSystem() const
{
    return m_impl->unitSystem;
}

const DistanceChannelSettings& LogFileModel::getDistanceSettings() const
{
    return m_impl->distanceSettings;
}

void LogFileModel::setDistanceSettings(const DistanceChannelSettings& settings)
{
    m_impl->distanceSettings = settings;
    // The global layer's file is not in m_logFiles, so the loop below would miss it.
    m_impl->globalLayer->setDistanceSettings(settings);
    for (const LogFilePtr& file : m_logFiles)
        file->setDistanceSettings(settings);
}

ulvo::RCPtrConst<MathInfo> LogFileModel::getMathInfo()
{
    if (m_impl->mathInfoStale || !m_impl->cachedMathInfo)
    {
        // Cleared before the build: a change reported while building sets the flag again and the
        // next call rebuilds. Cleared afterwards, that change would be lost.
        m_impl->mathInfoStale = false;
        m_impl->cachedMathInfo = m_impl->buildMathInfo();
    }
    return m_impl->cachedMathInfo;
}

// Taken from the layers and not from m_logFiles, so an open file that no layer of the current set
// uses is not in the result.
void LogFileModel::collectLogFiles(std::vector<LogFile*>& files)
{
    files = m_impl->layers.getLogFiles();
}

// Gives out the model's own library, so the reference must not outlive the model. Edits meant for
// the files go through addGlobalChannel and its siblings, which hand the library to them again.
MathLibrary& LogFileModel::getGlobalLibrary()
{
    return m_impl->globalMaths;
}

MathLibrary& LogFileModel::getAdjustmentLibrary()
{
    return m_impl->adjustmentMaths;
}

} // namespace ryn
