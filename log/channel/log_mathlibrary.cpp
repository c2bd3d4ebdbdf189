#include "log_mathlibrary.h"

#include "ulvo_archive.h"

#include <algorithm>

namespace ryn
{

MathLibrary::MathLibrary() = default;

MathLibrary& MathLibrary::operator=(const MathLibrary& other)
{
    if (&other != this)
    {
        name = other.name;
        m_channels = other.m_channels;
        m_functions = other.m_functions;
    }
    return *this;
}

LogChannelInfo::Ptr MathLibrary::getChannel(std::size_t index) const
{
    return index < m_channels.size() ? m_channels[index] : nullptr;
}

bool MathLibrary::addChannel(const LogChannelInfo::Ptr& info)
{
    if (containsChannel(info))
        return false;
    m_channels.push_back(info);
    return true;
}

void MathLibrary::addFunction(const MathFunction& function)
{
    if (!findFunction(function.uuid))
        m_functions.push_back(function);
}

const MathFunction* MathLibrary::findFunction(const ulvo::Uuid& uuid) const
{
    const auto found = std::find_if(m_functions.begin(), m_functions.end(),
                                    [&uuid](const MathFunction& f) { return f.uuid == uuid; });
    return found == m_functions.end() ? nullptr : &*found;
}

void MathLibrary::appendFunctionsTo(
    ulvo::DequeModel<ulvo::RCPtrConst<MathFunction>, MathFunctionModelTraits>& model) const
{
    for (const MathFunction& function : m_functions)
        model.append(ulvo::RCPtrConst<MathFunction>(new MathFunction(function)));
}

LogChannelInfo::Ptr MathLibrary::findChannel(const ulvo::Uuid& guid) const
{
    const auto found =
        std::find_if(m_channels.begin(), m_channels.end(),
                     [&guid](const LogChannelInfo::Ptr& info) { return info && info->guid == guid; });
    return found == m_channels.end() ? nullptr : *found;
}

bool MathLibrary::containsChannel(const LogChannelInfo::Ptr& info) const
{
    return std::find(m_channels.begin(), m_channels.end(), info) != m_channels.end();
}

void MathLibrary::eraseChannel(const LogChannelInfo::Ptr& info)
{
    std::erase(m_channels, info);
}

std::int32_t MathLibrary::indexOfChannel(const LogChannelInfo::Ptr& info) const
{
    if (!info)
        return -1;
    const auto found = std::find_if(m_channels.begin(), m_channels.end(),
                                    [&info](const LogChannelInfo::Ptr& entry)
                                    { return entry && entry->guid == info->guid; });
    return found == m_channels.end() ? -1 : static_cast<std::int32_t>(found - m_channels.begin());
}

void MathLibrary::swapChannels(std::int32_t a, std::int32_t b)
{
    const auto size = static_cast<std::int32_t>(m_channels.size());
    if (a < 0 || b < 0 || a >= size || b >= size)
        return;
    std::swap(m_channels[a], m_channels[b]);
}

void MathLibrary::serializeChannel(LogChannelInfo::Ptr& slot, ulvo::Archive& archive)
{
    if (archive.isLoading())
    {
        slot = LogChannelInfo::create();
        slot->flags.maths = 1;
    }
    if (slot)
        slot->serializeChannelSettings(archive);
}

} // namespace ryn
