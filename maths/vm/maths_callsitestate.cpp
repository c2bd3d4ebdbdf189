#include "maths_callsitestate.h"

namespace ryn
{

void CallSiteCaches::prepare(std::int64_t) {}

bool CallSiteCaches::argument(std::int64_t index, double& value) const
{
    const auto found = m_arguments.find(index);
    if (found == m_arguments.end())
        return false;
    value = found->second;
    return true;
}

void CallSiteCaches::storeArgument(std::int64_t index, double value)
{
    m_arguments[index] = value;
}

std::int64_t CallSiteCaches::lastArgumentBefore(std::int64_t index) const
{
    const auto found = m_arguments.lower_bound(index);
    return found == m_arguments.begin() ? -1 : std::prev(found)->first;
}

bool CallSiteCaches::checkpoint(std::int64_t index, double& value) const
{
    if (index % kCheckpointStep != 0)
        return false;
    const auto found = m_checkpoints.find(index);
    if (found == m_checkpoints.end())
        return false;
    value = found->second;
    return true;
}

void CallSiteCaches::offerCheckpoint(std::int64_t index, double value)
{
    if (index >= 0 && index % kCheckpointStep == 0)
        m_checkpoints[index] = value;
}

std::int64_t CallSiteCaches::lastCheckpointBefore(std::int64_t index) const
{
    const auto found = m_checkpoints.lower_bound(index);
    return found == m_checkpoints.begin() ? -1 : std::prev(found)->first;
}

} // namespace ryn
