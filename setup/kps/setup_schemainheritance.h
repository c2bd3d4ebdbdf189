#pragma once
// Expands class inheritance and property references inside a merged schema body: every class or
// property that names a base gets the base's values and children, its own taking precedence.
#include "setup_item.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ryn::kps
{

class SchemaInheritanceResolver
{
public:
    explicit SchemaInheritanceResolver(const Item& root);

    // Throws ulvo::Exception "Schema class inheritance is circular: %0" for a base chain that
    // leads back to a definition being expanded.
    void resolve(const Item& item);
    void resolveChildren(const Item& item);
    void applyPendingNames();
    std::unordered_map<std::string, std::vector<std::string>> takeBases() { return std::move(m_bases); }

private:
    void inherit(const Item& derived, const Item& base);
    void mergeValues(const Item& derived, const Item& base);
    void mergeAllChildren(const Item& derived, const Item& base);
    void mergeChildren(const Item& derived, const Item& base, std::uint16_t type);
    // The definition of that type and name within the root.
    Item findTarget(std::uint16_t type, const std::string& name) const;
    std::string nameOf(const Item& item) const;

    Item m_root;
    // The root's definitions by type and name, the first of each.
    std::map<std::pair<std::uint16_t, std::string>, BL5_Item> m_index;
    std::unordered_set<BL5_Item> m_finished;
    std::unordered_set<BL5_Item> m_inProgress;
    std::map<BL5_Item, std::string> m_pendingNames;
    std::unordered_map<std::string, std::vector<std::string>> m_bases;
};

} // namespace ryn::kps
