#pragma once
// A maths library: a name, an identifier, its maths channel definitions (shared) and its
// lookup-table functions (owned values). Searches are one pass from the front; the first match
// wins. Kept in projects, log files and ".umlib" files; it has no lock of its own.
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

    // A stored library with more channels or functions than this is refused.
    static constexpr std::size_t kMaxEntries = 100000;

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
    // Drops every entry holding the first definition with that UUID.
    void removeChannel(const ulvo::Uuid& guid);
    // Copies the editable fields into the stored definition with the same UUID; false if none.
    bool updateChannel(const LogChannelInfo::Ptr& info);
    void clearChannels() { m_channels.clear(); }
    // Appends a new copy of every definition, same UUIDs.
    void cloneChannels(ChannelList& out) const;

    // Nothing happens when a function with the same UUID is present.
    void addFunction(const MathFunction& function);
    void removeFunction(const ulvo::Uuid& uuid);
    // The stored function takes the given one's fields and a private copy of its table.
    void updateFunction(const MathFunction& function);
    const MathFunction* findFunction(const ulvo::Uuid& uuid) const;
    MathFunction* findFunction(const ulvo::Uuid& uuid);

    // The other library's definitions (shared) and copies of its functions after these; the
    // name stays.
    void append(const MathLibrary& other);
    // The name, clones of the other's definitions after these, copies of its functions instead of
    // these; the identifier stays.
    void copyFrom(const MathLibrary& other);

    // Inside the "math_library" element the caller entered; whatever the document lacks stays.
    void serialize(ulvo::Archive& archive);
    // The error text, empty on success.
    ulvo::String loadFile(const ulvo::String& path);
    ulvo::String saveFile(const ulvo::String& path);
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
    // Throws once a stored list reaches kMaxEntries.
    static void checkEntryCount(std::size_t count);
    void serializeChannelList(ulvo::Archive& archive);
    void serializeFunctionList(ulvo::Archive& archive);

    ChannelList m_channels;
    std::vector<MathFunction> m_functions;
    ulvo::Uuid m_identifier{true};
};

} // namespace ryn
