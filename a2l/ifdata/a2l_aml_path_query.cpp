#include "a2l_aml_path_query.h"

#include "a2l_aml_class.h"

namespace A2L
{
namespace
{

bool isAmlSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool isTransparentInstance(const AmlInstance& instance)
{
    return instance.name().empty() || (instance.declaration && instance.declaration->kind == AmlKind::List);
}

} // namespace

std::vector<std::string> splitAmlPath(std::string_view path)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= path.size(); ++at)
    {
        if (at < path.size() && !isAmlSeparator(path[at]))
            continue;
        const std::string_view piece = path.substr(start, at - start);
        if (!piece.empty() || at == path.size())
            pieces.emplace_back(piece);
        start = at + 1;
    }
    return pieces;
}

bool amlPieceMatches(std::string_view piece, std::string_view name)
{
    if (piece.empty() || name.empty())
        return false;
    return piece == "*" || piece == name;
}

std::vector<AmlInstance*> AmlPathQuery::run(AmlInstance& root)
{
    std::vector<AmlInstance*> results;
    m_levels.assign(1, Level{{&root, 0}});
    while (!m_levels.empty())
    {
        AmlInstance* candidate = nextCandidate(m_levels.back());
        if (!candidate)
        {
            m_levels.pop_back();
            continue;
        }
        const std::size_t piece = m_levels.size() - 1;
        if (!amlPieceMatches(m_pieces[piece], candidate->name()))
            continue;
        if (piece + 1 == m_pieces.size())
            results.push_back(candidate);
        else
            m_levels.push_back(Level{{candidate, 0}});
    }
    return results;
}

AmlInstance* AmlPathQuery::nextCandidate(Level& level)
{
    while (!level.empty())
    {
        Position& top = level.back();
        if (top.child >= top.instance->children.size())
        {
            level.pop_back();
            continue;
        }
        AmlInstance* child = top.instance->children[top.child++].get();
        if (!isTransparentInstance(*child))
            return child;
        level.push_back({child, 0});
    }
    return nullptr;
}

std::vector<AmlInstance*> findAmlInstances(AmlInstance& root, std::string_view path)
{
    return AmlPathQuery(path).run(root);
}

} // namespace A2L
