#include "ulvocom_definitionidentity.h"

#include <algorithm>

namespace ulvocom
{

ulvo::JsonObject makeDefinitionIdentity(const ulvo::String& name, const ulvo::String& version)
{
    ulvo::JsonObject identity;
    identity.add("Name", ulvo::toUtf8(name));
    identity.add("Version", ulvo::toUtf8(version));
    identity.add("DefinitionType", "ort");
    return identity;
}

unsigned NameDistance::distance(const std::string& candidate)
{
    const std::string lower = ulvo::toLowerAscii(candidate);
    const std::size_t rows = m_wanted.size() + 1;
    const std::size_t columns = lower.size() + 1;
    m_matrix.assign(rows * columns, 0);
    auto cell = [&](std::size_t i, std::size_t j) -> std::int32_t& { return m_matrix[i * columns + j]; };
    for (std::size_t j = 0; j < columns; ++j)
        cell(0, j) = static_cast<std::int32_t>(j);
    for (std::size_t i = 0; i < rows; ++i)
        cell(i, 0) = static_cast<std::int32_t>(i);
    for (std::size_t i = 1; i < rows; ++i)
        for (std::size_t j = 1; j < columns; ++j)
            cell(i, j) = std::min({cell(i - 1, j) + 1, cell(i, j - 1) + 1,
                                   cell(i - 1, j - 1) + (lower[j - 1] == m_wanted[i - 1] ? 0 : 1)});
    return static_cast<unsigned>(cell(rows - 1, columns - 1));
}

} // namespace ulvocom
