#pragma once
// Moves a schema-based setup to another descriptor: a new setup is built from the destination
// descriptor and the user's items and values are carried over item by item, every decision
// written into the issue list.
#include "setup_issuelist.h"
#include "setup_item.h"
#include "setup_setupfile.h"

#include "ulvo_string.h"

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ryn::kps
{

class Class;
class ClassCollection;
struct Property;
struct PropertyOption;

// One conversion: the caller fills the inputs; the conversion writes the descriptions and, on
// success, the result.
struct ConversionParameters
{
    std::unique_ptr<SetupFile> source;
    std::unique_ptr<SetupFile> destinationDescriptor;
    SetupIssueList issues;
    ulvo::String sourceDescription;
    ulvo::String destinationDescription;
    std::unique_ptr<SetupFile> result;

    ConversionParameters();
    ~ConversionParameters();
};

// True when `result` holds the converted setup.
bool convertSetup(ConversionParameters& parameters);
// A setup loaded from the descriptor's image; null when the image cannot be had. Throws
// ulvo::Exception "Descriptor could not be loaded: %0" for an image that does not load.
std::unique_ptr<SetupFile> createBaseSetup(SetupFile& descriptor, IssueList& issues);

class SetupConverter
{
public:
    struct Match
    {
        BL5_Item source = nullptr;
        BL5_Item destination = nullptr;
    };

    SetupConverter(SetupFile& source, SetupFile& newSetup, SetupFile& sourceDescriptor,
                   SetupFile& destinationDescriptor, IssueList& issues);
    SetupConverter(const SetupConverter&) = delete;
    SetupConverter& operator=(const SetupConverter&) = delete;

    bool run(ConversionParameters& parameters);

    ulvo::String kindName(const Item& item) const;
    static const char* keyName(std::uint16_t vid);

    bool excluded(const Item& item) const;
    bool linked(const Item& item) const;
    bool linkedPair(const Item& a, const Item& b) const;
    bool handled(const Item& item) const { return m_handled.count(item.handle()) != 0; }
    void markHandled(const Item& item);

    // Matching.
    void matchRoots();
    void indexDestination(const Item& item);
    bool link(const Item& source, const Item& destination);
    void matchingPasses();
    Item findInSourceDescriptor(const Item& source);
    void reportMatch(const Item& source, const Item& destination);
    void reportRejectedCandidate(const Match& entry, const Item& candidate);

    // Copying.
    void remapTriggerNumbers();
    void renameConflicts();
    void copyLinkedItems();
    // Items bound to a trigger that was copied in as a new one take its number in the new setup.
    void numberCopiedTriggers();
    void copyRootItems();
    void relinkReferences();
    void removeMissingLoggedSources();

    // Every entry the run went through, in order.
    const std::list<Match>& processed() const { return m_processed; }

private:
    void warning(const ulvo::String& text, const Item& item = Item());
    void info(const ulvo::String& text, const Item& item = Item());
    void debug(const ulvo::String& text, const Item& item = Item());

    void renumberUniqueIds();
    void excludeDescriptorItems();
    void setFinalCounter();
    void reportRemovedItems();

    void matchByKeys(const Item& item);
    void matchTriggers();
    void matchLogGroups();
    void matchByDescriptorName(const Item& item);
    bool matchByParent(const Item& item);
    bool triggersEqual(const Item& a, const Item& b) const;
    bool logGroupsEqual(const Item& a, const Item& b) const;
    bool inFixedChain(const Item& item) const;
    static bool templateCreated(const Item& item);
    void addUnmatchedSource(const Item& item);
    Match* entryOf(BL5_Item item) const;

    void renameItem(const Item& item, const std::string& name);
    void copyItem(const Item& source, const Item& destination);
    void copyProperties(const Item& source, const Class* sourceClass, const Item& destination,
                        const Class* destinationClass);
    void convertPropertyValue(const Item& source, const Property& sourceProperty, const Item& destination,
                              const Property& destinationProperty);
    void copyChildren(const Item& source, const Class& sourceClass, const Item& destination,
                      const Class& destinationClass);
    void copyCollection(const Item& sourceParent, const ClassCollection& sourceCollection,
                        const Item& destinationParent, const ClassCollection& destinationCollection);
    void copyTableEntries(const Item& source, const Item& destination);
    void deepCopy(const Item& source, const Item& parent);
    Item sourceReference(const Item& item, std::uint16_t slot);
    void pointReference(const Item& item, std::uint16_t slot, const Item& target);

    SetupFile& m_source;
    SetupFile& m_new;
    SetupFile& m_sourceDescriptor;
    SetupFile& m_destinationDescriptor;
    IssueList& m_issues;
    std::list<Match> m_pending;
    std::list<Match> m_processed;
    std::unordered_map<BL5_Item, Match*> m_itemMap;
    std::unordered_map<std::string, Match*> m_keyIndex;
    std::unordered_set<BL5_Item> m_unmatchedDestinations;
    // Reported in the order found.
    std::unordered_set<BL5_Item> m_unmatchedSources;
    std::vector<BL5_Item> m_unmatchedOrder;
    std::unordered_set<BL5_Item> m_handled;
    std::unordered_set<BL5_Item> m_excluded;
    std::deque<std::pair<BL5_Item, BL5_Item>> m_referenceQueue;
    std::unordered_set<std::string> m_takenNames;
    std::unordered_set<BL5_Item> m_created;
    std::unordered_map<std::uint32_t, BL5_Item> m_sourceIds;
    // Source items bound to a trigger without counterpart, with that trigger.
    std::vector<std::pair<BL5_Item, BL5_Item>> m_onUnpairedTriggers;
    // Logged sources whose item was just set: known to be there.
    std::unordered_set<BL5_Item> m_relinkedLogged;
    Item m_sourceLogger;
    Item m_newLogger;
};

} // namespace ryn::kps
