// What the loader asks of the GUI thread (questions such as access to a protected file, and the
// maths context), and the maths libraries the loader turns into maths channels.
#include "log_channelinfo.h"
#include "log_file.h"
#include "log_fileimpl.h"

#include "maths_builtinfunctions.h"
#include "maths_mathchannel.h"
#include "maths_mathinfo.h"
#include "ulvo_logging.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_unitsystem.h"

#include <exception>
#include <memory>
#include <set>
#include <thread>
#include <utility>

namespace ryn
{

namespace
{

void logGuiRequestFailure(const char* what, const char* why)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Warning, what, why);
}

bool postToGuiThread(std::function<void()> work)
{
    return ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(std::move(work)));
}

// The loader's copy of a library: its own definitions, so that edits of the GUI's copy never
// reach the loader while it builds.
MathLibrary loaderCopyOf(const MathLibrary& library)
{
    MathLibrary copy = library;
    copy.clearChannels();
    MathLibrary::ChannelList clones;
    library.cloneChannels(clones);
    for (const LogChannelInfoPtr& clone : clones)
        copy.addChannel(clone);
    return copy;
}

bool holdsNoMaths(const MathLibrary& library)
{
    return library.channels().empty() && library.functions().empty();
}

// A global library as it is applied to a file without maths: every channel keeps its place but
// has no script and may not evaluate.
MathLibrary withoutMathsScripts(const MathLibrary& library)
{
    MathLibrary copy = library;
    copy.clearChannels();
    for (const LogChannelInfoPtr& info : library.channels())
    {
        LogChannelInfoPtr clone = LogChannelInfo::clone(*info);
        clone->script.clear();
        clone->flags.mathsPermitted = 0;
        copy.addChannel(clone);
    }
    return copy;
}

} // namespace

// One question to the GUI thread, owned by the waiting loader and the posted delegate together.
struct LogFileImpl::GuiQuestion
{
    std::function<bool()> ask;
    bool answered = false;
    bool answer = false;
};

void LogFileImpl::setMathsBuilder(MathsBuilder builder)
{
    Hold hold(*this);
    m_mathsBuilder = std::move(builder);
}

bool LogFileImpl::holdsLock() const
{
    return m_lock.owner() == std::this_thread::get_id();
}

bool LogFileImpl::askGuiThread(std::function<bool()> ask)
{
    // Waiting inside the lock would keep the GUI thread from answering.
    if (holdsLock())
        return false;
    auto question = std::make_shared<GuiQuestion>();
    question->ask = std::move(ask);
    const ulvo::GuardedPtr<LogFileImpl> self(this);
    if (m_running.load() == 0)
        return false;
    const bool posted = postToGuiThread(
        [question, self]
        {
            LogFileImpl* file = self.get();
            // Not asked once the loader has stopped waiting.
            if (!file || file->m_running.load() == 0)
                return;
            bool answer = false;
            try
            {
                answer = question->ask();
            }
            catch (const std::exception& error)
            {
                logGuiRequestFailure("Question to the GUI thread failed: ", error.what());
            }
            catch (...)
            {
                logGuiRequestFailure("Question to the GUI thread failed: ", "unknown exception");
            }
            const std::lock_guard answered(file->m_questionMutex);
            question->answer = answer;
            question->answered = true;
            file->m_questionAnswered.notify_all();
        });
    if (!posted)
        return false;
    std::unique_lock waiting(m_questionMutex);
    m_questionAnswered.wait(waiting, [&] { return question->answered || m_running.load() == 0; });
    return question->answered && question->answer;
}

ulvo::RCPtrConst<MathInfo> LogFileImpl::getCachedMathInfo()
{
    // Data sources and channels ask with their own locks held, which rank below the file lock:
    // the built context is read without it.
    {
        std::lock_guard<std::mutex> guard(m_publishedMathInfoLock);
        if (m_publishedMathInfo)
            return m_publishedMathInfo;
    }
    if (lockorder::heldCount() > 0)
        return {};
    return getMathInfo();
}

ulvo::RCPtrConst<MathInfo> LogFileImpl::getMathInfo()
{
    if (ulvo::detail::isGuiThread())
        return buildMathInfo();
    return awaitMathInfo();
}

