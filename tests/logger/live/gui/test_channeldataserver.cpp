// The live data server against clients written in Python from the frame layout alone.
#include "live_channeldataserver.h"
#include "live_payload.h"

#include "project_appproject.h"
#include "project_test_frame.h"

#include "memory_log.h"
#include "python_oracle.h"
#include "scratch_folder.h"

#include "log_file.h"
#include "log_logfilemodel.h"

#include "gui_pump.h"
#include "scripted_log_file.h"

#include "os/lock_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

using ulvocom::Var;
using namespace std::chrono_literals;

// One client process; its printed lines are collected on a thread of their own.
class PythonClient
{
public:
    explicit PythonClient(const std::string& arguments)
    {
        const std::string command = "/usr/bin/python3 " +
                                    ryn::testing::pythonFixturePath("logger/live_client.py") + " " +
                                    arguments + " 2>&1";
        m_pipe = ::popen(command.c_str(), "r");
        m_reader = std::thread(
            [this]
            {
                char line[65536];
                while (m_pipe && std::fgets(line, sizeof line, m_pipe))
                {
                    std::lock_guard hold(m_mutex);
                    m_lines.emplace_back(line, std::strlen(line) - (std::strchr(line, '\n') ? 1 : 0));
                }
                std::lock_guard hold(m_mutex);
                m_finished = true;
            });
    }
    ~PythonClient()
    {
        m_reader.join();
        if (m_pipe)
            ::pclose(m_pipe);
    }
    bool finished() const
    {
        std::lock_guard hold(m_mutex);
        return m_finished;
    }
    std::vector<std::string> lines() const
    {
        std::lock_guard hold(m_mutex);
        return m_lines;
    }
    std::string last() const
    {
        const std::vector<std::string> all = lines();
        return all.empty() ? std::string() : all.back();
    }

private:
    std::FILE* m_pipe = nullptr;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    bool m_finished = false;
};

ryn::CursorData cursorAt(std::int64_t time, std::vector<std::pair<const char*, double>> values,
                         std::int64_t key = 0)
{
    ryn::CursorData data;
    data.time = ryn::TimeValue(time);
    ryn::CursorRecord record;
    record.activeIndex = key;
    for (const auto& [name, value] : values)
    {
        ryn::CursorChannelValue channel;
        channel.name = ulvo::fromUtf8(name);
        channel.value = Var::fromDouble(value);
        record.values.push_back(channel);
    }
    data.records.push_back(record);
    return data;
}

class ChannelDataServerTest : public ::testing::Test
{
protected:
    ChannelDataServerTest()
    {
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        m_previousRuntime = previous ? previous : "";
        ::setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1);
    }
    ~ChannelDataServerTest() override
    {
        ryn::PipeSecurityAttributes::setPeerUidReaderForTest({});
        ::setenv("XDG_RUNTIME_DIR", m_previousRuntime.c_str(), 1);
    }

    std::string folder() const { return (m_runtime.path() / "ulvo-ryndesk").string(); }
    std::string socket() const { return folder() + "/" + ChannelDataServer::kPipeName; }

    // The server's timer, ticked by hand.
    bool pumpUntil(ChannelDataServer& server, const std::function<bool()>& done)
    {
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (!done())
        {
            if (std::chrono::steady_clock::now() > until)
                return false;
            server.onTimer();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    void settle(ChannelDataServer& server)
    {
        for (int i = 0; i < 5; ++i)
        {
            server.onTimer();
            std::this_thread::sleep_for(1ms);
        }
    }
    std::string expectationFile(const std::string& lines)
    {
        const std::string path =
            (m_runtime.path() / ("expect" + std::to_string(++m_files) + ".json")).string();
        std::ofstream(path) << lines;
        return path;
    }

    ulvo::testing::ScratchFolder m_runtime;
    std::string m_previousRuntime;
    int m_files = 0;
    projecttest::RecordingFrame m_frame;
    AppProject m_project;
};

TEST_F(ChannelDataServerTest, EveryClientGetsEveryUpdateInOrderWhateverItSends)
{
    ChannelDataServer server(m_project);
    server.openPipeAcceptor();
    ryn::LogDataLapInfo laps;
    laps.laps.resize(2);
    laps.laps[1].start = 2000;
    const std::string expected = expectationFile(
        "[false, [[\"RPM\", 6500.0], [\"Speed\", 12.5], [\"Huge\", -1.7976931348623157e308]]]\n"
        "[true, [[\"RPM\", -1.0e-3], [\"Speed\", Infinity]]]\n"
        "[false, [[\"q\\\"b\\\\s\", 3.0]]]\n");
    std::vector<std::unique_ptr<PythonClient>> clients;
    for (int i = 0; i < 8; ++i)
        clients.push_back(
            std::make_unique<PythonClient>((i % 2 ? "chatty " : "expect ") + socket() + " " + expected));
    ASSERT_TRUE(pumpUntil(server, [&] { return server.clientCount() == clients.size(); }));

    server.publish(
        cursorAt(1000, {{"RPM", 6500.0}, {"Speed", 12.5}, {"Gone", std::nan("")}, {"Huge", -DBL_MAX}}),
        &laps);
    settle(server);
    server.publish(cursorAt(2000, {{"RPM", -1.0e-3}, {"Speed", HUGE_VAL}}), &laps);
    settle(server);
    server.publish(cursorAt(1500, {{"q\"b\\s", 3.0}}), &laps);
    ASSERT_TRUE(pumpUntil(
        server,
        [&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->finished(); }); }));
    for (const auto& client : clients)
        EXPECT_EQ(client->last(), "ok 3");
    EXPECT_EQ(server.lastCursorTime().count(), 1500) << "a cursor moved back lowers the time";
    EXPECT_FALSE(server.stopped());
}

