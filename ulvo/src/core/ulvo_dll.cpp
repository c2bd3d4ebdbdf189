#include "ulvo_dll.h"

#include "os/codepage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <dlfcn.h>
#include <memory>

namespace ulvo
{

namespace
{

std::string errorText(int error)
{
    char buffer[256] = {};
    return strerror_r(error, buffer, sizeof buffer);
}

// The canonical path, with ".." and symbolic links resolved; empty on failure, with errno set.
std::string canonicalPath(const std::string& path)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

std::string programFolder()
{
    const std::string program = canonicalPath("/proc/self/exe");
    return program.substr(0, program.rfind('/'));
}

// The name to hand to the loader: a bare library name as it is, an absolute path only when it
// resolves inside the program folder. Empty, with `error` set, when the name is refused.
std::string loadableName(const std::string& name, std::string& error)
{
    if (name.empty())
    {
        error = "no library name given";
        return {};
    }
    if (name.find('/') == std::string::npos)
        return name;
    if (name.front() != '/')
    {
        error = "refused a relative library path: " + name;
        return {};
    }
    const std::string path = canonicalPath(name);
    if (path.empty())
    {
        error = name + ": " + errorText(errno);
        return {};
    }
    const std::string folder = programFolder();
    if (folder.empty() || path.compare(0, folder.size() + 1, folder + "/") != 0)
    {
        error = "refused a library outside the program folder: " + name;
        return {};
    }
    return path;
}

} // namespace

DllHandler::~DllHandler()
{
    release();
}

bool DllHandler::load(const wchar_t* fileName)
{
    release();
    std::string name;
    if (fileName)
        platform::wideToMultiByte(platform::kCodePageUtf8, fileName, std::wcslen(fileName), name);
    name = loadableName(name, lastError_);
    if (name.empty())
        return false;
    handle_ = dlopen(name.c_str(), RTLD_NOW);
    if (!handle_)
    {
        const char* error = dlerror();
        lastError_ = error ? error : "the library could not be loaded: " + name;
        return false;
    }
    lastError_.clear();
    return true;
}

void* DllHandler::procAddress(const char* name) const
{
    return handle_ && name ? dlsym(handle_, name) : nullptr;
}

void DllHandler::release()
{
    if (handle_)
        dlclose(handle_);
    handle_ = nullptr;
}

} // namespace ulvo
