#pragma once
// The simulated RK1 (rk1_sim.py) on a pseudo-terminal of its own, a link that reaches it through
// the serial port with shortened read time-outs, and what the link's signals delivered.
#include "logger_rk1comms.h"

#include "../../fixtures/fixture_folder.h"
#include "console_app.h"
#include "scratch_folder.h"

#include "ulvo_guiqueue.h"
#include "ulvo_serialport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rk1test
{

// The serial port on the simulator's line; read waits are cut to `readCapMs` to keep faults quick.
class PtyDevice : public ryn::IRK1Device
{
public:
    PtyDevice(std::string path, std::uint16_t product, std::uint32_t readCapMs)
        : path_(std::move(path)), product_(product), readCapMs_(readCapMs)
    {
    }

    ulvo::SerialPortBase& port() override { return port_; }
    void setLine(std::uint32_t baudRate, std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs) override
    {
        readTimeouts.push_back(readTimeoutMs);
        ryn::setSerialLine(port_, baudRate, std::min(readTimeoutMs, readCapMs_), writeTimeoutMs);
    }
    ulvo::CommsErrors open(int) override { return port_.open(path_); }
    void close() override { port_.close(); }
    std::uint16_t productId() override { return product_; }
    void setUsbTransferSizes(std::uint32_t inBytes, std::uint32_t outBytes) override
    {
        transferSizes = {inBytes, outBytes};
    }

    std::vector<std::uint32_t> readTimeouts;
    std::pair<std::uint32_t, std::uint32_t> transferSizes{};

private:
    ulvo::SerialPort port_;
    std::string path_;
    std::uint16_t product_;
    std::uint32_t readCapMs_;
};

struct Outcome
{
    int code = -1;
    std::string status;
    std::vector<std::string> logs;

    bool logged(const std::string& line) const
    {
        return std::find(logs.begin(), logs.end(), line) != logs.end();
    }
    std::size_t count(const std::string& prefix) const
    {
        return static_cast<std::size_t>(std::count_if(
            logs.begin(), logs.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }
};

class Rk1Test : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(memory.generate("rk1", {}, "make_legacy.py"));
        dataDir = out.path().string() + "/data";
        ::setenv("RYN_DATA_DIR", dataDir.c_str(), 1);
    }
    void TearDown() override
    {
        comms.reset();
        stopSim();
        ::unsetenv("RYN_DATA_DIR");
    }

    // Starts the simulator over the memory folder and binds a link to it.
    void startSim(std::vector<std::string> options = {}, std::uint16_t product = 4,
                  std::uint32_t readCapMs = 300)
    {
        const std::string script =
            (ulvo::testing::FixtureFolder::fixturesFolder() / "logger/rk1_sim.py").string();
        std::vector<std::string> words{"/usr/bin/python3", script, memory.path(""), "--trace", tracePath()};
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        ASSERT_EQ(::posix_spawn(&sim, "/usr/bin/python3", &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        std::string path;
        char c;
        while (::read(pipeFds[0], &c, 1) == 1 && c != '\n')
            path += c;
        ::close(pipeFds[0]);
        ASSERT_FALSE(path.empty());
        auto made = std::make_unique<PtyDevice>(path, product, readCapMs);
        device = made.get();
        bind(std::make_unique<ryn::RK1Comms>(nullptr, std::move(made)));
    }

    void bind(std::unique_ptr<ryn::RK1Comms> made)
    {
        comms = std::move(made);
        comms->setDevice(0);
        comms->messageSignal.connect([this](const ulvo::String& status, ulvo::logging::Level)
                                     { outcome.status = ulvo::toUtf8(status); });
        comms->logSignal.connect([this](const ulvo::String& line, ulvo::logging::Level)
                                 { outcome.logs.push_back(ulvo::toUtf8(line)); });
        comms->resultSignal.connect([this](const ryn::LoggerResult& result)
                                    { outcome.code = result.code(); });
    }

    void stopSim()
    {
        if (sim <= 0)
            return;
        ::kill(sim, SIGTERM);
        int status = 0;
        ::waitpid(sim, &status, 0);
        sim = 0;
    }

    // Records the request, runs it and waits for its result; `during` runs while it works.
    const Outcome& run(const std::function<bool(ryn::RK1Comms&)>& request,
                       const std::function<void()>& during = {})
    {
        outcome = Outcome();
        EXPECT_TRUE(request(*comms));
        comms->start();
        if (during)
            during();
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([this] { return outcome.code >= 0; },
                                                     std::chrono::milliseconds(60000)));
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        return outcome;
    }

    std::string tracePath() const { return out.path().string() + "/trace.txt"; }
    // The bytes the simulator received, in order.
    std::vector<int> trace() const
    {
        std::vector<int> bytes;
        std::ifstream in(tracePath());
        for (std::string line; std::getline(in, line);)
            bytes.push_back(std::stoi(line, nullptr, 16));
        return bytes;
    }
    // The simulator records a byte when it reads it: the last bytes of an operation that waits
    // for no answer (the abort byte, the final command) can still be on their way when it ends.
    std::vector<int> traceEnding(const std::vector<int>& tail) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<int> bytes = trace();
        while (!(bytes.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), bytes.rbegin())) &&
               std::chrono::steady_clock::now() < until)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            bytes = trace();
        }
        return bytes;
    }
    ulvo::String outPath(const std::string& name) const
    {
        return ulvo::fromUtf8((out.path().string() + "/" + name).c_str());
    }
    bool outExists(const std::string& name) const
    {
        return std::filesystem::exists(out.path().string() + "/" + name);
    }

    ulvo::testing::FixtureFolder memory;
    ulvo::testing::ScratchFolder out;
    std::string dataDir;
    pid_t sim = 0;
    PtyDevice* device = nullptr;
    std::unique_ptr<ryn::RK1Comms> comms;
    Outcome outcome;
};

} // namespace rk1test
