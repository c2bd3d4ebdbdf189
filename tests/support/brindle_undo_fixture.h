#pragma once
// A storage session recording into a command history through the undo hook, with a listener that
// writes down what it hears.
#include "ulvo_brindleundo.h"
#include "ulvo_commandhistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulvo::testing
{

class UndoCallRecorder : public Brindle5::UndoListener
{
public:
    void onValueChanged(BL5_Item, std::uint16_t vid) override { add("value " + std::to_string(vid)); }
    void onItemsRemoved(const Brindle5::ItemRange& range) override { add("removed " + rangeText(range)); }
    void onItemsInserted(const Brindle5::ItemRange& range) override { add("inserted " + rangeText(range)); }
    void onItemMoved(BL5_Item, int previousIndex) override
    {
        add("moved from " + std::to_string(previousIndex));
    }
    void onTidChanged(BL5_Item, std::uint16_t previousTid) override
    {
        add("tid from " + std::to_string(previousTid));
    }
    void onBeginUndo() override { add("begin undo"); }
    void onEndUndo() override { add("end undo"); }
    void onBeginRedo() override { add("begin redo"); }
    void onEndRedo() override { add("end redo"); }

    std::vector<std::string> calls;

private:
    static std::string rangeText(const Brindle5::ItemRange& range)
    {
        return std::to_string(BL5_groupTid(range.group)) + " " + std::to_string(range.first) + ".." +
               std::to_string(range.last);
    }
    void add(const std::string& call) { calls.push_back(call); }
};

class BrindleUndoFixture : public ::testing::Test
{
protected:
    BrindleUndoFixture()
    {
        hook.setSession(&session);
        hook.setUndoHandler(&history);
        hook.addListener(&recorder);
        BL5_enableUndo(session.handle(), 1);
    }

    BL5_Item root() const { return BL5_getRoot(session.handle()); }
    std::string step(int row) const
    {
        return history.text(history.index(row, 0), ulvo::RoleText).ToStdString();
    }
    std::vector<unsigned char> image() const
    {
        BL5_Location query{};
        std::vector<unsigned char> bytes(BL5_saveSize(session.handle(), &query));
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        location.size = bytes.size();
        location.data = bytes.data();
        EXPECT_EQ(BL5_save(session.handle(), &location), BL5_OK);
        return bytes;
    }
    // Makes the tree the test starts from without recording it.
    template<class Build>
    void unrecorded(Build build)
    {
        Brindle5::UndoSuspension off(session.handle());
        build();
    }

    Brindle5::Session session;
    ulvo::CommandHistory history;
    UndoCallRecorder recorder;
    Brindle5::Undo hook;
};

} // namespace ulvo::testing
