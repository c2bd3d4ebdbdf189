#pragma once
// Finding instances of interpreted IF_DATA by a slash-separated path of tag names.
#include "a2l_aml_instance.h"

#include <string>
#include <string_view>
#include <vector>

namespace A2L
{

// The pieces between "/" and "\"; empty ones dropped except the last, which is always kept.
std::vector<std::string> splitAmlPath(std::string_view path);
// "*" matches any name; an empty piece or name matches nothing.
bool amlPieceMatches(std::string_view piece, std::string_view name);

class AmlPathQuery
{
public:
    explicit AmlPathQuery(std::string_view path) : m_pieces(splitAmlPath(path)) {}

    // Every instance the path reaches below root, in document order.
    std::vector<AmlInstance*> run(AmlInstance& root);

private:
    struct Position
    {
        AmlInstance* instance;
        std::size_t child;
    };
    // One per matched piece plus one; each walks through unnamed instances and lists.
    using Level = std::vector<Position>;

    AmlInstance* nextCandidate(Level& level);

    std::vector<std::string> m_pieces;
    std::vector<Level> m_levels;
};

std::vector<AmlInstance*> findAmlInstances(AmlInstance& root, std::string_view path);

} // namespace A2L
