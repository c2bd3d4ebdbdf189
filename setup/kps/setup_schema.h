#pragma once
// The compiled schema of a setup: every schema document the setup names, directly or through
// other schemas, merged into one document with class inheritance expanded, and the classes,
// properties and constants read out of it.
#include "setup_class.h"
#include "setup_item.h"
#include "setup_property.h"

#include "ulvo_brindlesession.h"
#include "ulvo_string.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ulvo::units
{
class UnitSystem;
}

namespace ryn::kps
{

class SchemaCache;
class SetupFile;

class Schema
{
public:
    // `entries` holds the setup's schema entries (the setup file's root). Throws ulvo::Exception
    // when a body needs a newer setup, a referenced definition is missing, inheritance loops or
    // a schema document cannot be had.
    Schema(SetupFile* setupFile, const Item& entries, SchemaCache& cache);
    ~Schema();
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;

    const Class* findClass(std::string_view name) const;
    const Class* classOf(const Item& item) const;
    // The class of an attached item whose parent's class is known, for walks down a tree.
    const Class* classOf(const Item& item, const Class* parentClass) const;
    std::shared_ptr<PropertyList> propertiesOf(const Item& item) const;
    PropertyPtr scaleTypeProperty() const;
    std::size_t classCount() const { return m_classes.size(); }
    // False when no class or variant makes its items logging units, so no class need be found.
    bool hasLoggingUnitClasses() const { return m_loggingUnitClasses; }
    // The merged body, one schema entry under the session's root.
    Item mergedBody() const { return Item(m_body); }

private:
    const Class* classOfAttached(const Item& item) const;
    // The class the item names, resolved for it; none when it names no class of the schema.
    std::optional<const Class*> namedClassOf(const Item& item) const;
    void mergeEntries(const Item& parent, const ulvo::String& uri);
    void mergeEntry(const Item& entry, const ulvo::String& uri);
    void mergeDefinitions(const Item& entry);
    void mergeDefinition(const Item& item);
    void saveDump(const char* fileName) const;
    void loadConstants();
    void loadProperties();
    void loadSubProperties(Property& property);
    // The display text of a property's unit; the unit id itself when the units know no such unit.
    void setUnitText(Property& property) const;
    void loadClasses();
    void loadClass(Class& target, const Item& definition);
    void loadIcon(Class& target, const std::string& name);
    void loadCollections(Class& target, const Item& definition);
    void loadClassProperties(Class& target, const Item& definition);
    void loadClassConstants(Class& target, const Item& definition);
    void loadVariants(Class& target, const Item& definition);
    // Ancestors and the value ids that conditions test.
    void finishClass(Class& target) const;
    void linkTemplateClasses();
    Class& classEntry(const std::string& name);

    Brindle5::Session m_session;
    BL5_Item m_body = nullptr;
    SchemaCache& m_cache;
    std::shared_ptr<const ulvo::units::UnitSystem> m_units;
    std::set<ulvo::String> m_mergedUris;
    std::map<std::pair<std::uint16_t, std::string>, BL5_Item> m_mergeIndex;
    std::uint32_t m_compatibility = 0;
    // Looked up by a name read into a buffer, without making a string of it.
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, std::unique_ptr<Class>, NameHash, std::equal_to<>> m_classes;
    std::unordered_map<std::string, PropertyPtr> m_properties;
    std::unordered_map<std::string, ConstantPtr> m_constants;
    std::unordered_map<std::string, std::vector<std::string>> m_bases;
    // Definitions being loaded: a variant chain that leads back to one of them loops.
    std::vector<BL5_Item> m_loading;
    bool m_loggingUnitClasses = false;
};

} // namespace ryn::kps
