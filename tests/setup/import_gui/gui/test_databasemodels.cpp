/*
 * Checks the network, frame and signal models of the import dialog against one small database in
 * memory. All three work on the selected flags of the same signals, so a tick made through one
 * model shows in the others. The fixture builds one network with two frames: Engine has two
 * signals, and Gearbox has none, which gives the edge case of a frame with nothing to tick.
 */
#include "import_databasemodels.h"

#include <gtest/gtest.h>

namespace
{

using ryn::CanGridWording;

class DatabaseModelsTest : public ::testing::Test
{
protected:
    DatabaseModelsTest()
    {
        network->setName("Powertrain");
        for (const char* name : {"Engine", "Gearbox"})
            network->createFrame()->setName(name);
        for (const char* name : {"Rpm", "Temp"})
            engine()->createSignal()->setName(name);
        networks.append(network);
        for (std::size_t f = 0; f < network->frameCount(); ++f)
            frames.append(network->frame(f));
        for (std::size_t s = 0; s < engine()->signalCount(); ++s)
            signals_.append(engine()->signal(s));
        // Set after the rows are appended, so that filling the model does not count as a change.
        // The counter travels as an untyped pointer because the lambda captures nothing.
        signals_.setChangeCallback([](void* context) { ++*static_cast<int*>(context); }, &changes);
    }

    sdb::Frame* engine() const { return network->frame(0); }
    sdb::Frame* gearbox() const { return network->frame(1); }
    // The state is 0 when no signal below is ticked, 1 when all are and 2 when only some are.
    int state(ryn::CanNetworkModel& model)
    {
        return model.data(model.index(0, 0, {}), ulvo::RoleCheckState).toInt();
    }
    int state(ryn::CanFrameModel& model, int row)
    {
        return model.data(model.index(row, 0, {}), ulvo::RoleCheckState).toInt();
    }
    bool tick(ulvo::Model& model, int row, bool on)
    {
        return model.setData(model.index(row, 0, {}), ulvo::RoleCheckState, ulvo::Variant(on));
    }

    // Owns the network, frames and signals handed to the models as raw pointers. Declared first,
    // it is destroyed last and outlives them.
    std::unique_ptr<sdb::Database> database = sdb::Database::create();
    sdb::Network* network = database->createNetwork();
    ryn::CanNetworkModel networks{CanGridWording::Cts};
    ryn::CanFrameModel frames{CanGridWording::Dbc};
    ryn::CanSignalModel signals_{CanGridWording::Dbc};
    int changes = 0;
};

TEST_F(DatabaseModelsTest, ColumnsHeadersAndOnlyTheFirstColumnIsCheckable)
{
    EXPECT_EQ(networks.columnCount(), 1);
    EXPECT_EQ(frames.columnCount(), 2);
    EXPECT_EQ(signals_.columnCount(), 8);
    EXPECT_EQ(networks.columnHeaderText(0), "Channel");
    EXPECT_EQ(frames.columnHeaderText(0), "Frame");
    EXPECT_EQ(signals_.columnHeaderText(7), "Units");
    EXPECT_EQ(signals_.columnHeaderText(8), "");
    EXPECT_EQ(frames.text(frames.index(1, 0, {}), ulvo::RoleText), "Gearbox");
    EXPECT_EQ(networks.text(networks.index(0, 0, {}), ulvo::RoleText), "Powertrain");
    EXPECT_NE(signals_.flags(signals_.index(0, 0, {})) & ulvo::ItemCheckable, 0u);
    EXPECT_EQ(signals_.flags(signals_.index(0, 1, {})) & ulvo::ItemCheckable, 0u);
    EXPECT_EQ(signals_.flags(signals_.index(0, 1, {})), ulvo::ItemDefaultFlags);
    // Only the check box changes: other roles and columns are refused.
    EXPECT_FALSE(
        signals_.setData(signals_.index(0, 0, {}), ulvo::RoleText, ulvo::Variant(ulvo::String("x"))));
    EXPECT_FALSE(signals_.setData(signals_.index(0, 1, {}), ulvo::RoleCheckState, ulvo::Variant(false)));
    EXPECT_EQ(engine()->signal(0)->spec().name, "Rpm");
    EXPECT_EQ(changes, 0);
    // Row 9 lies past the two signals; the model answers with an empty value.
    EXPECT_EQ(signals_.data(signals_.index(9, 0, {}), ulvo::RoleCheckState).kind(),
              ulvo::Variant::Kind::Empty);
}

TEST_F(DatabaseModelsTest, TickingSignalsTurnsFrameAndNetworkPartialThenFull)
{
    EXPECT_EQ(state(frames, 0), 1);
    // A frame without signals shows an empty box, and ticking it leaves it so.
    EXPECT_EQ(state(frames, 1), 0);
    EXPECT_TRUE(tick(frames, 1, true));
    EXPECT_EQ(state(frames, 1), 0);

    EXPECT_TRUE(tick(signals_, 0, false));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(signals_.data(signals_.index(0, 0, {}), ulvo::RoleCheckState).toBool());
    // One of two signals is off, so frame and network both read 2. Neither was set itself: their
    // state follows from the signals.
    EXPECT_EQ(state(frames, 0), 2);
    EXPECT_EQ(state(networks), 2);
    EXPECT_TRUE(tick(signals_, 0, true));
    EXPECT_EQ(state(frames, 0), 1);

    // Setting a parent reaches down to the signals: the network clears both here, and the frame
    // turns both on again below.
    EXPECT_TRUE(tick(networks, 0, false));
    EXPECT_EQ(state(frames, 0), 0);
    EXPECT_FALSE(engine()->signal(1)->selected());
    EXPECT_EQ(state(networks), 0);
    EXPECT_TRUE(tick(frames, 0, true));
    EXPECT_TRUE(engine()->signal(0)->selected() && engine()->signal(1)->selected());
}

TEST_F(DatabaseModelsTest, SortingTheCountColumnOrdersByText)
{
    engine()->signal(0)->spec().bitLength = 9;
    engine()->signal(1)->spec().bitLength = 10;
    ulvo::ModelRowMap rows;
    rows.push_back(0);
    rows.push_back(1);
    // Sorting reorders the row numbers and leaves the signals in place. As text "10" comes before
    // "9", because '1' sorts below '9', so row 1 leads; by number row 0 would.
    signals_.sort(nullptr, rows, 2, ulvo::ModelSortMode::Ascending);
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[1], 0);
    signals_.sort(nullptr, rows, 2, ulvo::ModelSortMode::Descending);
    EXPECT_EQ(rows[0], 0);
    EXPECT_EQ(rows[1], 1);
}

} // namespace