TEST_F(ChannelDataServerTest, UpdatesWithNoClientOrNoMainGroupChangeNothing)
{
    ChannelDataServer server(m_project);
    server.openPipeAcceptor();
    server.publish(cursorAt(5000, {{"RPM", 1.0}}), nullptr);
    EXPECT_EQ(server.lastCursorTime().count(), 0) << "nobody listened";

    PythonClient client("print " + socket() + " 1");
    ASSERT_TRUE(pumpUntil(server, [&] { return server.clientCount() == 1; }));
    server.publish(cursorAt(6000, {{"RPM", 1.0}}, 3), nullptr);
    EXPECT_EQ(server.lastCursorTime().count(), 0) << "no group of the main layer";
    // A log file other than the main one is not served.
    const ryn::LogFilePtr other = ryn::testing::makeScriptedLogFile(ryn::testing::ScriptedLog{});
    server.writeChannelDataMessage(other.get());
    EXPECT_EQ(server.lastCursorTime().count(), 0);
    ryn::LogDataLapInfo laps;
    laps.laps.resize(1);
    laps.laps[0].start = 10;
    server.publish(cursorAt(7000, {{"RPM", 2.0}}), &laps);
    ASSERT_TRUE(pumpUntil(server, [&] { return client.finished(); }));
    EXPECT_EQ(client.last(), "{bcn:true,cd: [{n:\"RPM\",v:2.000000}]}")
        << "the first message compares with time 0";
}

TEST_F(ChannelDataServerTest, BadClientsAreDroppedAloneAndTheOthersKeepReceiving)
{
    ulvo::testing::InstalledMemoryLog log;
    ChannelDataServer server(m_project);
    server.openPipeAcceptor();
    PythonClient huge("huge " + socket());
    PythonClient half("half " + socket());
    PythonClient silent("silent " + socket() + " 4");
    std::string lines;
    std::vector<std::pair<const char*, double>> wide;
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i)
        names.push_back("Channel" + std::to_string(i));
    std::string frame = "[false, [";
    for (int i = 0; i < 1000; ++i)
    {
        wide.emplace_back(names[i].c_str(), i * 1.5);
        frame += (i ? ", " : "") + std::string("[\"") + names[i] + "\", " + std::to_string(i * 1.5) + "]";
    }
    frame += "]]\n";
    for (int i = 0; i < 40; ++i)
        lines += frame;
    PythonClient reader("expect " + socket() + " " + expectationFile(lines));
    ASSERT_TRUE(pumpUntil(server, [&] { return server.clientCount() == 4 && !huge.lines().empty(); }));
    settle(server);

    for (int i = 0; i < 40; ++i)
    {
        server.publish(cursorAt(1000 + i, wide), nullptr);
        ASSERT_TRUE(pumpUntil(server, [&] { return true; }));
        settle(server);
    }
    ASSERT_TRUE(pumpUntil(server, [&] { return reader.finished() && huge.finished(); }));
    EXPECT_EQ(reader.last(), "ok 40");
    EXPECT_EQ(huge.last(), "closed");
    server.publish(cursorAt(5000, {{"RPM", 1.0}}), nullptr);
    EXPECT_EQ(server.clientCount(), 1u) << "the silent client stays; the others are gone";
    EXPECT_FALSE(server.stopped());
    const std::vector<std::string> texts = log.texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t)
                            { return t.find("Client frame too large: 4294967295") != std::string::npos; }));
}