ulvo::RCPtrConst<MathInfo> LogFileImpl::buildMathInfo()
{
    // Rebuilt until no invalidation arrived while building, so that none is lost.
    for (;;)
    {
        std::uint64_t generation;
        {
            Hold hold(*this);
            generation = m_mathInfoGeneration;
            if (m_mathInfo && m_mathInfoBuiltGeneration == generation)
            {
                answerMathInfoRequest();
                return m_mathInfo;
            }
        }
        ulvo::RCPtr<MathInfo> built = makeMathInfo();
        Hold hold(*this);
        if (generation != m_mathInfoGeneration)
            continue;
        m_mathInfo = built;
        {
            std::lock_guard<std::mutex> guard(m_publishedMathInfoLock);
            m_publishedMathInfo = built;
        }
        m_mathInfoBuiltGeneration = generation;
        answerMathInfoRequest();
        return m_mathInfo;
    }
}

void LogFileImpl::answerMathInfoRequest()
{
    // Only a loader thread that asked waits for the context; waking the idle ones on every
    // rebuild cost a system call per file and model change.
    if (std::exchange(m_mathInfoRequested, false))
        m_wake.notifyAll();
}

ulvo::RCPtr<MathInfo> LogFileImpl::makeMathInfo()
{
    ulvo::RCPtr<MathInfo> info(new MathInfo());
    const ulvo::RCPtrConst<MathInfo> provided =
        m_mathInfoProvider ? m_mathInfoProvider->getMathInfo() : ulvo::RCPtrConst<MathInfo>();
    if (provided)
    {
        info->constants = provided->constants;
        info->functions = provided->functions;
        info->unitSystem = provided->unitSystem;
    }
    else
        info->functions = builtinMathFunctionModel();
    appendLocalFunctions(*info);
    if (!info->unitSystem)
        info->unitSystem = m_unitSystem;
    // The file's own channels also while it loads, when its maths channels first need them.
    if (const LogDataSourcePtr source = dataSource())
        source->getChannelInfos(info->channels);
    if (m_parent)
        m_parent->impl().collectChannelInfos(info->channels);
    return info;
}

void LogFileImpl::appendLocalFunctions(MathInfo& info) const
{
    // Built on the GUI thread, where the file-local library is edited.
    if (m_localMaths.functions().empty())
        return;
    ulvo::RCPtr<ConstMathFunctionModel> functions(info.functions ? new ConstMathFunctionModel(*info.functions)
                                                                 : new ConstMathFunctionModel());
    for (const MathFunction& function : m_localMaths.functions())
    {
        // The context's tables are its own: an edit of the library's never reaches a lookup.
        ulvo::RCPtr<MathFunction> copy(new MathFunction(function));
        if (function.lookupTable)
            copy->lookupTable = ulvo::RCPtr<MathLookupTable>(new MathLookupTable(*function.lookupTable));
        functions->append(ulvo::RCPtrConst<MathFunction>(copy));
    }
    info.functions = functions;
}

void LogFileImpl::localFunctionsChanged()
{
    // Built again at once, also without channels yet: the channels the loader makes next read
    // the published context.
    onMathInfoChanged();
    getMathInfo();
}

void LogFileImpl::shareMathContext()
{
    const LogDataSourcePtr source = dataSource();
    if (!source)
        return;
    std::vector<LogChannelPtr> channels;
    source->getChannels(channels);
    std::erase_if(channels, [](const LogChannelPtr& channel) { return !channel->isMaths(); });
    if (channels.empty())
        return;
    const ulvo::RCPtrConst<MathInfo> context = getMathInfo();
    if (!context)
        return;
    for (const LogChannelPtr& channel : channels)
        channel->setMathContext(context);
}

ulvo::RCPtrConst<MathInfo> LogFileImpl::awaitMathInfo()
{
    const bool nested = holdsLock();
    Hold hold(*this);
    // A caller inside the lock cannot wait: it gets what is there.
    if (nested)
        return m_mathInfo;
    const ulvo::GuardedPtr<LogFileImpl> self(this);
    bool asked = false;
    // A context built before the last invalidation is not taken: it may lack channels.
    while (m_running.load() != 0 && !(m_mathInfo && m_mathInfoBuiltGeneration == m_mathInfoGeneration))
    {
        if (!m_mathInfoRequested)
        {
            // Once answered, the caller takes what the GUI thread built.
            if (asked)
                break;
            asked = true;
            m_mathInfoRequested = true;
            if (!postToGuiThread([self] { buildMathInfoOnGuiThread(self); }))
            {
                m_mathInfoRequested = false;
                break;
            }
        }
        m_wake.wait(hold.scoped());
    }
    return m_running.load() != 0 ? m_mathInfo : ulvo::RCPtrConst<MathInfo>();
}

