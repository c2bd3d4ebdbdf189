/*
 * Converts a maths library to and from XML text, and collects the libraries stored in a project
 * file. Both text directions use a "maths" element and the library's own serialize, with the
 * archive's mode deciding whether it writes or reads. The text functions let exceptions through to
 * the caller, while the project reader turns ulvo::Exception into a returned message.
 */
#include "maths_mathstext.h"

#include "ulvo_archivexml.h"
#include "ulvo_domxml.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

namespace
{

// A hand-edited project may list any number of files; this many is more than any real one.
constexpr int kMaxProjectFiles = 65535;

} // namespace

// The text is parsed into a local document and swapped in only on success, so a failed parse
// leaves the archive as it was.
void parseMathsText(ulvo::ArchiveXml& archive, const ulvo::String& text)
{
    ulvo::Dom document;
    ulvo::DomXmlFormat format;
    const ulvo::DomXmlParseResult result = format.parseText(document, text);
    if (!result.ok)
        throw ulvo::DomXmlException(result);
    archive.swapDocument(document);
}

ulvo::String mathsTextOf(ryn::MathLibrary& library)
{
    ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
    {
        // The inner block ends the guard's life, and so leaves the "maths" element, before the
        // archive is turned into text.
        ulvo::Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"maths");
        library.serialize(archive);
    }
    ulvo::String text;
    archive.toString(text, false);
    return text;
}

ryn::MathLibrary libraryOfMathsText(const ulvo::String& text)
{
    ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
    parseMathsText(archive, text);
    ryn::MathLibrary library;
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(L"maths"))
        library.serialize(archive);
    return library;
}

// Entries are added to out, which is not cleared first. A missing element on the way down is no
// error: the function returns success with what it has found so far. After an error out may hold a
// partial result, so callers should check the text before using it.
ulvo::String readProjectMathLibraries(const ulvo::String& path, std::vector<ProjectMathLibrary>& out)
{
    try
    {
        ulvo::ArchiveXml archive(path, ulvo::Archive::kLoading);
        ulvo::Archive::LeaveChildGuard project(archive);
        if (!archive.enterChild(L"project"))
            return {};
        ulvo::Archive::LeaveChildGuard data(archive);
        if (!archive.enterChild(L"data"))
            return {};
        // The entry is added first and read in place, then removed again if it turns out to have
        // no channels.
        out.push_back({ulvo::translate(L"Global"), ryn::MathLibrary()});
        archive.serializeObjectChild(L"global_maths", out.back().library);
        if (out.back().library.channelCount() == 0)
            out.pop_back();
        ulvo::Archive::LeaveChildGuard model(archive);
        if (!archive.enterChild(L"model"))
            return {};
        ulvo::Archive::LeaveChildGuard files(archive);
        if (!archive.enterChild(L"files"))
            return {};
        for (ulvo::Archive::ChildIterator file(archive, L"file"); file.next();)
        {
            if (file.count() > kMaxProjectFiles)
                throw ulvo::Exception(ulvo::translate(L"Too many log files in the project file."));
            out.push_back({ulvo::String(), ryn::MathLibrary()});
            archive.namedValue(L"name", out.back().name);
            archive.serializeObjectChild(L"local_maths", out.back().library);
            if (out.back().library.channelCount() == 0)
                out.pop_back();
        }
    }
    catch (const ulvo::Exception& e)
    {
        return e.message();
    }
    return {};
}
