/*
 * Moves named values, child texts, string lists and string maps between memory and an archive,
 * with the same functions for loading and saving: the archive's direction decides whether a
 * reference is filled or written out. A structured archive gets elements and attributes, any other
 * a count followed by the records. The named functions enter a place, transfer the value and leave
 * through a guard; when the name is missing they return false and the value keeps what it held, so
 * callers can set defaults first.
 */
#include "ulvo_archivevalues.h"

#include "ulvo_archivexmlelement.h"

namespace ulvo
{
namespace
{

template<class T>
void transfer(Archive& archive, T& value)
{
    if constexpr (std::is_same_v<T, String> || std::is_same_v<T, std::string>)
        archive.text(value);
    else
        archive.value(value);
}

template<class T>
bool transferNamed(Archive& archive, const wchar_t* name, T& value)
{
    Archive::LeaveNamedValueGuard leave(archive);
    if (!archive.enterNamedValue(name))
        return false;
    transfer(archive, value);
    return true;
}

// CDATA stays balanced when the transfer inside throws.
class CDataScope
{
public:
    explicit CDataScope(Archive& archive) : m_archive(archive) { m_archive.beginCData(); }
    ~CDataScope() { m_archive.endCData(); }
    CDataScope(const CDataScope&) = delete;
    CDataScope& operator=(const CDataScope&) = delete;

private:
    Archive& m_archive;
};

template<class T>
bool transferChild(Archive& archive, const wchar_t* name, T& value, bool cdata)
{
    // Made before the enter because a failed enter has to be left too: the XML cursor counts it as
    // a missing level until leaveChild() takes it off.
    Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(name))
        return false;
    if (!cdata)
    {
        transfer(archive, value);
        return true;
    }
    // Declared after the guard and so destroyed before it: the section ends while the archive is
    // still inside the child.
    CDataScope section(archive);
    transfer(archive, value);
    return true;
}

// The count in the structured form only reserves space; never much on its word alone.
constexpr unsigned int kMaxReserve = 1024;

// Bytes of the smallest text record of the binary form: the count and the flag byte.
constexpr std::uint64_t kMinTextRecord = 5;

} // namespace

bool Archive::namedValue(const wchar_t* name, String& value)
{
    return transferNamed(*this, name, value);
}

bool Archive::namedValue(const wchar_t* name, std::string& utf8)
{
    return transferNamed(*this, name, utf8);
}

bool Archive::namedValue(const wchar_t* name, bool& value)
{
    return transferNamed(*this, name, value);
}

bool Archive::namedValue(const wchar_t* name, int& value)
{
    return transferNamed(*this, name, value);
}

bool Archive::namedValue(const wchar_t* name, unsigned int& value)
{
    return transferNamed(*this, name, value);
}

bool Archive::namedValue(const wchar_t* name, std::uint64_t& value)
{
    return transferNamed(*this, name, value);
}

bool Archive::namedValue(const wchar_t* name, double& value)
{
    return transferNamed(*this, name, value);
}

bool Archive::serializeNamedText(const wchar_t* name, String& value)
{
    return transferChild(*this, name, value, false);
}

bool Archive::serializeNamedCData(const wchar_t* name, String& value)
{
    return transferChild(*this, name, value, true);
}

bool Archive::childText(const wchar_t* name, String& value)
{
    // Saves as CDATA, yet the XML cursor loads plain text just as well, since it accepts either
    // kind of node.
    return transferChild(*this, name, value, true);
}

bool Archive::childText(const wchar_t* name, std::string& utf8)
{
    return transferChild(*this, name, utf8, true);
}

bool Archive::serializeNamedList(const wchar_t* name, std::vector<String>& list)
{
    LeaveChildGuard leave(*this);
    if (!enterChild(name))
        return false;
    // The list is left at once: its items may be read from the document without the walk.
    if (m_loading)
        if (const DomElement* element = xmlelement::readable(*this))
        {
            // The attribute is a hint and the items decide the size: a length of 5000 with three
            // items reserves 1024 places and gives three strings. Without the attribute it stays
            // 0.
            unsigned int length = 0;
            namedValue(L"length", length);
            list.clear();
            list.reserve(std::min(length, kMaxReserve));
            xmlelement::forEachChild(*element, L"item",
                                     [&list](const DomElement& item)
                                     {
                                         xmlelement::ownText(item, list.emplace_back());
                                         return true;
                                     });
            return true;
        }
    serializeStringList(list);
    return true;
}

