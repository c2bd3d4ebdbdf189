// The KVT setup's tables: placement of inputs, independent copies and the deferred maths
// context notification.
#include "vmf_loggersetupkvt.h"

#include "log_notes.h"
#include "setup_item.h"
#include "vmf_values.h"

#include "ulvo_brindleitem.h"
#include "ulvo_guiqueue.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

namespace
{

using ryn::LogChannelInfo;
using ryn::LoggerSetupKvt;

// Takes setups through edits, copies, saves and reloads and checks that their tables stay in step.
// An input is created loose, as this helper does, and addInput() files it by its flags and port in
// the main list, a table of its type and, for CCP and XCP, a group of its port. Edits also make
// the maths context stale and post a notification that arrives when the GUI queue is run. Saving
// and loading has to rebuild the same tables and the links between rows.
LogChannelInfo::Ptr ccpInput(const wchar_t* name, int port, std::uint32_t dto, std::uint16_t station)
{
    auto made = LogChannelInfo::create();
    made->name = name;
    made->flags.ccp = true;
    made->sourceKind = 250;
    made->sourceInt = port;
    made->address = dto;
    made->xcpStation = station;
    return made;
}

// Looks for the very same row object, not for one with equal contents, so a copied row does not
// count as held.
template<class Table>
bool holds(const Table& table, const LogChannelInfo::Ptr& row)
{
    const auto& rows = table.elements();
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// Counts the setup-wide input tables and the CAN inputs of each port. Groups and outputs are not
// counted, so a correctly filed CCP input gives 2: the main list and the CCP table.
int tablesHolding(LoggerSetupKvt& setup, const LogChannelInfo::Ptr& row)
{
    int count = 0;
    for (auto* table : {&setup.inputs(), &setup.canInputs(), &setup.ccpInputs(), &setup.xcpInputs(),
                        &setup.serialInputs(), &setup.analogueInputs(), &setup.speedInputs(),
                        &setup.internalInputs(), &setup.ecuLogInputs(), &setup.kind253Inputs()})
        count += holds(*table, row) ? 1 : 0;
    for (std::size_t port = 0; port < setup.canPortTableCount(); ++port)
        count += holds(setup.canPort(port).inputs, row) ? 1 : 0;
    return count;
}

TEST(KvtTables, InputsArePlacedInExactlyTheirTables)
{
    LoggerSetupKvt setup;
    setup.newSetup(30);
    // Ports count from zero in the code and from one in names: port 1 belongs to CCP2.1.
    const auto ccp = ccpInput(L"CCP2.1", 1, 0x7E1, 1);
    setup.addInput(ccp);
    EXPECT_EQ(tablesHolding(setup, ccp), 2) << "inputs and ccpInputs";
    EXPECT_TRUE(holds(setup.ccpInputs(), ccp));
    ASSERT_EQ(setup.canPort(1).ccpGroups.count(), 1);
    EXPECT_TRUE(setup.canPort(1).ccpGroups.element(0)->contains(ccp));
    EXPECT_EQ(setup.canPort(0).ccpGroups.count(), 0);

    // A port beyond the per-port tables must not lose the row: it is still filed in the main list
    // and among the CAN inputs.
    auto farPort = LogChannelInfo::create();
    farPort->flags.rootFlag9 = true;
    farPort->sourceInt = 2;
    setup.addInput(farPort);
    EXPECT_TRUE(holds(setup.canInputs(), farPort));
    EXPECT_EQ(tablesHolding(setup, farPort), 2) << "no per-port table for port byte 2";

    // One call has to take the row out of the main list, the CCP table and its group, or the group
    // would still show a removed input.
    setup.removeInput(ccp);
    EXPECT_EQ(tablesHolding(setup, ccp), 0);
    EXPECT_EQ(setup.canPort(1).ccpGroups.element(0)->channels().count(), 0) << "the empty group stays";
}

// Earlier imports saved the CAN inputs of one-port setups with the port byte 255.
TEST(KvtTables, CanInputsSavedUnderNoPortAreOnTheOnlyPortOfAOnePortLogger)
{
    ulvo::testing::FixtureFolder folder;
    const ulvo::String path = ulvo::String::FromUTF8(folder.path("unported.vmf").c_str());
    // With one port, 255 can only mean port 0, so type 25 is repaired on loading. Type 30 has more
    // than one port, the choice would be a guess, and the byte stays 255.
    const struct
    {
        std::uint16_t loggerType;
        int portByte;
        bool onPortZero;
    } cases[] = {
        {25, 0, true},
        {30, 255, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.loggerType);
        LoggerSetupKvt setup;
        setup.newSetup(c.loggerType);
        auto input = LogChannelInfo::create();
        input->name = L"Engine W1";
        input->flags.rootFlag9 = true;
        input->address = 0x300;
        setup.addInput(input);
        // Set after addInput(), so the file gets the byte 255 however the row was filed in memory.
        input->sourceInt = 255;
        ASSERT_TRUE(setup.save(path)) << setup.file().lastError();

        LoggerSetupKvt loaded;
        ASSERT_TRUE(loaded.load(path));
        const auto reopened = loaded.findInput(L"Engine W1");
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->sourceInt, c.portByte);
        // The general CAN table holds the row in both cases; only the per-port table depends on
        // the port byte.
        EXPECT_TRUE(holds(loaded.canInputs(), reopened));
        EXPECT_EQ(holds(loaded.canPort(0).inputs, reopened), c.onPortZero);
        EXPECT_FALSE(holds(loaded.canPort(1).inputs, reopened));
    }
}

TEST(KvtTables, CopiesHaveTheSameRowsButTheirOwn)
{
    LoggerSetupKvt setup;
    setup.newSetup(30);
    setup.addInput(ccpInput(L"CCP1.1", 0, 0x7E0, 3));
    const std::unique_ptr<LoggerSetupKvt> copy = setup.copy();
    std::vector<LoggerSetupKvt::InputTable*> mine = {&setup.inputs(),         &setup.serialInputs(),
                                                     &setup.internalInputs(), &setup.ccpInputs(),
                                                     &setup.outputs(),        &setup.beacons()};
    // Must list the tables in the same order as the list above, because the loop pairs them by
    // index.
    std::vector<LoggerSetupKvt::InputTable*> theirs = {&copy->inputs(),         &copy->serialInputs(),
                                                       &copy->internalInputs(), &copy->ccpInputs(),
                                                       &copy->outputs(),        &copy->beacons()};
    for (std::size_t t = 0; t < mine.size(); ++t)
    {
        ASSERT_EQ(mine[t]->count(), theirs[t]->count()) << t;
        for (int row = 0; row < mine[t]->count(); ++row)
        {
            EXPECT_EQ(mine[t]->element(row)->name, theirs[t]->element(row)->name);
            EXPECT_NE(mine[t]->element(row), theirs[t]->element(row)) << "a row of its own";
        }
    }
    EXPECT_EQ(copy->sensors().count(), 3);
    // The groups of a port are part of the copy too, not just the flat tables.
    EXPECT_EQ(copy->canPort(0).ccpGroups.count(), 1);
    // Renaming a row of the copy must leave the original's row alone, which it would not if the
    // two shared rows.
    copy->inputs().element(0)->name = L"Renamed";
    EXPECT_EQ(setup.inputs().element(0)->name, L"Serial 1");
    EXPECT_EQ(copy->logRateModel().count(), setup.logRateModel().count());
    EXPECT_EQ(setup.copy()->inputs().count(), setup.inputs().count());
}

TEST(KvtTables, EditsPostOneMathsContextChangeUntilItIsRebuilt)
{
    LoggerSetupKvt setup;
    setup.newSetup(30);
    // Delivers whatever newSetup() posted before the listener is connected, so that only the edits
    // below are counted.
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    // Builds the context, so that the next edit has something to make stale.
    setup.getMathInfo();
    int heard = 0;
    setup.mathInfoChanged().connect([&heard] { ++heard; });
    setup.addInput(LogChannelInfo::create());
    setup.addInput(LogChannelInfo::create());
    EXPECT_EQ(heard, 0) << "deferred";
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    EXPECT_EQ(heard, 1);

    // Rebuilding the context arms the notification again. The removal then posts a second one and
    // the count goes from 1 to 2.
    setup.getMathInfo();
    setup.removeInput(setup.inputs().element(0));
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    EXPECT_EQ(heard, 2);
}

TEST(KvtTables, ASetupDestroyedBeforeDeliveryHearsNothing)
{
    // Declared outside the block because the listener refers to it and the queue is run after the
    // setup is gone.
    int heard = 0;
    {
        LoggerSetupKvt setup;
        setup.newSetup(25);
        setup.getMathInfo();
        setup.mathInfoChanged().connect([&heard] { ++heard; });
        setup.addInput(LogChannelInfo::create());
    }
    // The notification is still queued when its setup is destroyed. Running the queue must neither
    // call the listener nor touch the dead setup.
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    EXPECT_EQ(heard, 0);
}

TEST(KvtTables, TheContainersChangeIsHeardAtOnceAndOnce)
{
    LoggerSetupKvt setup;
    setup.newSetup(25);
    setup.getMathInfo();
    int heard = 0;
    setup.mathInfoChanged().connect([&heard] { ++heard; });
    // Emits the container's own signal. The setup passes it on directly, without the queue being
    // run, and its handler must not answer its own emission, or the count would exceed 1.
    setup.file().mathInfoChanged()();
    EXPECT_EQ(heard, 1) << "the handler's own emission does not call it again";
}

TEST(KvtTables, MathsContextEndsWithCalculatedDistance)
{
    LoggerSetupKvt setup;
    setup.newSetup(30);
    const auto first = setup.getMathInfo();
    ASSERT_FALSE(first->channels.empty());
    EXPECT_EQ(first->channels.back()->name, L"Calculated Distance");
    EXPECT_TRUE(first->channels.back()->flags.calculatedDistance);
    EXPECT_EQ(first->channels.back()->units.unit, L"m");
    // Without an edit in between, the same context object is returned.
    EXPECT_EQ(setup.getMathInfo().get(), first.get()) << "cached";
    setup.addInput(LogChannelInfo::create());
    const auto second = setup.getMathInfo();
    EXPECT_NE(second.get(), first.get());
    // The context is a new object after the edit, but the distance channel in it is the same one,
    // so references to that channel stay good across rebuilds.
    EXPECT_EQ(second->channels.back(), first->channels.back()) << "made once";
}

TEST(KvtTables, EditsOfAnyTableAnnounceTablesChanged)
{
    LoggerSetupKvt setup;
    setup.newSetup(30);
    int heard = 0;
    setup.tablesChangedSignal().connect([&heard] { ++heard; });
    setup.addSensor(ulvo::RCPtr<ryn::LogSensorInfo>(new ryn::LogSensorInfo()));
    // Asks for at least one signal and not an exact number, since how often one edit announces
    // itself is not fixed here.
    EXPECT_GT(heard, 0);
}

TEST(KvtTables, LoadingAMissingFileLeavesTheSetupEmpty)
{
    LoggerSetupKvt setup;
    setup.newSetup(30);
    // A failed load does not keep the former contents: the rows of the new setup are gone, while a
    // file object is still there to work with.
    EXPECT_FALSE(setup.load(L"/nonexistent/setup.vmf"));
    EXPECT_EQ(setup.inputs().count(), 0);
    EXPECT_EQ(setup.outputs().count(), 0);
    EXPECT_TRUE(setup.hasFile());
}

} // namespace

