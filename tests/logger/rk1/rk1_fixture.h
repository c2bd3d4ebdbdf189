/*
 * Runs an RK1 link against a simulator in a child process and gathers what the link's signals
 * deliver. A test first calls startSim, which spawns the process and binds a link to its line, or
 * bind with a link of its own; until then there is no link for run to use. Then run issues one
 * request and turns the event loop until a result code arrives. All results go into one shared
 * Outcome, which the next run clears, so the reference it returns must be read before that.
 */
#pragma once
// A link to the simulated RK1 on its pseudo-terminal, and what the link's signals delivered.
#include "rk1_simulator.h"

#include "../../fixtures/fixture_folder.h"
#include "console_app.h"
#include "scratch_folder.h"

#include "ulvo_guiqueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rk1test
{

struct Outcome
{
    // -1 means that no result has come yet; run waits for a code of 0 or more, so a negative
    // result would look like none.
    int code = -1;
    std::string status;
    std::vector<std::string> logs;

    bool logged(const std::string& line) const
    {
        return std::find(logs.begin(), logs.end(), line) != logs.end();
    }
    // Counts lines that begin with the prefix, while logged wants the whole line.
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
        // The link goes before the process, so it never works on a line whose other end has ended.
        comms.reset();
        stopSim();
        ::unsetenv("RYN_DATA_DIR");
    }

    // Starts the simulator over the memory folder and binds a link to it.
    void startSim(std::vector<std::string> options = {}, std::uint16_t product = 4,
                  std::uint32_t readCapMs = 300)
    {
        options.insert(options.begin(), {"--trace", tracePath()});
        const std::string path = spawnSimulator(memory.path(""), options, sim);
        ASSERT_FALSE(path.empty());
        auto made = std::make_unique<PtyDevice>(path, product, readCapMs);
        // The link owns the device; this pointer is valid only until comms is reset or bound anew.
        device = made.get();
        bind(std::make_unique<ryn::RK1Comms>(nullptr, std::move(made)));
    }

    void bind(std::unique_ptr<ryn::RK1Comms> made)
    {
        comms = std::move(made);
        comms->setDevice(0);
        // Only the last status is kept, but every log line.
        comms->messageSignal.connect([this](const ulvo::String& status, ulvo::logging::Level)
                                     { outcome.status = ulvo::toUtf8(status); });
        comms->logSignal.connect([this](const ulvo::String& line, ulvo::logging::Level)
                                 { outcome.logs.push_back(ulvo::toUtf8(line)); });
        comms->resultSignal.connect([this](const ryn::LoggerResult& result)
                                    { outcome.code = result.code(); });
    }

    void stopSim()
    {
        // A pid of 0 or below would make kill signal a whole group of processes.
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
        // Cleared before the request, which may itself already log.
        outcome = Outcome();
        EXPECT_TRUE(request(*comms));
        comms->start();
        if (during)
            during();
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([this] { return outcome.code >= 0; },
                                                     std::chrono::milliseconds(60000)));
        // Delivers what was still queued when the result came, so late log lines are included.
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        return outcome;
    }

    std::string tracePath() const { return out.path().string() + "/trace.txt"; }
    // The bytes the simulator received, in order.
    std::vector<int> trace() const
    {
        std::vector<int> bytes;
        std::ifstream in(tracePath());
        // One hexadecimal byte a line: "1f" becomes 31. A missing file gives an empty list.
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
        // Compares from the end backwards. After 5 seconds it returns what there is, so the
        // caller's check fails instead of hanging.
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
