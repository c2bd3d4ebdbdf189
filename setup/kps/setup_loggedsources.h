#pragma once
// The sources of a build's logged items, found for all of them at once: their targets resolved
// through the active reference index and the targets' own values read in a few storage calls
// rather than many for each. Answers as the functions of one logged item would.
#include "setup_item.h"
#include "setup_loggroups.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ulvo
{
class HelperThreads;
}

namespace ryn::kps
{

class IssueList;
class ReferenceIndex;

class LoggedSources
{
public:
    // Logged items of the logger, whose targets nothing changes while this lives. With helpers,
    // their targets are read on them too, as nothing writes meanwhile.
    LoggedSources(const Item& logger, std::vector<Item> logged, ulvo::HelperThreads* helpers = nullptr);

    // Neighbouring targets mostly share their parent, and so their source: the last one found.
    struct Recent
    {
        BL5_Item parent = nullptr;
        Item source;
        bool sourceCarries = false;
    };

    const Item& logged(std::size_t at) const { return m_logged[at]; }
    // Whether quietPathsOf, bytesOf and carriesFormat may be asked from several threads at once,
    // each thread of other logged items and with a Recent of its own: nothing they read then asks
    // the schema to be made or to resolve a class.
    bool readsAnywhere() const { return m_readsAnywhere; }
    // As sourcesOf the logged item at `at`.
    std::vector<ItemPath> pathsOf(std::size_t at, IssueList* issues);
    // As pathsOf where finding them could raise no issue, else none.
    std::optional<std::vector<ItemPath>> quietPathsOf(std::size_t at, Recent& recent);
    // As loggedBytes of a path pathsOf(at) gave.
    LoggedByteSet bytesOf(std::size_t at, const ItemPath& path, std::uint32_t size, std::uint16_t offset,
                          std::uint8_t sourceOrder) const;
    // As carriesSampleFormat of an item on such a path.
    bool carriesFormat(std::size_t at, const Item& item, const Recent& recent) const;
    const Recent& recent() const { return m_recent; }

private:
    // The target's values: whether it is a logging unit, then kFieldByteVids.
    static constexpr std::size_t kReads = 1 + kFieldByteVids.size();

    // Targets and their values of the logged items from `from` to `to`.
    void readTargets(const ReferenceIndex& index, std::size_t from, std::size_t to);
    // The known attached target of the item at `at`, else null.
    const Item* knownTarget(std::size_t at) const;
    ValueReads<5> fieldValuesOf(std::size_t at) const;
    bool isLoggingUnit(std::size_t at) const;

    std::vector<Item> m_logged;
    // None where the storage has to search.
    std::vector<std::optional<Item>> m_targets;
    std::vector<BL5_ValueRead> m_reads;
    std::vector<std::uint16_t> m_types;
    bool m_unitClasses = false;
    bool m_readsAnywhere = false;
    Recent m_recent;
};

} // namespace ryn::kps
