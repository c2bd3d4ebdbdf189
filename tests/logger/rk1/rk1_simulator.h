#pragma once
// The simulated RK1 (rk1_sim.py) on a pseudo-terminal of its own, and the serial port that
// reaches it with shortened read time-outs.
#include "logger_rk1comms.h"

#include "../../fixtures/fixture_folder.h"

#include "ulvo_serialport.h"

#include <algorithm>
#include <cstdint>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <utility>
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

// Starts rk1_sim.py over the memory folder; the path of its line, empty when it did not start.
inline std::string spawnSimulator(const std::string& memoryFolder, const std::vector<std::string>& options,
                                  pid_t& process)
{
    const std::string script =
        (ulvo::testing::FixtureFolder::fixturesFolder() / "logger/rk1_sim.py").string();
    std::vector<std::string> words{"/usr/bin/python3", script, memoryFolder};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const int spawned = ::posix_spawn(&process, "/usr/bin/python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string path;
    char c;
    while (spawned == 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n')
        path += c;
    ::close(pipeFds[0]);
    return path;
}

} // namespace rk1test
