#include "shell_commandline.h"

#include <filesystem>

namespace ryn
{

namespace
{

bool fileNameHasExtension(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && dot + 1 < name.size();
}

} // namespace

CommandLine parseCommandLine(const std::vector<ulvo::String>& arguments, const ulvo::String& currentFolder)
{
    CommandLine result;
    bool options = true;
    for (const ulvo::String& argument : arguments)
    {
        if (options && argument == L"--")
        {
            options = false;
            continue;
        }
        if (options && argument.StartsWith(L"-"))
        {
            if (argument == L"--reuse")
                result.reuse = true;
            continue;
        }
        std::filesystem::path path(ulvo::toUtf8(argument));
        if (argument.empty() || !fileNameHasExtension(path))
            continue;
        if (path.is_relative())
            path = std::filesystem::path(ulvo::toUtf8(currentFolder)) / path;
        result.files.push_back(ulvo::fromUtf8(path.lexically_normal().string().c_str()));
    }
    return result;
}

} // namespace ryn
