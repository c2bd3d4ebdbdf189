#pragma once
// The identity record of an installed definition, and the edit distance that ranks definitions
// whose names may be spelled differently from the wanted one.
#include "ulvo_json.h"
#include "ulvo_string.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ulvocom
{

// {"Name": name, "Version": version, "DefinitionType": "ort"}, in this order.
ulvo::JsonObject makeDefinitionIdentity(const ulvo::String& name, const ulvo::String& version);
inline ulvo::JsonObject makeOrtIdentity(const ulvo::String& name, const ulvo::String& version)
{
    return makeDefinitionIdentity(name, version);
}

// Levenshtein distance to a wanted name that its owner already lower-cased; candidates are
// lower-cased (A to Z) byte by byte. The work matrix is kept between calls.
class NameDistance
{
public:
    explicit NameDistance(std::string wanted) : m_wanted(std::move(wanted)) {}

    unsigned distance(const std::string& candidate);
    const std::string& wanted() const { return m_wanted; }

private:
    std::string m_wanted;
    std::vector<std::int32_t> m_matrix;
};

} // namespace ulvocom
