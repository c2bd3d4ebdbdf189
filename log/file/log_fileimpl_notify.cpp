#include "log_file.h"
#include "log_fileimpl.h"

#include "ulvo_guiqueue.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace ryn
{

namespace
{

// Adds the channel unless the list holds it already; answers whether it was added.
bool appendChannelOnce(std::vector<LogChannelPtr>& list, LogChannel* channel)
{
    if (!channel)
        return false;
    if (std::any_of(list.begin(), list.end(),
                    [channel](const LogChannelPtr& each) { return each.get() == channel; }))
        return false;
    list.emplace_back(channel);
    return true;
}

void logSlotFailure(const char* what)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Warning, "Log file signal slot failed: ", what);
}

// Emits the signal; a slot that throws is logged so that the events after it still go out.
template<class... A>
void emitCatching(ulvo::Signal<A...>& signal, ulvo::SignalArg<A>... args)
{
    try
    {
        signal(args...);
    }
    catch (const std::exception& error)
    {
        logSlotFailure(error.what());
    }
    catch (...)
    {
        logSlotFailure("unknown exception");
    }
}

} // namespace

void LogFileImpl::notifyChannelsChanged()
{
    Hold hold(*this);
    m_channelListChanged = true;
    m_wake.notifyAll();
}

void LogFileImpl::notifyChannelChanged(LogChannel* channel)
{
    {
        Hold hold(*this);
        appendChannelOnce(m_changedChannels, channel);
        if (channel && channel == m_distanceChannel.get())
        {
            m_distanceScalePending = true;
            m_distanceCacheClear = true;
        }
        m_wake.notifyAll();
    }
    postNotify();
}

void LogFileImpl::notifyPeakDataChanged(LogChannel* channel)
{
    bool added;
    {
        Hold hold(*this);
        added = appendChannelOnce(m_peakDataChannels, channel);
    }
    if (added)
        postNotify();
}

void LogFileImpl::notifyBaseUnitsChanged()
{
    {
        Hold hold(*this);
        if (std::exchange(m_baseUnitsPending, true))
            return;
    }
    postNotify();
}

void LogFileImpl::notifyLimitsChanged()
{
    {
        Hold hold(*this);
        m_wake.notifyAll();
        if (std::exchange(m_limitsPending, true))
            return;
    }
    postNotify();
}

bool LogFileImpl::somethingPending() const
{
    return m_cursorDataPending || m_lapDataPending || m_limitsPending || m_loadedPending ||
           !m_changedChannels.empty() || !m_peakDataChannels.empty() || m_baseUnitsPending ||
           m_channelNamesChanged.load() == 1 || hasCompletedRequests();
}

void LogFileImpl::postNotify()
{
    // A load or a maths pass posts once at its end.
    if (m_busyCount.load() != 0)
        return;
    {
        Hold hold(*this);
        if (m_notificationPosted)
            return;
        m_notificationPosted = somethingPending();
        if (!m_notificationPosted)
            return;
    }
    ulvo::gui::wx::GuiThreadQueue::post(m_dispatchSignal);
}

void LogFileImpl::addEventHandler(ulvo::GuardedObject* receiver)
{
    m_handlers.add(receiver);
}

void LogFileImpl::dispatchNotifications()
{
    bool sendCursor;
    bool sendLaps;
    bool sendChannels;
    bool baseUnits;
    bool limits;
    bool loadedPending;
    bool distanceScale;
    {
        Hold hold(*this);
        m_notificationPosted = false;
        sendCursor = std::exchange(m_cursorDataPending, false);
        if (sendCursor)
            publishCursorData();
        sendLaps = std::exchange(m_lapDataPending, false);
        sendChannels = m_channelNamesChanged.exchange(0) == 1;
        if (sendChannels)
            m_channelNames = m_loaderChannelNames;
        m_changedChannelsDelivering.clear();
        m_changedChannelsDelivering.swap(m_changedChannels);
        m_peakDataChannelsDelivering.clear();
        m_peakDataChannelsDelivering.swap(m_peakDataChannels);
        baseUnits = std::exchange(m_baseUnitsPending, false);
        limits = std::exchange(m_limitsPending, false);
        loadedPending = std::exchange(m_loadedPending, false);
        distanceScale = std::exchange(m_distanceScalePending, false);
    }
    LogFile* const owner = &m_owner;
    if (loadedPending)
        deliverLoadResult();
    if (distanceScale)
        emitAndSend(m_distanceScaleSignal, events::DistanceScaleChanged{owner}, owner);
    if (sendCursor)
        emitAndSend(m_cursorDataSignal, events::CursorData{owner}, owner);
    if (sendLaps)
        emitAndSend(m_lapDataChangedSignal, events::LapDataChanged{owner}, owner);
    if (!m_changedChannelsDelivering.empty())
        sendChannels = true;
    for (const LogChannelPtr& channel : m_changedChannelsDelivering)
        emitAndSend(m_channelChangedSignal, events::ChannelChanged{channel.get()}, channel.get());
    m_changedChannelsDelivering.clear();
    for (const LogChannelPtr& channel : m_peakDataChannelsDelivering)
        emitAndSend(m_peakDataChangedSignal, events::PeakDataChanged{channel.get()}, channel.get());
    m_peakDataChannelsDelivering.clear();
    if (baseUnits)
        emitAndSend(m_baseUnitsChangedSignal, events::BaseUnitsChanged{owner}, owner);
    if (sendChannels)
        emitAndSend(m_channelsChangedSignal, events::ChannelsChanged{owner}, owner);
    deliverCompletedRequests();
    if (limits)
    {
        emitCatching(m_limitsChangedSignal);
        sendEvent(events::LimitsChanged{owner});
    }
}

void LogFileImpl::deliverLoadResult()
{
    const bool success = m_loaded.load() == 1;
    ulvo::String message;
    if (!success)
    {
        message = getErrorText();
        if (message.empty())
            message = ulvo::translate(L"Failed to load.");
    }
    ulvo::String warning;
    {
        Hold hold(*this);
        warning = std::exchange(m_loadWarning, ulvo::String());
    }
    emitCatching(m_loadResultSignal, LogFileError{success, message}, ulvo::RCPtr<LogFile>(&m_owner));
    sendEvent(events::LogLoaded{success, message, ulvo::GuardedPtr<LogFile>(&m_owner), warning});
}

template<class... A, class E>
void LogFileImpl::emitAndSend(ulvo::Signal<A...>& signal, const E& event, ulvo::SignalArg<A>... args)
{
    emitCatching(signal, args...);
    sendEvent(event);
}

} // namespace ryn
