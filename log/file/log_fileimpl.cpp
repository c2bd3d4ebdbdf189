#include "log_fileimpl.h"

#include "log_datasourceglobal.h"
#include "log_file.h"
#include "log_lockorder.h"
#include "log_sourcefactory.h"

#include "ulvo_exception.h"
#include "ulvo_fs_path.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"
#include "ulvo_thread.h"
#include "ulvo_unitsystem.h"

#include <exception>
#include <string>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ryn
{

namespace
{

const wchar_t* const kGlobalLayerPath = L"ryn:/global_layer";
constexpr std::chrono::milliseconds kIdleWait{2000};
// Refreshes after a channel-list change, so that a source that keeps reporting cannot hold the
// loader for ever.
constexpr int kChannelRefreshRepeats = 100;

LockRank logFileRank(const LogFile* parent)
{
    return parent ? LockRank::LogFileChild : LockRank::LogFileParent;
}

// A new thread is queued on the core of the thread that made it, behind that thread: a busy GUI
// thread would run on for a whole time slice before the loader began. Kept off this core until it
// has started, the loader begins on a free one at once.
void keepOffThisCore(std::thread& thread, const cpu_set_t& allowed)
{
    const int here = ::sched_getcpu();
    if (here < 0 || CPU_COUNT(&allowed) < 2 || !CPU_ISSET(here, &allowed))
        return;
    cpu_set_t elsewhere = allowed;
    CPU_CLR(here, &elsewhere);
    ::pthread_setaffinity_np(thread.native_handle(), sizeof elsewhere, &elsewhere);
}

void logLoaderFailure(const char* step, const char* what)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Warning,
                   std::string("Log file loader: ") + step + " failed: ", what);
}

// Inside a catch block: the text of what was thrown.
ulvo::String currentExceptionText()
{
    try
    {
        throw;
    }
    catch (const ulvo::Exception& error)
    {
        return error.message();
    }
    catch (const std::exception& error)
    {
        return ulvo::fromUtf8(error.what());
    }
    catch (...)
    {
        return ulvo::String();
    }
}

// A helper at a lower priority (nice +5), joined by the loader, which keeps its own priority:
// an unprivileged thread could not raise it back afterwards.
template<class Work>
void runAtLowPriority(Work&& work)
{
    std::exception_ptr failure;
    std::thread helper(
        [&]
        {
            const auto self = static_cast<id_t>(::gettid());
            errno = 0;
            const int nice = ::getpriority(PRIO_PROCESS, self);
            if (errno == 0)
                ::setpriority(PRIO_PROCESS, self, nice + 5);
            try
            {
                work();
            }
            catch (...)
            {
                failure = std::current_exception();
            }
        });
    helper.join();
    if (failure)
        std::rethrow_exception(failure);
}

// Raised for a load or a maths pass: notifications wait until it ends.
class BusyScope
{
public:
    explicit BusyScope(std::atomic<std::int32_t>& count) : m_count(count) { m_count.fetch_add(1); }
    ~BusyScope() { m_count.fetch_sub(1); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::atomic<std::int32_t>& m_count;
};

// Closes a source that was opened, before the last reference to it goes.
void closeOpenedSource(const LogDataSourcePtr& source)
{
    if (!source)
        return;
    try
    {
        if (source->isOpen())
            source->close();
    }
    catch (...)
    {
        logLoaderFailure("close", ulvo::toUtf8(currentExceptionText()).c_str());
    }
}

// A source the file lets go may outlive it in a worker's hands: it must not call back.
void releaseSource(const LogDataSourcePtr& source)
{
    closeOpenedSource(source);
    if (source)
        source->detachHost();
}

} // namespace

LogFileImpl::Hold::Hold(const LogFileImpl& file)
    : m_file(file),
      m_scoped((lockorder::acquire(logFileRank(file.m_parent.get()), &file.m_lock), file.m_lock))
{
}

LogFileImpl::Hold::~Hold()
{
    lockorder::release(logFileRank(m_file.m_parent.get()), &m_file.m_lock);
}

