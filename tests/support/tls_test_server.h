#pragma once
// An HTTPS server on 127.0.0.1 whose certificate no one trusts: a key and a self-signed
// certificate for "localhost" are made with the openssl command in a private temporary folder,
// and `openssl s_server` serves with them until the object goes.
#include "os/spawn.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ulvo::testing
{

class SelfSignedTlsServer
{
public:
    SelfSignedTlsServer()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ryn-tls-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        folder_ = pattern;
        const std::string key = folder_ + "/key.pem";
        const std::string certificate = folder_ + "/cert.pem";
        const platform::ProgramRun made = platform::runProgram(
            {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-days", "1",
             "-keyout", key, "-out", certificate},
            std::chrono::seconds(60));
        if (made.finished && made.exitCode == 0)
            launch(
                {"openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", certificate, "-key", key, "-www"});
    }

    ~SelfSignedTlsServer()
    {
        if (pid_ > 0)
        {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0)
            ::close(output_);
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

    SelfSignedTlsServer(const SelfSignedTlsServer&) = delete;
    SelfSignedTlsServer& operator=(const SelfSignedTlsServer&) = delete;

    // 0 when the server could not start (no openssl command).
    std::uint16_t port() const { return port_; }

private:
    void launch(const std::vector<std::string>& arguments)
    {
        int output[2];
        if (::pipe2(output, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        // Kept open: the server may write more, and must not die of a broken pipe.
        output_ = output[0];
        if (pid_ > 0)
            port_ = readAcceptedPort(output_);
    }

    // s_server announces "ACCEPT 127.0.0.1:<port>" once it listens.
    static std::uint16_t readAcceptedPort(int output)
    {
        std::string text;
        char buffer[256];
        while (text.find("ACCEPT") == std::string::npos ||
               text.find('\n', text.find("ACCEPT")) == std::string::npos)
        {
            pollfd watched{output, POLLIN, 0};
            if (::poll(&watched, 1, 10000) <= 0)
                return 0;
            const ssize_t got = ::read(output, buffer, sizeof(buffer));
            if (got <= 0)
                return 0;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        const std::size_t lineEnd = text.find('\n', text.find("ACCEPT"));
        return static_cast<std::uint16_t>(std::atoi(text.c_str() + text.rfind(':', lineEnd) + 1));
    }

    std::string folder_;
    pid_t pid_ = -1;
    int output_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace ulvo::testing
