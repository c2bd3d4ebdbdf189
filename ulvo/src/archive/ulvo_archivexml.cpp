/*
 * Stores archives as an XML document. Loading parses the whole file into the document and a read
 * cursor then walks it; saving appends to the document through a builder, and commit() or the
 * destructor turns it into a file. The backend template hands the archive calls on to
 * ArchiveXmlCursor, for plain archives and mementos alike. Every enterChild(), even a failed one,
 * needs its leaveChild(). When the content of the document is replaced, builder and cursor must
 * both be reset, since their positions belong to the old nodes.
 */
#include "ulvo_archivexml.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_storageerror.h"
#include "ulvo_stream.h"

#include "os/path_error.h"
#include "os/win32_error.h"

#include <cwchar>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ulvo
{
namespace
{

String nameOf(const wchar_t* name)
{
    return String(name ? name : L"");
}

// Copies the text of a text or CDATA node without making it a String of the node's own; false
// for other nodes.
bool copyTextOf(const DomNode* node, String& out)
{
    if (const DomText* text = node->asText())
        text->copyText(out);
    else if (const DomCDATA* cdata = node->asCDATA())
        cdata->copyText(out);
    else
        return false;
    return true;
}

// "a/b.xml" gives "a", "/b.xml" gives "/" and "b.xml" gives ".", so the result can be passed to
// access() as it is.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the file could be replaced: an existing target must be writable (a read-only file is
// kept, as the atomic save keeps it) and the folder must take a new file. 0 or the error number.
std::uint32_t probeWritable(const String& path)
{
    const std::string target = toUtf8(path);
    struct stat status;
    if (::stat(target.c_str(), &status) == 0)
    {
        // The mode bits are looked at before the open because a privileged user could open a
        // read-only file for writing regardless.
        if (S_ISDIR(status.st_mode) || (S_ISREG(status.st_mode) && !(status.st_mode & S_IWUSR)))
            return platform::kErrorAccessDenied;
        // Without O_TRUNC and O_CREAT the probe leaves the content alone, and O_NONBLOCK keeps it
        // from hanging on a pipe that has no reader.
        const int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return platform::pathError(errno, target);
        ::close(fd);
    }
    // Also reached when the target does not exist yet: creating a file needs write and search
    // permission on its folder.
    if (::access(folderOf(target).c_str(), W_OK | X_OK) != 0)
        return platform::pathError(errno, target);
    return 0;
}

String writeFailure(const String& path)
{
    return translate("Failed to write to \"%0\")").arg(path);
}

} // namespace

// The builder starts on the document created just before it, so m_document has to stay declared
// ahead of m_builder in the class.
ArchiveXmlCursor::ArchiveXmlCursor() : m_document(new Dom), m_builder(m_document->document())
{
    m_read.reset(*m_document);
}

void ArchiveXmlCursor::resetReading()
{
    m_read.reset(*m_document);
    // Missing levels belong to the old position; if they stayed, currentNode() would go on
    // returning null after the reset.
    m_missingDepth = 0;
}

void ArchiveXmlCursor::resetWriting()
{
    m_builder.reset(m_document->document());
}

DomNode* ArchiveXmlCursor::currentNode() const
{
    return missing() ? nullptr : m_read.current();
}

bool ArchiveXmlCursor::enterChild(const wchar_t* name)
{
    if (inNamedValue())
        throw ArchiveException(translate("Attribute '%1' may not have children").arg(valueName()));
    if (!m_reading)
    {
        m_builder.openElement(name ? name : L"", name ? std::wcslen(name) : 0);
        return true;
    }
    // Below a missing element, or on a node that cannot have children, only the depth is counted.
    // Entering a, b and c in turn where a does not exist gives depths 1, 2 and 3, and three leaves
    // bring it back to 0.
    const DomNode* node = currentNode();
    if (!node || !node->asComposite())
    {
        ++m_missingDepth;
        return false;
    }
    if (name ? m_read.findChild(name, std::wcslen(name)) : m_read.findChild(L"", 0))
        return true;
    // Back on the parent at once; the level keeps its searches, so the next enter of this name
    // fails straight away and other names are still found.
    m_read.up();
    m_missingDepth = 1;
    return false;
}

// The mirror of enterChild(). On reading, missing levels come off first, because they lie below
// the last real one; only then does the cursor itself move up.
void ArchiveXmlCursor::leaveChild()
{
    if (!m_reading)
        m_builder.close();
    else if (missing())
        --m_missingDepth;
    else
        m_read.up();
}

bool ArchiveXmlCursor::hasChild(const wchar_t* name) const
{
    // While writing, the answer is yes for any name, as the child can be created.
    return !m_reading || (!missing() && m_read.hasChildElement(nameOf(name)));
}

// On reading, the attribute is looked up once here and its index kept, so that readText() need not
// search again. On writing, nothing reaches the document until a text is written.
bool ArchiveXmlCursor::enterNamedValue(const wchar_t* name)
{
    if (!name)
        name = L"";
    const std::size_t length = std::wcslen(name);
    if (m_reading)
    {
        m_valueIndex = findNamedValue(name, length);
        if (m_valueIndex < 0)
            return false;
    }
    m_valueName = name;
    m_valueLength = length;
    return true;
}

bool ArchiveXmlCursor::hasNamedValue(const wchar_t* name) const
{
    return !m_reading || (name ? findNamedValue(name, std::wcslen(name)) : findNamedValue(L"", 0)) >= 0;
}

std::ptrdiff_t ArchiveXmlCursor::findNamedValue(const wchar_t* name, std::size_t length) const
{
    const DomNode* node = currentNode();
    const DomElement* element = node ? node->asElement() : nullptr;
    if (!element)
        return -1;
    // Attributes tend to be read in stored order, so the search is told to begin behind the last
    // hit: after index 2 the same element gets hint 3, another element gets 0. It is a guess and
    // no lower bound, because hasNamedValue() moves it too, and an enterNamedValue() of the same
    // name then gets a hint one past its target.
    const std::size_t hint = element == m_lastValueElement ? m_nextValueIndex : 0;
    const std::ptrdiff_t found = element->findAttribute(name, length, hint);
    if (found >= 0)
    {
        m_lastValueElement = element;
        m_nextValueIndex = static_cast<std::size_t>(found) + 1;
    }
    return found;
}

bool ArchiveXmlCursor::beginCData()
{
    if (m_inCData)
        throw ArchiveException(translate("CDATA sections may not be nested."));
    // Just a flag: writeText() makes the node while it is set, so a section without any text
    // leaves nothing in the document.
    m_inCData = true;
    return true;
}

// Leaves `text` as it was when there is nothing to read, so a caller's default survives a missing
// element.
void ArchiveXmlCursor::readText(String& text) const
{
    const DomNode* node = currentNode();
    if (!node)
        return;
    if (inNamedValue())
    {
        const DomElement* element = node->asElement();
        if (element && m_valueIndex >= 0)
            element->attributeValue(static_cast<std::size_t>(m_valueIndex), text);
        else if (element)
            text = element->attribute(valueName());
        return;
    }
    if (copyTextOf(node, text))
        return;
    const DomComposite* composite = node->asComposite();
    // Only the first child counts. An element holding text x, an element and text y gives x; if
    // the inner element came first, `text` would stay unchanged.
    if (composite && composite->hasChildren())
        copyTextOf(composite->children().front().get(), text);
}

bool ArchiveXmlCursor::readByteText(std::string_view& text) const
{
    // A value found on entering lies in the element it was last found in.
    return inNamedValue() && m_valueIndex >= 0 &&
           m_lastValueElement->byteAttributeValue(static_cast<std::size_t>(m_valueIndex), text);
}

void ArchiveXmlCursor::writeText(const String& text)
{
    // An open attribute takes precedence over a CDATA section, so text written inside both goes to
    // the attribute.
    if (inNamedValue())
        m_builder.setAttribute(m_valueName, m_valueLength, text);
    else if (m_inCData)
        m_builder.appendCData(text);
    else
        m_builder.appendText(text);
}

void ArchiveXmlCursor::writeChars(const wchar_t* text, std::size_t length)
{
    if (inNamedValue())
        m_builder.setAttribute(m_valueName, m_valueLength, text, length);
    else
        writeText(String(text, length));
}

void ArchiveXmlCursor::writeComment(const String& text)
{
    m_builder.appendComment(text);
}

// Unlike enterChild(), a false result opens no missing level and must not be followed by
// leaveChild().
bool ArchiveXmlCursor::enterFirstChild()
{
    if (!m_reading || !currentNode())
        return false;
    // The move is tried on a copy, so the cursor stays where it was if there is no child.
    DomCursor moved = m_read;
    if (!moved.descend() || !moved.current())
        return false;
    m_read = moved;
    return true;
}

// Replaces the current element with its next sibling at the same depth, so a single leaveChild()
// ends the whole walk. After the last sibling the cursor stays on it.
bool ArchiveXmlCursor::nextChild()
{
    if (!m_reading || missing() || !m_read.enteredElement())
        return false;
    // Up and on again: the level just left moves to its next node.
    DomCursor moved = m_read;
    moved.up();
    if (!moved.nextChild() || !moved.current())
        return false;
    m_read = moved;
    return true;
}

// Empty while writing, on a missing level and on a node that is not an element.
String ArchiveXmlCursor::currentName() const
{
    const DomNode* node = m_reading ? currentNode() : nullptr;
    const DomElement* element = node ? node->asElement() : nullptr;
    return element ? element->name() : String();
}

// Writes the attributes and children of the current node but not its own name, so the target must
// already stand in the element that is to receive them. A missing node writes nothing.
void ArchiveXmlCursor::replayInto(Archive& target) const
{
    const DomNode* node = currentNode();
    if (!node)
        return;
    // Depth first with a stack of its own: a deep document must not exhaust the call stack.
    struct Level
    {
        const DomComposite* composite;
        DomComposite::Children::const_iterator next;
    };
    std::vector<Level> levels;
    // Attributes go out before any child, while the target still stands directly on the element
    // they belong to. Nodes that cannot have children add no level.
    const auto open = [&](const DomNode& opened)
    {
        if (const DomElement* element = opened.asElement())
            for (const auto& [name, value] : element->attributes())
            {
                target.enterNamedValue(name.wc_str());
                target.writeText(value);
                target.leaveNamedValue();
            }
        if (const DomComposite* composite = opened.asComposite())
            levels.push_back({composite, composite->children().begin()});
    };
    open(*node);
    // For a node with a child a that holds text t, the target sees enter a, write t, leave a.
    while (!levels.empty())
    {
        Level& level = levels.back();
        if (level.next == level.composite->children().end())
        {
            levels.pop_back();
            // Every level but the first is an element entered on the target.
            if (!levels.empty())
                target.leaveChild();
            continue;
        }
        // Advanced before open() runs: that may push a level and move the vector's elements, after
        // which `level` is no longer valid.
        const DomNode& child = **level.next++;
        if (const DomElement* element = child.asElement())
        {
            target.enterChild(element->name().wc_str());
            open(child);
        }
        else if (const DomText* text = child.asText())
        {
            target.writeText(text->text());
        }
        else if (const DomCDATA* cdata = child.asCDATA())
        {
            target.beginCData();
            target.writeText(cdata->text());
            target.endCData();
        }
        else if (const DomComment* comment = child.asComment())
        {
            target.writeComment(comment->text());
        }
    }
}

DomXmlFormat ArchiveXmlCursor::layoutFormat(bool escape) const
{
    DomXmlFormat format;
    format.setEscape(escape);
    format.setLineBreaks(m_lineBreaks);
    return format;
}

template<class Base>
ArchiveXmlBackend<Base>::ArchiveXmlBackend(std::uint32_t flags, int version)
    : Base(flags | Archive::kTextForm, version)
{
    // The cursor has a direction of its own, which must match the archive's flags. The copying
    // constructor below takes it over with the cursor.
    m_cursor.setReading(this->isLoading());
}

template<class Base>
ArchiveXmlBackend<Base>::ArchiveXmlBackend(const Archive& settings, const ArchiveXmlCursor& cursor)
    : Base(settings), m_cursor(cursor)
{
}

template<class Base>
void ArchiveXmlBackend<Base>::readText(String& text)
{
    m_cursor.readText(text);
}

template<class Base>
bool ArchiveXmlBackend<Base>::readByteText(std::string_view& text)
{
    return m_cursor.readByteText(text);
}

template<class Base>
void ArchiveXmlBackend<Base>::writeText(const String& text)
{
    m_cursor.writeText(text);
}

template<class Base>
void ArchiveXmlBackend<Base>::writeChars(const wchar_t* text, std::size_t length)
{
    m_cursor.writeChars(text, length);
}

template<class Base>
void ArchiveXmlBackend<Base>::writeComment(const String& text)
{
    m_cursor.writeComment(text);
}

template<class Base>
bool ArchiveXmlBackend<Base>::isStructured() const
{
    // Makes the list and map functions use named elements instead of a bare count and records.
    return true;
}

template<class Base>
bool ArchiveXmlBackend<Base>::enterChild(const wchar_t* name)
{
    return m_cursor.enterChild(name);
}

template<class Base>
void ArchiveXmlBackend<Base>::leaveChild()
{
    m_cursor.leaveChild();
}

template<class Base>
bool ArchiveXmlBackend<Base>::hasChild(const wchar_t* name)
{
    return m_cursor.hasChild(name);
}

template<class Base>
bool ArchiveXmlBackend<Base>::beginCData()
{
    return m_cursor.beginCData();
}

template<class Base>
void ArchiveXmlBackend<Base>::endCData()
{
    m_cursor.endCData();
}

template<class Base>
bool ArchiveXmlBackend<Base>::enterNamedValue(const wchar_t* name)
{
    return m_cursor.enterNamedValue(name);
}

template<class Base>
bool ArchiveXmlBackend<Base>::inNamedValue() const
{
    return m_cursor.inNamedValue();
}

template<class Base>
void ArchiveXmlBackend<Base>::leaveNamedValue()
{
    m_cursor.leaveNamedValue();
}

template<class Base>
bool ArchiveXmlBackend<Base>::hasNamedValue(const wchar_t* name)
{
    return m_cursor.hasNamedValue(name);
}

template<class Base>
bool ArchiveXmlBackend<Base>::enterFirstChild()
{
    return m_cursor.enterFirstChild();
}

template<class Base>
bool ArchiveXmlBackend<Base>::nextChild()
{
    return m_cursor.nextChild();
}

template<class Base>
String ArchiveXmlBackend<Base>::currentName() const
{
    return m_cursor.currentName();
}

template<class Base>
void ArchiveXmlBackend<Base>::setOption(bool option)
{
    // Held in two places that must agree: the base answers option(), which sets the escaping of
    // the XML formats, and the cursor keeps its own copy.
    Base::setOption(option);
    m_cursor.setEscapeText(option);
}

// The member functions are defined in this source file, so each base in use is instantiated here;
// a further one would not link without a line of its own.
template class ArchiveXmlBackend<Archive>;
template class ArchiveXmlBackend<ArchiveMemento>;

ArchiveXml::ArchiveXml(std::uint32_t flags, int version) : ArchiveXmlBackend<Archive>(flags, version) {}

ArchiveXml::ArchiveXml(const String& fileName, std::uint32_t flags, int version)
    : ArchiveXmlBackend<Archive>(flags, version), m_fileName(fileName)
{
    // Loading reads the whole file at once. Saving only checks here that the file can be written;
    // its content follows with commit().
    if (isLoading())
        load();
    else if (flags & kSaving)
        prepareSaving();
}

ArchiveXml::~ArchiveXml()
{
    if (!m_writesFile || m_committed)
        return;
    // No exception may leave a destructor, so a failed save becomes a message, and a failure to
    // report even that is dropped. Code that has to know the outcome calls commit() itself.
    try
    {
        commit();
    }
    catch (...)
    {
        try
        {
            reportMessage(writeFailure(m_fileName));
        }
        catch (...)
        {
        }
    }
}

void ArchiveXml::load()
{
    openForReading(m_fileName);
    try
    {
        readByteOrderMark();
        const int mark = codePage();
        setCodePage(mark == kCodePageNoMark ? kCodePageUtf8Mark : mark);
        TStream& stream = inputStream();
        // Takes what lies behind the byte order mark: size 103 at position 3 gives 100 bytes. The
        // lower bound of 0 keeps a negative difference from turning into a huge unsigned size.
        std::string bytes(
            static_cast<std::size_t>(std::max<std::int64_t>(stream.size() - stream.position(), 0)), '\0');
        stream.read(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        std::istringstream in(bytes);
        DomXmlFormat format;
        format.setEscape(option());
        // A UTF-16 mark decides the encoding; otherwise the declaration does (UTF-8 without one).
        if (mark == kCodePageUtf16LE)
            format.setCodePage(mark);
        format.readStream(document(), in);
    }
    catch (const DomXmlException& e)
    {
        throw ArchiveCorruptedException(translate("Corrupted XML Archive:\n\n\"%0\"\n\n").arg(m_fileName) +
                                        e.message());
    }
    catch (const Exception& e)
    {
        throw ArchiveException(e.message() + "\n" + m_fileName);
    }
    m_cursor.resetWriting();
    m_cursor.resetReading();
}

void ArchiveXml::prepareSaving()
{
    setCodePage(kCodePageUtf8Mark);
    if (const std::uint32_t error = probeWritable(m_fileName))
        throw ArchiveInvalidFileException(translate("Failed to open \"%1\" for writing. System error: %2")
                                              .arg(m_fileName)
                                              .arg(describeWin32Error(error)));
    // This flag alone lets commit() and the destructor write, so an archive opened for loading
    // never overwrites its file.
    m_writesFile = true;
}

void ArchiveXml::commit()
{
    if (!m_writesFile)
        return;
    // Set before the write, so the destructor does not retry a commit that failed. It does not
    // block a second explicit commit(), which writes the document again as it then stands.
    m_committed = true;
    const std::string bytes = fileBytes();
    try
    {
        fs::writeFile(m_fileName, bytes.data(), bytes.size());
    }
    catch (const Exception& e)
    {
        throw ArchiveException(writeFailure(m_fileName) + "\n" + e.message());
    }
}

std::string ArchiveXml::fileBytes() const
{
    DomXmlFormat format = m_cursor.layoutFormat(option());
    format.setCodePage(kCodePageUtf8Mark);
    std::ostringstream out;
    format.writeStream(document(), out);
    return out.str();
}

void ArchiveXml::toString(String& out, bool useLayout) const
{
    // Without the layout the format keeps its default line breaks, but the escaping follows
    // option() either way.
    DomXmlFormat format = useLayout ? m_cursor.layoutFormat(option()) : DomXmlFormat();
    format.setEscape(option());
    format.writeText(document(), out);
}

void ArchiveXml::fromString(const String& text)
{
    DomXmlFormat format;
    format.setEscape(option());
    format.parseText(document(), text);
    m_cursor.resetWriting();
    m_cursor.resetReading();
}

void ArchiveXml::swapDocument(Dom& other)
{
    // Only the children change places, so both Dom objects and their roots stay where they are.
    // The resets cover this archive alone; a cursor on `other` is left to its owner.
    document().root().swapChildren(other.root());
    m_cursor.resetWriting();
    m_cursor.resetReading();
}

RCPtr<ArchiveMemento> ArchiveXml::createMemento()
{
    return RCPtr<ArchiveMemento>(new ArchiveXmlMemento(*this));
}

} // namespace ulvo