LogFileImpl::LogFileImpl(LogFile& owner, MathInfoProvider* provider, ulvo::RCPtr<LogFile> parent)
    : m_owner(owner), m_sourceFactory(createLogDataSource), m_parent(std::move(parent)),
      m_isGlobalLayer(!m_parent), m_mathInfoProvider(provider),
      m_unitSystem(std::make_shared<ulvo::units::UnitSystem>()),
      m_timeSegments([this] { return distanceChannel(); })
{
    m_dispatchSignal.connect([this] { dispatchNotifications(); });
    if (provider)
        provider->mathInfoChanged().connect(this, [this] { onMathInfoChanged(); });
}

LogFileImpl::~LogFileImpl()
{
    stop();
    join();
    LogDataSourcePtr source;
    {
        Hold hold(*this);
        source = replaceSource(nullptr);
        m_dataActive = false;
    }
    releaseSource(source);
}

void LogFileImpl::open()
{
    LogDataSourcePtr previous;
    {
        Hold hold(*this);
        if (m_thread)
            throw ulvo::Exception(L"LogFile::open: thread is already running");
        if (m_path.empty())
            throw ulvo::Exception(L"LogFile::open: filename not set");
        m_isGlobalLayer = false;
        m_loaded.store(0);
        m_closed.store(0);
        m_openedPath = m_path;
        // A fresh load reports its own error, not the last one's.
        m_errorText.clear();
        m_errorTextForGui.clear();
        m_loadWarning.clear();
        previous = replaceSource(nullptr);
        m_dataActive = false;
        startThread();
    }
    releaseSource(previous);
}

void LogFileImpl::startGlobalLayer()
{
    stopAndJoin();
    LogDataSourcePtr previous;
    {
        Hold hold(*this);
        m_isGlobalLayer = true;
        m_loaded.store(0);
        m_closed.store(0);
        m_path = kGlobalLayerPath;
        m_displayName = m_path;
        m_openedPath = m_path;
        previous = replaceSource(nullptr);
        m_dataActive = true;
        m_lowPriority = false;
        startThread();
    }
    releaseSource(previous);
}

void LogFileImpl::setFileName(const ulvo::String& path)
{
    ulvo::String oldPath;
    {
        Hold hold(*this);
        oldPath = m_path;
        m_path = path;
        m_displayName = ulvo::fs::fileName(path);
    }
    if (oldPath.empty() || oldPath == path)
        return;
    sendEvent(events::LogFileRenamed{&m_owner, oldPath});
}

void LogFileImpl::setLowPriority(bool low)
{
    Hold hold(*this);
    m_lowPriority = low;
}

void LogFileImpl::setSourceFactory(LogSourceFactory factory)
{
    Hold hold(*this);
    m_sourceFactory = std::move(factory);
}

void LogFileImpl::startThread()
{
    if (m_thread)
        throw ulvo::Exception(L"LogFile thread is already running");
    m_running.exchange(1);
    cpu_set_t allowed;
    const bool known = ::pthread_getaffinity_np(::pthread_self(), sizeof allowed, &allowed) == 0;
    m_threadPlaced.store(!known);
    try
    {
        m_thread = std::make_unique<std::thread>(
            [this, allowed, known]
            {
                m_threadPlaced.wait(false);
                if (known)
                    ::pthread_setaffinity_np(::pthread_self(), sizeof allowed, &allowed);
                threadMain();
            });
    }
    catch (...)
    {
        m_running.exchange(0);
        throw;
    }
    if (!known)
        return;
    keepOffThisCore(*m_thread, allowed);
    m_threadPlaced.store(true);
    m_threadPlaced.notify_one();
}

void LogFileImpl::stop()
{
    LogDataSourcePtr source;
    {
        // Under the lock, so that a waiter between its check and its wait cannot miss it.
        Hold hold(*this);
        m_running.exchange(0);
        m_closed.store(1);
        m_wake.notifyAll();
        source = m_dataSource;
    }
    {
        const std::lock_guard asking(m_questionMutex);
        m_questionAnswered.notify_all();
    }
    if (source)
        source->detachChannels();
}

