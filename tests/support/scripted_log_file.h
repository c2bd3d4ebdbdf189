#pragma once
// Log files over the in-memory fake source, opening as a test scripts it (ok, an error text, no
// text, a throw, or held at a gate), and a receiver that writes down every event it gets.
#include "fake_log_source.h"
#include "log_file.h"
#include "log_fileimpl.h"

#include "console_app.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace ryn::testing
{

enum class OpenScript
{
    Ok,
    Error,
    EmptyError,
    Throw,
};

// Holds an open until the test lets it go.
class OpenGate
{
public:
    void waitOpen()
    {
        std::unique_lock lock(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
    }
    void awaitEntered()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_entered; });
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_released = false;
};

class ScriptedLogSource : public FakeLogSource
{
public:
    ScriptedLogSource(LogDataSourceHost* host, OpenScript script, OpenGate* gate)
        : FakeLogSource(host), m_script(script), m_gate(gate)
    {
        if (script == OpenScript::Error)
            failOpenWith(L"bad header");
        throwOnOpen(script == OpenScript::Throw);
    }
    bool openImpl(const ulvo::String& path, ulvo::String& error, ChannelsStateImpl& state) override
    {
        if (m_gate)
            m_gate->waitOpen();
        if (m_script == OpenScript::EmptyError)
            return false;
        const bool opened = FakeLogSource::openImpl(path, error, state);
        if (opened && duringOpen)
            duringOpen(*this);
        return opened;
    }

    // Runs inside a successful open, as a format reporting changes while it loads.
    std::function<void(ScriptedLogSource&)> duringOpen;

private:
    OpenScript m_script;
    OpenGate* m_gate;
};

// What the fake source holds: channels by name at 1 kHz, three samples each.
struct ScriptedLog
{
    OpenScript script = OpenScript::Ok;
    OpenGate* gate = nullptr;
    std::vector<const wchar_t*> channels{L"Speed"};
    std::function<void(ScriptedLogSource&)> duringOpen;
};

inline ScriptedLog scriptedOpen(OpenScript script, OpenGate* gate = nullptr)
{
    ScriptedLog log;
    log.script = script;
    log.gate = gate;
    return log;
}

inline ScriptedLog scriptedChannels(std::vector<const wchar_t*> channels)
{
    ScriptedLog log;
    log.channels = std::move(channels);
    return log;
}

inline LogFilePtr makeScriptedLogFile(const ScriptedLog& log, LogFilePtr parent = nullptr,
                                      const wchar_t* path = L"/logs/run1.fake")
{
    LogFilePtr file(new LogFile(nullptr, std::move(parent)));
    file->impl().setSourceFactory(
        [log](const ulvo::String&, LogDataSourceHost* host, ulvo::String&)
        {
            auto* source = new ScriptedLogSource(host, log.script, log.gate);
            for (const wchar_t* name : log.channels)
                source->addChannelData(fakeFixedRateChannel(name, 1000000, {1.0, 2.0, 3.0}));
            source->setDuration(3000000);
            source->duringOpen = log.duringOpen;
            return LogDataSourcePtr(source);
        });
    file->setFileName(path);
    return file;
}

// Writes each event down as a line: "loaded", "failed: <text>", "channel <name>" ...
class LogEventRecorder : public ulvo::GuardedObject,
                         public ulvo::EventHandler<events::LogLoaded>,
                         public ulvo::EventHandler<events::LogFileRenamed>,
                         public ulvo::EventHandler<events::DistanceScaleChanged>,
                         public ulvo::EventHandler<events::CursorData>,
                         public ulvo::EventHandler<events::LapDataChanged>,
                         public ulvo::EventHandler<events::ChannelChanged>,
                         public ulvo::EventHandler<events::PeakDataChanged>,
                         public ulvo::EventHandler<events::BaseUnitsChanged>,
                         public ulvo::EventHandler<events::ChannelsChanged>,
                         public ulvo::EventHandler<events::LimitsChanged>,
                         public ulvo::EventHandler<events::MarkersChanged>,
                         public ulvo::EventHandler<events::OffsetsChanged>
{
public:
    void handleEvent(const events::LogLoaded& event) override
    {
        ++loadedCount;
        success = event.success;
        message = ulvo::toUtf8(event.message);
        add(event.success ? "loaded" : "failed: " + message);
    }
    void handleEvent(const events::LogFileRenamed& event) override
    {
        add("renamed from " + ulvo::toUtf8(event.oldPath));
    }
    void handleEvent(const events::DistanceScaleChanged&) override { add("distance scale"); }
    void handleEvent(const events::CursorData&) override { add("cursor data"); }
    void handleEvent(const events::LapDataChanged&) override { add("laps"); }
    void handleEvent(const events::ChannelChanged& event) override
    {
        add("channel " + ulvo::toUtf8(event.channel->getName()));
    }
    void handleEvent(const events::PeakDataChanged& event) override
    {
        add("peak " + ulvo::toUtf8(event.channel->getName()));
    }
    void handleEvent(const events::BaseUnitsChanged&) override { add("base units"); }
    void handleEvent(const events::ChannelsChanged&) override { add("channels"); }
    void handleEvent(const events::LimitsChanged&) override { add("limits"); }
    void handleEvent(const events::MarkersChanged&) override { add("markers"); }
    void handleEvent(const events::OffsetsChanged&) override { add("offsets"); }

    bool awaitLoaded(int count = 1)
    {
        return ulvo::testing::runEventLoopUntil([&] { return loadedCount >= count; });
    }
    // The lines of the event types named, in order.
    std::vector<std::string> only(std::initializer_list<const char*> prefixes) const
    {
        std::vector<std::string> kept;
        for (const std::string& line : log)
            for (const char* prefix : prefixes)
                if (line.rfind(prefix, 0) == 0)
                {
                    kept.push_back(line);
                    break;
                }
        return kept;
    }

    std::function<void(const std::string&)> onEvent;
    int loadedCount = 0;
    bool success = false;
    std::string message;
    std::vector<std::string> log;

private:
    void add(const std::string& line)
    {
        log.push_back(line);
        if (onEvent)
            onEvent(line);
    }
};

} // namespace ryn::testing
