/*
 * Checks channel definitions as a tree: a derived definition refers to its base, and the base
 * lists its derived ones. Most tests change one end of that relation and look at the other,
 * covering refused and cyclic bases, destroyed roots, bound channels and copies. A definition does
 * not keep its base alive, so lookups must cope with a missing one. The remaining tests cover
 * defaults, units, decimal places and the scripts built for adjustments.
 */
#include "log_channelinfo.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

namespace
{

using ryn::LogChannelInfo;

TEST(ChannelInfo, NewDefinitionHasTheDocumentedDefaults)
{
    const LogChannelInfo::Ptr info = LogChannelInfo::create();
    EXPECT_EQ(info->rawType(), 2);
    EXPECT_EQ(info->rawSize(), 2u);
    EXPECT_EQ(info->logRate, ryn::LogRate(ryn::LogRate::Kind::Off));
    EXPECT_EQ(info->size, 1u);
    EXPECT_EQ(info->filterHz1, 10.0);
    EXPECT_EQ(info->filterHz2, 100.0);
    EXPECT_EQ(info->filterTaps, 51u);
    EXPECT_EQ(info->declickMaxWidth, 2);
    EXPECT_EQ(info->resampleMs, 1.0);
    EXPECT_EQ(info->displayGain, 1.0);
    EXPECT_EQ(info->resolution, -1.0);
    EXPECT_EQ(info->decimalPlacesSetting, -1);
    // The flags are compared as one whole word, so a flag that is set by mistake fails just like
    // one that is missing.
    const std::uint32_t expectedFlags =
        (1u << 14) | (1u << 16) | (1u << 17) | (1u << 20) | (1u << 22) | (1u << 24) | (1u << 25);
    EXPECT_EQ(info->flags.word(), expectedFlags);
    EXPECT_FALSE(info->guid.isNil());
    // Each new definition gets an identity of its own; only copies share one.
    EXPECT_NE(info->guid, LogChannelInfo::create()->guid);
    EXPECT_GT(info->cacheTime, 116444736000000000ull);
}

TEST(ChannelInfo, RawTypeSetsTheRawSize)
{
    const LogChannelInfo::Ptr info = LogChannelInfo::create();
    // For the byte array types the size comes from the low bits: 0x8003 has 3 bytes and 0x8000 has
    // none.
    for (const auto& [type, size] : {std::pair{0x8003, 3u}, {130, 2u}, {0x48, 8u}, {0x8000, 0u}, {131, 3u}})
    {
        info->setRawType(type);
        EXPECT_EQ(info->rawSize(), size) << type;
    }
}

// A root with an output, which has an output of its own.
struct ChannelTree
{
    // Members are initialized in the order of declaration, so each base exists before the
    // definition derived from it.
    LogChannelInfo::Ptr root = LogChannelInfo::create();
    LogChannelInfo::Ptr child = LogChannelInfo::createDerived(root);
    LogChannelInfo::Ptr grandChild = LogChannelInfo::createDerived(child);

