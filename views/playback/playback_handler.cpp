/*
 * Moves a project's cursor, at each animation tick, to the place that the playback clock gives.
 * The clock counts microseconds and the cursor nanoseconds, so values are scaled by 1000 wherever
 * they cross over. start() connects the tick, places the cursor and runs the clock from there;
 * stop() disconnects the tick and holds the clock at the cursor. Playback's own moves leave the
 * clock alone, while cursor changes that ask for a rebase restart or re-seat it.
 */
#include "playback_handler.h"

#include "project_appproject.h"
#include "settings_usersettings.h"

#include "log_cursordata.h"

#include "ulvo_animtimer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace
{

constexpr std::uint32_t kPlaybackTimeValid = 1;

std::map<AppProject*, std::unique_ptr<LogPlaybackHandler>>& playbackHandlers()
{
    static std::map<AppProject*, std::unique_ptr<LogPlaybackHandler>> handlers;
    return handlers;
}

} // namespace

LogPlaybackHandler::LogPlaybackHandler()
{
    applySettings();
}

LogPlaybackHandler::~LogPlaybackHandler()
{
    // Stopping comes first because stop() reads the cursor of the project that the next line lets
    // go.
    stop();
    setProject(nullptr);
}

LogPlaybackHandler& LogPlaybackHandler::of(AppProject& project)
{
    auto& handlers = playbackHandlers();
    auto found = handlers.find(&project);
    if (found != handlers.end())
        return *found->second;
    auto made = std::make_unique<LogPlaybackHandler>();
    LogPlaybackHandler& handler = *made;
    // The handler is in the map before it is set up, so a call of of() made meanwhile, for
    // instance from the hook, finds this one and does not make a second.
    handlers.emplace(&project, std::move(made));
    handler.setProject(&project);
    handler.setRate(UserSettings::instance().playbackRate);
    // The map is keyed by address, so the entry must go with its project, or a later project at
    // the same address would get the old handler. Erasing it runs the destructor, which stops
    // playback.
    project.aboutToBeDestroyed.connect([&project] { playbackHandlers().erase(&project); });
    if (madeHook())
        madeHook()(handler);
    return handler;
}

std::function<void(LogPlaybackHandler&)>& LogPlaybackHandler::madeHook()
{
    static std::function<void(LogPlaybackHandler&)> hook;
    return hook;
}

void LogPlaybackHandler::setProject(AppProject* project)
{
    if (AppProject* previous = m_project.get())
    {
        previous->cursorChanged.disconnectReceiver(this);
        previous->logLoaded.disconnectReceiver(this);
        previous->logClosed.disconnectReceiver(this);
        previous->logFileRenamed.disconnectReceiver(this);
        previous->viewChanged.disconnectReceiver(this);
        previous->channelsChanged.disconnectReceiver(this);
    }
    m_project = project;
    forgetMainLogTimes();
    if (!project)
        return;
    connectProject(*project);
    // Called directly with rebase set, so the clock takes up the new project's cursor position at
    // once.
    onCursorChanged(project->logFileModel().getCursor(), true);
}

void LogPlaybackHandler::connectProject(AppProject& project)
{
    project.cursorChanged.connect(this, [this](const ryn::LogCursor& cursor, bool rebase)
                                  { onCursorChanged(cursor, rebase); });
    const auto forget = [this] { forgetMainLogTimes(); };
    project.logLoaded.connect(this, forget);
    project.logClosed.connect(this, forget);
    project.logFileRenamed.connect(this, forget);
    // Sent when the layers change, the main one among them.
    project.viewChanged.connect(this, forget);
    // Enabling or adding a channel can change the fastest sample period.
    project.channelsChanged.connect(this, forget);
}

const LogPlaybackHandler::MainLogTimes& LogPlaybackHandler::mainLogTimes()
{
    // The project is used unchecked below, so callers must have made sure that one is set.
    if (!m_mainLogTimes.known)
    {
        m_mainLogTimes.end = m_project->logEnd();
        m_mainLogTimes.step = m_project->playbackTimeStep();
        m_mainLogTimes.known = true;
    }
    return m_mainLogTimes;
}

void LogPlaybackHandler::onCursorChanged(const ryn::LogCursor& cursor, bool rebase)
{
    // Were the clock restarted from playback's own moves, each move would lose the time that
    // onTick() rounds down to a whole step.
    if (!rebase)
        return;
    const std::int64_t t = cursor.time.count() / 1000;
    if (m_playing)
        m_activeClock->start(t, m_rate);
    else
        m_activeClock->stop(t);
}

std::int64_t LogPlaybackHandler::cursorTime() const
{
    AppProject* project = m_project.get();
    return project ? project->logFileModel().getCursor().time.count() : 0;
}

