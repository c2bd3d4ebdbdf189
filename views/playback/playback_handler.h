#pragma once
// Plays a project's log: moves its cursor along the log at a rate of real time, on the shared
// animation timer, once through the chosen range or looped. A jump of the cursor by the user
// re-bases the clock, so playback goes on from there. GUI thread only.
#include "playback_clock.h"

#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <cstdint>
#include <functional>
#include <utility>

class AppProject;

namespace ryn
{
struct LogCursor;
}

namespace ulvo::gui::wx
{
class AnimTimer;
}

class LogPlaybackHandler : public ulvo::GuardedObject
{
public:
    static constexpr double kMinRate = 1.0 / 512;
    static constexpr double kMaxRate = 512.0;
    // Range codes of the "playback_range" setting.
    static constexpr int kRangeAll = -1;
    static constexpr int kRangeSelection = -3;
    static constexpr int kRangeMainLayer = -4;
    static constexpr int kRangeView = -5;

    LogPlaybackHandler();
    ~LogPlaybackHandler() override;
    LogPlaybackHandler(const LogPlaybackHandler&) = delete;
    LogPlaybackHandler& operator=(const LogPlaybackHandler&) = delete;

    void setProject(AppProject* project);
    AppProject* project() const { return m_project.get(); }
    bool isPlaying() const { return m_playing; }
    void start();
    void stop();
    void toggle();
    // Non-finite rates are refused; others are held within [1/512, 512].
    void setRate(double rate);
    double rate() const { return m_rate; }
    int range() const { return m_range; }
    void setRange(int range) { m_range = range; }
    bool loop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }
    void applySettings();
    std::int64_t now() { return m_activeClock->now(); }
    // Start and end in nanoseconds of the current range code.
    std::pair<std::int64_t, std::int64_t> rangeBounds();

    void onTick();
    void onCursorChanged(const ryn::LogCursor& cursor, bool rebase);

    // Tests drive their own clock and timer.
    void setClock(LogPlaybackClock* clock) { m_activeClock = clock ? clock : &m_clock; }
    void setTimer(ulvo::gui::wx::AnimTimer* timer) { m_timerOverride = timer; }

    ulvo::Signal0 started;
    ulvo::Signal0 stopped;
    ulvo::Signal0 rateChanged;
    ulvo::Signal0 settingsChanged;

    // The handler of a project, made on first use and dropped with the project.
    static LogPlaybackHandler& of(AppProject& project);
    // Runs once on every handler `of` makes: the frame follows its start and stop.
    static std::function<void(LogPlaybackHandler&)>& madeHook();

private:
    // The main log's end and sample period. Reading them takes the log's locks, which its loader
    // contends for after every cursor move, so they are read once and forgotten on the project's
    // signals that can change them.
    struct MainLogTimes
    {
        std::int64_t end = 0;
        std::int64_t step = 1;
        bool known = false;
    };

    const MainLogTimes& mainLogTimes();
    void forgetMainLogTimes() { m_mainLogTimes.known = false; }
    void connectProject(AppProject& project);
    std::int64_t cursorTime() const;
    // Moves the cursor without re-basing; the time it landed on.
    std::int64_t moveCursor(std::int64_t time);

    ulvo::GuardedPtr<AppProject> m_project;
    ulvo::GuardedPtr<ulvo::gui::wx::AnimTimer> m_timer;
    ulvo::gui::wx::AnimTimer* m_timerOverride = nullptr;
    bool m_playing = false;
    double m_rate = 1.0;
    int m_range = kRangeAll;
    bool m_loop = true;
    LogPlaybackClockInternal m_clock;
    LogPlaybackClock* m_activeClock = &m_clock;
    MainLogTimes m_mainLogTimes;
};