void LogFileImpl::join()
{
    std::unique_ptr<std::thread> thread;
    {
        Hold hold(*this);
        thread = std::move(m_thread);
    }
    if (thread && thread->joinable())
        thread->join();
}

void LogFileImpl::stopAndJoin()
{
    stop();
    join();
}

void LogFileImpl::close()
{
    stop();
    LogDataSourcePtr source;
    {
        Hold hold(*this);
        m_dataActive = false;
        source = m_dataSource;
        m_loaded.store(0);
    }
    stopAndJoin();
    {
        // The model announces the close; a load result still on its way would read as a failed
        // load of a log the user closed.
        Hold hold(*this);
        m_loadedPending = false;
        m_loadWarning.clear();
    }
    closeOpenedSource(source);
    dispatchNotifications();
}

bool LogFileImpl::isLoaded() const
{
    return loadedSource() != nullptr;
}

bool LogFileImpl::isGlobalLayer() const
{
    Hold hold(*this);
    return m_isGlobalLayer;
}

ulvo::String LogFileImpl::getErrorText()
{
    Hold hold(*this);
    if (m_errorTextForGui.empty())
        m_errorTextForGui = m_errorText;
    return m_errorTextForGui;
}

const LogSourceInfo& LogFileImpl::getFileInfo()
{
    Hold hold(*this);
    if (m_sourceInfoCopy.channelCount == 0)
        m_sourceInfoCopy = m_sourceInfo;
    return m_sourceInfoCopy;
}

bool LogFileImpl::isActive()
{
    Hold hold(*this);
    return m_dataActive;
}

void LogFileImpl::setActive(bool active)
{
    const LogDataSourcePtr source = dataSource();
    if (!source)
        return;
    {
        Hold hold(*this);
        // A change waits for every reader of the source and may read the file (sample data, the
        // distance channel): the loader makes it, so the caller, the GUI thread, never waits on
        // the log. The flag answers the state asked for at once.
        if (m_running.load() != 0)
        {
            const bool effective = m_unloadWhenInactive ? active : true;
            // The layers ask again after every load: only a change is news to the service thread.
            if (effective == m_dataActive && !m_activationRequest)
                return;
            m_activationRequest = active;
            m_dataActive = effective;
            m_wake.notifyAll();
            return;
        }
    }
    // No loader to hand it to.
    applyActivation(source, active);
}

void LogFileImpl::applyActivation(const LogDataSourcePtr& source, bool active)
{
    source->setActive(active);
    Hold hold(*this);
    // A newer request keeps the state it asked for until it is applied too.
    if (source == m_dataSource && !m_activationRequest &&
        std::exchange(m_dataActive, source->isActive()) != m_dataActive)
        m_wake.notifyAll();
}

void LogFileImpl::setUnloadWhenInactive(bool allow)
{
    Hold hold(*this);
    m_unloadWhenInactive = allow;
    if (m_dataSource)
        m_dataSource->setActivationEnabled(allow);
}

void LogFileImpl::setCacheOption(bool on)
{
    Hold hold(*this);
    m_cacheOption = on;
    if (m_dataSource)
        m_dataSource->setStreamCaching(on);
}

std::int32_t LogFileImpl::getLapMode()
{
    if (const LogDataSourcePtr source = loadedSource())
        return source->getLapBeacon();
    Hold hold(*this);
    return m_pendingLapMode;
}

void LogFileImpl::setLapMode(std::uint8_t mode)
{
    if (const LogDataSourcePtr source = loadedSource())
    {
        if (source->updateLapBeacon(mode))
            markLapsOutOfDate();
        return;
    }
    Hold hold(*this);
    m_pendingLapMode = mode;
}

void LogFileImpl::markLapsOutOfDate()
{
    Hold hold(*this);
    m_lapsOutOfDate = true;
    m_wake.notifyAll();
}

