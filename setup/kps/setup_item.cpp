#include "setup_item.h"

#include "setup_class.h"
#include "setup_datastoremarks.h"
#include "setup_kpsids.h"
#include "setup_schema.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <functional>

namespace ryn::kps
{

namespace
{

bool itemFlag(BL5_Item item, std::uint16_t vid, bool& value)
{
    std::uint8_t byte = 0;
    if (!Item::readValue(item, vid, byte))
        return false;
    value = byte != 0;
    return true;
}

std::string itemReplacePlaceholder(const std::string& pattern, const std::string& text)
{
    std::string out = pattern;
    if (const std::size_t at = out.find("%0"); at != std::string::npos)
        out.replace(at, 2, text);
    return out;
}

} // namespace

bool Item::isAttached(BL5_Item item)
{
    // The library answers detached for stale and foreign handles too.
    return item && !BL5_isItemDetached(item);
}

std::uint16_t Item::type() const
{
    return isAttached() ? BL5_getTid(m_handle, nullptr) : 0;
}

Item Item::parent() const
{
    if (!isAttached())
        return {};
    // The parent of an attached item is attached too; the root has none.
    return Item(BL5_getParent(m_handle));
}

Logger Item::loggerItem() const
{
    for (Item at = *this; at.isAttached(); at = at.parent())
        if (at.type() == TID_LOGGER)
            return Logger(at.handle());
    return {};
}

Item Item::sourcesItem() const
{
    const Item first = child(TID_SOURCE, 0);
    return first.isAttached() ? first : Item();
}

bool Item::isAncestorOf(const Item& other) const
{
    if (!isAttached())
        return false;
    for (Item at = other.parent(); at.isAttached(); at = at.parent())
        if (at == *this)
            return true;
    return false;
}

int Item::depth() const
{
    int levels = 0;
    for (Item at = parent(); at.isAttached(); at = at.parent())
        ++levels;
    return levels;
}

std::uint16_t Item::indexInType() const
{
    std::int32_t index = 0;
    if (!isAttached() || BL5_getTid(m_handle, &index) == 0)
        return 0xFFFF;
    return static_cast<std::uint16_t>(index);
}

int Item::childCount(std::uint16_t childType) const
{
    return isAttached() ? BL5_getItemCount(m_handle, childType) : 0;
}

Item Item::child(std::uint16_t childType, int index) const
{
    // The library answers none past the end; a child of a detached item is detached itself.
    if (!m_handle || index < 0 || index >= BL5_getItemCount(m_handle, childType))
        return {};
    return Item(BL5_getItem(m_handle, childType, index));
}

Item Item::firstChild(std::uint16_t childType) const
{
    if (const Item first = child(childType, 0); first.isAttached())
        return first;
    return appendChild(childType);
}

Item Item::appendChild(std::uint16_t childType) const
{
    if (!isAttached())
        return {};
    const Item added(Brindle5::Item::appendItem(m_handle, childType));
    added.initialise();
    return added;
}

std::vector<std::uint16_t> Item::childTypes() const
{
    if (!isAttached())
        return {};
    std::vector<std::uint16_t> types(static_cast<std::size_t>(BL5_getTypeList(m_handle, nullptr, 0)));
    if (!types.empty())
        BL5_getTypeList(m_handle, types.data(), static_cast<int>(types.size()));
    return types;
}

SetupFile* Item::setupFile() const
{
    return SetupFile::fromItem(m_handle);
}

Schema* Item::compiledSchema() const
{
    SetupFile* file = setupFile();
    if (!file)
        return nullptr;
    try
    {
        return &file->schema();
    }
    catch (const ulvo::Exception&)
    {
        return nullptr;
    }
}

const Class* Item::schemaClass() const
{
    const Schema* schema = isAttached() ? compiledSchema() : nullptr;
    return schema ? schema->classOf(*this) : nullptr;
}

const ClassCollection* Item::childEntry() const
{
    const Class* parentClass = parent().schemaClass();
    return parentClass ? parentClass->collectionForType(type()) : nullptr;
}

bool Item::canRemove() const
{
    const ClassCollection* entry = childEntry();
    return entry && entry->canRemove(parent());
}

bool Item::hasValue(BL5_Item item, std::uint16_t vid)
{
    return isAttached(item) && BL5_valueHandle(item, vid) != nullptr;
}

std::string Item::utf8(std::uint16_t vid) const
{
    std::string text;
    if (isAttached() && vid != 1003)
        Brindle5::Item::getUtf8(m_handle, vid, text);
    return text;
}

bool Item::setInt16(BL5_Item item, std::uint16_t vid, std::uint16_t value)
{
    return isAttached(item) && Brindle5::Item(item).setInt16IfChanged(vid, value);
}

bool Item::setByte(std::uint16_t vid, std::uint8_t value) const
{
    return isAttached() && Brindle5::Item(m_handle).setByteIfChanged(vid, value);
}

bool Item::setInt32(std::uint16_t vid, std::uint32_t value) const
{
    return isAttached() && Brindle5::Item(m_handle).setIntIfChanged(vid, static_cast<std::int32_t>(value));
}

bool Item::deleteValue(std::uint16_t vid) const
{
    return hasValue(vid) && BL5_deleteValue(m_handle, vid) == BL5_OK;
}

bool Item::isLittleEndian() const
{
    bool flag = true;
    if (itemFlag(m_handle, VID_LITTLE_ENDIAN, flag))
        return flag;
    const Logger logger = loggerItem();
    flag = true;
    itemFlag(logger.handle(), VID_LITTLE_ENDIAN, flag);
    return flag;
}

bool Item::isLoggingUnit() const
{
    bool flag = false;
    if (itemFlag(m_handle, VID_LOGGING_UNIT, flag))
        return flag;
    const Schema* schema = isAttached() ? compiledSchema() : nullptr;
    if (!schema || !schema->hasLoggingUnitClasses())
        return false;
    const Class* itemClass = schema->classOf(*this);
    return itemClass && itemClass->loggingUnit;
}

bool Item::isAuditVisible() const
{
    bool flag = false;
    if (itemFlag(m_handle, VID_AUDIT_VISIBLE, flag))
        return flag;
    const Class* itemClass = schemaClass();
    return itemClass && itemClass->auditVisible;
}

std::string Item::versionText() const
{
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::string text;
    if (readValue(m_handle, VID_VERSION_MAJOR, major))
        text = std::to_string(major);
    if (readValue(m_handle, VID_VERSION_MINOR, minor))
        text += (text.empty() ? "0." : ".") + std::to_string(minor);
    return text;
}

std::uint16_t Item::startBit() const
{
    return valueOr<std::uint16_t>(VID_START_BIT, 0);
}

namespace
{

// Names are read for nearly every item an operation touches: most fit a buffer on the stack.
std::string attachedName(BL5_Item item)
{
    char buffer[128];
    const int needed = BL5_getUtf8(item, VID_NAME, buffer, sizeof buffer);
    if (needed <= 0)
        return {};
    if (needed <= static_cast<int>(sizeof buffer))
        return std::string(buffer);
    std::string text;
    Brindle5::Item::getUtf8(item, VID_NAME, text);
    return text;
}

} // namespace

std::string Item::name() const
{
    if (!isAttached())
        return {};
    if (BL5_valueHandle(m_handle, VID_NAME))
        return attachedName(m_handle);
    const Item templateItem = reference(REF_SLOT_TEMPLATE);
    return templateItem.hasValue(VID_NAME) ? attachedName(templateItem.handle()) : std::string();
}

ulvo::String Item::displayName() const
{
    std::string text = name();
    if (text.empty())
        if (const Item target = reference(1); target.isAttached())
            text = target.name();
    // A reference entry remembers its target's name after the target is gone.
    if (text.empty())
        text = referenceName(1);
    return ulvo::fromUtf8(text.c_str());
}

std::string Item::pathName() const
{
    const Item up = parent();
    if (up.isAttached() && up.type() > 100)
        return up.pathName() + " " + utf8(VID_NAME);
    return utf8(VID_NAME);
}

std::string Item::toolTip() const
{
    ulvo::String description;
    if (isAttached())
        Brindle5::Item::readUtf16(m_handle, VID_DESCRIPTION, description);
    if (description.empty())
        return pathName();
    return pathName() + "\n\n" + ulvo::toUtf8(description);
}

std::string Item::uniqueName(const std::string& proposal, const std::string& pattern) const
{
    const BL5_Session session = isAttached() ? BL5_getItemSession(m_handle) : nullptr;
    std::string candidate = proposal;
    for (unsigned n = 1; session && BL5_containsUtf8ForVid(session, VID_NAME, candidate.c_str()); ++n)
        candidate = itemReplacePlaceholder(pattern, std::to_string(n));
    return candidate;
}

void Item::remove()
{
    if (isAttached())
        BL5_deleteItem(m_handle);
    m_handle = nullptr;
}

void Item::applyDefaults() const
{
    if (const Class* itemClass = schemaClass())
        itemClass->writeDefaults(*this);
}

void Item::copyTemplate() const
{
    if (const Class* itemClass = schemaClass())
        itemClass->copyTemplateItem(*this);
}

void Item::clearTemplate() const
{
    if (const Class* itemClass = schemaClass())
        itemClass->removeTemplateContent(*this);
}

void Item::initialise() const
{
    if (!isAttached())
        return;
    applyDefaults();
    for (const std::uint16_t childType : childTypes())
        for (int i = 0; i < childCount(childType); ++i)
            child(childType, i).initialise();
}

Schema& Logger::compiledSchema() const
{
    SetupFile* file = setupFile();
    if (!file)
        throw ulvo::InternalException("Logger::compiledSchema(): item is not associated with a SetupFile");
    return file->schema();
}

std::vector<Item> Logger::children(std::uint16_t childType) const
{
    std::vector<Item> list;
    for (int i = 0; i < childCount(childType); ++i)
        list.push_back(child(childType, i));
    return list;
}

Item Logger::recordTableAt(int index) const
{
    return child(TID_RECORD_TABLE, index);
}

Item Logger::findRecordEntry(std::uint8_t key) const
{
    for (int i = 0; i < childCount(TID_RECORD_ENTRY); ++i)
        if (const Item entry = child(TID_RECORD_ENTRY, i);
            entry.isAttached() && entry.valueOr<std::uint16_t>(VID_RECORD_KEY, 0) == key)
            return entry;
    return {};
}

Item Logger::recordEntry(std::uint8_t key) const
{
    if (const Item found = findRecordEntry(key); found.isAttached())
        return found;
    if (!isAttached())
        return {};
    const Item added(Brindle5::Item::appendItem(handle(), TID_RECORD_ENTRY));
    applyClassDefaults(added);
    added.setInt16(VID_RECORD_KEY, key);
    return added;
}

void Logger::clearDatastores() const
{
    if (!isAttached())
        return;
    SetupUndoScope scope(setupFile(), clearDatastoresText());
    BL5_deleteItems(handle(), TID_DATASTORE);
    if (const Item sources = sourcesItem(); sources.isAttached())
        clearDatastoreMarks(sources);
}

} // namespace ryn::kps
