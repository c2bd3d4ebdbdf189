#include "os/xdg.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace platform
{
namespace
{

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool isAbsolute(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The base folder named by `name`, or `fallback` under the home folder. Relative values are
// ignored, as the base-directory rules ask.
std::string baseFolder(const char* name, const char* fallback)
{
    const std::string value = variable(name);
    if (isAbsolute(value))
        return withoutTrailingSlash(value);
    const std::string home = homeFolder();
    return home.empty() ? std::string() : withoutTrailingSlash(home) + fallback;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string trimmedLeft(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : text.substr(start);
}

// The text between the opening quote at the start of `value` and the closing one, unescaped;
// false without both quotes.
bool unquote(const std::string& value, std::string& out)
{
    if (value.empty() || value.front() != '"')
        return false;
    out.clear();
    for (size_t i = 1; i < value.size(); ++i)
    {
        if (value[i] == '"')
            return true;
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        out += value[i];
    }
    return false;
}

} // namespace

std::string homeFolder()
{
    const std::string home = variable("HOME");
    if (!home.empty())
        return home;
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string dataHome()
{
    return baseFolder("XDG_DATA_HOME", "/.local/share");
}

std::string configHome()
{
    return baseFolder("XDG_CONFIG_HOME", "/.config");
}

std::string cacheHome()
{
    return baseFolder("XDG_CACHE_HOME", "/.cache");
}

std::string firstDataDir()
{
    std::istringstream entries(variable("XDG_DATA_DIRS"));
    std::string entry;
    while (std::getline(entries, entry, ':'))
    {
        if (isAbsolute(entry))
            return withoutTrailingSlash(entry);
    }
    return "/usr/local/share";
}

std::vector<std::string> dataDirs()
{
    std::istringstream entries(variable("XDG_DATA_DIRS"));
    std::vector<std::string> folders;
    std::string entry;
    while (std::getline(entries, entry, ':'))
    {
        if (isAbsolute(entry))
            folders.push_back(withoutTrailingSlash(entry));
    }
    if (folders.empty())
        folders = {"/usr/local/share", "/usr/share"};
    return folders;
}

std::string parseUserDir(const std::string& text, const std::string& key, const std::string& home)
{
    std::istringstream lines(text);
    std::string line;
    std::string found;
    while (std::getline(lines, line))
    {
        line = trimmedLeft(line);
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string rest = trimmedLeft(line.substr(key.size()));
        if (rest.empty() || rest.front() != '=')
            continue;
        std::string value;
        if (!unquote(trimmedLeft(rest.substr(1)), value))
            continue;
        // "$HOME" counts only as a whole first component.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
            value = home.empty() ? std::string() : withoutTrailingSlash(home) + value.substr(5);
        // A later line overrides an earlier one, as when the shell reads the file.
        found = isAbsolute(value) ? withoutTrailingSlash(value) : std::string();
    }
    return found;
}

std::string userDir(const std::string& key)
{
    const std::string home = homeFolder();
    const std::string config = configHome();
    if (!config.empty())
    {
        const std::string folder = parseUserDir(readFile(config + "/user-dirs.dirs"), key, home);
        if (!folder.empty())
            return folder;
    }
    return home;
}

} // namespace platform