bool LogFileImpl::hasPendingMarkers() const
{
    Hold hold(*this);
    return m_markerEditsPending;
}

bool LogFileImpl::isStreamed()
{
    Hold hold(*this);
    return m_dataSource && m_dataSource->isStreamed();
}

LogDataSourcePtr LogFileImpl::dataSource() const
{
    std::lock_guard guard(m_sourceMutex);
    return m_dataSource;
}

LogDataSourcePtr LogFileImpl::dataSource(bool& loaded) const
{
    std::lock_guard guard(m_sourceMutex);
    loaded = m_loaded.load() == 1;
    return m_dataSource;
}

LogDataSourcePtr LogFileImpl::loadedSource() const
{
    std::lock_guard guard(m_sourceMutex);
    return m_loaded.load() == 1 ? m_dataSource : LogDataSourcePtr();
}

LogDataSourcePtr LogFileImpl::replaceSource(LogDataSourcePtr source)
{
    std::lock_guard guard(m_sourceMutex);
    std::swap(source, m_dataSource);
    return source;
}

ulvo::String LogFileImpl::path() const
{
    Hold hold(*this);
    return m_path;
}

void LogFileImpl::threadMain()
{
    try
    {
        {
            Hold hold(*this);
            ulvo::setCurrentThreadName(m_isGlobalLayer ? ulvo::String(L"GlobalLayer")
                                                       : ulvo::String(L"LogFile:") + m_displayName);
        }
        if (!load())
            return;
        while (m_running.load() != 0)
            serviceRequests();
    }
    catch (...)
    {
        logLoaderFailure("thread", ulvo::toUtf8(currentExceptionText()).c_str());
    }
}

bool LogFileImpl::load()
{
    ulvo::String error;
    bool installed = false;
    {
        BusyScope busy(m_busyCount);
        bool lowPriority;
        {
            Hold hold(*this);
            lowPriority = m_lowPriority;
        }
        try
        {
            const auto openStep = [&] { installed = openAndInstall(error); };
            if (lowPriority)
                runAtLowPriority(openStep);
            else
                openStep();
        }
        catch (...)
        {
            error = currentExceptionText();
            installed = false;
        }
        if (installed)
            notifyLoaded();
        else if (m_running.load() == 0)
            error = ulvo::translate(L"Aborted loading");
        else if (error.empty())
            error = ulvo::translate(L"Failed to load file");
    }
    finishLoad(installed, error);
    return installed;
}

bool LogFileImpl::openAndInstall(ulvo::String& error)
{
    ulvo::String path;
    bool global;
    bool unload;
    {
        Hold hold(*this);
        path = m_path;
        global = m_isGlobalLayer;
        unload = m_unloadWhenInactive;
    }
    LogDataSourcePtr source =
        global ? LogDataSourcePtr(new LogDataSourceGlobal(&m_owner)) : createSource(path, error);
    if (!source)
        return false;
    source->setActivationEnabled(unload);
    source->setStreamCaching(true);
    source->setLimitsCacheAtOpen(true);
    ulvo::String openError;
    if (!source->open(path, &openError))
    {
        error = openError;
        releaseSource(source);
        return false;
    }
    if (!grantViewAccess(source))
    {
        releaseSource(source);
        error = ulvo::translate(L"Access denied");
        return false;
    }
    if (m_running.load() == 0)
    {
        releaseSource(source);
        return false;
    }
    installSource(source);
    {
        Hold hold(*this);
        m_loadWarning = source->openWarning();
    }
    runAfterOpen();
    return true;
}

LogDataSourcePtr LogFileImpl::createSource(const ulvo::String& path, ulvo::String& error)
{
    LogSourceFactory factory;
    {
        Hold hold(*this);
        factory = m_sourceFactory;
    }
    return factory ? factory(path, &m_owner, error) : LogDataSourcePtr();
}

