#pragma once
// Points HOME, the XDG folders and RYN_DATA_DIR into a scratch folder, so that nothing a test
// does reaches the real home, and puts the folder of fake helper programs first on PATH.
#include "test_fs_support.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace testsupport
{

// Environment changes undone in reverse order when it goes.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

    void set(const std::string& name, const std::string& value)
    {
        save(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name)
    {
        save(name);
        unsetenv(name.c_str());
    }

private:
    void save(const std::string& name)
    {
        const char* value = std::getenv(name.c_str());
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// HOME is <root>/home; the XDG data, config and shared data folders are <root>/data,
// <root>/config and <root>/shared; RYN_DATA_DIR is unset; <root>/bin comes first on PATH.
class Sandbox
{
public:
    Sandbox()
    {
        std::filesystem::create_directories(root_ / "home");
        std::filesystem::create_directories(root_ / "bin");
        environment_.set("HOME", root_ / "home");
        environment_.set("XDG_DATA_HOME", root_ / "data");
        environment_.set("XDG_CONFIG_HOME", root_ / "config");
        environment_.set("XDG_DATA_DIRS", root_ / "shared" + ":/usr/share");
        environment_.unset("RYN_DATA_DIR");
        environment_.unset("ProgramW6432");
        const char* path = std::getenv("PATH");
        environment_.set("PATH", root_ / "bin" + ":" + (path ? path : "/usr/bin:/bin"));
    }

    std::string operator/(const std::string& relative) const { return root_ / relative; }
    const TempFolder& root() const { return root_; }
    ScopedEnvironment& environment() { return environment_; }

    // A program in <root>/bin running the shell `script`.
    void addProgram(const std::string& name, const std::string& script) const
    {
        const std::string path = root_.write("bin/" + name, "#!/bin/sh\n" + script);
        ::chmod(path.c_str(), 0755);
    }

private:
    TempFolder root_;
    ScopedEnvironment environment_;
};

} // namespace testsupport