void Archive::serializeStringList(std::vector<String>& list)
{
    if (!isStructured())
    {
        unsigned int count = static_cast<unsigned int>(list.size());
        // One call for both directions: saving writes the size, loading replaces it with the
        // stored count.
        value(count);
        if (m_loading)
        {
            // Checked before resize() takes memory for it. At five bytes a record, a count of 1000
            // stands for at least 5000 bytes.
            checkCount(count, kMinTextRecord);
            list.clear();
            list.resize(count);
        }
        for (String& item : list)
            text(item);
        return;
    }
    if (!m_loading)
    {
        // An empty list leaves neither length nor items, which loads as an empty list again.
        if (list.empty())
            return;
        unsigned int length = static_cast<unsigned int>(list.size());
        // Into the document at once where it can be: lists of names are long.
        if (DomBuilder* out = xmlelement::writable(*this))
        {
            xmlelement::setNumber(*out, L"length", length);
            for (const String& item : list)
                xmlelement::textChild(*out, L"item", item);
            return;
        }
        namedValue(L"length", length);
        for (String& item : list)
            serializeNamedText(L"item", item);
        return;
    }
    unsigned int length = 0;
    namedValue(L"length", length);
    list.clear();
    list.reserve(std::min(length, kMaxReserve));
    for (ChildIterator item(*this, L"item"); item.next();)
        text(list.emplace_back());
}

void Archive::serializeStringList(std::list<String>& list)
{
    if (!isStructured())
    {
        unsigned int count = static_cast<unsigned int>(list.size());
        value(count);
        if (m_loading)
        {
            checkCount(count, kMinTextRecord);
            list.assign(count, String());
        }
        for (String& item : list)
            text(item);
        return;
    }
    if (!m_loading)
    {
        // No length is written here, unlike for the vector, so the items alone tell the size.
        for (String& item : list)
            serializeNamedText(L"item", item);
        return;
    }
    list.clear();
    for (ChildIterator item(*this, L"item"); item.next();)
        text(list.emplace_back());
}

void Archive::serializeStringMap(std::map<String, String>& map)
{
    if (!isStructured())
    {
        unsigned int count = static_cast<unsigned int>(map.size());
        value(count);
        if (!m_loading)
        {
            for (auto& [key, item] : map)
            {
                // Map keys are const while text() takes a reference it could fill, so a copy is
                // handed over.
                String name = key;
                text(name);
                text(item);
            }
            return;
        }
        // An entry is two text records, hence at least ten bytes.
        checkCount(count, 2 * kMinTextRecord);
        map.clear();
        for (unsigned int i = 0; i < count; ++i)
        {
            String key;
            String item;
            text(key);
            text(item);
            map[key] = item;
        }
        return;
    }
    if (!m_loading)
    {
        for (auto& [key, item] : map)
        {
            // One guard per turn, so each item is closed before the next one opens beside it.
            LeaveChildGuard leave(*this);
            enterChild(L"item");
            String name = key;
            serializeNamedText(L"key", name);
            serializeNamedText(L"value", item);
        }
        return;
    }
    map.clear();
    for (ChildIterator entries(*this, L"item"); entries.next();)
    {
        String key;
        String item;
        // A missing key or value leaves its string empty, and the entry is stored all the same.
        // Where a key comes twice, the later entry wins.
        serializeNamedText(L"key", key);
        serializeNamedText(L"value", item);
        map[key] = item;
    }
}

Archive::ChildIterator::ChildIterator(Archive& archive, const wchar_t* name)
    : m_archive(archive), m_name(name ? name : L"")
{
}

// Matters when a loop is left early, by a return or an exception inside an item; after next() has
// returned false there is nothing left to leave.
Archive::ChildIterator::~ChildIterator()
{
    if (m_entered)
        m_archive.leaveChild();
}

// Leaves the item entered last and enters the following one of the same name, relying on the
// archive to go on from its previous find. For loading only: the XML cursor's enterChild() returns
// true on every call while writing, so a loop would not end.
bool Archive::ChildIterator::next()
{
    if (m_entered)
    {
        // Cleared first, so that the destructor does not leave the item a second time if
        // leaveChild() throws.
        m_entered = false;
        m_archive.leaveChild();
    }
    if (!m_archive.enterChild(m_name))
    {
        // Takes off the missing level that the failed enter opened, which puts the archive back on
        // the parent.
        m_archive.leaveChild();
        return false;
    }
    m_entered = true;
    ++m_count;
    return true;
}

ArchiveContextScope::ArchiveContextScope(Archive& archive, Variant entry)
    : m_archive(archive), m_entry(std::move(entry))
{
    m_archive.context().push_back(m_entry);
}

ArchiveContextScope::~ArchiveContextScope()
{
    std::vector<Variant>& stack = m_archive.context();
    // The kind is compared as well, because a window handle and an object address could carry the
    // same number.
    if (!stack.empty() && stack.back().kind() == m_entry.kind() &&
        stack.back().toPointer() == m_entry.toPointer())
        stack.pop_back();
}

void StringList::serialize(Archive& archive)
{
    // Starts from the list's own text, so that a text missing on loading keeps the items.
    String text = toString();
    archive.text(text);
    if (archive.isLoading())
        fromString(text);
}

} // namespace ulvo