void LogFileImpl::installSource(const LogDataSourcePtr& source)
{
    Hold hold(*this);
    if (m_pendingLapMode != -1)
        source->updateLapBeacon(static_cast<std::uint8_t>(m_pendingLapMode));
    source->setActivationEnabled(m_unloadWhenInactive);
    source->setStreamCaching(m_cacheOption);
    replaceSource(source);
    // The new source starts from its own state; the layers ask again once it has loaded.
    m_activationRequest.reset();
    m_dataActive = source->isActive();
    m_sourceInfo = LogSourceInfo();
    source->readInfo(m_sourceInfo);
    m_lapsOutOfDate = true;
    m_mathsPermitted = m_sourceInfo.mathsAllowed != 0;
}

void LogFileImpl::runAfterOpen()
{
    runStep("markers", [this] { applyPendingMarkers(); });
    runStep("local maths", [this] { applyLocalMaths(); });
    runStep("global maths", [this] { applyGlobalMaths(); });
    runStep("distance mapping", [this] { updateDistanceMapping(); });
    runStep("channel refresh", [this] { refreshSourceChannels(); });
    runStep("channel names", [this] { refreshChannelNames(); });
}

void LogFileImpl::refreshSourceChannels()
{
    if (const LogDataSourcePtr source = dataSource())
        source->refreshAfterLoad();
}

void LogFileImpl::finishLoad(bool loaded, const ulvo::String& error)
{
    {
        Hold hold(*this);
        m_loaded.exchange(loaded ? 1 : 0);
        m_errorText = error;
        m_loadedPending = true;
    }
    // Until now the channels saw no laps: those that follow laps work out again what they read.
    if (const LogDataSourcePtr source = loaded ? loadedSource() : nullptr)
        source->notifyLapsChanged();
    postNotify();
}

template<class Step>
void LogFileImpl::runStep(const char* what, Step&& step)
{
    try
    {
        step();
    }
    catch (...)
    {
        logLoaderFailure(what, ulvo::toUtf8(currentExceptionText()).c_str());
    }
}

void LogFileImpl::serviceRequests()
{
    ServicePass pass;
    if (!takeServiceWork(pass))
        return;
    if (pass.activation)
    {
        runStep("activation", [&] { applyActivation(pass.source, *pass.activation); });
        return;
    }
    if (pass.cacheClear)
        runStep("distance cache",
                [this]
                {
                    clearDistanceCache();
                    updateDistanceMapping();
                });
    if (!pass.ready)
        return;
    runMathsAndDistance(pass);
    refreshChannelSet(pass.listChanged);
    // What came in so far, limits held back by the maths pass among it, goes out now rather than
    // after the cursor's values, which read every channel.
    if (m_running.load() != 0)
        postNotify();
    if (pass.mathsUpdate && m_running.load() != 0)
        runStep("maths update", [this] { compileStaleChannels(); });
    if (pass.laps && m_running.load() != 0)
        runStep("laps", [this] { computeLaps(); });
    if (pass.serveRequest && m_running.load() != 0)
        runStep("range request", [this] { serveRangeRequest(); });
    // Last: the cursor's values read samples of every channel, which may wait on the storage's
    // checks of whole blocks, and the laps and ranges a new view lays itself out by would wait too.
    if (pass.cursor && m_running.load() != 0)
        runStep("cursor values", [this] { computeCursorData(); });
    if (m_running.load() != 0)
        postNotify();
}

bool LogFileImpl::isIdle()
{
    LogDataSourcePtr source;
    {
        Hold hold(*this);
        // Inactive data keeps its work until it is shown.
        if (!m_serviceWaiting || m_busyCount.load() != 0 || (m_dataActive && anyServiceWork()) ||
            rangeRequestQueued() || m_activationRequest || m_notificationPosted || somethingPending())
            return false;
        source = m_dataSource;
    }
    return !(source && source->isBusy());
}