TEST_F(ChannelDataServerTest, TheSocketIsTheUsersAloneAndAStoppedServerSendsNothing)
{
    ulvo::testing::InstalledMemoryLog log;
    ChannelDataServer server(m_project);
    server.openPipeAcceptor();
    struct stat info
    {
    };
    ASSERT_EQ(::stat(folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::lstat(socket().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Another user's process is shut out.
    ryn::PipeSecurityAttributes::setPeerUidReaderForTest(
        [](int, unsigned& uid)
        {
            uid = ::geteuid() + 1;
            return true;
        });
    PythonClient foreign("eof " + socket());
    ASSERT_TRUE(pumpUntil(server, [&] { return foreign.finished(); }));
    EXPECT_EQ(foreign.last(), "closed");
    EXPECT_EQ(server.clientCount(), 0u);
    const std::string refused = "ChannelDataServer: refused peer uid " + std::to_string(::geteuid() + 1);
    const std::vector<std::string> texts = log.texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [&](const std::string& t) { return t.find(refused) != std::string::npos; }));
    ryn::PipeSecurityAttributes::setPeerUidReaderForTest({});

    PythonClient client("eof " + socket());
    ASSERT_TRUE(pumpUntil(server, [&] { return server.clientCount() == 1; }));
    server.stop();
    ASSERT_TRUE(pumpUntil(server, [&] { return client.finished(); }));
    EXPECT_EQ(client.last(), "closed");
    server.publish(cursorAt(1000, {{"RPM", 1.0}}), nullptr);
    EXPECT_EQ(server.lastCursorTime().count(), 0);
    EXPECT_NE(::access(socket().c_str(), F_OK), 0) << "the socket goes with the last user of it";
}

TEST_F(ChannelDataServerTest, AnotherRunningProgramOrALinkedFolderKeepsTheServerIdle)
{
    struct Row
    {
        const char* what;
        std::function<void(const std::string& folder)> arrange;
        const char* error;
    };
    platform::LockFile otherProgram;
    const std::vector<Row> rows = {
        {"another program holds the lock",
         [&](const std::string& f)
         {
             ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
             ASSERT_TRUE(otherProgram.lock(f + "/" + ChannelDataServer::kPipeName + ".lock", true));
         },
         "Failed to open pipe acceptor: Address already in use"},
        {"the folder is a link",
         [&](const std::string& f)
         {
             otherProgram.unlock();
             std::filesystem::remove_all(f);
             ASSERT_EQ(::mkdir((f + "-elsewhere").c_str(), 0700), 0);
             ASSERT_EQ(::symlink((f + "-elsewhere").c_str(), f.c_str()), 0);
         },
         "Failed to open pipe acceptor: Permission denied"},
    };
    for (const Row& row : rows)
    {
        row.arrange(folder());
        ChannelDataServer server(m_project);
        try
        {
            server.openPipeAcceptor();
            ADD_FAILURE() << row.what;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), row.error) << row.what;
        }
        EXPECT_FALSE(server.stopped()) << "idle, not stopped";
    }
}

TEST_F(ChannelDataServerTest, TheProjectServesItsMainLogAtTheCursor)
{
    projecttest::LogFolder logs;
    ASSERT_TRUE(logs.ok());
    auto server = std::make_shared<ChannelDataServer>(m_project);
    m_project.adoptChannelDataServer(server);
    server->openPipeAcceptor();
    ASSERT_TRUE(m_project.openLogFile(ulvo::fromUtf8(logs.sized().c_str())));
    ASSERT_TRUE(projecttest::awaitLoaded(m_project, 1));
    ryn::LogFile* main = m_project.getMainLogFile();
    ASSERT_NE(main, nullptr);
    const ryn::TimeRange whole = main->fullTimeRange();
    const auto moveCursorTo = [&](std::int64_t time)
    {
        ryn::LogCursor cursor;
        cursor.flags = 1;
        cursor.time = ryn::TimeValue(time);
        m_project.logFileModel().setCursor(cursor, true);
        return ulvo::testing::pumpGuiUntil([&] { return main->cursorData().time == cursor.time; });
    };
    // Published before anyone listens: not sent.
    ASSERT_TRUE(moveCursorTo(whole.first + (whole.second - whole.first) / 4));
    PythonClient client("print " + socket() + " 1");
    ASSERT_TRUE(pumpUntil(*server, [&] { return server->clientCount() == 1; }));
    ASSERT_TRUE(moveCursorTo(whole.first + (whole.second - whole.first) / 2));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            server->onTimer();
            return client.finished();
        }));
    std::string expected;
    const ryn::CursorData& data = main->cursorData();
    const auto group =
        std::find_if(data.records.begin(), data.records.end(), [](auto& r) { return r.activeIndex == 0; });
    ASSERT_NE(group, data.records.end());
    ASSERT_FALSE(group->values.empty());
    ryn::writeChannelDataPayload(expected, *group,
                                 ryn::lapStartedBetween(main->lapInfo().get(), ryn::TimeValue(0), data.time));
    EXPECT_EQ(client.last(), expected);
}

} // namespace
