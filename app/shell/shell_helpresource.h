#pragma once
// The program's built-in help texts ("help-default.xml"), compiled in.
#include <string>

namespace ryn
{

const std::string& builtInHelpXml();

// Loads the built-in help, then an installed "help.xml" beside the program. Throws
// ulvo::ResourceNotFoundException "Could not load help resource" when the built-in help is missing.
void loadProgramHelpTexts();

} // namespace ryn
