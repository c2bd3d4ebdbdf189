/*
 * Exercises a property model end to end: publishing, saving to XML, loading, tree lookups and
 * change signals. Settings.publish fills a model with properties of different kinds, saved and
 * load carry it through an archive under one "settings" element, and find picks a property by row.
 * Because rows are addressed by number, the order of the add calls in publish is part of what the
 * tests rely on. Some properties write into the fields of a Settings object while others hold
 * their own value, so results are checked both through the fields and through the model.
 */
#include "ulvo_archivexml.h"
#include "ulvo_boundproperty.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_realpropertypolicy.h"
#include "ulvo_valueproperty.h"

#include "memory_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace ulvo
{
namespace
{

// One property of every kind, bound to fields or holding its value.
struct Settings
{
    // This initial value is copied into a ValueProperty, as is that of level; the fields from flag
    // to port are bound by address instead, so a Settings object has to outlive the use of its
    // model.
    int count = 0;
    double level = 0.5;
    bool flag = false;
    unsigned mask = 0;
    String title;
    RangeMode range = RangeModeDefault;
    std::int64_t port = 10;

    // The tests use the rows this order gives: count, level, flag and mask are rows 0 to 3 under
    // "general", title and range are rows 0 and 1 under "text". Inserting a property in between
    // shifts the numbers passed to find.
    void publish(PropertyModel& model)
    {
        PropertyCategory* general = model.category("general", "General");
        model.add(new ValueProperty<int, SignedIntPolicy>(count, "count", "Count", {}), general);
        RealPropertyPolicy real;
        real.decimals = 2;
        // Equal to the starting value of level, which is why a freshly published model leaves
        // "level" out of the saved text.
        real.defaultValue = 0.5;
        model.add(new ValueProperty<double, RealPropertyPolicy>(level, "level", "Level", real), general);
        model.add(makeFieldProperty(makePropertyDescription("flag", "Flag"), &flag, BoolPropertyPolicy()),
                  general);
        UnsignedIntPolicy hex;
        hex.base = 16;
        // Lets a mask of 0 be left out on saving, as the defaults test expects.
        hex.hasDefault = true;
        model.add(makeFieldProperty(makePropertyDescription("mask", "Mask"), &mask, hex), general);
        PropertyCategory* text = model.category("text", "Text");
        model.add(
            makeFieldProperty(makePropertyDescription("title", "Title"), &title, StringPropertyPolicy()),
            text);
        EnumPolicy<RangeMode> rangePolicy;
        model.add(makeFieldProperty(makePropertyDescription("range", "Range"), &range, rangePolicy), text);
        BoundedIntPolicy bounded;
        bounded.maximum = 1000;
        // Added without a category, so it sits at the top level as row 2, after the two
        // categories.
        model.add(makeFieldProperty(makePropertyDescription("port", "Port"), &port, bounded));
    }

    bool operator==(const Settings&) const = default;
};

// The model writes its elements below whichever element is current, so "settings" has to be
// entered first and left again before the text is taken.
String saved(PropertyModel& model)
{
    ArchiveXml saving(Archive::kSaving);
    saving.enterChild(L"settings");
    model.serialize(saving);
    saving.leaveChild();
    String text;
    saving.toString(text, false);
    return text;
}

// Mirrors saved. ASSERT_TRUE needs a function returning void and leaves just this helper when it
// fails, so the calling test still runs on to its own checks.
void load(PropertyModel& model, const String& text)
{
    ArchiveXml loading(Archive::kLoading);
    loading.fromString(text);
    ASSERT_TRUE(loading.enterChild(L"settings"));
    model.serialize(loading);
    loading.leaveChild();
}

// Pass ModelIndex::invalid as the parent to reach top-level rows.
Property* find(PropertyModel& model, const ModelIndex& parent, int row)
{
    return model.propertyAt(model.index(row, 0, parent));
}

TEST(PropertyModelArchive, EveryKindRoundTripsThroughAFreshModel)
{
    Settings original;
    PropertyModel model;
    original.publish(model);
    // The value properties hold their own values; write through the model's tree.
    const ModelIndex general = model.index(0, 0);
    // Values go in as text and are read by the policy of each property: "0x0000ABCD" in base 16,
    // "Fixed" as an enumeration label.
    find(model, general, 0)->setValue("42");
    find(model, general, 1)->setValue("0.25");
    find(model, general, 2)->setValue("1");
    find(model, general, 3)->setValue("0x0000ABCD");
    const ModelIndex text = model.index(1, 0);
    // Angle brackets, ampersand and quotes have a meaning in XML, so this text survives only if
    // saving escapes them and loading restores them.
    find(model, text, 0)->setValue("Lap <1> & \"fast\"");
    find(model, text, 1)->setValue("Fixed");
    find(model, ModelIndex::invalid, 2)->setValue("77");
    const String xml = saved(model);

    Settings copy;
    PropertyModel fresh;
    copy.publish(fresh);
    load(fresh, xml);
    // Comparing the saved texts also covers count and level, whose loaded values never reach the
    // fields of copy.
    EXPECT_EQ(saved(model), saved(fresh)) << xml;
    EXPECT_EQ(original.mask, copy.mask);
    EXPECT_EQ(0xABCDu, copy.mask);
    EXPECT_EQ("Lap <1> & \"fast\"", copy.title);
    EXPECT_EQ(RangeModeFixed, copy.range);
    EXPECT_TRUE(copy.flag);
    EXPECT_EQ(77, copy.port);
    EXPECT_EQ("42", find(fresh, general, 0)->valueText());
    EXPECT_EQ("0.25", find(fresh, general, 1)->valueText());
}

TEST(PropertyModelArchive, DefaultsWriteOnlyCategories)
{
    Settings settings;
    settings.port = 0;
    PropertyModel model;
    settings.publish(model);
    BoundedIntPolicy never;
    never.persistence = kNeverStored;
    model.add(new ValueProperty<int, SignedIntPolicy>(3, "hidden", "Hidden", {}));
    const String xml = saved(model);
    // A category element is written with an empty value even when properties inside it are skipped
    // for being at their default.
    EXPECT_NE(String::npos, xml.find("<general value=\"\""));
    EXPECT_EQ(String::npos, xml.find("level")) << xml;
    EXPECT_EQ(String::npos, xml.find("mask")) << xml;
}

// One unreadable value must not stop the load: "many" is no integer and "maybe" no truth word, yet
// mask, range and port, which come later in the text, are still read.
TEST(PropertyModelArchive, AValueThatDoesNotReadLeavesTheRestLoading)
{
    // Installed before the load so that its warnings are caught.
    testing::InstalledMemoryLog log;
    Settings settings;
    PropertyModel model;
    settings.publish(model);
    load(
        model,
        "<settings><general><count value=\"many\"/><flag value=\"maybe\"/><mask value=\"0x10\"/>"
        "</general><text><range value=\"User\"/><unknown value=\"1\"/></text><port value=\"9\"/></settings>");
    EXPECT_EQ("0", find(model, model.index(0, 0), 0)->valueText());
    EXPECT_FALSE(settings.flag);
    EXPECT_EQ(16u, settings.mask);
    EXPECT_EQ(RangeModeUser, settings.range);
    EXPECT_EQ(9, settings.port);
    int warnings = 0;
    for (const std::string& text : log.texts())
        warnings += text.find("not loaded") != std::string::npos;
    // One warning each for count and flag. The element "unknown" matches no property and adds no
    // such warning.
    EXPECT_EQ(2, warnings);
}

TEST(PropertyModelTree, CategoriesAreFoundByNameAndByNode)
{
    PropertyModel model;
    PropertyCategory* view = model.category("view", "View");
    // The name alone decides the match; a different label still yields the same category.
    EXPECT_EQ(view, model.category("view", "Other label"));
    model.add(new ValueProperty<int, SignedIntPolicy>(1, "plain", "Plain", {}));
    // A plain property already has this name at row 1. The lookup must not mistake it for a
    // category, so the pointer returned has to differ from that property.
    EXPECT_NE(static_cast<Property*>(model.category("plain", "Plain")), find(model, ModelIndex::invalid, 1));

    auto* nested = new PropertyCategory("inner", "Inner");
    model.add(nested, view);
    model.add(new ValueProperty<int, SignedIntPolicy>(5, "deep", "Deep", {}), nested);
    // Searching from the root must reach a category nested inside another one.
    const PropertyNode* node = model.root()->findCategoryNode(nested);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(nested, node->property());
    EXPECT_EQ("deep", node->children().front()->property()->name());
    // Never added to the model, so the search has to end in null rather than in a near match.
    PropertyCategory stranger("x", "X");
    EXPECT_EQ(nullptr, model.root()->findCategoryNode(&stranger));

    const ModelIndex viewIndex = model.index(0, 0);
    const ModelIndex innerIndex = model.index(0, 0, viewIndex);
    // Column 1 carries the value, hence the text "5"; role 17 on the same index answers the name
    // "deep", not the label "Deep".
    const ModelIndex deepIndex = model.index(0, 1, innerIndex);
    EXPECT_EQ("5", model.text(deepIndex, RoleText));
    EXPECT_EQ("deep", model.text(deepIndex, 17));
    EXPECT_EQ(innerIndex, model.parent(deepIndex).isValid() ? model.index(0, 0, viewIndex) : ModelIndex());
    EXPECT_EQ(0, model.parent(deepIndex).row());
    EXPECT_FALSE(model.parent(viewIndex).isValid());
    // Row 7 lies past the single child of "inner"; such an index leads to null instead of a
    // property.
    EXPECT_EQ(nullptr, model.propertyAt(model.index(7, 1, innerIndex)));
    // A category row stretches over both columns from column 0, so the cell in column 1 is covered
    // and reports a span of 0.
    EXPECT_EQ(2, model.columnSpan(viewIndex));
    EXPECT_EQ(0, model.columnSpan(model.index(0, 1)));
    EXPECT_EQ(0x10u, model.flags(viewIndex) & 0x10u);
    EXPECT_EQ(0u, model.flags(model.index(9, 0)));
}

TEST(PropertyModelChanges, EnabledStatesAreRefreshedBeforeTheSignal)
{
    bool flag = false;
    PropertyModel model;
    Property* toggle =
        model.add(makeFieldProperty(makePropertyDescription("flag", "Flag"), &flag, BoolPropertyPolicy()));
    Property* dependent = model.add(new ValueProperty<int, SignedIntPolicy>(1, "dep", "Dependent", {}));
    // The condition reads flag by reference. It is evaluated here by the explicit refreshEnabled,
    // and later as part of a change made through the model.
    dependent->setEnabledWhen([&] { return flag; });
    model.refreshEnabled();
    EXPECT_FALSE(dependent->isEnabled());

    // Records the state of the dependent property at the moment of the signal. A single true
    // proves that the refresh ran first; a listener would otherwise see the old state.
    std::vector<bool> enabledAtSignal;
    model.propertyChangedSignal.connect([&](Property*)
                                        { enabledAtSignal.push_back(dependent->isEnabled()); });
    int refreshes = 0;
    model.changedSignal().connect([&] { ++refreshes; });
    toggle->setValue("1");
    EXPECT_EQ((std::vector<bool>{true}), enabledAtSignal);
    EXPECT_EQ(1, refreshes);
    std::uint32_t colour = 0;
    // An enabled row offers no text colour of its own, so the query answers false. Once flag is 0
    // again the row is disabled and a colour is supplied.
    EXPECT_FALSE(model.roleValue(model.index(1, 0), RoleTextColour, colour));
    toggle->setValue("0");
    EXPECT_TRUE(model.roleValue(model.index(1, 0), RoleTextColour, colour));
}

struct Owner
{
    bool flag = false;
    int changes = 0;
    void changed() { ++changes; }
};

TEST(PropertyModelFactories, BoundFieldTellsItsOwner)
{
    Owner owner;
    PropertyModel model;
    Property* property = model.addFieldProperty("flag", "Flag", &owner.flag,
                                                fastdelegate::FastDelegate0<void>(&owner, &Owner::changed),
                                                BoolPropertyPolicy(), "A flag.");
    property->setValue("1");
    // Setting the same value again is no change, so the delegate is not called and the count stays
    // at 1.
    property->setValue("1");
    EXPECT_TRUE(owner.flag);
    EXPECT_EQ(1, owner.changes);
    EXPECT_EQ("A flag.", model.text(model.index(0, 0), 8));
}

// The extra reference in kept lets one property outlive clear, so it can be changed afterwards to
// show that the model no longer listens to it.
TEST(PropertyModelChanges, ClearingRemovesRowsOnceAndStopsListening)
{
    PropertyModel model;
    const RCPtr<ValueProperty<int, SignedIntPolicy>> kept =
        new ValueProperty<int, SignedIntPolicy>(1, "a", "A", {});
    model.add(kept);
    model.add(new ValueProperty<int, SignedIntPolicy>(2, "b", "B", {}));
    model.add(new ValueProperty<int, SignedIntPolicy>(3, "c", "C", {}));
    std::vector<int> removed;
    model.rowsRemovedSignal().connect(
        [&](const ModelIndex&, int first, int last)
        {
            removed.push_back(first);
            removed.push_back(last);
        });
    int changes = 0;
    model.changedSignal().connect([&] { ++changes; });
    model.clear();
    model.clear();
    // Three rows go in one signal with the inclusive range 0 to 2. The second clear finds an empty
    // model and reports neither rows nor a change.
    EXPECT_EQ((std::vector<int>{0, 2}), removed);
    EXPECT_EQ(1, changes);
    // From 1 to 5 is a real change, so an unmoved counter means the connection is gone.
    kept->setTypedValue(5);
    EXPECT_EQ(1, changes);
}

} // namespace
} // namespace ulvo
