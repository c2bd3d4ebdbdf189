/*
 * Checks the model that joins several channel lists into one run of rows: how a row maps to a
 * part, how an object maps back to its row, and which signals follow a change. The fixture
 * supplies lists of two, zero and one channels, and each test sets the parts it needs.
 */
#include "setup_selectormultimodel.h"

#include <gtest/gtest.h>

namespace ryn::testing
{
namespace
{

// Makes a new object on each call, so equal names do not mean equal channels.
LogChannelInfo::Ptr channel(const char* name)
{
    auto info = LogChannelInfo::create();
    info->name = ulvo::String(name);
    return info;
}

class SelectorMultiModelTest : public ::testing::Test
{
protected:
    SelectorMultiModelTest()
    {
        first.append(channel("Speed"));
        first.append(channel("Rpm"));
        second.append(channel("Gear"));
    }

    // The model is given pointers to these lists, so they are declared before it and outlive it.
    LogChannelList first;
    LogChannelList empty;
    LogChannelList second;
    SetupSourceSelectorMultiModel model;
};

TEST_F(SelectorMultiModelTest, RowsOfThePartsFollowOneAnotherAcrossAnEmptyOrMissingPart)
{
    // Rows 0 and 1 come from `first` and row 2 from `second`; the null and the empty part take up
    // none. Rows 3 and -1 are out of range and give empty results.
    model.setParts({&first, nullptr, &empty, &second});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.objectAt(ulvo::ModelIndex(2, 0)), second.element(0));
    EXPECT_EQ(model.text(ulvo::ModelIndex(1, 0), ulvo::RoleToolTip), ulvo::String("Rpm"));
    EXPECT_EQ(model.text(ulvo::ModelIndex(2, 0), ulvo::RoleText), ulvo::String("Gear"))
        << "the part's display text";
    EXPECT_EQ(model.text(ulvo::ModelIndex(3, 0), ulvo::RoleText), ulvo::String());
    EXPECT_FALSE(model.objectAt(ulvo::ModelIndex(3, 0)));
    EXPECT_FALSE(model.objectAt(ulvo::ModelIndex(-1, 0)));
}

TEST_F(SelectorMultiModelTest, IndexOfFindsTheSameObjectNotOneOfTheSameName)
{
    model.setParts({&first, &second});
    EXPECT_EQ(model.indexOf(second.element(0).get()).row(), 2);
    EXPECT_FALSE(model.isValid(model.indexOf(channel("Gear").get())));
    EXPECT_FALSE(model.isValid(model.indexOf(nullptr)));
}

TEST_F(SelectorMultiModelTest, PartsSetTwiceResetTheModelOncePerChangeOfAPart)
{
    model.setParts({&first, &second});
    // Listening to `second` twice would make the one append below reset the model twice.
    model.setParts({&first, &second});
    int resets = 0;
    model.resetSignal().connect([&] { ++resets; });
    second.append(channel("Lambda"));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), 4);
}

TEST_F(SelectorMultiModelTest, NewPartsAnnounceTheOldRowsRemovedAndTheNewOnesInserted)
{
    model.setParts({&first});
    std::vector<std::pair<int, int>> removed, inserted;
    model.rowsRemovedSignal().connect([&](const ulvo::ModelIndex&, int a, int b)
                                      { removed.emplace_back(a, b); });
    model.rowsInsertedSignal().connect([&](const ulvo::ModelIndex&, int a, int b)
                                       { inserted.emplace_back(a, b); });
    model.setParts({&first, &second});
    // Both ranges include their last row: two old rows are 0 to 1, three new ones 0 to 2.
    EXPECT_EQ(removed, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{0, 2}}));
    second.append(channel("Lambda"));
    model.setParts({&second});
    EXPECT_EQ(model.rowCount(), 2);
}

} // namespace
} // namespace ryn::testing
