#include "log_file.h"
#include "log_fileimpl.h"

#include "console_app.h"
#include "fake_log_source.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace
{

using ryn::LogFile;
using ryn::LogFilePtr;
using ryn::testing::FakeLogSource;

// How the fake source's open behaves.
enum class OpenScript
{
    Ok,
    Error,
    EmptyError,
    Throw,
};

// Holds the open until the test lets it go.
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

// The fake source with two more scripts: an open that waits at a gate, one that fails silently.
class GatedLogSource : public FakeLogSource
{
public:
    GatedLogSource(ryn::LogDataSourceHost* host, OpenGate* gate) : FakeLogSource(host), m_gate(gate) {}
    bool openImpl(const ulvo::String& path, ulvo::String& error, ChannelsStateImpl& state) override
    {
        if (m_gate)
            m_gate->waitOpen();
        if (failWithoutText)
            return false;
        return FakeLogSource::openImpl(path, error, state);
    }

    bool failWithoutText = false;

private:
    OpenGate* m_gate;
};

// Records every event of a log file as a line of text.
class EventRecorder : public ulvo::GuardedObject,
                      public ulvo::EventHandler<ryn::events::LogLoaded>,
                      public ulvo::EventHandler<ryn::events::LogFileRenamed>,
                      public ulvo::EventHandler<ryn::events::ChannelsChanged>
{
public:
    void handleEvent(const ryn::events::LogLoaded& event) override
    {
        ++loadedCount;
        success = event.success;
        message = ulvo::toUtf8(event.message);
        log.push_back(event.success ? "loaded" : "failed");
    }
    void handleEvent(const ryn::events::LogFileRenamed& event) override
    {
        log.push_back("renamed from " + ulvo::toUtf8(event.oldPath));
    }
    void handleEvent(const ryn::events::ChannelsChanged&) override { log.push_back("channels"); }

    int loadedCount = 0;
    bool success = false;
    std::string message;
    std::vector<std::string> log;
};

class LogFileLoadTest : public ulvo::testing::ConsoleAppTest
{
protected:
    // A log file whose loader makes a fake source with one channel, opening as scripted.
    LogFilePtr makeFile(OpenScript script, OpenGate* gate = nullptr)
    {
        LogFilePtr file(new LogFile(nullptr, nullptr));
        file->impl().setSourceFactory(
            [script, gate](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
            {
                auto* source = new GatedLogSource(host, gate);
                source->addChannelData(
                    ryn::testing::fakeFixedRateChannel(L"Speed", 1000000, {1.0, 2.0, 3.0}));
                source->setDuration(3000000);
                if (script == OpenScript::Error)
                    source->failOpenWith(L"bad header");
                source->failWithoutText = script == OpenScript::EmptyError;
                if (script == OpenScript::Throw)
                    source->throwOnOpen(true);
                return ryn::LogDataSourcePtr(source);
            });
        file->addEventHandler(&recorder);
        file->setFileName(L"/logs/run1.fake");
        return file;
    }

    bool awaitLoaded(int count = 1)
    {
        return ulvo::testing::runEventLoopUntil([&] { return recorder.loadedCount >= count; });
    }

    EventRecorder recorder;
};

TEST_F(LogFileLoadTest, EveryLoadEndsWithOneLoadedEventCarryingItsText)
{
    struct Case
    {
        OpenScript script;
        bool success;
        const char* message;
    };
    const Case cases[] = {
        {OpenScript::Ok, true, ""},
        {OpenScript::Error, false, "bad header"},
        {OpenScript::EmptyError, false, "Failed to load file"},
        {OpenScript::Throw, false, "fake open failed"},
    };
    for (const Case& c : cases)
    {
        recorder = EventRecorder();
        LogFilePtr file = makeFile(c.script);
        file->open();
        ASSERT_TRUE(awaitLoaded());
        EXPECT_EQ(recorder.success, c.success);
        EXPECT_EQ(recorder.message, c.message);
        EXPECT_EQ(file->isLoaded(), c.success);
        EXPECT_EQ(file->getDataSource() != nullptr, c.success);
        file->close();
        EXPECT_EQ(recorder.loadedCount, 1);
    }
}

TEST_F(LogFileLoadTest, PathOfNoKnownTypeIsNamedInTheError)
{
    const ulvo::testing::ScratchFolder folder;
    const std::string path = folder.write("notes.abc", std::string(100, 'x'));
    LogFilePtr file(new LogFile(nullptr, nullptr));
    file->addEventHandler(&recorder);
    file->setFileName(ulvo::fromUtf8(path.c_str()));
    file->open();
    ASSERT_TRUE(awaitLoaded());
    EXPECT_FALSE(recorder.success);
    EXPECT_EQ(recorder.message, "Unrecognised file type for '" + path + "'");
}

TEST_F(LogFileLoadTest, StopDuringTheOpenAbortsTheLoadWhateverTheOpenSaid)
{
    for (OpenScript script : {OpenScript::Ok, OpenScript::Error})
    {
        recorder = EventRecorder();
        OpenGate gate;
        LogFilePtr file = makeFile(script, &gate);
        file->open();
        gate.awaitEntered();
        file->stop();
        gate.release();
        ASSERT_TRUE(awaitLoaded());
        EXPECT_FALSE(recorder.success);
        EXPECT_EQ(recorder.message, "Aborted loading");
        file->join();
        EXPECT_FALSE(file->isLoaded());
        EXPECT_EQ(file->getDataSource(), nullptr);
    }
}

TEST_F(LogFileLoadTest, OpenRefusesAMissingPathAndASecondLoader)
{
    LogFilePtr unnamed(new LogFile(nullptr, nullptr));
    EXPECT_THROW(
        {
            try
            {
                unnamed->open();
            }
            catch (const ulvo::Exception& error)
            {
                EXPECT_EQ(ulvo::toUtf8(error.message()), "LogFile::open: filename not set");
                throw;
            }
        },
        ulvo::Exception);

    LogFilePtr file = makeFile(OpenScript::Error);
    file->open();
    EXPECT_THROW(file->open(), ulvo::Exception);
    ASSERT_TRUE(awaitLoaded());
    // The failed loader has ended but is not joined yet.
    EXPECT_THROW(file->open(), ulvo::Exception);
    file->join();
    file->open();
    ASSERT_TRUE(awaitLoaded(2));
    file->close();
}

} // namespace