namespace
{

// Saves an ECU setup and a logger setup, then loads the first into the second while keeping the
// second's path. The contents, and with them the display name and port count, must change, but the
// file name must not.
TEST(KvtNames, DisplayNamesAndKeptPaths)
{
    ulvo::testing::FixtureFolder folder;
    const auto path = [&folder](const char* name)
    { return ulvo::String::FromUTF8(folder.path(name).c_str()); };
    {
        LoggerSetupKvt ecu;
        ecu.newSetup(3);
        ecu.file().commit();
        BL5_Item identity = Brindle5::Item::appendItem(ecu.file().loggerItem(), 176);
        // This text is what displayName() shows after the ECU prefix once the file is loaded.
        ryn::vmf::writeText(identity, 1002, L"QZ80");
        ASSERT_TRUE(ecu.save(path("ecu.vmf")));
    }
    LoggerSetupKvt setup;
    setup.newSetup(30);
    EXPECT_EQ(setup.displayName(), ryn::loggerTypeName(30));
    ASSERT_TRUE(setup.save(path("rk3.vmf")));
    ASSERT_TRUE(setup.loadKeepingPath(path("ecu.vmf")));
    EXPECT_EQ(setup.fileName(), path("rk3.vmf"));
    EXPECT_TRUE(setup.isEcuLog());
    EXPECT_TRUE(setup.displayName().StartsWith(L"ECU: QZ80")) << setup.displayName();
    // The type 3 contents have no CAN ports, so the ports of the former type 30 setup must not
    // linger.
    EXPECT_EQ(setup.canPortCount(), 0u);
}

} // namespace