std::int64_t LogPlaybackHandler::moveCursor(std::int64_t time)
{
    ryn::LogCursor cursor;
    cursor.timeLeads = true;
    cursor.flags = kPlaybackTimeValid;
    cursor.time = ryn::TimeValue(time);
    ryn::LogFileModel& model = m_project->logFileModel();
    model.setCursor(cursor, false);
    // Read back from the model, so callers set the clock by where the cursor is and not by what
    // was asked for.
    return model.getCursor().time.count();
}

std::pair<std::int64_t, std::int64_t> LogPlaybackHandler::rangeBounds()
{
    AppProject& project = *m_project;
    switch (m_range)
    {
    case kRangeMainLayer:
        return project.mainLayerRange();
    case kRangeSelection:
    {
        const ryn::TRange<ryn::TimeValue> selection = project.ranges().getLayerSelectionTime(0);
        // An empty or reversed selection falls back to the main log from 0 to its end.
        if (selection.start < selection.end)
            return {selection.start.count(), selection.end.count()};
        return {0, mainLogTimes().end};
    }
    case kRangeView:
    {
        const ryn::TRange<ryn::TimeValue>& view = project.ranges().getViewTime();
        return {view.start.count(), view.end.count()};
    }
    default:
        return {0, mainLogTimes().end};
    }
}

void LogPlaybackHandler::start()
{
    if (!m_project || m_playing)
        return;
    ulvo::gui::wx::AnimTimer& timer =
        m_timerOverride ? *m_timerOverride : ulvo::gui::wx::AnimTimer::instance();
    // Remembered for stop(), which must disconnect from this same timer even if setTimer() has
    // been called in between.
    m_timer = &timer;
    timer.tick.connect(this, [this] { onTick(); });
    m_playing = true;
    forgetMainLogTimes();
    const auto [rangeStart, rangeEnd] = rangeBounds();
    std::int64_t a = cursorTime();
    // At or past the end, playback begins again at the start of the range. With a range of 10 s to
    // 20 s, a cursor at 20 s or 5 s starts from 10 s, and one at 15 s stays.
    if (a >= rangeEnd)
        a = rangeStart;
    a = std::max(a, rangeStart);
    const std::int64_t landed = moveCursor(a);
    m_activeClock->start(landed / 1000, m_rate);
    started();
}

void LogPlaybackHandler::stop()
{
    if (!m_playing)
        return;
    if (ulvo::gui::wx::AnimTimer* timer = m_timer.get())
        timer->tick.disconnectReceiver(this);
    m_timer = nullptr;
    m_playing = false;
    m_activeClock->stop(cursorTime() / 1000);
    // Sent last, so receivers find isPlaying() false and the clock already held.
    stopped();
}

void LogPlaybackHandler::toggle()
{
    if (m_playing)
        stop();
    else
        start();
}

void LogPlaybackHandler::onTick()
{
    if (!m_project)
    {
        stop();
        return;
    }
    const std::int64_t c = cursorTime();
    std::int64_t t = m_activeClock->now() * 1000;
    const std::int64_t step = mainLogTimes().step;
    if (step > 0)
    {
        // Rounds down to a whole sample period: with a step of 20 ms, 1234.567 ms becomes 1220 ms.
        // Ticks that fall within the same step then leave the cursor untouched.
        t = step * (t / step);
        if (t == c)
            return;
    }
    const auto [rangeStart, rangeEnd] = rangeBounds();
    t = std::max(t, rangeStart);
    bool rebase = false;
    bool atEnd = false;
    // The end itself still belongs to the range. Without looping, the clock is held there but
    // m_playing stays set, so a later cursor change with rebase makes the clock run on from the
    // new place.
    if (t > rangeEnd)
    {
        rebase = true;
        atEnd = !m_loop;
        t = m_loop ? rangeStart : rangeEnd;
    }
    const std::int64_t landed = moveCursor(t);
    if (!rebase)
        return;
    // Asked again because code that runs on the cursor move can have stopped playback.
    if (m_playing && !atEnd)
        m_activeClock->start(landed / 1000, m_rate);
    else
        m_activeClock->stop(landed / 1000);
}

void LogPlaybackHandler::setRate(double rate)
{
    if (!std::isfinite(rate))
        return;
    rate = std::clamp(rate, kMinRate, kMaxRate);
    if (rate == m_rate)
        return;
    // The clock has its own copy of the rate, and this restart hands it the new one. Time already
    // played keeps its old rate: 10 s at rate 1 and then 5 s at rate 2 advance the log by 20 s.
    if (m_playing)
        m_activeClock->start(m_activeClock->now(), rate);
    m_rate = rate;
    rateChanged();
}

void LogPlaybackHandler::applySettings()
{
    const UserSettings& settings = UserSettings::instance();
    // A running playback follows a new range or loop setting without a restart, since onTick()
    // reads both afresh.
    m_range = settings.playbackRange;
    m_loop = settings.playbackLoop;
    if (settings.playbackRate != m_rate)
        setRate(settings.playbackRate);
    settingsChanged();
}