void LogFileImpl::buildMathInfoOnGuiThread(const ulvo::GuardedPtr<LogFileImpl>& self)
{
    LogFileImpl* file = self.get();
    if (!file)
        return;
    try
    {
        file->buildMathInfo();
    }
    catch (const std::exception& error)
    {
        logGuiRequestFailure("Maths information failed: ", error.what());
        Hold failed(*file);
        file->m_mathInfoRequested = false;
        file->m_wake.notifyAll();
    }
}

void LogFileImpl::invalidateMathInfo()
{
    Hold hold(*this);
    ++m_mathInfoGeneration;
}

void LogFileImpl::onMathInfoChanged()
{
    invalidateMathInfo();
    m_mathInfoChangedSignal();
    std::vector<LogChannelPtr> channels;
    collectChannels(channels);
    if (channels.empty())
        return;
    const ulvo::RCPtrConst<MathInfo> context = getMathInfo();
    for (const LogChannelPtr& channel : channels)
        channel->setMathContext(context);
}

void LogFileImpl::requestLocalMaths()
{
    if (!m_mathsPermitted)
        return;
    m_localMathsPending = true;
    m_wake.notifyAll();
}

void LogFileImpl::setLocalMaths(const MathLibrary& library)
{
    m_localMaths = library;
    MathLibrary copy = loaderCopyOf(library);
    {
        Hold hold(*this);
        m_localMathsQueued = std::move(copy);
        requestLocalMaths();
    }
    localFunctionsChanged();
}

void LogFileImpl::addLocalChannel(const LogChannelInfoPtr& info)
{
    if (!m_localMaths.addChannel(info))
        return;
    const LogChannelInfoPtr copy = LogChannelInfo::clone(*info);
    Hold hold(*this);
    m_localMathsQueued.addChannel(copy);
    requestLocalMaths();
}

void LogFileImpl::updateLocalChannel(const LogChannelInfoPtr& info)
{
    m_localMaths.updateChannel(info);
    Hold hold(*this);
    m_localMathsQueued.updateChannel(info);
    requestLocalMaths();
}

void LogFileImpl::removeLocalChannel(const ulvo::Uuid& guid)
{
    m_localMaths.removeChannel(guid);
    Hold hold(*this);
    m_localMathsQueued.removeChannel(guid);
    requestLocalMaths();
}

void LogFileImpl::addLocalFunction(const MathFunction& function)
{
    m_localMaths.addFunction(function);
    {
        Hold hold(*this);
        m_localMathsQueued.addFunction(function);
        requestLocalMaths();
    }
    notifyFunctionChanged(function.name);
    localFunctionsChanged();
}

void LogFileImpl::updateLocalFunction(const MathFunction& function)
{
    const ulvo::String oldName = localFunctionName(function.uuid);
    m_localMaths.updateFunction(function);
    {
        Hold hold(*this);
        m_localMathsQueued.updateFunction(function);
        requestLocalMaths();
    }
    if (oldName.empty())
        return;
    notifyFunctionChanged(oldName);
    if (function.name != oldName)
        notifyFunctionChanged(function.name);
    localFunctionsChanged();
}

void LogFileImpl::removeLocalFunction(const ulvo::Uuid& uuid)
{
    const ulvo::String oldName = localFunctionName(uuid);
    m_localMaths.removeFunction(uuid);
    {
        Hold hold(*this);
        m_localMathsQueued.removeFunction(uuid);
        requestLocalMaths();
    }
    if (oldName.empty())
        return;
    notifyFunctionChanged(oldName);
    localFunctionsChanged();
}

ulvo::String LogFileImpl::localFunctionName(const ulvo::Uuid& uuid) const
{
    const MathFunction* function = m_localMaths.findFunction(uuid);
    return function ? function->name : ulvo::String();
}

void LogFileImpl::notifyFunctionChanged(const ulvo::String& name)
{
    std::vector<LogChannelPtr> channels;
    collectChannels(channels);
    // A channel listed under its identity too is told once.
    std::set<const LogChannel*> told;
    for (const LogChannelPtr& channel : channels)
        if (told.insert(channel.get()).second)
            channel->onMathFunctionChanged(name);
}

