// Which source item becomes which item of the new setup: roots, stable keys, triggers, log groups
// and the names predefined items had in the source's own descriptor.
#include "convert_setupconverter.h"

#include "convert_ids.h"

#include "setup_class.h"
#include "setup_kpsids.h"
#include "setup_loggroups.h"
#include "setup_setupfile.h"

#include "ulvo_brindleitem.h"
#include "ulvo_stringarg.h"

namespace ryn::kps
{
namespace
{

using namespace convert;

constexpr std::uint16_t kKeyVids[] = {VID_UUID_STR, VID_SEMANTIC};

std::string keyOf(std::uint16_t vid, const std::string& text)
{
    return std::to_string(vid) + '\x1f' + text;
}

bool flagSet(const Item& item, std::uint16_t vid)
{
    return item.valueOr<std::uint8_t>(vid, 0) != 0;
}

template<class Visit>
void walkPruned(const Item& item, const Visit& visit)
{
    if (!item.isAttached())
        return;
    if (!visit(item))
        return;
    for (const std::uint16_t type : item.childTypes())
        for (int i = 0; i < item.childCount(type); ++i)
            walkPruned(item.child(type, i), visit);
}

// The value comparison of triggers and log groups: values on both sides must agree.
bool sharedValuesEqual(const Item& a, const Item& b)
{
    for (const std::uint16_t vid : Brindle5::Item(a.handle()).valueIds())
    {
        if (vid == VID_NAME || vid == VID_RECORD_KEY || !b.hasValue(vid))
            continue;
        if (!BL5_isValueEqual(vid, a.handle(), b.handle()))
            return false;
    }
    return true;
}

bool present(const ulvo::Rational& rate)
{
    return rate.denominator() != 0;
}

// (type, position among the parent's children of that type) from the root's child down.
std::vector<std::pair<std::uint16_t, int>> indexPath(const Item& item)
{
    std::vector<std::pair<std::uint16_t, int>> path;
    for (Item at = item; at.isAttached() && at.parent().isAttached(); at = at.parent())
        path.insert(path.begin(), {at.type(), at.indexInType()});
    return path;
}

Item follow(const Item& root, const std::vector<std::pair<std::uint16_t, int>>& path)
{
    Item at = root;
    for (const auto& [type, position] : path)
    {
        if (position < 0 || position >= at.childCount(type))
            return {};
        at = at.child(type, position);
    }
    return at;
}

} // namespace

void SetupConverter::matchRoots()
{
    link(m_sourceLogger.sourcesItem(), m_newLogger.sourcesItem());
    link(m_sourceLogger, m_newLogger);
    indexDestination(m_newLogger);
}

void SetupConverter::indexDestination(const Item& top)
{
    walkPruned(top,
               [this](const Item& item)
               {
                   if (excluded(item))
                       return false;
                   if (linked(item))
                       return true;
                   m_pending.push_back({nullptr, item.handle()});
                   m_itemMap[item.handle()] = &m_pending.back();
                   m_unmatchedDestinations.insert(item.handle());
                   for (const std::uint16_t vid : kKeyVids)
                   {
                       const std::string text = item.utf8(vid);
                       if (text.empty())
                           continue;
                       if (!m_keyIndex.emplace(keyOf(vid, text), &m_pending.back()).second)
                           warning(ulvo::translate(L"Duplicated %0 in target descriptor: %1")
                                       .arg(keyName(vid))
                                       .arg(text));
                   }
                   return true;
               });
}

bool SetupConverter::link(const Item& source, const Item& destination)
{
    if (!source.isAttached() || !destination.isAttached())
        return false;
    Match* entry = entryOf(destination.handle());
    if (entry)
    {
        if (Item::isAttached(entry->source))
        {
            if (entry->source != source.handle())
                reportRejectedCandidate(*entry, source);
            return false;
        }
        entry->source = source.handle();
    }
    else if (Match* own = entryOf(source.handle()))
    {
        if (own->destination != destination.handle())
            reportRejectedCandidate(*own, destination);
        return false;
    }
    else
    {
        m_pending.push_back({source.handle(), destination.handle()});
        entry = &m_pending.back();
    }
    m_itemMap[source.handle()] = entry;
    m_itemMap[destination.handle()] = entry;
    m_unmatchedSources.erase(source.handle());
    m_unmatchedDestinations.erase(destination.handle());
    reportMatch(source, destination);
    return true;
}

void SetupConverter::reportMatch(const Item& source, const Item& destination)
{
    const std::string sourceName = source.utf8(VID_NAME);
    const std::string destinationName = destination.utf8(VID_NAME);
    const std::string label =
        sourceName == destinationName ? sourceName : sourceName + " => " + destinationName;
    std::string key;
    for (const std::uint16_t vid : kKeyVids)
    {
        const std::string text = source.utf8(vid);
        if (!text.empty() && text == destination.utf8(vid))
        {
            key = text;
            break;
        }
    }
    if (key.empty())
        debug(ulvo::translate(L"%0 match: %1").arg(kindName(source)).arg(label), source);
    else
        debug(ulvo::translate(L"%0 match: %1 [%2]").arg(kindName(source)).arg(label).arg(key), source);
}

void SetupConverter::reportRejectedCandidate(const Match& entry, const Item& candidate)
{
    const std::string sourceName = Item(entry.source).utf8(VID_NAME);
    const std::string destinationName = Item(entry.destination).utf8(VID_NAME);
    const std::string candidateName = candidate.utf8(VID_NAME);
    const ulvo::String kind = kindName(Item(entry.source));
    if (sourceName == destinationName)
        debug(ulvo::translate(L"%0 existing match: %1, rejected candidate match %2")
                  .arg(kind)
                  .arg(sourceName)
                  .arg(candidateName),
              candidate);
    else
        debug(ulvo::translate(L"%0 existing match: %1 => %2, rejected candidate match %3")
                  .arg(kind)
                  .arg(sourceName)
                  .arg(destinationName)
                  .arg(candidateName),
              candidate);
}

void SetupConverter::matchingPasses()
{
    matchByKeys(m_sourceLogger);
    matchTriggers();
    matchLogGroups();
    matchByDescriptorName(m_sourceLogger);
}

void SetupConverter::addUnmatchedSource(const Item& item)
{
    if (m_unmatchedSources.insert(item.handle()).second)
        m_unmatchedOrder.push_back(item.handle());
}

void SetupConverter::matchByKeys(const Item& top)
{
    walkPruned(top,
               [this](const Item& item)
               {
                   if (excluded(item))
                       return false;
                   if (linked(item))
                       return true;
                   const Class* itemClass = item.schemaClass();
                   if (itemClass && itemClass->flag6135)
                   {
                       m_handled.insert(item.handle());
                       return false;
                   }
                   bool found = false;
                   for (const std::uint16_t vid : kKeyVids)
                   {
                       const std::string text = item.utf8(vid);
                       const auto indexed =
                           text.empty() ? m_keyIndex.end() : m_keyIndex.find(keyOf(vid, text));
                       if (indexed == m_keyIndex.end())
                           continue;
                       Match& entry = *indexed->second;
                       if ((Item::isAttached(entry.source) && entry.source != item.handle()) ||
                           !Item::isAttached(entry.destination))
                       {
                           warning(ulvo::translate(L"Multiple items match on %0 (%1) from source setup")
                                       .arg(keyName(vid))
                                       .arg(text));
                           continue;
                       }
                       if (entry.source == item.handle())
                           continue;
                       // One source item never feeds two destinations: a later key leading
                       // elsewhere is only traced.
                       if (const Match* own = entryOf(item.handle()); own && own->source == item.handle())
                       {
                           reportRejectedCandidate(*own, Item(entry.destination));
                           continue;
                       }
                       link(item, Item(entry.destination));
                       found = true;
                   }
                   if (!found)
                       addUnmatchedSource(item);
                   return true;
               });
}

bool SetupConverter::triggersEqual(const Item& a, const Item& b) const
{
    const ulvo::Rational rateA = triggerRate(a);
    const ulvo::Rational rateB = triggerRate(b);
    if (present(rateA) && present(rateB))
        return rateA == rateB;
    return sharedValuesEqual(a, b);
}

bool SetupConverter::logGroupsEqual(const Item& a, const Item& b) const
{
    const Item triggerA = LogGroup(a).trigger();
    const Item triggerB = LogGroup(b).trigger();
    if (!triggerA.isAttached() || !triggerB.isAttached() || !linkedPair(triggerA, triggerB))
        return false;
    const ulvo::Rational rateA = LogGroup(a).rate();
    const ulvo::Rational rateB = LogGroup(b).rate();
    if (present(rateA) && present(rateB))
        return rateA == rateB;
    return sharedValuesEqual(a, b);
}

void SetupConverter::matchTriggers()
{
    for (int d = 0; d < m_newLogger.childCount(TID_RECORD_TABLE); ++d)
    {
        const Item target = m_newLogger.child(TID_RECORD_TABLE, d);
        for (int s = 0; s < m_sourceLogger.childCount(TID_RECORD_TABLE); ++s)
        {
            const Item candidate = m_sourceLogger.child(TID_RECORD_TABLE, s);
            if (linked(candidate) || !triggersEqual(candidate, target))
                continue;
            link(candidate, target);
            break;
        }
    }
}

void SetupConverter::matchLogGroups()
{
    for (int d = 0; d < m_newLogger.childCount(TID_LOG_GROUP); ++d)
    {
        const Item target = m_newLogger.child(TID_LOG_GROUP, d);
        for (int s = 0; s < m_sourceLogger.childCount(TID_LOG_GROUP); ++s)
        {
            const Item candidate = m_sourceLogger.child(TID_LOG_GROUP, s);
            if (linked(candidate) || !logGroupsEqual(candidate, target))
                continue;
            link(candidate, target);
            break;
        }
    }
}

void SetupConverter::matchByDescriptorName(const Item& top)
{
    walkPruned(top,
               [this](const Item& item)
               {
                   if (excluded(item))
                       return false;
                   if (!linked(item) && matchByParent(item))
                       m_unmatchedSources.erase(item.handle());
                   return true;
               });
}

bool SetupConverter::matchByParent(const Item& item)
{
    const Match* parentEntry = entryOf(item.parent().handle());
    if (!parentEntry || !Item::isAttached(parentEntry->source) ||
        !Item::isAttached(parentEntry->destination) || !item.schemaClass())
        return false;
    const Item original = findInSourceDescriptor(item);
    const std::string name = original.utf8(VID_NAME);
    if (name.empty())
        return false;
    const Item candidate(BL5_findShallowUtf8(parentEntry->destination, item.type(), VID_NAME, name.c_str()));
    const Match* entry = candidate.isAttached() ? entryOf(candidate.handle()) : nullptr;
    if (!entry || Item::isAttached(entry->source))
        return false;
    return link(item, candidate);
}

bool SetupConverter::inFixedChain(const Item& item) const
{
    for (Item at = item; at.isAttached(); at = at.parent())
    {
        if (at == m_sourceLogger)
            return true;
        const ClassCollection* entry = at.childEntry();
        if (!entry || !entry->flag6120)
            return false;
    }
    return false;
}

bool SetupConverter::templateCreated(const Item& item)
{
    for (Item at = item; at.isAttached(); at = at.parent())
        if (flagSet(at, VID_FROM_TEMPLATE))
            return true;
    return false;
}

Item SetupConverter::findInSourceDescriptor(const Item& item)
{
    const ClassCollection* entry = item.childEntry();
    if (!item.schemaClass() || !entry)
        return {};
    const Item parent = item.parent();
    const Item descriptorRoot(BL5_getRoot(m_sourceDescriptor.handle()));
    if (entry->flag6120)
    {
        if ((parent != m_sourceLogger && !inFixedChain(parent)) || templateCreated(item))
            return {};
        const Item found = follow(descriptorRoot, indexPath(item));
        if (found.isAttached())
            return found;
        warning(ulvo::translate(L"Predefined %0 (%1) not found in original descriptor, via index lookup.")
                    .arg(item.schemaClass()->name)
                    .arg(item.utf8(VID_NAME)));
        return {};
    }
    if (!flagSet(item, kVidFixedItem))
        return {};
    const Item reached = follow(descriptorRoot, indexPath(parent));
    if (!reached.isAttached())
        return {};
    return Item(BL5_findShallowUtf8(reached.handle(), item.type(), VID_NAME, item.utf8(VID_NAME).c_str()));
}

} // namespace ryn::kps
