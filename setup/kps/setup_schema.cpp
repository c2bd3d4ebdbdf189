#include "setup_schema.h"

#include "setup_kpsids.h"
#include "setup_schemacache.h"
#include "setup_schemainheritance.h"
#include "setup_setupfile.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_fs_folders.h"
#include "ulvo_itemvalue.h"
#include "ulvo_stringarg.h"
#include "ulvo_unitsystem.h"

#include <algorithm>

namespace ryn::kps
{

namespace
{

// Condition classes are copies of these, so they make logging units only where these do.
bool makesLoggingUnits(const Class& entry)
{
    if (entry.loggingUnit)
        return true;
    for (const auto& [key, variant] : entry.variants)
        if (variant && makesLoggingUnits(*variant))
            return true;
    return false;
}

// The schema's own documents: items are looked up once each.
template<class Visit>
void schemaEachChild(const Item& parent, std::uint16_t type, Visit visit)
{
    const int count = BL5_getItemCount(parent.handle(), type);
    for (int i = 0; i < count; ++i)
        if (const BL5_Item child = BL5_getItem(parent.handle(), type, i); child && !BL5_isItemDetached(child))
            visit(Item(child));
}

Item schemaFirstChild(const Item& parent, std::uint16_t type)
{
    for (int i = 0; i < parent.childCount(type); ++i)
        if (const Item child = parent.child(type, i); child.isAttached())
            return child;
    return {};
}

void schemaFlag(const Item& item, std::uint16_t vid, bool& member)
{
    std::uint8_t byte = 0;
    if (Item::readValue(item.handle(), vid, byte))
        member = byte != 0;
}

void schemaText(const Item& item, std::uint16_t vid, ulvo::String& member)
{
    if (item.hasValue(vid))
        Brindle5::Item::readUtf16(item.handle(), vid, member);
}

ulvo::String schemaUtf16(const Item& item, std::uint16_t vid)
{
    ulvo::String text;
    schemaText(item, vid, text);
    return text;
}

// Most definitions lack the value: asking first spares making an empty text.
std::string schemaUtf8IfPresent(const Item& item, std::uint16_t vid)
{
    return item.hasValue(vid) ? item.utf8(vid) : std::string();
}

[[noreturn]] void schemaMissing(const std::string& name)
{
    throw ulvo::Exception(ulvo::translate("Property not found in schema: %0").arg(name));
}

bool schemaFlag6120ByName(const std::string& name)
{
    return name == "kps.sources" || name == "kps.can.port" || name == "kps.a2d" || name == "kps.a2d.channel";
}

} // namespace

Schema::Schema(SetupFile* setupFile, const Item& entries, SchemaCache& cache)
    : m_cache(cache), m_units(setupFile ? setupFile->unitSystem() : nullptr)
{
    if (!m_units)
        m_units = std::make_shared<const ulvo::units::UnitSystem>();
    if (entries.isAttached())
        entries.readValue(entries.handle(), VID_COMPATIBILITY_VERSION, m_compatibility);
    const BL5_Item root = BL5_getRoot(m_session.handle());
    m_body = Brindle5::Item::appendItem(root, TID_SCHEMA);
    BL5_setClientPtr(root, setupFile);
    mergeEntries(entries, ulvo::String());
    saveDump("schema_merged.kpschema");
    SchemaInheritanceResolver resolver{Item(m_body)};
    resolver.resolve(Item(m_body));
    resolver.applyPendingNames();
    m_bases = resolver.takeBases();
    saveDump("schema_inherited.kpschema");
    loadConstants();
    loadProperties();
    loadClasses();
    linkTemplateClasses();
    for (const auto& [name, entry] : m_classes)
        m_loggingUnitClasses = m_loggingUnitClasses || (entry && makesLoggingUnits(*entry));
}

Schema::~Schema()
{
    BL5_setClientPtr(BL5_getRoot(m_session.handle()), nullptr);
}

void Schema::mergeEntries(const Item& parent, const ulvo::String& uri)
{
    schemaEachChild(parent, TID_SCHEMA, [&](const Item& entry) { mergeEntry(entry, uri); });
}

void Schema::mergeEntry(const Item& entry, const ulvo::String& uri)
{
    if (entry.hasValue(VID_SCHEMA_URI))
    {
        const ulvo::String referenced = schemaUtf16(entry, VID_SCHEMA_URI);
        if (m_mergedUris.insert(referenced).second)
        {
            const std::unique_ptr<Brindle5::LegacySession> document = m_cache.loadSchema(referenced);
            mergeEntries(Item(document->root()), referenced);
        }
    }
    else
    {
        const auto required = entry.valueOr<std::uint32_t>(VID_COMPATIBILITY_VERSION, 0);
        if (required > m_compatibility)
        {
            if (uri.empty())
                throw ulvo::Exception(ulvo::translate("Schema requires a higher compatibility version "
                                                      "(VID_COMPATIBILITY_VERSION) than the setup file"));
            throw ulvo::Exception(ulvo::translate("Schema requires a higher compatibility version "
                                                  "(VID_COMPATIBILITY_VERSION) than the setup file: %0")
                                      .arg(uri));
        }
    }
    mergeDefinitions(entry);
}

void Schema::mergeDefinitions(const Item& entry)
{
    for (const std::uint16_t type : entry.childTypes())
        schemaEachChild(entry, type, [this](const Item& child) { mergeDefinition(child); });
}

void Schema::mergeDefinition(const Item& item)
{
    const std::pair<std::uint16_t, std::string> key{item.type(), item.utf8(VID_NAME)};
    if (const auto found = m_mergeIndex.find(key); found != m_mergeIndex.end())
    {
        BL5_copyContents(item.handle(), found->second);
        return;
    }
    if (const BL5_Item copy = BL5_copyItem(item.handle(), m_body))
        m_mergeIndex.emplace(key, copy);
}

void Schema::saveDump(const char* fileName) const
{
    // Nothing to look at in the schema of a setup that names none.
    if (BL5_getTypeList(m_body, nullptr, 0) == 0)
        return;
    const std::u16string path =
        Brindle5::toUtf16(ulvo::fs::appFolder(ulvo::fs::FolderKind::RoamingAppData, true) + "/" + fileName);
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(path.c_str());
    BL5_save(m_session.handle(), &location);
}

void Schema::loadConstants()
{
    schemaEachChild(Item(m_body), TID_CONSTANT,
                    [this](const Item& item)
                    {
                        const auto vid = item.valueOr<std::uint16_t>(VID_VALUE_ID, 0);
                        if (vid == 0)
                            return;
                        auto constant = std::make_shared<Constant>();
                        constant->vid = vid;
                        constant->name = item.utf8(VID_NAME);
                        constant->value = Brindle5::itemValue(item.handle(), vid);
                        m_constants[constant->name] = std::move(constant);
                    });
}

void Schema::loadProperties()
{
    std::vector<PropertyPtr> queued;
    schemaEachChild(Item(m_body), TID_PROPERTY,
                    [&](const Item& item)
                    {
                        auto property = std::make_shared<Property>(item.handle());
                        setUnitText(*property);
                        m_properties[item.utf8(VID_NAME)] = property;
                        queued.push_back(std::move(property));
                    });
    for (const PropertyPtr& property : queued)
        loadSubProperties(*property);
}

void Schema::setUnitText(Property& property) const
{
    if (property.unitId.empty())
        return;
    const ulvo::units::UnitDefinition* unit = m_units->findUnit(ulvo::units::UnitID(property.unitId));
    property.unitText = unit && !unit->displayUnit.empty() ? unit->displayUnit : property.unitId;
}

void Schema::loadSubProperties(Property& property)
{
    schemaEachChild(Item(property.definition), TID_PROPERTY,
                    [&](const Item& child)
                    {
                        if (const std::string name = child.utf8(VID_PROPERTY_NAME); !name.empty())
                        {
                            const auto found = m_properties.find(name);
                            if (found == m_properties.end())
                                schemaMissing(name);
                            property.subProperties.push_back(found->second);
                            return;
                        }
                        auto sub = std::make_shared<Property>(child.handle());
                        setUnitText(*sub);
                        property.subProperties.push_back(std::move(sub));
                    });
}

Class& Schema::classEntry(const std::string& name)
{
    std::unique_ptr<Class>& entry = m_classes[name];
    if (!entry)
    {
        entry = std::make_unique<Class>();
        entry->name = name;
    }
    return *entry;
}

void Schema::loadClasses()
{
    schemaEachChild(Item(m_body), TID_CLASS,
                    [this](const Item& item)
                    {
                        Class& target = classEntry(item.utf8(VID_NAME));
                        target.definitionItem = item.handle();
                        loadClass(target, item);
                    });
}

void Schema::loadClass(Class& target, const Item& definition)
{
    if (std::find(m_loading.begin(), m_loading.end(), definition.handle()) != m_loading.end())
        throw ulvo::Exception(ulvo::translate("Schema class inheritance is circular: %0").arg(target.name));
    m_loading.push_back(definition.handle());
    struct Loaded
    {
        std::vector<BL5_Item>& loading;
        ~Loaded() { loading.pop_back(); }
    } loaded{m_loading};

    Item::readValue(definition.handle(), VID_ITEM_TYPE, target.itemType);
    if (target.itemType == TID_TEMPLATE && definition.hasValue(VID_TEMPLATED_CLASS))
    {
        target.isTemplate = true;
        target.templatedClass = definition.utf8(VID_TEMPLATED_CLASS);
    }
    Item::readValue(definition.handle(), VID_TEMPLATE_SEARCH_TYPE, target.templateSearchType);
    Item::readValue(definition.handle(), 10065, target.value10065);
    schemaText(definition, VID_DISPLAY_NAME, target.displayName);
    if (target.displayName.empty())
        target.displayName = ulvo::fromUtf8(target.name.c_str());
    schemaText(definition, VID_DESCRIPTION, target.description);
    Item::readValue(definition.handle(), VID_MINIMUM_INT, target.minCount);
    Item::readValue(definition.handle(), VID_MAXIMUM_INT, target.maxCount);
    schemaFlag(definition, 6135, target.flag6135);
    schemaFlag(definition, VID_ENABLED, target.enabled);
    schemaFlag(definition, VID_AUDIT_VISIBLE, target.auditVisible);
    schemaFlag(definition, VID_LOGGING_UNIT, target.loggingUnit);
    if (const Item templateItem = schemaFirstChild(definition, TID_TEMPLATE_ITEM); templateItem.isAttached())
        target.templateItem = templateItem.handle();
    if (definition.hasValue(VID_ICON))
        loadIcon(target, definition.utf8(VID_ICON));

    loadCollections(target, definition);
    loadClassProperties(target, definition);
    loadClassConstants(target, definition);
    loadVariants(target, definition);

    finishClass(target);
}

void Schema::loadIcon(Class& target, const std::string& name)
{
    target.iconName = name;
    if (name.rfind("https:", 0) != 0)
        return;
    try
    {
        target.icon = m_cache.loadIcon(ulvo::fromUtf8(name.c_str()));
    }
    catch (const ulvo::Exception&)
    {
        // A class is usable without its picture.
    }
}

void Schema::finishClass(Class& target) const
{
    if (std::find(target.ancestors.begin(), target.ancestors.end(), target.name) == target.ancestors.end())
        target.ancestors.push_back(target.name);
    std::vector<std::string> stack{target.name};
    while (!stack.empty())
    {
        const std::string popped = std::move(stack.back());
        stack.pop_back();
        const auto bases = m_bases.find(popped);
        if (bases == m_bases.end())
            continue;
        for (const std::string& base : bases->second)
            if (std::find(target.ancestors.begin(), target.ancestors.end(), base) == target.ancestors.end())
            {
                target.ancestors.push_back(base);
                stack.push_back(base);
            }
    }

    for (const PropertyPtr& property : *target.properties)
        for (const PropertyCondition& condition : property->conditions)
        {
            if (const PropertyPtr tested = target.property(condition.vid))
                tested->dependedOn = true;
            if (std::find(target.conditionVids.begin(), target.conditionVids.end(), condition.vid) ==
                target.conditionVids.end())
                target.conditionVids.push_back(condition.vid);
        }
    std::sort(target.conditionVids.begin(), target.conditionVids.end());
}

void Schema::loadCollections(Class& target, const Item& definition)
{
    std::map<std::string, ClassCollectionPtr> index;
    for (const ClassCollectionPtr& entry : target.collections)
        if (entry->itemClass)
            index.try_emplace(entry->itemClass->name, entry);
    schemaEachChild(definition, TID_COLLECTION,
                    [&](const Item& item)
                    {
                        const std::string childName = item.utf8(VID_CLASS_NAME);
                        const auto indexed = index.find(childName);
                        const bool isNew = indexed == index.end();
                        auto entry = isNew ? std::make_shared<ClassCollection>()
                                           : std::make_shared<ClassCollection>(*indexed->second);
                        entry->hasOwnMin = entry->hasOwnMin || item.hasValue(VID_MINIMUM_INT);
                        entry->hasOwnMax = entry->hasOwnMax || item.hasValue(VID_MAXIMUM_INT);
                        Item::readValue(item.handle(), VID_MINIMUM_INT, entry->minCount);
                        Item::readValue(item.handle(), VID_MAXIMUM_INT, entry->maxCount);
                        schemaFlag(item, VID_HIDDEN, entry->hidden);
                        if (item.hasValue(6120))
                            schemaFlag(item, 6120, entry->flag6120);
                        else if (isNew)
                            entry->flag6120 = schemaFlag6120ByName(childName);
                        Item::readValue(item.handle(), VID_SORT_ORDER, entry->sortOrder);
                        if (item.hasValue(VID_ENABLED))
                            entry->enabled = ulvo::Variant(item.valueOr<std::uint8_t>(VID_ENABLED, 0) != 0);
                        schemaText(item, VID_DISPLAY_NAME, entry->displayName);
                        schemaFlag(item, VID_PRESENT, entry->present);
                        if (isNew)
                        {
                            entry->itemClass = &classEntry(childName);
                            if (entry->present)
                                target.collections.push_back(std::move(entry));
                            return;
                        }
                        const auto at =
                            std::find(target.collections.begin(), target.collections.end(), indexed->second);
                        if (at == target.collections.end())
                            return;
                        if (entry->present)
                            *at = std::move(entry);
                        else
                            target.collections.erase(at);
                    });
    std::stable_sort(target.collections.begin(), target.collections.end(),
                     [](const ClassCollectionPtr& a, const ClassCollectionPtr& b)
                     { return a->sortOrder < b->sortOrder; });
}

void Schema::loadClassProperties(Class& target, const Item& definition)
{
    PropertyList& list = *target.properties;
    std::map<std::uint16_t, std::size_t> index;
    for (std::size_t i = 0; i < list.size(); ++i)
        index.try_emplace(list[i]->vid, i);
    const auto place = [&](PropertyPtr property)
    {
        const std::uint16_t vid = property->vid;
        if (const auto at = index.find(vid); at != index.end())
            list[at->second] = std::move(property);
        else
        {
            index.emplace(vid, list.size());
            list.push_back(std::move(property));
        }
    };
    schemaEachChild(definition, TID_PROPERTY,
                    [&](const Item& item)
                    {
                        if (const std::string name = schemaUtf8IfPresent(item, VID_PROPERTY_NAME);
                            !name.empty())
                        {
                            const auto found = m_properties.find(name);
                            if (found == m_properties.end())
                                schemaMissing(name);
                            place(found->second);
                            return;
                        }
                        const auto vid = item.valueOr<std::uint16_t>(VID_VALUE_ID, 0);
                        if (vid == 0)
                            return;
                        if (const auto at = index.find(vid); at != index.end())
                        {
                            auto copy = std::make_shared<Property>(*list[at->second]);
                            copy->specialisations.clear();
                            copy->init(item.handle());
                            place(std::move(copy));
                            return;
                        }
                        place(std::make_shared<Property>(item.handle()));
                    });
    std::erase_if(list, [](const PropertyPtr& property) { return !property->present; });
    std::stable_sort(list.begin(), list.end(),
                     [](const PropertyPtr& a, const PropertyPtr& b) { return a->sortOrder < b->sortOrder; });
}

void Schema::loadClassConstants(Class& target, const Item& definition)
{
    std::vector<ConstantPtr>& list = target.constants;
    const auto place = [&list](ConstantPtr constant)
    {
        const auto at = std::find_if(list.begin(), list.end(),
                                     [&](const ConstantPtr& entry) { return entry->vid == constant->vid; });
        if (at != list.end())
            *at = std::move(constant);
        else
            list.push_back(std::move(constant));
    };
    schemaEachChild(
        definition, TID_CONSTANT,
        [&](const Item& item)
        {
            if (const std::string name = item.utf8(VID_NAME); !name.empty())
            {
                const auto found = m_constants.find(name);
                if (found == m_constants.end())
                    schemaMissing(name);
                place(found->second);
                return;
            }
            const auto vid = item.valueOr<std::uint16_t>(VID_VALUE_ID, 0);
            if (vid == 0)
                return;
            const auto indexed = std::find_if(list.begin(), list.end(),
                                              [vid](const ConstantPtr& entry) { return entry->vid == vid; });
            auto constant =
                indexed != list.end() ? std::make_shared<Constant>(**indexed) : std::make_shared<Constant>();
            constant->vid = vid;
            if (item.hasValue(VID_SIGNED))
                constant->signedness = item.valueOr<std::uint8_t>(VID_SIGNED, 0) != 0 ? 2 : 1;
            constant->value = Brindle5::itemValue(item.handle(), vid,
                                                  constant->signedness == 2 ? Brindle5::Signedness::Signed
                                                                            : Brindle5::Signedness::Unsigned);
            schemaFlag(item, VID_PRESENT, constant->present);
            place(std::move(constant));
        });
    std::erase_if(list, [](const ConstantPtr& constant) { return !constant->present; });
}

void Schema::loadVariants(Class& target, const Item& definition)
{
    if (!definition.hasValue(VID_VARIANT_VID))
        return;
    target.variantVid = definition.valueOr<std::uint16_t>(VID_VARIANT_VID, 0);
    schemaEachChild(definition, TID_CLASS_VARIANT,
                    [&](const Item& item)
                    {
                        const ulvo::Variant key = Brindle5::itemValue(item.handle(), target.variantVid);
                        if (key.kind() == ulvo::Variant::Kind::Empty)
                            return;
                        std::unique_ptr<Class>& variant = target.variants[key];
                        if (!variant)
                            variant = std::make_unique<Class>();
                        *variant = target;
                        if (item.hasValue(VID_CLASS_NAME))
                        {
                            const std::string named = item.utf8(VID_CLASS_NAME);
                            for (int i = 0; i < mergedBody().childCount(TID_CLASS); ++i)
                                if (const Item candidate = mergedBody().child(TID_CLASS, i);
                                    candidate.isAttached() && candidate.utf8(VID_NAME) == named)
                                {
                                    loadClass(*variant, candidate);
                                    break;
                                }
                        }
                        if (const Item nested = schemaFirstChild(item, TID_CLASS); nested.isAttached())
                            loadClass(*variant, nested);
                        // A plain copy is taken before the class knows its ancestors and conditions.
                        finishClass(*variant);
                    });
}

void Schema::linkTemplateClasses()
{
    for (const auto& [name, entry] : m_classes)
    {
        if (!entry->isTemplate)
            continue;
        const auto templated = m_classes.find(entry->templatedClass);
        if (templated == m_classes.end())
            continue;
        templated->second->templateClass = entry.get();
        for (const auto& [key, variant] : templated->second->variants)
            variant->templateClass = entry.get();
    }
}

const Class* Schema::findClass(std::string_view name) const
{
    const auto found = m_classes.find(name);
    return found != m_classes.end() ? found->second.get() : nullptr;
}

const Class* Schema::classOf(const Item& item) const
{
    return item.isAttached() ? classOfAttached(item) : nullptr;
}

// Every ancestor of an attached item is attached, so no level checks again.
const Class* Schema::classOfAttached(const Item& item) const
{
    if (const std::optional<const Class*> named = namedClassOf(item))
        return *named;
    const BL5_Item parent = BL5_getParent(item.handle());
    const Class* parentClass = parent ? classOfAttached(Item(parent)) : nullptr;
    return parentClass ? parentClass->childClassOf(item) : nullptr;
}

const Class* Schema::classOf(const Item& item, const Class* parentClass) const
{
    if (const std::optional<const Class*> named = namedClassOf(item))
        return *named;
    return parentClass ? parentClass->childClassOf(item) : nullptr;
}

std::optional<const Class*> Schema::namedClassOf(const Item& item) const
{
    // Asked for every item a view shows: the name is read once, into a buffer of its own.
    char buffer[96];
    const int length = BL5_getUtf8(item.handle(), VID_CLASS_NAME, buffer, sizeof buffer);
    const Class* named = nullptr;
    if (length > static_cast<int>(sizeof buffer))
        named = findClass(item.utf8(VID_CLASS_NAME));
    else if (length > 0)
        named = findClass(std::string_view(buffer, static_cast<std::size_t>(length - 1)));
    if (!named)
        return std::nullopt;
    return named->resolveFor(item);
}

std::shared_ptr<PropertyList> Schema::propertiesOf(const Item& item) const
{
    const Class* itemClass = classOf(item);
    return itemClass ? itemClass->properties : nullptr;
}

PropertyPtr Schema::scaleTypeProperty() const
{
    const auto found = m_properties.find("kps.scale_type");
    return found != m_properties.end() ? found->second : nullptr;
}

} // namespace ryn::kps