bool LogFileImpl::anyServiceWork() const
{
    return m_distanceCacheClear || m_distanceRecheck || m_cursorOutOfDate || m_lapsOutOfDate ||
           m_localMathsPending || m_globalMathsPending || m_adjustmentMathsPending || m_mathsUpdatePending ||
           m_channelListChanged || m_channelSetChanged.load() == 1;
}

bool LogFileImpl::takeServiceWork(ServicePass& pass)
{
    Hold hold(*this);
    if (!m_dataSource)
    {
        if (m_running.load() != 0)
            m_wake.waitFor(hold.scoped(), kIdleWait);
        return false;
    }
    if (takeActivation(pass))
        return true;
    pass.ready = m_dataActive;
    if (m_distanceChannel && m_distanceChannel->changeCounter() != m_distanceChannelCounter)
        m_distanceRecheck = true;
    const bool work = anyServiceWork();
    pass.cacheClear = std::exchange(m_distanceCacheClear, false);
    if (!(work && pass.ready))
    {
        if (!(pass.ready && rangeRequestQueued()) && m_running.load() != 0)
        {
            m_serviceWaiting = true;
            m_wake.waitFor(hold.scoped(), kIdleWait);
            m_serviceWaiting = false;
        }
        if (!m_dataSource)
            return false;
        if (takeActivation(pass))
            return true;
        pass.ready = m_dataActive;
        pass.serveRequest = rangeRequestQueued();
    }
    pass.recheck = m_distanceRecheck;
    pass.cursor = m_cursorOutOfDate;
    pass.laps = m_lapsOutOfDate;
    pass.localMaths = m_localMathsPending;
    pass.globalMaths = m_globalMathsPending;
    pass.adjustmentMaths = m_adjustmentMathsPending;
    pass.mathsUpdate = pass.ready && std::exchange(m_mathsUpdatePending, false);
    pass.listChanged = std::exchange(m_channelListChanged, false);
    if ((pass.localMaths || pass.globalMaths || pass.adjustmentMaths) && !m_distanceChannel)
        pass.recheck = true;
    if (pass.ready)
    {
        m_cursorOutOfDate = false;
        m_lapsOutOfDate = false;
        m_cursorInProgress = pass.cursor;
    }
    pass.source = m_dataSource;
    return true;
}

bool LogFileImpl::takeActivation(ServicePass& pass)
{
    if (!m_activationRequest)
        return false;
    pass.source = m_dataSource;
    pass.activation = std::exchange(m_activationRequest, std::nullopt);
    return true;
}

void LogFileImpl::runMathsAndDistance(const ServicePass& pass)
{
    if (!(pass.localMaths || pass.globalMaths || pass.adjustmentMaths || pass.recheck))
        return;
    BusyScope busy(m_busyCount);
    if (pass.localMaths && m_running.load() != 0)
        runStep("local maths", [this] { applyLocalMaths(); });
    if (pass.globalMaths && m_running.load() != 0)
        runStep("global maths", [this] { applyGlobalMaths(); });
    if (pass.adjustmentMaths && m_running.load() != 0)
        runStep("adjustment maths", [this] { applyAdjustmentMaths(); });
    bool recheck;
    {
        Hold hold(*this);
        recheck = pass.recheck || m_distanceRecheck;
    }
    // The maths and the distance mapping mark the channel set changed themselves when they
    // change it: a pass that builds nothing announces nothing.
    if (recheck)
        runStep("distance mapping", [this] { updateDistanceMapping(); });
}

void LogFileImpl::refreshChannelSet(bool listChanged)
{
    if (!listChanged && m_channelSetChanged.load() != 1)
        return;
    const auto refresh = [this]
    {
        runStep("channel refresh", [this] { refreshSourceChannels(); });
        runStep("channel names", [this] { refreshChannelNames(); });
    };
    refresh();
    for (int i = 0; i < kChannelRefreshRepeats; ++i)
    {
        bool again;
        {
            Hold hold(*this);
            again = std::exchange(m_channelListChanged, false);
        }
        if (again)
            refresh();
    }
}

} // namespace ryn