    ChannelTree()
    {
        // createDerived only sets the base. The list in the base has to be filled separately, and
        // the walks down the tree rely on it.
        root->addDerived(child);
        child->addDerived(grandChild);
    }
};

TEST(ChannelInfo, SetBaseRefusesItselfAndItsDerivedTree)
{
    ChannelTree tree;
    // A refused base is ignored without an exception, so the root simply stays without one.
    // Accepting it would close a loop through the tree.
    tree.root->setBase(tree.grandChild);
    EXPECT_EQ(tree.root->getBase(), nullptr);
    tree.root->setBase(tree.root);
    EXPECT_EQ(tree.root->getBase(), nullptr);
    EXPECT_EQ(tree.grandChild->baseChain(), tree.root);
    // Null is accepted and detaches the definition.
    tree.grandChild->setBase(nullptr);
    EXPECT_EQ(tree.grandChild->getBase(), nullptr);
}

TEST(ChannelInfo, CycleIsReportedAndWalksEnd)
{
    const LogChannelInfo::Ptr a = LogChannelInfo::create();
    const LogChannelInfo::Ptr b = LogChannelInfo::createDerived(a);
    // The back edge is made without the derived list, which setBase would have checked.
    a->setBase(b);
    ASSERT_EQ(a->getBase(), b);
    try
    {
        // With nothing to find, the search has to follow the bases until it meets the loop, which
        // it reports instead of running on.
        a->dependsOn(nullptr);
        FAIL() << "no cycle reported";
    }
    catch (const ulvo::InternalException& e)
    {
        EXPECT_STREQ(e.what(), "Cyclic channel source graph detected.");
    }
    EXPECT_EQ(a->baseChain(), a);
    // A loop above the definition ends the walks as well.
    const LogChannelInfo::Ptr c = LogChannelInfo::createDerived(a);
    // Here the start is outside the loop, so a walk that only watches for its own starting point
    // would never end.
    EXPECT_THROW(c->dependsOn(nullptr), ulvo::InternalException);
    EXPECT_NE(c->baseChain(), nullptr);
    // The other lookups do not throw in a loop; they stop and give an ordinary answer.
    EXPECT_EQ(c->getDataType(), a->logRate);
    EXPECT_FALSE(c->hasMathsAncestor());
    EXPECT_FALSE(c->getSampleLayout().hasSamples());
    a->setBase(nullptr);
}

TEST(ChannelInfo, SampleCountReachesEveryDepth)
{
    ChannelTree tree;
    // The count is set at the root only and has to be passed down through both levels.
    tree.root->setSampleCount(100);
    EXPECT_EQ(tree.child->sampleCount(), 100u);
    EXPECT_EQ(tree.grandChild->sampleCount(), 100u);
}

TEST(ChannelInfo, DestroyingARootLeavesItsOutputsWithoutBase)
{
    LogChannelInfo::Ptr output;
    {
        ChannelTree tree;
        // The output outlives the tree through this pointer, while the root is destroyed at the
        // end of the block.
        output = tree.child;
    }
    EXPECT_EQ(output->getBase(), nullptr);
    // Without a base the chain is null, not the definition itself.
    EXPECT_EQ(output->baseChain(), nullptr);
}

TEST(ChannelInfo, BoundOutputsFollowTheChannelAndLoseItWhenClosed)
{
    ChannelTree tree;
    // The link carries the identity of the channel, which has to match the base of the output that
    // is bound to it.
    auto link = std::make_shared<ryn::LogChannelInfoLink>(tree.root, tree.root->guid);
    tree.child->fixupSource(link);
    const LogChannelInfo::Ptr changed = LogChannelInfo::clone(*tree.root);
    changed->name = L"changed";
    // Replacing the definition in the link changes the base of the bound output without touching
    // the output.
    link->setInfo(changed);
    EXPECT_EQ(tree.child->getBase(), changed);
    // This was the last owner of the link, so the output holds it only weakly. The old root still
    // exists, but a bound output does not fall back to it.
    link.reset();
    EXPECT_EQ(tree.child->getBase(), nullptr);
}

TEST(ChannelInfo, FixupChecksTheBaseAndTheChannel)
{
    ChannelTree tree;
    // The link holds the right definition under a foreign identity, so it is the identity that
    // makes the child's binding fail. The root fails because it has no base.
    const auto other = std::make_shared<ryn::LogChannelInfoLink>(tree.root, ulvo::Uuid(true));
    EXPECT_THROW(tree.root->fixupSource(other), ulvo::Exception);
    EXPECT_THROW(tree.child->fixupSource(other), ulvo::Exception);
    EXPECT_EQ(tree.child->sourceChannel(), nullptr);
}

TEST(ChannelInfo, CloneCopiesTheTreeAndKeepsIdentities)
{
    ChannelTree tree;
    tree.root->name = L"root";
    tree.root->storageBookmark = 7;
    tree.child->setSensor(ulvo::RCPtr<ryn::LogSensorInfo>(new ryn::LogSensorInfo()));
    const LogChannelInfo::Ptr copy = LogChannelInfo::clone(*tree.root);
    EXPECT_EQ(copy->name, L"root");
    EXPECT_EQ(copy->guid, tree.root->guid);
    // The bookmark is not copied: 7 at the source becomes -1 in the copy, while the identity is
    // kept.
    EXPECT_EQ(copy->storageBookmark, -1);
    ASSERT_EQ(copy->derived().size(), 1u);
    const LogChannelInfo::Ptr copiedChild = copy->derived()[0];
    EXPECT_NE(copiedChild, tree.child);
    EXPECT_EQ(copiedChild->getBase(), copy);
    EXPECT_EQ(copiedChild->guid, tree.child->guid);
    ASSERT_NE(copiedChild->sensor(), nullptr);
    // The sensor is duplicated too, so changing it in the copy does not reach the source.
    EXPECT_NE(copiedChild->sensor(), tree.child->sensor());
    ASSERT_EQ(copiedChild->derived().size(), 1u);

    // This object is not owned by a shared pointer, so it cannot give its copied outputs a pointer
    // back to itself, and the deep copy throws.
    LogChannelInfo plain(*tree.root);
    EXPECT_THROW(plain.assignDerivedAndSensor(*tree.root, ryn::DerivedCopyMode::Deep), std::bad_weak_ptr);
    // Assigning a definition to itself must not clear the list it is about to copy from.
    tree.root->assign(*tree.root);
    EXPECT_EQ(tree.root->derived().size(), 1u);
}

TEST(ChannelInfo, UnitlessClearsTheUnitsAndUnchangedUnitsReportNoChange)
{
    const LogChannelInfo::Ptr info = LogChannelInfo::create();
    EXPECT_TRUE(info->setUnits(ulvo::units::UnitID(L"km/h", L"speed")));
    // The result tells whether anything changed, so setting equal units again gives false.
    EXPECT_FALSE(info->setUnits(ulvo::units::UnitID(L"km/h", L"speed")));
    EXPECT_TRUE(info->setUnits(ulvo::units::UnitID(ulvo::String(L"unitless:"))));
    EXPECT_FALSE(info->units.isSet());
}

LogChannelInfo::Ptr channelWithScale(double gain)
{
    const LogChannelInfo::Ptr root = LogChannelInfo::create();
    // The scaling has an offset of 0, so the gain alone is the step of one raw count.
    ulvo::RCPtr<ryn::LogSensorInfo> sensor(new ryn::LogSensorInfo());
    sensor->scaling =
        ulvocom::RationalFunction(ulvocom::Var::fromDouble(gain), ulvocom::Var::fromDouble(0.0));
    root->setSensor(sensor);
    return root;
}

TEST(ChannelInfo, DecimalPlaces)
{
    struct Case
    {
        double resolution;
        int setting;
        double gain;
        int expected;
    };
    // Resolution first, then the step of one raw count; non-finite steps give 2.
    for (const Case& c : {Case{0.01, -1, 1, 3}, Case{0.01, 1, 1, 1}, Case{0.01, 5, 1, 3},
                          Case{-1, -1, 0.25, 2}, Case{-1, -1, 0.3, 1}, Case{-1, -1, 0.125, 3},
                          Case{-1, -1, 1e-300, 15}, Case{-1, -1, std::numeric_limits<double>::infinity(), 2}})
    {
        const LogChannelInfo::Ptr info = channelWithScale(c.gain);
        info->resolution = c.resolution;
        info->decimalPlacesSetting = c.setting;
        EXPECT_EQ(info->decimalPlaces(), c.expected) << c.resolution << " " << c.gain;
    }
    const LogChannelInfo::Ptr maths = LogChannelInfo::create();
    // A maths definition has 8-byte values and, with neither resolution nor scaling, shows 2
    // places.
    maths->initMaths();
    EXPECT_EQ(maths->rawSize(), 8u);
    EXPECT_EQ(maths->decimalPlaces(), 2);
}

TEST(ChannelInfo, CountsAsInputAsksTheRoot)
{
    ChannelTree tree;
    // Only the root's kind is changed, yet the answer of the definition two levels below follows
    // it.
    tree.root->sourceKind = 1;
    EXPECT_TRUE(tree.grandChild->countsAsInput(28));
    EXPECT_FALSE(tree.grandChild->countsAsInput(21));
    EXPECT_FALSE(tree.grandChild->countsAsInput(40));
    tree.root->sourceKind = 4;
    EXPECT_TRUE(tree.grandChild->countsAsInput(40));
    EXPECT_FALSE(tree.grandChild->countsAsInput(21));
}

TEST(ChannelInfo, AdjustmentScripts)
{
    const LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->adjustmentBase = L"Speed";
    info->offset = ulvocom::Var::fromDouble(1.5);
    info->filterKind = 2;
    // The 10 and 51 are the default filter frequency and tap count, and the offset is added before
    // filtering.
    EXPECT_EQ(info->buildAdjustmentScript(), L"filter_lp('Speed' + 1.5,10,51)");
    // The filter is switched off so that the declick call is seen alone; its last argument is the
    // default maximum width 2.
    info->filterKind = 0;
    info->declickKind = 1;
    info->declickThreshold = ulvocom::Var::fromSigned(3);
    EXPECT_EQ(info->buildAdjustmentScript(), L"declick('Speed' + 1.5,3,2)");
    // A quote would end the name early and let the rest run as script.
    info->adjustmentBase = L"a') + evil('b";
    EXPECT_EQ(info->buildAdjustmentScript(), L"");
    // Without a base there is nothing to adjust, so the script is empty whatever the other
    // settings are.
    info->adjustmentBase.clear();
    EXPECT_EQ(info->buildAdjustmentScript(), L"");
}

} // namespace
