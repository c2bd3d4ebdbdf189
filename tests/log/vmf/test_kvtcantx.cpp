// The CAN transmit messages of a KVT setup travel with its container.
#include "vmf_loggersetupkvt.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

namespace
{

using ryn::LoggerSetupKvt;

class KvtCanTx : public ::testing::Test
{
protected:
    ulvo::String path(const std::string& name) const
    {
        return ulvo::String::FromUTF8(folder.path(name).c_str());
    }

    // Appends one message with a single internal channel signal to the table of the given port, so
    // identifier and signal can both be checked after loading.
    static void addMessage(LoggerSetupKvt& setup, std::uint8_t port, std::uint32_t id)
    {
        auto message = std::make_shared<ryn::CanTxMessage>();
        message->id = id;
        message->signals.append(ryn::CanTxSignal::internalChannelSignal(2));
        setup.canTxMessages(port).append(message);
    }

    ulvo::testing::FixtureFolder folder;
};

TEST_F(KvtCanTx, SetupsAndLogsKeepTheirMessagesThroughASave)
{
    {
        // This scope ends the writing setup before the log is opened, so what is checked later can
        // only come from the file.
        LoggerSetupKvt setup;
        setup.newSetup(30);
        addMessage(setup, 0, 0x123);
        // Bit 29 lies just above the 29 bits of an extended CAN identifier, so the test shows that
        // it survives the save together with the identifier.
        addMessage(setup, 1, 0x20000000 | 0x1234567);
        setup.setCanTxLegacyMode(false);
        setup.file().setRunTime(1000);
        ASSERT_TRUE(setup.save(path("log.vmf"))) << setup.file().lastError();
    }
    ryn::vmf::File log;
    ASSERT_TRUE(log.open(path("log.vmf"))) << log.lastError();
    // This save goes through the plain file object and not through a setup, so the container
    // itself has to carry the messages along.
    ASSERT_TRUE(log.save(path("saved.vmf"), nullptr));

    LoggerSetupKvt setup;
    ASSERT_TRUE(setup.loadLog(path("saved.vmf")));
    EXPECT_FALSE(setup.isCanTxLegacyMode());
    ASSERT_EQ(setup.canTxMessages(0).count(), 1);
    EXPECT_EQ(setup.canTxMessages(0).element(0)->id, 0x123u);
    ASSERT_EQ(setup.canTxMessages(1).count(), 1);
    EXPECT_EQ(setup.canTxMessages(1).element(0)->id, 0x20000000u | 0x1234567u);
    EXPECT_EQ(setup.canTxMessages(1).element(0)->signals.element(0)->subSignals.count(), 5);

    // Removing a row of the loaded setup removes it from what it saves next.
    setup.canTxMessages(0).removeRow(0);
    // After the removal port 0 must come back empty while port 1 keeps its message, both from the
    // file and in a copy.
    ASSERT_TRUE(setup.save(path("edited.vmf")));
    LoggerSetupKvt edited;
    ASSERT_TRUE(edited.load(path("edited.vmf")));
    EXPECT_EQ(edited.canTxMessages(0).count(), 0);
    EXPECT_EQ(edited.canTxMessages(1).count(), 1);
    EXPECT_EQ(edited.copy()->canTxMessages(1).count(), 1);
}

} // namespace
