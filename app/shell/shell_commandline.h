#pragma once
// The program's command line: options begin with "-", "--" ends them, and every other argument
// whose file name has an extension is a file to open, made absolute against the current folder.
// A path beginning with "/" is a file like any other.
#include "ulvo_string.h"

#include <vector>

namespace ryn
{

struct CommandLine
{
    // "--reuse": hand the files to a running instance.
    bool reuse = false;
    std::vector<ulvo::String> files;
};

// `arguments` without the program name.
CommandLine parseCommandLine(const std::vector<ulvo::String>& arguments, const ulvo::String& currentFolder);

} // namespace ryn
