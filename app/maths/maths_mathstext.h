#pragma once
// Maths libraries as text: the clipboard's maths text (a "maths" element holding one library),
// strict parsing of such texts, and the maths libraries kept in a project file.
#include "log_mathlibrary.h"

#include "ulvo_string.h"

#include <vector>

namespace ulvo
{
class ArchiveXml;
}

// Parses into an empty loading archive; DomXmlException when the text is no XML.
void parseMathsText(ulvo::ArchiveXml& archive, const ulvo::String& text);
// The "maths" document of the library.
ulvo::String mathsTextOf(ryn::MathLibrary& library);
// The library of a maths text; empty when the text has no "maths" element. Throws
// ulvo::Exception for text that is no XML or holds too many entries.
ryn::MathLibrary libraryOfMathsText(const ulvo::String& text);

struct ProjectMathLibrary
{
    ulvo::String name;
    ryn::MathLibrary library;
};

// The global maths and every listed log file's own maths of a project file, those without
// channels left out; the error text, empty on success.
ulvo::String readProjectMathLibraries(const ulvo::String& path, std::vector<ProjectMathLibrary>& out);