// Every kind of row a user adds to a setup comes back from its file in the same tables.
TEST(KvtTables, AnEditedSetupComesBackFromItsFile)
{
    ulvo::testing::FixtureFolder folder;
    const auto path = [&folder](const char* name)
    { return ulvo::String::FromUTF8(folder.path(name).c_str()); };
    LoggerSetupKvt setup;
    setup.newSetup(30);
    const auto ccp = ccpInput(L"CCP2.1", 1, 0x7E1, 1);
    setup.addInput(ccp);
    auto xcp = ccpInput(L"XCP1.1", 0, 0x7E2, 2);
    // The helper makes CCP inputs. Both flags are switched, since filing goes by them, and the row
    // lands among the XCP inputs of port 0.
    xcp->flags.ccp = false;
    xcp->flags.xcp = true;
    setup.addInput(xcp);
    for (const auto& [name, kind] : {std::pair{L"Gear", ryn::LogSensorInfo::kKindTable},
                                     std::pair{L"Bits", ryn::LogSensorInfo::kKindBitmask}})
    {
        ulvo::RCPtr<ryn::LogSensorInfo> sensor(new ryn::LogSensorInfo());
        sensor->name = name;
        // Clears the default kind bits first, so the sensor is filed under the given kind alone.
        sensor->flags = (sensor->flags & ~0x3FEu) | kind;
        setup.addSensor(sensor);
    }
    // This output depends on two other rows, its base input and its sensor. Both links have to be
    // found again on loading, so both rows are in the setup before the output is added.
    auto output = LogChannelInfo::createDerived(ccp);
    output->name = L"Boost";
    // The rate is an exact fraction, and the comparison after loading is exact too, so a rounded
    // 1/50 would fail.
    output->logRate = ryn::LogRate(ryn::LogRate::Kind::Fixed, ulvo::Rational(1, 50));
    output->setSensor(setup.findSensor(L"Gear"));
    setup.addOutput(output);
    auto maths = LogChannelInfo::create();
    maths->initMaths();
    maths->name = L"Ratio";
    maths->script = L"Boost * 2";
    setup.addMaths(maths);
    auto message = std::make_shared<ryn::CanTxMessage>();
    message->id = 0x123;
    message->rateMs = 20;
    message->signals.append(ryn::CanTxSignal::internalChannelSignal(2));
    setup.canTxMessages(1).append(message);
    setup.setCanTxLegacyMode(false);
    setup.setNotes(L"track day");
    setup.file().notes().setValueAt(L"notes/main/details/driver", L"A. Driver");
    ASSERT_TRUE(setup.save(path("edited.vmf"))) << setup.file().lastError();

    LoggerSetupKvt loaded;
    ASSERT_TRUE(loaded.load(path("edited.vmf"))) << loaded.file().lastError();
    EXPECT_EQ(loaded.inputs().count(), setup.inputs().count());
    EXPECT_EQ(loaded.ccpInputs().count(), 1);
    EXPECT_EQ(loaded.xcpInputs().count(), 1);
    // The groups are rebuilt from the loaded inputs: the CCP one on port 1, the XCP one on port 0.
    ASSERT_EQ(loaded.canPort(1).ccpGroups.count(), 1);
    ASSERT_EQ(loaded.canPort(0).xcpGroups.count(), 1);
    EXPECT_EQ(loaded.canPort(0).xcpGroups.element(0)->channels().count(), 1);
    EXPECT_EQ(loaded.tableSensors().count(), 1);
    EXPECT_EQ(loaded.bitmaskSensors().count(), 1);
    const LogChannelInfo::Ptr boost = loaded.findOutput(L"Boost");
    ASSERT_TRUE(boost);
    EXPECT_EQ(boost->logRate, output->logRate);
    ASSERT_TRUE(boost->sensor());
    EXPECT_EQ(boost->sensor()->name, L"Gear");
    ASSERT_TRUE(boost->getBase());
    EXPECT_EQ(boost->getBase()->name, L"CCP2.1");
    ASSERT_TRUE(loaded.findMaths(L"Ratio"));
    EXPECT_EQ(loaded.findMaths(L"Ratio")->script, L"Boost * 2");
    EXPECT_FALSE(loaded.isCanTxLegacyMode());
    ASSERT_EQ(loaded.canTxMessages(1).count(), 1);
    EXPECT_EQ(loaded.canTxMessages(1).element(0)->rateMs, 20);
    EXPECT_EQ(loaded.canTxMessages(1).element(0)->signals.count(), 1);
    EXPECT_EQ(loaded.notes(), L"track day");
    EXPECT_EQ(loaded.file().notes().valueAt(L"notes/main/details/driver"), L"A. Driver");
    // The creation entry must survive the round trip, so it is compared with the value the first
    // setup holds.
    EXPECT_EQ(loaded.file().notes().valueAt(L"notes/main/dates/created"),
              setup.file().notes().valueAt(L"notes/main/dates/created"));

    // A second save of what was read writes the same items.
    ASSERT_TRUE(loaded.saveCopy(path("again.vmf")));
    ryn::vmf::File first;
    ryn::vmf::File second;
    ASSERT_TRUE(first.openSetup(path("edited.vmf")));
    ASSERT_TRUE(second.openSetup(path("again.vmf")));
    // Comparing the stored items directly also catches a value that loading or saving drops
    // without any table check above noticing.
    EXPECT_TRUE(ryn::compareItemSubtrees(first.loggerItem(), second.loggerItem()));
}
