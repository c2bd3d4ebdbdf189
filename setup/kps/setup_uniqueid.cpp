#include "setup_uniqueid.h"

#include "setup_kpsids.h"
#include "setup_referenceindex.h"

#include "ulvo_brindleitem.h"
#include "ulvo_uuid.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace ryn::kps
{

namespace
{

constexpr std::uint32_t kIdExhausted = 0xFFFFFFFF;

void idsOverflow()
{
    throw std::runtime_error("Unique ID counter overflow");
}

// Pre-order over every child type, the root included.
void idsWalk(const Item& item, const std::function<void(const Item&)>& visit)
{
    if (!item.isAttached())
        return;
    visit(item);
    for (const std::uint16_t type : item.childTypes())
        for (int i = 0; i < item.childCount(type); ++i)
            idsWalk(item.child(type, i), visit);
}

std::string idsNewGuidKey()
{
    ulvo::Uuid uuid(true);
    char text[33] = {};
    ulvo::digestToHex(uuid.data(), text);
    return text;
}

std::uint16_t idKeyVid(std::uint32_t id)
{
    return id < 0x10000 ? VID_UNIQUE_ID16 : VID_UNIQUE_ID32;
}

bool idsIsRecord(const Item& item)
{
    return item.type() == TID_REFERENCE;
}

} // namespace

std::uint32_t uniqueId(const Item& item)
{
    return Brindle5::Item(item.handle()).uniqueId();
}

void setUniqueId(const Item& item, std::uint32_t id)
{
    if (!item.isAttached())
        return;
    if (id > 0xFFFF)
    {
        item.deleteValue(VID_UNIQUE_ID16);
        item.setInt32(VID_UNIQUE_ID32, id);
        ReferenceIndex::noteId(item, VID_UNIQUE_ID32);
        return;
    }
    item.setInt16(VID_UNIQUE_ID16, static_cast<std::uint16_t>(id));
    item.deleteValue(VID_UNIQUE_ID32);
    ReferenceIndex::noteId(item, VID_UNIQUE_ID16);
}

std::uint32_t uniqueIdCounter(BL5_Session session)
{
    return Item::valueOr<std::uint32_t>(BL5_getRoot(session), VID_UNIQUE_ID_COUNTER, 0);
}

void setUniqueIdCounter(BL5_Session session, std::uint32_t value)
{
    Item(BL5_getRoot(session)).setInt32(VID_UNIQUE_ID_COUNTER, value);
}

std::uint32_t ensureUniqueId(const Item& item)
{
    bool given = false;
    const std::uint32_t id = Brindle5::Item(item.handle()).ensureUniqueId(&given);
    if (given)
        ReferenceIndex::noteId(item, idKeyVid(id));
    return id;
}

void createReferenceById(const Item& item, std::uint16_t slot, const Item& target)
{
    const std::uint32_t id = ensureUniqueId(target);
    // The new record's handle is seldom wanted: none is made for it.
    BL5_addReference(item.handle(), slot, idKeyVid(id), target.handle());
}

void appendReferringById(const Item& parent, std::uint16_t type, std::uint16_t slot, const Item& target)
{
    if (!target.isAttached() || !parent.isAttached())
    {
        Brindle5::Item::appendItem(parent.handle(), type);
        return;
    }
    const std::uint32_t id = ensureUniqueId(target);
    BL5_appendReferringItem(parent.handle(), type, slot, idKeyVid(id), target.handle());
}

std::uint32_t renumberCopy(const Item& rootItem, std::uint32_t start)
{
    std::map<std::string, std::string> keys;
    idsWalk(rootItem,
            [&](const Item& item)
            {
                if (idsIsRecord(item) || !item.hasValue(VID_UUID_STR))
                    return;
                auto [at, added] = keys.try_emplace(item.utf8(VID_UUID_STR));
                if (added)
                    at->second = idsNewGuidKey();
                BL5_setUtf8(item.handle(), VID_UUID_STR, at->second.c_str());
            });
    idsWalk(rootItem,
            [&](const Item& item)
            {
                if (!idsIsRecord(item) || !item.hasValue(VID_UUID_STR))
                    return;
                if (const auto at = keys.find(item.utf8(VID_UUID_STR)); at != keys.end())
                    BL5_setUtf8(item.handle(), VID_UUID_STR, at->second.c_str());
            });
    std::unordered_map<std::uint32_t, std::uint32_t> ids;
    std::uint32_t running = start;
    idsWalk(rootItem,
            [&](const Item& item)
            {
                const std::uint32_t id = uniqueId(item);
                if (idsIsRecord(item) || id == 0)
                    return;
                auto [at, added] = ids.try_emplace(id);
                if (added)
                {
                    if (running == kIdExhausted)
                        idsOverflow();
                    at->second = ++running;
                }
                setUniqueId(item, at->second);
            });
    idsWalk(rootItem,
            [&](const Item& item)
            {
                if (!idsIsRecord(item))
                    return;
                if (const auto at = ids.find(uniqueId(item)); at != ids.end())
                    setUniqueId(item, at->second);
            });
    if (running != 0 && rootItem.isAttached())
        setUniqueIdCounter(BL5_getItemSession(rootItem.handle()), running);
    return running;
}

void repairUniqueIds(BL5_Session session)
{
    const std::uint32_t counter = uniqueIdCounter(session);
    std::uint32_t largest = 0;
    std::unordered_map<std::uint32_t, BL5_Item> holders;
    std::vector<Item> duplicates;
    idsWalk(Item(BL5_getRoot(session)),
            [&](const Item& item)
            {
                const std::uint32_t id = uniqueId(item);
                if (idsIsRecord(item) || id == 0)
                    return;
                largest = std::max(largest, id);
                auto [at, added] = holders.try_emplace(id, item.handle());
                if (!added && at->second != item.handle() && Item(at->second).isAttached())
                    duplicates.push_back(item);
                else
                    at->second = item.handle();
            });
    std::uint32_t reached = std::max(counter, largest);
    for (const Item& duplicate : duplicates)
    {
        if (reached == kIdExhausted)
            idsOverflow();
        setUniqueId(duplicate, ++reached);
    }
    if (reached != counter)
        setUniqueIdCounter(session, reached);
}

void convertReferencesToIds(const Item& item)
{
    if (!item.isAttached())
        return;
    for (int i = 0; i < item.childCount(TID_REFERENCE); ++i)
    {
        const Item record = item.child(TID_REFERENCE, i);
        if (!record.isAttached() || uniqueId(record) != 0)
            continue;
        const auto slot = record.valueOr<std::uint16_t>(VID_REFERENCE_SLOT, 0);
        const Item target = item.reference(slot);
        if (!target.isAttached())
            continue;
        const std::uint16_t keyVid = BL5_getReferenceVid(item.handle(), slot);
        setUniqueId(record, ensureUniqueId(target));
        if (keyVid != 0 && keyVid != VID_UNIQUE_ID16 && keyVid != VID_UNIQUE_ID32)
            record.deleteValue(keyVid);
    }
    for (const std::uint16_t type : item.childTypes())
        if (type != TID_REFERENCE)
            for (int i = 0; i < item.childCount(type); ++i)
                convertReferencesToIds(item.child(type, i));
}

} // namespace ryn::kps
