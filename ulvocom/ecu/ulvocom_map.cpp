/*
 * Keeps the two axes in step with their map: a new owner or a renumbered index is passed on to
 * both, and their dependencies are listed behind the map's own.
 */
#include "ulvocom_map.h"

namespace ulvocom
{

void Map::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<Map>(visitor, *this))
        ComType::accept(visitor);
}

OrtItem* Map::getDependency(int index, ICalibration* calibration) const
{
    if (index < 3)
        return ComType::getDependency(index, calibration);
    // Indices run through the map's own 3, then X, then Y. If X has 2 dependencies, index 4 is X's
    // 1 and index 5 is Y's 0.
    const int inX = index - 3;
    const int xCount = static_cast<int>(m_x.dependencyCount(calibration));
    return inX < xCount ? m_x.getDependency(inX, calibration) : m_y.getDependency(inX - xCount, calibration);
}

void Map::setOwner(Ort* owner)
{
    ComType::setOwner(owner);
    m_x.setOwner(owner);
    m_y.setOwner(owner);
}

std::int32_t Map::renumberUserScalar(std::int32_t from, std::int32_t to)
{
    // The caller gets the result for the map's own index; those of the axes are not reported.
    const std::int32_t previous = ComType::renumberUserScalar(from, to);
    m_x.renumberUserScalar(from, to);
    m_y.renumberUserScalar(from, to);
    return previous;
}

bool Map::setMapByte(std::uint32_t value)
{
    if (value >= 128)
        return false;
    m_byte = static_cast<std::uint8_t>(value);
    return true;
}

void Map::renumberOption(std::int32_t from, std::int32_t to)
{
    renumberNamingOption(from, to);
    m_x.renumberOption(from, to);
    m_y.renumberOption(from, to);
}

void Map::renumberTable(std::int32_t from, std::int32_t to)
{
    m_x.renumberTable(from, to);
    m_y.renumberTable(from, to);
}

void Map::renumberParameter(std::int32_t from, std::int32_t to)
{
    m_x.renumberParameter(from, to);
    m_y.renumberParameter(from, to);
}

} // namespace ulvocom
