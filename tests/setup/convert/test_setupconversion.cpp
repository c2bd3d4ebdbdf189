/*
 * Converts logger setups between two descriptor versions and checks that items, values, references
 * and trigger numbers arrive or are reported. The fixture edits a version 1 setup, gives its items
 * unique ids and hands a copy of it with a fresh descriptor to convertSetup, which leaves a result
 * and an issue list in the parameters. expectNothingLostSilently then follows the ids from source
 * to result, so ids must be in place before a conversion starts. The matching tests drive
 * SetupConverter directly instead, in the order matchRoots, matchingPasses, remapTriggerNumbers.
 */
#include "convert_fixture.h"

#include "convert_setupconversion.h"
#include "setup_audit.h"
#include "setup_class.h"
#include "setup_loggersetupkps.h"
#include "setup_property.h"
#include "setup_uniqueid.h"

#include "ulvo_exception.h"
#include "ulvo_itemvalue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace ryn::testing
{
namespace
{

using kps::Item;
using Level = ulvo::logging::Level;

std::string text(const ulvo::String& value)
{
    return ulvo::toUtf8(value);
}

// Visits an item before its children, going through them type by type. A detached item is skipped
// without an error, so a lookup that found nothing simply yields no visits.
template<class Visit>
void eachItem(const Item& item, const Visit& visit)
{
    if (!item.isAttached())
        return;
    visit(item);
    for (const std::uint16_t type : item.childTypes())
        for (int i = 0; i < item.childCount(type); ++i)
            eachItem(item.child(type, i), visit);
}

// Returns the first item with the id in visiting order, or an empty item when there is none. The
// walk does not stop at a hit; later matches are ignored. Callers must not pass 0, the value of
// items that have no id.
Item byUniqueId(const Item& top, std::uint32_t id)
{
    Item found;
    eachItem(top, [&](const Item& item) { found = !found && kps::uniqueId(item) == id ? item : found; });
    return found;
}

// Looks among the logger's own channels and gives an empty item when the name is missing, so the
// result can be tested like a bool.
Item channelNamed(const kps::SetupFile& file, const std::string& name)
{
    return Item(BL5_findShallowUtf8(file.loggerItem(), kps::TID_CHANNEL, kps::VID_NAME, name.c_str()));
}

// The name of the trigger a log group's number points at, "none" when it points at none.
std::string triggerOfGroup(const kps::SetupFile& file, const char* name)
{
    const Item logger(file.loggerItem());
    const Item group(BL5_findShallowUtf8(logger.handle(), kps::TID_LOG_GROUP, kps::VID_NAME, name));
    std::uint16_t number = 0;
    // A group stores its trigger as a position among the logger's triggers, not as a reference. A
    // missing group, a missing number and a number past the last trigger all count as none.
    // Comparing names keeps the checks valid when positions change: number 1 means T10 in version
    // 1 and T1 in version 2.
    if (!group || !Item::readValue(group.handle(), kps::VID_RECORD_KEY, number) ||
        number >= logger.childCount(kps::TID_RECORD_TABLE))
        return "none";
    return logger.child(kps::TID_RECORD_TABLE, number).name();
}

// Takes issues of exactly this level, not the more serious ones too, and keeps their order, so the
// last entry is the last one reported.
std::vector<std::string> textsOf(const kps::IssueList& issues, Level level)
{
    std::vector<std::string> list;
    for (const kps::Issue& issue : issues.issues())
        if (issue.severity == level)
            list.push_back(text(issue.text));
    return list;
}

bool contains(const std::vector<std::string>& list, const std::string& wanted)
{
    return std::find(list.begin(), list.end(), wanted) != list.end();
}

// Written apart from the converter: every item of the source (lookup entries, reference entries
// and descriptor images aside) is either in the result under its unique id with every value its
// class describes, or an issue names it; a value that differs has an issue on its item.
void expectNothingLostSilently(const kps::SetupFile& source, const kps::SetupFile& result,
                               const std::vector<const kps::IssueList*>& lists)
{
    // Several lists can be given because a value may be reported in any one of a chain of
    // conversions. The pointers refer into the callers' lists, which must stay unchanged during
    // the check.
    std::vector<const kps::Issue*> issues;
    for (const kps::IssueList* list : lists)
        for (const kps::Issue& issue : list->issues())
            issues.push_back(&issue);
    // Issues name items of the working copies: the unique id says which item they mean.
    const auto hasIssueOn = [&](std::uint32_t id)
    {
        return std::any_of(issues.begin(), issues.end(),
                           [&](const kps::Issue* issue) {
                               // Lower levels are more serious, so errors, warnings and infos
                               // count here while debug traces do not. The attachment is tested
                               // first, since the id can be read only from an item that still
                               // belongs to a file.
                               return issue->severity <= Level::Info && issue->item.isAttached() &&
                                      kps::uniqueId(issue->item) == id;
                           });
    };
    // Options are carried by what they mean, not by their number.
    const auto sameOption = [](const kps::Property& property, const Item& item, const Item& copy)
    {
        const kps::Class* copyClass = copy.schemaClass();
        const kps::PropertyPtr other = copyClass ? copyClass->property(property.vid) : nullptr;
        // Without options on both sides there is no meaning to compare. The value then has to be
        // equal or have an issue.
        if (property.options.empty() || !other || other->options.empty())
            return false;
        const kps::PropertyOption* a =
            property.optionForValue(Brindle5::itemValue(item.handle(), property.vid));
        const kps::PropertyOption* b =
            other->optionForValue(Brindle5::itemValue(copy.handle(), property.vid));
        // High is 1 in version 1 and 20 in version 2; both find an option named High, so the value
        // counts as carried over. Range options are left out: a value from a range has no name of
        // its own and must come over as the same number.
        return a && b && !a->isRange && a->name == b->name;
    };
    const auto named = [&](const std::string& name)
    {
        // Looks for the name directly after an opening quote, as in: kps.slot "Extra 0" could not
        // be copied. It asks for a warning or worse, so an info is not enough to excuse a whole
        // missing item.
        return std::any_of(issues.begin(), issues.end(),
                           [&](const kps::Issue* issue) {
                               return issue->severity <= Level::Warning &&
                                      text(issue->text).find("\"" + name) != std::string::npos;
                           });
    };
    const Item sourceLogger(source.loggerItem());
    // A std::function and not a plain lambda, because the body calls itself by name for the
    // children.
    std::function<void(const Item&)> check = [&](const Item& item)
    {
        const std::uint16_t type = item.type();
        // Leaving here skips the children of these types too.
        if (type == kTidEntry || type == kps::TID_REFERENCE || type == 266 || type == 294)
            return;
        const std::uint32_t id = kps::uniqueId(item);
        // An item without an id could not be followed into the result. A failure ends this call
        // only; the siblings are still checked.
        ASSERT_NE(id, 0u) << item.name();
        const Item copy = byUniqueId(Item(result.loggerItem()), id);
        // A missing item needs one report for itself. Its children are not looked at, so they need
        // no reports of their own.
        if (!copy)
        {
            EXPECT_TRUE(named(item.name()) || hasIssueOn(id)) << "lost silently: " << item.name();
            return;
        }
        if (const kps::Class* itemClass = item.schemaClass())
            for (const kps::PropertyPtr& property : *itemClass->properties)
            {
                // The check runs from source to result: values that the source does not have are
                // passed over, even if the new descriptor filled them in.
                if (!item.hasValue(property->vid))
                    continue;
                const bool same = copy.hasValue(property->vid) &&
                                  BL5_isValueEqual(property->vid, item.handle(), copy.handle());
                EXPECT_TRUE(same || sameOption(*property, item, copy) || hasIssueOn(id))
                    << "value " << property->vid << " of " << item.name() << " changed silently";
            }
        // Children are checked even when the parent has no class and so no values to compare. Each
        // child is looked up in the whole result, so one that ended up under another parent is
        // still found.
        for (const std::uint16_t childType : item.childTypes())
            for (int i = 0; i < item.childCount(childType); ++i)
                check(item.child(childType, i));
    };
    check(sourceLogger);
}

// A v1 setup the user edited, every item with a unique id.
class SetupConversionTest : public ::testing::Test, public ConvertFixture
{
protected:
    SetupConversionTest()
    {
        m_source = baseSetup(1);
        const Node logger(m_source->loggerItem());
        Item(BL5_getItem(BL5_getItem(logger, kps::TID_SOURCE, 0), kTidInput, 0)).rename("Crank");
        // Each value set below meets a different rule in version 2: gain 1 is an option whose
        // number changes, offset has no property there, mode is read-only, 150 lies in the range
        // 100 to 199, and 7 is in no option at all.
        const auto set = [](const Item& item, std::uint16_t vid, std::uint16_t value)
        { item.setInt16(vid, value); };
        set(channelNamed(*m_source, "Speed"), kVidGain, 1);
        set(channelNamed(*m_source, "Speed"), kVidOffset, 5);
        set(channelNamed(*m_source, "Speed"), kVidMode, 3);
        set(channelNamed(*m_source, "RPM"), kVidGain, 150);
        set(channelNamed(*m_source, "Spare"), kVidGain, 7);
        // Oil is a plain user channel. The next one bears the name that version 2 gives to Speed,
        // and "RPM 2" shares the semantic of RPM, so one provokes a name clash and the other an
        // ambiguous match.
        const Node oil = channel(logger, "Oil");
        channel(logger, "Vehicle Speed");
        channel(logger, "RPM 2").text(kps::VID_SEMANTIC, "rpm");
        // In version 1 trigger 0 is T1 and trigger 1 is T10, so Fast hangs on T1 and Slow on T10.
        // Version 2 has them the other way round.
        const Node first =
            logger.add(kps::TID_LOG_GROUP, "Fast").u16(kps::VID_RECORD_KEY, 0).u64(kVidDivider, 1);
        const Node second =
            logger.add(kps::TID_LOG_GROUP, "Slow").u16(kps::VID_RECORD_KEY, 1).u64(kVidDivider, 1);
        Item(first.add(kps::TID_SOURCE)).setReference(1, channelNamed(*m_source, "Speed"));
        Item(second.add(kps::TID_SOURCE)).setReference(1, Item(oil));
        // With the two predefined slots this makes five, which fits the maximum of 8 in version 1.
        // Version 2 fills all eight places itself and leaves no room for these.
        for (int i = 0; i < 3; ++i)
            logger.add(kTidSlot, "Extra " + std::to_string(i));
        // Comes last, so that the items added above get their ids too.
        eachItem(Item(logger), [](const Item& item) { kps::ensureUniqueId(item); });
    }

    // Leaves m_source empty, so a test that calls this cannot use the fixture's setup afterwards.
    std::unique_ptr<kps::SetupFile> takeSource() { return std::move(m_source); }

    // The source is a working copy: the conversion gets its own.
    bool convert(kps::ConversionParameters& parameters, int version, const kps::SetupFile& from,
                 const Extras& extras = {})
    {
        // The copy leaves the caller's setup as it was, so it can be compared with the result
        // later and converted again. Result and issues come back through the parameters.
        parameters.source = kps::SetupFile::copyOfLogger(from.loggerItem());
        parameters.source->attachSchemaCache(cache());
        parameters.destinationDescriptor = descriptor(version, extras);
        return kps::convertSetup(parameters);
    }

    std::unique_ptr<kps::SetupFile> m_source;
};

TEST_F(SetupConversionTest, UserItemsAndValuesReachTheNewVersion)
{
    kps::ConversionParameters parameters;
    ASSERT_TRUE(convert(parameters, 2, *m_source))
        << (parameters.issues.firstError() ? text(parameters.issues.firstError()->text) : "");
    const kps::SetupFile& result = *parameters.result;
    EXPECT_EQ(text(parameters.sourceDescription), "Logger (Setup Version: 1.0)");
    EXPECT_EQ(text(parameters.destinationDescription), "Logger (Setup Version: 2.0)");
    const std::vector<std::string> debug = textsOf(parameters.issues, Level::Debug);
    const std::vector<std::string> warnings = textsOf(parameters.issues, Level::Warning);
    const std::vector<std::string> infos = textsOf(parameters.issues, Level::Info);

    // Paired by UUID across a rename; the option follows its UUID to its new value.
    EXPECT_TRUE(contains(debug, "kps.channel match: Speed => Vehicle Speed [uuid-speed]"));
    // The user's name wins over the new descriptor's: the channel paired with Vehicle Speed is
    // still called Speed. Its gain went from 1, High, to 20, the new number of the same option.
    const Item speed = channelNamed(result, "Speed");
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed.valueOr<std::uint16_t>(kVidGain, 0), 20);
    // Holds when no channel has the plain new name, and would fail if the paired channel and a
    // second one called Vehicle Speed existed side by side.
    EXPECT_FALSE(channelNamed(result, "Vehicle Speed") && channelNamed(result, "Vehicle Speed") != speed);
    EXPECT_TRUE(
        contains(infos, "Speed property offset could not be matched to a property in the new setup version - "
                        "the value has been discarded."));
    EXPECT_TRUE(contains(infos, "Speed property mode is readonly - skipped."));
    // A range option's value is kept; one outside every option is copied with a warning.
    EXPECT_EQ(channelNamed(result, "RPM").valueOr<std::uint16_t>(kVidGain, 0), 150);
    EXPECT_TRUE(contains(warnings,
                         "Spare property gain value is not within range of defined options.  Property has "
                         "been copied by value."));
    EXPECT_EQ(channelNamed(result, "Spare").valueOr<std::uint16_t>(kVidGain, 0), 7);
    // The second item with one semantic is not paired and comes over as a new channel.
    EXPECT_TRUE(contains(warnings, "Multiple items match on VID_SEMANTIC (rpm) from source setup"));
    EXPECT_TRUE(channelNamed(result, "RPM 2"));
    // The user's own channel named like an unrelated descriptor channel is renamed.
    EXPECT_TRUE(
        contains(warnings, "Renamed Vehicle Speed to Vehicle Speed (1) due to potential name conflict."));
    EXPECT_TRUE(channelNamed(result, "Vehicle Speed (1)"));
    EXPECT_TRUE(channelNamed(result, "Oil"));
    // The predefined input the user renamed is found by its descriptor name.
    const Item crank(BL5_getItem(BL5_getItem(result.loggerItem(), kps::TID_SOURCE, 0), kTidInput, 0));
    EXPECT_EQ(crank.name(), "Crank");
    // The collection of 8 is full of predefined slots: the user's extras stay behind, reported.
    EXPECT_TRUE(contains(warnings,
                         "kps.slot \"Extra 0\" could not be copied to new setup - the destination collection "
                         "is full."));
    EXPECT_EQ(Item(result.loggerItem()).childCount(kTidSlot), 8);
    // Triggers swapped places: the log groups follow their triggers.
    const Item fast(BL5_findShallowUtf8(result.loggerItem(), kps::TID_LOG_GROUP, kps::VID_NAME, "Fast"));
    const Item slow(BL5_findShallowUtf8(result.loggerItem(), kps::TID_LOG_GROUP, kps::VID_NAME, "Slow"));
    // The default of 99 is no valid trigger number here, so a missing value cannot pass for a
    // right one. Fast moves from 0 to 1 and Slow from 1 to 0.
    EXPECT_EQ(fast.valueOr<std::uint16_t>(kps::VID_RECORD_KEY, 99), 1);
    EXPECT_EQ(slow.valueOr<std::uint16_t>(kps::VID_RECORD_KEY, 99), 0);
    // The references inside the groups have to point at the result's own channels, not at those of
    // the source.
    EXPECT_EQ(fast.child(kps::TID_SOURCE, 0).reference(1), speed);
    EXPECT_EQ(slow.child(kps::TID_SOURCE, 0).reference(1), channelNamed(result, "Oil"));
    // A fixed table of the new descriptor keeps its own entries.
    const Item curve(BL5_findShallowUtf8(result.loggerItem(), kTidTable, kps::VID_NAME, "Curve"));
    // Both versions bring one entry, so a count of 2 would mean that the source's entry had been
    // added to the fixed table.
    EXPECT_EQ(curve.childCount(kTidEntry), 1);

    expectNothingLostSilently(*m_source, result, {&parameters.issues});
}

// Triggers the user added have no counterpart in the new descriptor: they come over as new
// triggers after the descriptor's own, and the log groups on them follow.
TEST_F(SetupConversionTest, LogGroupsKeepTheTriggersTheUserAdded)
{
    const Node logger(m_source->loggerItem());
    // The default triggers hold numbers 0 and 1, so these two become 2 and 3, the numbers used by
    // the groups below.
    const Node fifth = logger.add(kps::TID_RECORD_TABLE, "Every fifth").u64(kVidDivider, 5);
    const Node seventh = logger.add(kps::TID_RECORD_TABLE, "Every seventh").u64(kVidDivider, 7);
    const Node onFifth =
        logger.add(kps::TID_LOG_GROUP, "On fifth").u16(kps::VID_RECORD_KEY, 2).u64(kVidDivider, 1);
    const Node onSeventh =
        logger.add(kps::TID_LOG_GROUP, "On seventh").u16(kps::VID_RECORD_KEY, 3).u64(kVidDivider, 2);
    Item(onFifth.add(kps::TID_SOURCE)).setReference(1, channelNamed(*m_source, "RPM"));
    Item(onSeventh.add(kps::TID_SOURCE)).setReference(1, channelNamed(*m_source, "Spare"));
    // The constructor's pass over the logger is over by now, so the new items and the sources
    // below them need their ids here.
    for (const Node& item : {fifth, seventh, onFifth, onSeventh})
        eachItem(Item(item), [](const Item& each) { kps::ensureUniqueId(each); });

    kps::ConversionParameters parameters;
    ASSERT_TRUE(convert(parameters, 2, *m_source))
        << (parameters.issues.firstError() ? text(parameters.issues.firstError()->text) : "");
    const Item result(parameters.result->loggerItem());
    const kps::SetupFile& converted = *parameters.result;
    EXPECT_EQ(triggerOfGroup(converted, "On fifth"), "Every fifth");
    EXPECT_EQ(triggerOfGroup(converted, "On seventh"), "Every seventh");
    EXPECT_EQ(triggerOfGroup(converted, "Fast"), "T1");
    EXPECT_EQ(triggerOfGroup(converted, "Slow"), "T10");
    EXPECT_EQ(Item(BL5_findShallowUtf8(result.handle(), kps::TID_LOG_GROUP, kps::VID_NAME, "On fifth"))
                  .child(kps::TID_SOURCE, 0)
                  .reference(1),
              channelNamed(*parameters.result, "RPM"));
    // The converted setup prepares for the logger again.
    kps::IssueList again;
    parameters.result->prepareForLogger(again);
    EXPECT_EQ(again.errorCount(), 0u) << (again.firstError() ? text(again.firstError()->text) : "");
    expectNothingLostSilently(*m_source, *parameters.result, {&parameters.issues});
}

// Trigger numbers are given before anything is copied, so a trigger dropped from among the new
// setup's own would move the groups behind it. The user removed a default trigger ahead of the
// others: the logger's own triggers stay as the new descriptor has them, and every group stays on
// its trigger, whether the user's, one the user added, or one the new descriptor brought.
TEST_F(SetupConversionTest, LogGroupsKeepTheirTriggersPastARemovedDefault)
{
    Extras extras;
    // Extra triggers stand ahead of the version's own, which makes the order Every second, T1,
    // T10. The extras go into both versions, so the new descriptor still has the trigger that the
    // user removes.
    extras.triggers = {{"Every second", 2}};
    const std::unique_ptr<kps::SetupFile> source = baseSetup(1, extras);
    const Node logger(source->loggerItem());
    // The triggers behind the removed one move up: T1 becomes 0, T10 becomes 1, and Every fifth is
    // added as 2. The numbers in the table below count on this.
    BL5_deleteItem(BL5_getItem(logger, kps::TID_RECORD_TABLE, 0));
    logger.add(kps::TID_RECORD_TABLE, "Every fifth").u64(kVidDivider, 5);
    const struct
    {
        const char* name;
        std::uint16_t trigger;
        const char* logged;
    } groups[] = {{"Fast", 0, "Speed"}, {"Slow", 1, "RPM"}, {"On fifth", 2, "Spare"}};
    for (const auto& g : groups)
    {
        const Node group = logger.add(kps::TID_LOG_GROUP, g.name).u16(kps::VID_RECORD_KEY, g.trigger);
        // The divider gives the group its clock rate, without which the preparation for the logger
        // reports an error. The reference gives it a channel to log.
        Item(group.u64(kVidDivider, 1).add(kps::TID_SOURCE)).setReference(1, channelNamed(*source, g.logged));
    }
    eachItem(Item(logger), [](const Item& item) { kps::ensureUniqueId(item); });
    // The new version brings a group of its own on its slower trigger.
    extras.groups = {{"Brought", 1, 3}};

    kps::ConversionParameters parameters;
    ASSERT_TRUE(convert(parameters, 2, *source, extras))
        << (parameters.issues.firstError() ? text(parameters.issues.firstError()->text) : "");
    const kps::SetupFile& result = *parameters.result;
    // The removed default is back at position 0, since the new order is Every second, T10, T1. T1
    // is therefore number 2 now, and a group that kept its old number 0 would run on the wrong
    // trigger.
    EXPECT_EQ(Item(result.loggerItem()).child(kps::TID_RECORD_TABLE, 0).name(), "Every second");
    EXPECT_EQ(triggerOfGroup(result, "Fast"), "T1");
    EXPECT_EQ(triggerOfGroup(result, "Slow"), "T10");
    EXPECT_EQ(triggerOfGroup(result, "On fifth"), "Every fifth");
    // This group exists only in the new descriptor and already counts in its order, so its number
    // 1 has to stay as it is and must not be remapped like the user's.
    EXPECT_EQ(triggerOfGroup(result, "Brought"), "T10");
    kps::IssueList again;
    parameters.result->prepareForLogger(again);
    EXPECT_EQ(again.errorCount(), 0u) << (again.firstError() ? text(again.firstError()->text) : "");
    expectNothingLostSilently(*source, result, {&parameters.issues});
}

TEST_F(SetupConversionTest, ARoundTripDiffersOnlyByWhatWasReported)
{
    kps::ConversionParameters there;
    ASSERT_TRUE(convert(there, 2, *m_source));
    // Items the new descriptor brought get ids too, so that the second hop can be followed.
    eachItem(Item(there.result->loggerItem()), [](const Item& item) { kps::ensureUniqueId(item); });
    kps::ConversionParameters back;
    ASSERT_TRUE(convert(back, 1, *there.result));
    // The first check covers the way back alone. The second spans both hops and needs both lists,
    // since a value may have been dropped on either.
    expectNothingLostSilently(*there.result, *back.result, {&back.issues});
    expectNothingLostSilently(*m_source, *back.result, {&there.issues, &back.issues});
    // What was not reported came back as it was.
    EXPECT_EQ(channelNamed(*back.result, "Speed").valueOr<std::uint16_t>(kVidGain, 0), 1);
    EXPECT_TRUE(channelNamed(*back.result, "Oil"));
    EXPECT_TRUE(channelNamed(*back.result, "RPM 2"));
}

TEST_F(SetupConversionTest, ClashingNamesCountOnWithinBounds)
{
    // One number is too large for 64 bits, the other is the largest that fits and cannot be raised
    // by one. In both cases the name keeps its brackets and gets a new " (1)" behind them, just
    // like "(x)", which is no number.
    const std::string huge = "Big (99999999999999999999)";
    const std::string largest = "Max (18446744073709551615)";
    const struct
    {
        std::string name;
        std::string renamed;
    } cases[] = {
        {"Speed (4)", "Speed (6)"}, {"Speed (x)", "Speed (x) (1)"},
        {huge, huge + " (1)"},      {largest, largest + " (1)"},
        {"Busy", "Busy"},
    };
    Extras extras;
    // Speed (4) would become Speed (5), but that name is held by an item outside the logger. The
    // search has to go past it to (6).
    extras.taken = {"Speed (5)"};
    // All numbers from 1 to 10000 are taken, so the search for Busy gives up. The channel then
    // keeps its name and a warning tells of it.
    for (int i = 1; i <= 10000; ++i)
        extras.taken.push_back("Busy (" + std::to_string(i) + ")");
    for (const auto& c : cases)
    {
        // The same name goes into the new descriptor and into the user's setup. The channels have
        // neither UUID nor semantic, so they meet as a name clash.
        extras.channels.push_back(c.name);
        channel(Node(m_source->loggerItem()), c.name);
        kps::ensureUniqueId(channelNamed(*m_source, c.name));
    }
    kps::ConversionParameters parameters;
    ASSERT_TRUE(convert(parameters, 2, *m_source, extras));
    const std::vector<std::string> warnings = textsOf(parameters.issues, Level::Warning);
    for (const auto& c : cases)
    {
        EXPECT_TRUE(channelNamed(*parameters.result, c.renamed)) << c.renamed;
        if (c.renamed != c.name)
        {
            EXPECT_TRUE(contains(warnings, "Renamed " + c.name + " to " + c.renamed +
                                               " due to potential name conflict."))
                << c.name;
        }
    }
    EXPECT_TRUE(contains(warnings, "Could not find a free name for Busy"));
}

TEST_F(SetupConversionTest, UniqueIdsAndTheCounter)
{
    std::uint32_t largestSource = 0;
    // Starts at the root of the file and not at the logger, so ids on items beside the logger
    // count as well.
    eachItem(Item(BL5_getRoot(m_source->handle())),
             [&](const Item& item) { largestSource = std::max(largestSource, kps::uniqueId(item)); });
    // A counter of 500 lies above the ids in use and is taken over as it is. A counter of 3 lies
    // below them; the result's counter must then be at least the largest id, or a later item could
    // be given an id that exists already.
    for (const auto& [counter, kept] : std::vector<std::pair<std::uint32_t, bool>>{{500, true}, {3, false}})
    {
        kps::setUniqueIdCounter(m_source->handle(), counter);
        kps::ConversionParameters parameters;
        ASSERT_TRUE(convert(parameters, 2, *m_source));
        std::uint32_t largest = 0;
        eachItem(Item(BL5_getRoot(parameters.result->handle())),
                 [&](const Item& item) { largest = std::max(largest, kps::uniqueId(item)); });
        const std::uint32_t now = kps::uniqueIdCounter(parameters.result->handle());
        if (kept)
            EXPECT_EQ(now, 500u);
        else
            EXPECT_GE(now, largest);
        // Items that came from the new descriptor only lie above every id of the source.
        const Item slot(BL5_getItem(parameters.result->loggerItem(), kTidSlot, 7));
        // The last slot comes from the new descriptor alone. If it was given no id, which reads as
        // 0, there is nothing that could collide and the check passes; otherwise its id has to be
        // above those of the source.
        EXPECT_GT(kps::uniqueId(slot) == 0 ? largestSource + 1 : kps::uniqueId(slot), largestSource);
    }
}

TEST_F(SetupConversionTest, FailuresOfTheEntryPoint)
{
    {
        kps::ConversionParameters parameters;
        // With both parts missing, the one error is about the source: it is checked first and ends
        // the run.
        EXPECT_FALSE(kps::convertSetup(parameters));
        EXPECT_EQ(textsOf(parameters.issues, Level::Error),
                  std::vector<std::string>{"Source setup not specified in conversion parameters."});
    }
    {
        kps::ConversionParameters parameters;
        parameters.source = takeSource();
        EXPECT_FALSE(kps::convertSetup(parameters));
        EXPECT_EQ(textsOf(parameters.issues, Level::Error),
                  std::vector<std::string>{"Destination descriptor not specified in conversion parameters."});
    }
    {
        kps::ConversionParameters parameters;
        // A bare descriptor holds no image of a descriptor, unlike a setup made by baseSetup, so
        // there is nothing to extract from it.
        parameters.source = descriptor(1);
        parameters.destinationDescriptor = descriptor(2);
        EXPECT_FALSE(kps::convertSetup(parameters));
        EXPECT_EQ(textsOf(parameters.issues, Level::Error),
                  std::vector<std::string>{"Could not extract descriptor from source setup"});
        EXPECT_FALSE(parameters.result);
    }
    {
        // A destination whose embedded descriptor does not decode.
        kps::ConversionParameters parameters;
        parameters.source = baseSetup(1);
        parameters.destinationDescriptor = baseSetup(2);
        // baseSetup leaves the descriptor's image in the new setup, and it is this item's data
        // that gets replaced by bytes that are no image.
        const BL5_Item image = BL5_getItem(parameters.destinationDescriptor->loggerItem(), 266, 0);
        const std::uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        // The location's data pointer is not const, hence the cast; the call reads the bytes from
        // memory and puts them into the item.
        location.data = const_cast<std::uint8_t*>(junk);
        location.size = sizeof junk;
        ASSERT_EQ(BL5_insertData(image, &location, 0), BL5_OK);
        // Unlike the other failures this one comes as an exception and not as a false return, so a
        // caller has to be ready for both. No result is left behind either way.
        EXPECT_THROW(kps::convertSetup(parameters), ulvo::Exception);
        EXPECT_FALSE(parameters.result);
    }
    {
        // An error from the preparation for the logger fails the run and frees the new setup;
        // the warnings alone would not.
        kps::ConversionParameters parameters;
        parameters.source = baseSetup(1);
        // The group has a trigger number but no divider, which is what the preparation objects to.
        // Its source below gives it a channel to log.
        Node(parameters.source->loggerItem()).add(kps::TID_LOG_GROUP, "No rate").u16(kps::VID_RECORD_KEY, 0);
        Item group(BL5_findShallowUtf8(parameters.source->loggerItem(), kps::TID_LOG_GROUP, kps::VID_NAME,
                                       "No rate"));
        kps::ensureUniqueId(group);
        Item(Node(group.handle()).add(kps::TID_SOURCE))
            .setReference(1, channelNamed(*parameters.source, "Speed"));
        parameters.destinationDescriptor = descriptor(2);
        EXPECT_FALSE(kps::convertSetup(parameters));
        EXPECT_TRUE(
            contains(textsOf(parameters.issues, Level::Error), "Log group 'No rate' has no clock rate"));
        EXPECT_FALSE(parameters.result);
    }
    {
        // A destination descriptor without an image of its own that cannot be prepared.
        kps::ConversionParameters parameters;
        parameters.source = baseSetup(1);
        parameters.destinationDescriptor = descriptor(2);
        const Node bad = Node(parameters.destinationDescriptor->loggerItem()).add(kps::TID_LOG_GROUP, "Bad");
        Item(bad.add(kps::TID_SOURCE))
            .setReference(
                1, Item(BL5_getItem(parameters.destinationDescriptor->loggerItem(), kps::TID_CHANNEL, 0)));
        EXPECT_FALSE(kps::convertSetup(parameters));
        const std::vector<std::string> errors = textsOf(parameters.issues, Level::Error);
        EXPECT_TRUE(contains(errors, "Log group 'Bad' has no clock rate"));
        // Two errors are expected: first the cause, then the general one about the step that
        // failed because of it. The order matters to whoever shows only the last.
        EXPECT_EQ(errors.back(), "Could not create base setup from destination descriptor");
    }
}

// Triggers pair by rate in order; log groups only through paired triggers; the source's trigger
// numbers follow the new order.
TEST(SetupConverterMatching, TriggersLogGroupsAndTriggerNumbers)
{
    ulvo::CommandHistory history;
    kps::SetupFile source;
    kps::SetupFile fresh;
    kps::SetupFile descriptorA;
    kps::SetupFile descriptorB;
    const Node from(source.createLoggerItem());
    const Node to(fresh.createLoggerItem());
    // Both loggers get the same tick rate, so equal dividers mean equal trigger rates.
    for (const Node& logger : {from, to})
        logger.u64(kps::VID_TIMESTAMP_TICKS, 1000).add(kps::TID_SOURCE);
    // The source's triggers divide by 1, 2 and 3, the new setup's by 2, 5 and 1. So 0 pairs with 2
    // and 1 with 0, while source trigger 2 and new trigger 1 stay alone.
    for (const std::uint64_t divider : {1, 2, 3})
        from.add(kps::TID_RECORD_TABLE).u64(kVidDivider, divider);
    for (const std::uint64_t divider : {2, 5, 1})
        to.add(kps::TID_RECORD_TABLE).u64(kVidDivider, divider);
    const Node onA = from.add(kps::TID_LOG_GROUP, "on A").u16(kps::VID_RECORD_KEY, 0).u64(kVidDivider, 1);
    const Node onB = from.add(kps::TID_LOG_GROUP, "on B").u16(kps::VID_RECORD_KEY, 1).u64(kVidDivider, 1);
    const Node onC = from.add(kps::TID_LOG_GROUP, "on C").u16(kps::VID_RECORD_KEY, 2).u64(kVidDivider, 1);
    // Number 7 points past the three triggers there are.
    const Node onNone = from.add(kps::TID_LOG_GROUP, "on 7").u16(kps::VID_RECORD_KEY, 7).u64(kVidDivider, 1);
    // The new setup's groups: one on the trigger paired with A, one with equal values on the
    // unpaired trigger.
    const Node newA = to.add(kps::TID_LOG_GROUP, "A'").u16(kps::VID_RECORD_KEY, 2).u64(kVidDivider, 1);
    to.add(kps::TID_LOG_GROUP, "C'").u16(kps::VID_RECORD_KEY, 1).u64(kVidDivider, 1);

    kps::IssueList issues;
    kps::SetupConverter converter(source, fresh, descriptorA, descriptorB, issues);
    // The roots are linked first, because the passes look for partners below items that are
    // already linked.
    converter.matchRoots();
    converter.matchingPasses();
    const auto trigger = [](const Node& logger, int i)
    { return Item(BL5_getItem(logger, kps::TID_RECORD_TABLE, i)); };
    EXPECT_TRUE(converter.linkedPair(trigger(from, 0), trigger(to, 2)));
    EXPECT_TRUE(converter.linkedPair(trigger(from, 1), trigger(to, 0)));
    EXPECT_FALSE(converter.linked(trigger(from, 2)));
    EXPECT_FALSE(converter.linked(trigger(to, 1)));
    EXPECT_TRUE(converter.linkedPair(Item(onA), Item(newA)));
    EXPECT_FALSE(converter.linked(Item(onC)));

    // Each old number is translated once: A goes from 0 to 2 and is not mistaken for old number 2,
    // which has no partner. Groups on an unpaired trigger or on none lose their number, since
    // keeping it would tie them to an unrelated trigger of the new order.
    converter.remapTriggerNumbers();
    EXPECT_EQ(Item(onA).valueOr<std::uint16_t>(kps::VID_RECORD_KEY, 99), 2);
    EXPECT_EQ(Item(onB).valueOr<std::uint16_t>(kps::VID_RECORD_KEY, 99), 0);
    EXPECT_FALSE(Item(onC).hasValue(kps::VID_RECORD_KEY));
    EXPECT_FALSE(Item(onNone).hasValue(kps::VID_RECORD_KEY));
}

// Three equal source triggers, two equal destination triggers: first to first, second to
// second, the third left over.
TEST(SetupConverterMatching, EqualTriggersPairInOrder)
{
    ulvo::CommandHistory history;
    kps::SetupFile source;
    kps::SetupFile fresh;
    kps::SetupFile descriptorA;
    kps::SetupFile descriptorB;
    const Node from(source.createLoggerItem());
    const Node to(fresh.createLoggerItem());
    for (const Node& logger : {from, to})
        logger.u64(kps::VID_TIMESTAMP_TICKS, 1000).add(kps::TID_SOURCE);
    // All dividers are equal, so rate alone cannot tell the triggers apart and their order has to
    // decide. A trigger that is paired already must not be taken a second time.
    for (int i = 0; i < 3; ++i)
        from.add(kps::TID_RECORD_TABLE).u64(kVidDivider, 4);
    for (int i = 0; i < 2; ++i)
        to.add(kps::TID_RECORD_TABLE).u64(kVidDivider, 4);
    kps::IssueList issues;
    kps::SetupConverter converter(source, fresh, descriptorA, descriptorB, issues);
    converter.matchRoots();
    converter.matchingPasses();
    const auto trigger = [](const Node& logger, int i)
    { return Item(BL5_getItem(logger, kps::TID_RECORD_TABLE, i)); };
    EXPECT_TRUE(converter.linkedPair(trigger(from, 0), trigger(to, 0)));
    EXPECT_TRUE(converter.linkedPair(trigger(from, 1), trigger(to, 1)));
    EXPECT_FALSE(converter.linked(trigger(from, 2)));
}

TEST_F(SetupConversionTest, OneSourceItemNeverFeedsTwoDestinations)
{
    // Speed's UUID and semantic lead to two free channels: the UUID wins, the other is traced.
    BL5_setUtf8(channelNamed(*m_source, "Speed").handle(), kps::VID_SEMANTIC, "rpm");
    // Takes the semantic away from RPM, so that Speed is the first channel with it, ahead of RPM
    // 2. Speed now leads to Vehicle Speed by UUID and to Engine Speed by semantic.
    BL5_deleteValue(channelNamed(*m_source, "RPM").handle(), kps::VID_SEMANTIC);
    kps::ConversionParameters parameters;
    ASSERT_TRUE(convert(parameters, 2, *m_source));
    const std::vector<std::string> debug = textsOf(parameters.issues, Level::Debug);
    EXPECT_TRUE(contains(debug, "kps.channel match: Speed => Vehicle Speed [uuid-speed]"));
    EXPECT_TRUE(contains(debug,
                         "kps.channel existing match: Speed => Vehicle Speed, rejected candidate match "
                         "Engine Speed"));
    // Engine Speed has no gain of its own, so getting the default 99 back shows that nothing of
    // Speed was copied into it.
    EXPECT_EQ(channelNamed(*parameters.result, "Engine Speed").valueOr<std::uint16_t>(kVidGain, 99), 99);
    EXPECT_EQ(channelNamed(*parameters.result, "Speed").valueOr<std::uint16_t>(kVidGain, 0), 20);
    expectNothingLostSilently(*m_source, *parameters.result, {&parameters.issues});
}

TEST_F(SetupConversionTest, KindNamesAndKeyNames)
{
    kps::IssueList issues;
    const auto a = descriptor(1);
    const auto b = descriptor(2);
    // No matching is run here; the converter is built just to ask it for names.
    kps::SetupConverter converter(*m_source, *a, *b, *b, issues);
    const Node logger(m_source->loggerItem());
    const Node group = logger.add(kps::TID_LOG_GROUP);
    const struct
    {
        // The same source type has three names, depending on its parent: the logger, a log group
        // or something else. An item with a class goes by the class name; without one a known type
        // has a fixed name and an unknown one shows its number.
        BL5_Item item;
        const char* kind;
    } cases[] = {
        {BL5_getItem(logger, kps::TID_SOURCE, 0), "Sources"},
        {group.add(kps::TID_SOURCE), "Logged Source"},
        {logger.add(999).add(kps::TID_SOURCE), "Source"},
        {channelNamed(*m_source, "Speed").handle(), "kps.channel"},
        {logger.add(257), "Item (257)"},
        {logger.add(246), "Signal"},
        {logger.add(kTidEntry), "Lookup Table Entry"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(converter.kindName(Item(c.item))), c.kind);
    EXPECT_STREQ(kps::SetupConverter::keyName(kps::VID_NAME), "VID_NAME");
    EXPECT_STREQ(kps::SetupConverter::keyName(kps::VID_UUID_STR), "VID_UUID_STR");
    EXPECT_STREQ(kps::SetupConverter::keyName(kps::VID_SEMANTIC), "VID_SEMANTIC");
    // A key that is not used for matching gets the bare prefix and not a null pointer, so it can
    // go into a message as it is.
    EXPECT_STREQ(kps::SetupConverter::keyName(8057), "VID");
}

TEST_F(SetupConversionTest, ALoggerSetupTakesTheConvertedFile)
{
    const auto v1 = descriptor(1);
    std::vector<std::uint8_t> image;
    kps::IssueList issues;
    ASSERT_TRUE(v1->writeImage(image, issues));
    LoggerSetupKps setup(cache());
    setup.loadDescriptorImage(image.data(), image.size());
    // The path is set so that both outcomes can be seen: a failed conversion keeps it, a
    // successful one clears it, because the converted setup has not been stored in a file yet.
    setup.setPath(L"/setups/car.kps");
    // Has no target descriptor, so the conversion fails and the setup must stay as it was.
    kps::SetupConversion failing;
    EXPECT_FALSE(setup.convert(failing));
    EXPECT_EQ(text(setup.fileName()), "/setups/car.kps");
    kps::SetupConversion conversion(descriptor(2));
    ASSERT_TRUE(setup.convert(conversion));
    EXPECT_TRUE(setup.fileName().empty());
    EXPECT_EQ(Item(setup.loggerItem()).versionText(), "2.0");
    EXPECT_FALSE(setup.descriptorDigest().empty());
    LoggerSetupAudit audit;
    // The audit runs on the converted file, which shows that the setup is usable after the
    // exchange and not merely renumbered.
    EXPECT_TRUE(setup.audit(audit));
    EXPECT_FALSE(audit.nodes.empty());
}

TEST_F(SetupConversionTest, TheFrontGivesTheCountsAndDescriptions)
{
    kps::SetupConversion conversion(descriptor(2));
    // The source is moved into the conversion, so the fixture has none from here on.
    conversion.setSource(takeSource());
    ASSERT_TRUE(conversion.run());
    EXPECT_FALSE(conversion.failed());
    EXPECT_GT(conversion.warningCount(), 0);
    EXPECT_EQ(text(conversion.targetDescriptor()), "Logger (Setup Version: 2.0)");
    // The result is handed over once. A second call gives an empty pointer, so the caller has to
    // keep the first.
    EXPECT_TRUE(conversion.takeResult());
    EXPECT_FALSE(conversion.takeResult());
}

} // namespace
} // namespace ryn::testing