bool LogFileImpl::isMathsPermitted() const
{
    Hold hold(*this);
    return m_mathsPermitted;
}

void LogFileImpl::setGlobalMaths(const MathLibrary& library)
{
    MathLibrary copy = loaderCopyOf(library);
    Hold hold(*this);
    m_globalMathsQueued = std::move(copy);
    m_globalMathsPending = true;
    m_wake.notifyAll();
}

void LogFileImpl::setAdjustmentMaths(const MathLibrary& library)
{
    MathLibrary copy = loaderCopyOf(library);
    Hold hold(*this);
    m_adjustmentMathsQueued = std::move(copy);
    m_adjustmentMathsPending = true;
    m_wake.notifyAll();
}

void LogFileImpl::setGlobalAndAdjustmentMaths(const MathLibrary& global, const MathLibrary& adjustment)
{
    if (holdsNoMaths(global) && holdsNoMaths(adjustment))
    {
        // Empty libraries over empty ones build nothing: the loader is not woken for them.
        Hold hold(*this);
        if (holdsNoMaths(m_globalMathsQueued) && holdsNoMaths(m_adjustmentMathsQueued))
            return;
    }
    MathLibrary globalCopy = loaderCopyOf(global);
    MathLibrary adjustmentCopy = loaderCopyOf(adjustment);
    Hold hold(*this);
    m_globalMathsQueued = std::move(globalCopy);
    m_globalMathsPending = true;
    m_adjustmentMathsQueued = std::move(adjustmentCopy);
    m_adjustmentMathsPending = true;
    m_wake.notifyAll();
}

void LogFileImpl::applyLocalMaths()
{
    bool permitted;
    MathLibrary library;
    {
        Hold hold(*this);
        permitted = m_mathsPermitted;
        if (permitted)
            library = m_localMathsQueued;
        m_localMathsPending = false;
    }
    if (permitted)
        buildMaths(MathsCategory::Local, library);
}

void LogFileImpl::applyGlobalMaths()
{
    MathLibrary library;
    {
        Hold hold(*this);
        library = m_mathsPermitted ? m_globalMathsQueued : withoutMathsScripts(m_globalMathsQueued);
        m_globalMathsPending = false;
    }
    buildMaths(MathsCategory::Global, library);
}

void LogFileImpl::applyAdjustmentMaths()
{
    MathLibrary library;
    {
        Hold hold(*this);
        library = m_adjustmentMathsQueued;
        m_adjustmentMathsPending = false;
    }
    buildMaths(MathsCategory::Adjustment, library);
}

LogFileImpl::MathsBuilder LogFileImpl::defaultMathsBuilder()
{
    installMathChannels();
    return &LogFileImpl::buildSourceMaths;
}

bool LogFileImpl::buildSourceMaths(LogDataSource& source, MathsCategory category, const MathLibrary& library)
{
    // The scripts compile against the channels' own context, handed over with the channel
    // names; this one only tells maths over layers from the rest.
    const ulvo::RCPtrConst<MathInfo> context;
    switch (category)
    {
    case MathsCategory::Local:
        return source.buildLocalMathChannels(library, context);
    case MathsCategory::Global:
        return source.buildGlobalMathChannels(library, context);
    case MathsCategory::Adjustment:
        return source.buildGlobalAdjustments(library, context);
    }
    return false;
}

void LogFileImpl::requestMathsUpdate()
{
    Hold hold(*this);
    m_mathsUpdatePending = true;
    m_wake.notifyAll();
}

void LogFileImpl::compileStaleChannels()
{
    const LogDataSourcePtr source = dataSource();
    if (!source)
        return;
    const LogDataSource::StateConstPtr state = source->loadChannelsState();
    for (const LogChannelPtr& channel : state->all)
        if (m_running.load() != 0 && channel->isStale())
            channel->compile();
}

void LogFileImpl::buildMaths(MathsCategory category, const MathLibrary& library)
{
    MathsBuilder builder;
    LogDataSourcePtr source;
    {
        Hold hold(*this);
        builder = m_mathsBuilder;
        source = m_dataSource;
    }
    const bool changed = builder && source && builder(*source, category, library);
    Hold hold(*this);
    if (changed)
        m_channelSetChanged.store(1);
    // New maths can move the distance channel and every value at the cursor.
    m_distanceRecheck = true;
    m_cursorOutOfDate = true;
}

} // namespace ryn
