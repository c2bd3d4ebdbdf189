#pragma once
// A maths library: a name, an identifier, its maths channel definitions (shared) and its
// functions (owned values). Searches are one pass from the front; the first match wins.
#include "log_channelinfo.h"
#include "maths_functionmodel.h"

#include "ulvo_string.h"
#include "ulvo_uuid.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ulvo
{
class Archive;
}

namespace ryn
{

class MathLibrary
{
public:
    using ChannelList = std::vector<LogChannelInfo::Ptr>;

    MathLibrary();
    MathLibrary(const MathLibrary& other) = default;
    // The identifier stays.
    MathLibrary& operator=(const MathLibrary& other);
    virtual ~MathLibrary() = default;

    const ulvo::Uuid& identifier() const { return m_identifier; }
    const ChannelList& channels() const { return m_channels; }
    const std::vector<MathFunction>& functions() const { return m_functions; }
    std::size_t channelCount() const { return m_channels.size(); }
    // Empty out of range.
    LogChannelInfo::Ptr getChannel(std::size_t index) const;
    // False, changing nothing, when the very same object is listed.
    bool addChannel(const LogChannelInfo::Ptr& info);
    void clearChannels() { m_channels.clear(); }
    void addFunction(const MathFunction& function);

    const MathFunction* findFunction(const ulvo::Uuid& uuid) const;
    // Appends a copy of every function, in library order; copies share their lookup tables.
    void
    appendFunctionsTo(ulvo::DequeModel<ulvo::RCPtrConst<MathFunction>, MathFunctionModelTraits>& model) const;
    LogChannelInfo::Ptr findChannel(const ulvo::Uuid& guid) const;
    bool containsChannel(const LogChannelInfo::Ptr& info) const;
    void eraseChannel(const LogChannelInfo::Ptr& info);
    std::int32_t indexOfChannel(const LogChannelInfo::Ptr& info) const;
    void swapChannels(std::int32_t a, std::int32_t b);
    // Loading makes a new maths definition in the slot.
    static void serializeChannel(LogChannelInfo::Ptr& slot, ulvo::Archive& archive);

    ulvo::String name;

private:
    ChannelList m_channels;
    std::vector<MathFunction> m_functions;
    ulvo::Uuid m_identifier{true};
};

} // namespace ryn
