/*
 * Keeps a library's maths definitions and lookup-table functions and moves them to and from
 * archives. Definitions are held by shared pointer, so copying the list shares them and an edit
 * shows in every library listing them; cloneChannels gives separate objects. Functions are held by
 * value, though copies can share a table. Two kinds of equality are in use: containsChannel and
 * eraseChannel compare the object, while findChannel, indexOfChannel and updateChannel compare the
 * UUID. loadFile and saveFile enter the root element and leave the rest to serialize, which
 * handles both directions.
 */
#include "log_mathlibrary.h"

#include "ulvo_archive.h"
#include "ulvo_archivexml.h"
#include "ulvo_archivexmlelement.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <utility>

namespace ryn
{

MathLibrary::MathLibrary() = default;

MathLibrary& MathLibrary::operator=(const MathLibrary& other)
{
    if (&other != this)
    {
        name = other.name;
        // Copies pointers, not definitions. m_identifier is left out here, whereas the defaulted
        // copy constructor takes it along.
        m_channels = other.m_channels;
        m_functions = other.m_functions;
    }
    return *this;
}

LogChannelInfo::Ptr MathLibrary::getChannel(std::size_t index) const
{
    return index < m_channels.size() ? m_channels[index] : nullptr;
}

bool MathLibrary::addChannel(const LogChannelInfo::Ptr& info)
{
    // Identity decides, not the UUID: a clone of a listed definition becomes a second entry, and
    // searches by UUID then give the earlier one. A null is not refused either, so code walking
    // the list must test each entry.
    if (containsChannel(info))
        return false;
    m_channels.push_back(info);
    return true;
}

void MathLibrary::removeChannel(const ulvo::Uuid& guid)
{
    // found is a pointer of its own, not a reference into the list, so it stays intact while
    // eraseChannel moves the entries.
    const LogChannelInfo::Ptr found = findChannel(guid);
    if (found)
        eraseChannel(found);
}

bool MathLibrary::updateChannel(const LogChannelInfo::Ptr& info)
{
    const LogChannelInfo::Ptr stored = info ? findChannel(info->guid) : nullptr;
    if (!stored)
        return false;
    // The stored object is changed in place, so all holders of it see the new settings. If info is
    // that very object, there is nothing to copy and the update still counts as done.
    if (stored != info)
        stored->assignMathsSettings(*info);
    return true;
}

void MathLibrary::cloneChannels(ChannelList& out) const
{
    // Null entries are skipped, so positions in out need not match those in m_channels.
    for (const LogChannelInfo::Ptr& info : m_channels)
        if (info)
            out.push_back(LogChannelInfo::clone(*info));
}

void MathLibrary::addFunction(const MathFunction& function)
{
    // The stored copy shares its lookup table with the argument; updateFunction is what gives it a
    // private one.
    if (!findFunction(function.uuid))
        m_functions.push_back(function);
}

void MathLibrary::removeFunction(const ulvo::Uuid& uuid)
{
    const auto found = std::find_if(m_functions.begin(), m_functions.end(),
                                    [&uuid](const MathFunction& f) { return f.uuid == uuid; });
    if (found != m_functions.end())
        m_functions.erase(found);
}

void MathLibrary::updateFunction(const MathFunction& function)
{
    MathFunction* stored = findFunction(function.uuid);
    if (!stored)
        return;
    *stored = function;
    // The caller keeps editing its own table; ours must not change with it.
    stored->lookupTable = function.lookupTable
                              ? ulvo::RCPtr<MathLookupTable>(new MathLookupTable(*function.lookupTable))
                              : nullptr;
}

// The result points into m_functions and must not be kept across a call that adds, removes or
// replaces functions.
const MathFunction* MathLibrary::findFunction(const ulvo::Uuid& uuid) const
{
    const auto found = std::find_if(m_functions.begin(), m_functions.end(),
                                    [&uuid](const MathFunction& f) { return f.uuid == uuid; });
    return found == m_functions.end() ? nullptr : &*found;
}

MathFunction* MathLibrary::findFunction(const ulvo::Uuid& uuid)
{
    // Casting const away is defined here, since this overload runs on a non-const library whose
    // functions are not const either.
    return const_cast<MathFunction*>(std::as_const(*this).findFunction(uuid));
}

void MathLibrary::append(const MathLibrary& other)
{
    // Copies first: appending a library to itself must not read what it is writing.
    const ChannelList channels = other.m_channels;
    const std::vector<MathFunction> functions = other.m_functions;
    // UUIDs are not compared, so duplicates can arise; a search then gives the entry that was here
    // before.
    m_channels.insert(m_channels.end(), channels.begin(), channels.end());
    m_functions.insert(m_functions.end(), functions.begin(), functions.end());
}

void MathLibrary::copyFrom(const MathLibrary& other)
{
    // More than a shortcut: cloneChannels would otherwise push into the very vector it is
    // iterating over.
    if (&other == this)
        return;
    name = other.name;
    other.cloneChannels(m_channels);
    m_functions = other.m_functions;
}

void MathLibrary::appendFunctionsTo(
    ulvo::DequeModel<ulvo::RCPtrConst<MathFunction>, MathFunctionModelTraits>& model) const
{
    for (const MathFunction& function : m_functions)
        model.append(ulvo::RCPtrConst<MathFunction>(new MathFunction(function)));
}

LogChannelInfo::Ptr MathLibrary::findChannel(const ulvo::Uuid& guid) const
{
    const auto found =
        std::find_if(m_channels.begin(), m_channels.end(),
                     [&guid](const LogChannelInfo::Ptr& info) { return info && info->guid == guid; });
    return found == m_channels.end() ? nullptr : *found;
}

bool MathLibrary::containsChannel(const LogChannelInfo::Ptr& info) const
{
    return std::find(m_channels.begin(), m_channels.end(), info) != m_channels.end();
}

void MathLibrary::eraseChannel(const LogChannelInfo::Ptr& info)
{
    // info must not refer to an element of m_channels, because std::erase compares against it
    // while moving entries.
    std::erase(m_channels, info);
}

std::int32_t MathLibrary::indexOfChannel(const LogChannelInfo::Ptr& info) const
{
    if (!info)
        return -1;
    // A clone finds the position of its original, as only the UUIDs are compared.
    const auto found = std::find_if(m_channels.begin(), m_channels.end(),
                                    [&info](const LogChannelInfo::Ptr& entry)
                                    { return entry && entry->guid == info->guid; });
    return found == m_channels.end() ? -1 : static_cast<std::int32_t>(found - m_channels.begin());
}

void MathLibrary::swapChannels(std::int32_t a, std::int32_t b)
{
    const auto size = static_cast<std::int32_t>(m_channels.size());
    // Checked before the swap because the vector's operator[] does no range check; with three
    // entries 0 to 2 are valid.
    if (a < 0 || b < 0 || a >= size || b >= size)
        return;
    std::swap(m_channels[a], m_channels[b]);
}

void MathLibrary::serializeChannel(LogChannelInfo::Ptr& slot, ulvo::Archive& archive)
{
    if (archive.isLoading())
    {
        // Whatever the slot held is replaced, not overwritten, so other holders of the old
        // definition keep it unchanged.
        slot = LogChannelInfo::create();
        slot->flags.maths = 1;
    }
    if (slot)
        slot->serializeChannelSettings(archive);
}

void MathLibrary::checkEntryCount(std::size_t count)
{
    // Called before an entry is added: with 99999 present the 100000th is still read, and one more
    // item throws.
    if (count >= kMaxEntries)
        throw ulvo::Exception(
            ulvo::translate("A maths library holds at most %0 channels and %0 lookup tables.")
                .arg(static_cast<std::int64_t>(kMaxEntries)));
}

void MathLibrary::serializeChannelList(ulvo::Archive& archive)
{
    // Made before the child is entered, so that every return below, and a throw from
    // checkEntryCount, runs the guard's destructor.
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"channels"))
        return;
    if (archive.isLoading())
    {
        // Reached only when the element exists; without it the present channels stay.
        m_channels.clear();
        for (ulvo::Archive::ChildIterator item(archive, L"item"); item.next();)
        {
            checkEntryCount(m_channels.size());
            LogChannelInfo::Ptr info;
            serializeChannel(info, archive);
            m_channels.push_back(info);
        }
        return;
    }
    if (m_channels.empty())
        return;
    auto length = static_cast<unsigned int>(m_channels.size());
    // Written for saving only: the loading branch counts the item elements themselves and does not
    // read a length.
    archive.namedValue(L"length", length);
    for (LogChannelInfo::Ptr& info : m_channels)
    {
        ulvo::Archive::LeaveChildGuard leaveItem(archive);
        archive.enterChild(L"item");
        serializeChannel(info, archive);
    }
}

