#pragma once
// A project as models and views see it, for tests: the real log file model, ranges, channel list
// model and palette, log files over the fake source opened on their real loaders, the event loop
// pumped by hand until a condition holds, and a log of every event the project sends.
#include "log_channelsmodel.h"
#include "log_fileimpl.h"
#include "log_logcontext.h"

#include "console_app.h"
#include "scratch_folder.h"
#include "scripted_log_file.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace ryn::testing
{

// One line per event: "loaded a.fake", "cursor changed", "cursor data all", "closed a.fake" ...
class ProjectEventLog : public ulvo::GuardedObject,
                        public ulvo::EventHandler<events::LogLoaded>,
                        public ulvo::EventHandler<events::CursorData>,
                        public ulvo::EventHandler<events::ChannelsChanged>,
                        public ulvo::EventHandler<events::DistanceScaleChanged>,
                        public ulvo::EventHandler<events::OffsetsChanged>,
                        public ulvo::EventHandler<events::LogClosed>,
                        public ulvo::EventHandler<events::ChannelSelected>,
                        public ulvo::EventHandler<events::PlotModeChanged>,
                        public ulvo::EventHandler<events::CursorChanged>,
                        public ulvo::EventHandler<events::CursorDataAll>,
                        public ulvo::EventHandler<events::LayersChanged>,
                        public ulvo::EventHandler<events::ViewTime>,
                        public ulvo::EventHandler<events::ViewDistance>,
                        public ulvo::EventHandler<events::ViewCorrelated>,
                        public ulvo::EventHandler<events::SelectionTime>,
                        public ulvo::EventHandler<events::SelectionDistance>,
                        public ulvo::EventHandler<events::SelectionCorrelated>,
                        public ulvo::EventHandler<events::LayerSelectionCorrelatedAll>
{
public:
    void handleEvent(const events::LogLoaded& event) override
    {
        const LogFile* file = event.logFile.get();
        add((event.success ? "loaded " : "failed ") + (file ? file->getDisplayName().utf8_string() : "?"));
    }
    void handleEvent(const events::CursorData& event) override
    {
        add("cursor data " + nameOf(event.logFile));
    }
    void handleEvent(const events::ChannelsChanged& event) override
    {
        add("channels " + nameOf(event.logFile));
    }
    void handleEvent(const events::DistanceScaleChanged&) override { add("distance scale"); }
    void handleEvent(const events::OffsetsChanged&) override { add("offsets"); }
    void handleEvent(const events::LogClosed& event) override { add("closed " + nameOf(event.logFile)); }
    void handleEvent(const events::ChannelSelected& event) override
    {
        add("selected " + event.name.utf8_string());
    }
    void handleEvent(const events::PlotModeChanged& event) override
    {
        add("plot mode " + std::to_string(event.plotMode));
    }
    void handleEvent(const events::CursorChanged&) override { add("cursor changed"); }
    void handleEvent(const events::CursorDataAll&) override { add("cursor data all"); }
    void handleEvent(const events::LayersChanged&) override { add("layers"); }
    void handleEvent(const events::ViewTime&) override { add("view time"); }
    void handleEvent(const events::ViewDistance&) override { add("view distance"); }
    void handleEvent(const events::ViewCorrelated&) override { add("view correlated"); }
    void handleEvent(const events::SelectionTime& event) override
    {
        add("selection time " + std::to_string(event.range.start.count()) + " " +
            std::to_string(event.range.end.count()));
    }
    void handleEvent(const events::SelectionDistance&) override { add("selection distance"); }
    void handleEvent(const events::SelectionCorrelated&) override { add("selection correlated"); }
    void handleEvent(const events::LayerSelectionCorrelatedAll&) override { add("layer selections all"); }

    // The lines that start with one of the prefixes, in order.
    std::vector<std::string> only(std::initializer_list<const char*> prefixes) const
    {
        std::vector<std::string> kept;
        for (const std::string& line : lines)
            for (const char* prefix : prefixes)
                if (line.rfind(prefix, 0) == 0)
                {
                    kept.push_back(line);
                    break;
                }
        return kept;
    }
    std::size_t count(const std::string& line) const
    {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    void clear() { lines.clear(); }

    std::vector<std::string> lines;

private:
    static std::string nameOf(const LogFile* file)
    {
        return file ? file->getDisplayName().utf8_string() : "?";
    }
    void add(const std::string& line) { lines.push_back(line); }
};

// What the fake source of one log holds. A channel named "Distance" is its distance channel.
struct TestLog
{
    std::string name = "run.fake";
    std::vector<FakeChannelData> channels;
    std::int64_t duration = 3000000;
    // Lap markers on the log's beacon, in time order.
    std::vector<std::int64_t> lapMarkers;
    // Split markers, in time order.
    std::vector<std::int64_t> splitMarkers;
    OpenScript script = OpenScript::Ok;
    OpenGate* gate = nullptr;
};

class TestLogContext : public LogContext
{
public:
    TestLogContext() : m_model(startedModel()), m_ranges(*m_model)
    {
        m_model->setBaseFolder(ulvo::String::FromUTF8(folder.path().string()));
        addHandler(&events);
        m_channels = std::make_unique<ChannelsModel>(this);
    }
    // The toolkit first: until it runs, every thread counts as the GUI thread, and the global
    // layer's loader, started with the model, would build on its own what only the GUI thread may.
    static LogFileModel* startedModel()
    {
        ulvo::testing::ensureConsoleApp();
        return new LogFileModel();
    }
    TestLogContext(const TestLogContext&) = delete;
    TestLogContext& operator=(const TestLogContext&) = delete;
    ~TestLogContext()
    {
        m_model->stopThreads();
        m_channels.reset();
    }

    void addHandler(ulvo::GuardedObject* handler) override
    {
        m_model->addListener(handler);
        m_ranges.addListener(handler);
    }
    // The real models keep their listeners until these die.
    void removeHandler(ulvo::GuardedObject*) override {}
    Ranges* getRanges() override { return &m_ranges; }
    LogFileModel* getLogFileModel() override { return m_model.get(); }
    ChannelsModel* getChannelsModel() override { return m_channels.get(); }
    Palette& getPalette() override { return palette; }
    DecimationSettings& getDecimationSettings() override { return decimation; }
    void showPaletteDialog() override { ++paletteDialogShown; }
    void notifyChanged() override { ++changedCount; }

    LogFileModel& model() { return *m_model; }

    // Writes the log's file into the project folder, adds it to the model and opens it.
    LogFile* open(const TestLog& log)
    {
        const std::string path = folder.write(log.name, "fake log");
        LogFilePtr file = m_model->createLogFile(ulvo::String::FromUTF8(path));
        file->impl().setSourceFactory(
            [log](const ulvo::String&, LogDataSourceHost* host, ulvo::String&)
            {
                auto* source = new ScriptedLogSource(host, log.script, log.gate);
                for (const FakeChannelData& channel : log.channels)
                    source->addChannelData(channel);
                source->setDuration(log.duration);
                std::deque<Marker> markers;
                for (std::int64_t time : log.lapMarkers)
                    markers.emplace_back(MarkerType::Beacon, time);
                for (std::int64_t time : log.splitMarkers)
                    markers.emplace_back(MarkerType::Beacon, time).isSplit = true;
                std::stable_sort(markers.begin(), markers.end(),
                                 [](const Marker& a, const Marker& b) { return a.time < b.time; });
                source->setFileMarkers(std::move(markers));
                return LogDataSourcePtr(source);
            });
        file->open();
        return file.get();
    }
    ulvo::String pathOf(const std::string& name) const { return ulvo::String::FromUTF8(folder / name); }

    // Runs the event loop until `done` holds; answers `done`.
    bool pumpUntil(const std::function<bool()>& done) { return ulvo::testing::runEventLoopUntil(done); }
    bool awaitLine(const std::string& line, std::size_t count = 1)
    {
        return pumpUntil([&] { return events.count(line) >= count; });
    }
    bool awaitLoaded(const LogFile* file)
    {
        return awaitLine("loaded " + file->getDisplayName().utf8_string());
    }
    // Until every file and the global layer's file have run their passes: the global layer
    // loads on its own thread and, late under load, announces its laps during a test.
    bool awaitIdle()
    {
        return pumpUntil(
            [this]
            {
                for (const LogFilePtr& file : m_model->getLogFiles())
                    if (!file->impl().isIdle())
                        return false;
                return m_model->getGlobalLayerLogFile()->impl().isIdle();
            });
    }

    ulvo::testing::ScratchFolder folder;
    ProjectEventLog events;
    Palette palette;
    DecimationSettings decimation;
    int paletteDialogShown = 0;
    int changedCount = 0;

private:
    ulvo::RCPtr<LogFileModel> m_model;
    Ranges m_ranges;
    std::unique_ptr<ChannelsModel> m_channels;
};

} // namespace ryn::testing
