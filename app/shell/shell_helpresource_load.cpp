#include "shell_helpresource.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_gui_helpids.h"
#include "ulvo_stringarg.h"

namespace ryn
{

void loadProgramHelpTexts()
{
    const std::string& builtIn = builtInHelpXml();
    if (builtIn.empty())
        throw ulvo::ResourceNotFoundException(ulvo::translate(L"Could not load help resource"));
    ulvo::loadProgramHelp(ulvo::helpMap(), builtIn, ulvo::fs::executablePath());
}

} // namespace ryn