void MathLibrary::serializeFunctionList(ulvo::Archive& archive)
{
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"lookup_tables"))
        return;
    if (archive.isLoading())
    {
        m_functions.clear();
        for (ulvo::Archive::ChildIterator item(archive, L"item"); item.next();)
        {
            checkEntryCount(m_functions.size());
            // The function is read in place, so a throw from serialize leaves it in the list as
            // far as it was filled.
            m_functions.emplace_back();
            m_functions.back().serialize(archive);
        }
        return;
    }
    if (m_functions.empty())
        return;
    auto length = static_cast<unsigned int>(m_functions.size());
    archive.namedValue(L"length", length);
    for (MathFunction& function : m_functions)
    {
        ulvo::Archive::LeaveChildGuard leaveItem(archive);
        archive.enterChild(L"item");
        function.serialize(archive);
    }
}

void MathLibrary::serialize(ulvo::Archive& archive)
{
    // Most logs have no maths of their own: every project save writes their empty libraries.
    if (!archive.isLoading() && m_channels.empty() && m_functions.empty())
        if (ulvo::DomBuilder* out = ulvo::xmlelement::writable(archive))
        {
            // Must produce the same elements in the same order as the general path below, which an
            // archive without a writable builder still takes; a change to one belongs in both.
            ulvo::xmlelement::setText(*out, L"name", name);
            ulvo::xmlelement::open(*out, L"channels");
            out->close();
            ulvo::xmlelement::open(*out, L"lookup_tables");
            out->close();
            return;
        }
    archive.namedValue(L"name", name);
    serializeChannelList(archive);
    serializeFunctionList(archive);
}

ulvo::String MathLibrary::loadFile(const ulvo::String& path)
{
    try
    {
        ulvo::ArchiveXml archive(path, ulvo::Archive::kLoading);
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (!archive.enterChild(L"math_library"))
            return ulvo::translate("Not a maths library file.");
        // Reads straight into this library, so an error part way through leaves the entries read
        // so far in place of the old ones.
        serialize(archive);
    }
    catch (const ulvo::Exception& e)
    {
        return e.message();
    }
    return {};
}

ulvo::String MathLibrary::saveFile(const ulvo::String& path)
{
    try
    {
        ulvo::ArchiveXml archive(path, ulvo::Archive::kSaving);
        {
            // The inner block ends the guard's life before commit runs. A throw from serialize
            // skips commit altogether.
            ulvo::Archive::LeaveChildGuard leave(archive);
            archive.enterChild(L"math_library");
            serialize(archive);
        }
        archive.commit();
    }
    catch (const ulvo::Exception& e)
    {
        return e.message();
    }
    return {};
}

} // namespace ryn
