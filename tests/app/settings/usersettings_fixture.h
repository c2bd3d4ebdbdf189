#pragma once
// A user settings store in a sandbox of its own: the per-user data folder, home, the runtime and
// the temporary folders all lie in a scratch folder, so no test reaches the user's real files.
#include "settings_usersettings.h"

#include "console_app.h"
#include "test_fs_support.h"
#include "test_sandbox.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

class UserSettingsTest : public ulvo::testing::ConsoleAppTest
{
protected:
    UserSettingsTest()
    {
        for (const char* folder : {"appdata", "runtime", "tmp"})
            std::filesystem::create_directories(sandbox / folder);
        sandbox.environment().set("RYN_DATA_DIR", sandbox / "appdata");
        sandbox.environment().set("XDG_RUNTIME_DIR", sandbox / "runtime");
        sandbox.environment().set("TMPDIR", sandbox / "tmp");
        // Commits and broadcasts of earlier tests must not reach this one.
        ulvo::testing::runEventLoopFor(std::chrono::milliseconds(5));
    }

    std::string dataFile(const std::string& name) const { return sandbox / ("appdata/" + name); }
    std::string settingsFile() const { return dataFile("user_settings.xml"); }

    // A new store, as a new run of the program makes it.
    static std::unique_ptr<UserSettings> freshStore() { return std::make_unique<UserSettings>(); }

    static std::string fixture(const std::string& name)
    {
        const char* fixtures = std::getenv("RYN_TEST_FIXTURES");
        return std::string(fixtures ? fixtures : "tests/fixtures") + "/app/settings/" + name;
    }

    static void writeFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The lines a fixture script printed about the file, or one line "failed".
    static std::vector<std::string> python(const std::string& script, const std::string& file)
    {
        const std::string command = "/usr/bin/python3 " + fixture(script) + " '" + file + "'";
        std::vector<std::string> lines;
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            return {"failed"};
        std::string line;
        for (int c; (c = std::fgetc(pipe)) != EOF;)
        {
            if (c != '\n')
                line += static_cast<char>(c);
            else
                lines.push_back(std::exchange(line, std::string()));
        }
        if (::pclose(pipe) != 0)
            return {"failed"};
        return lines;
    }

    // Runs `body` in a child process, whose process-wide state starts as this one's; answers its
    // exit status, or -1 when it did not exit.
    static int inChildProcess(const std::function<int()>& body)
    {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            int status = 99;
            try
            {
                status = body();
            }
            catch (...)
            {
            }
            ::_exit(status);
        }
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    testsupport::Sandbox sandbox;
};
