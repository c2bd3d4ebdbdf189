// Merging A2L imports into a KVT setup: the answers to name conflicts, the names made unique
// silently, sensors and maths channels, bridge items, and a cancel that changes nothing.
#include "a2l_import_fixtures.h"
#include "a2limport_apply.h"
#include "a2limport_model.h"

#include "setup_canbridgeitem.h"
#include "vmf_loggersetupkvt.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{

using namespace a2l_import_fixtures;
using A2LImport::CanChannelId;
using ryn::LogChannelInfo;

// The input name the import makes for a measurement with the fixture defaults: it carries slave id
// 0x7E1 and address 0x1A2B4. Adding an input of this name beforehand is how the tests provoke a
// conflict.
const char* const kSource = "XCP1.07E1.00.0001A2B4.00.2";

// Gives each module its own slave id. The same body then makes different source names per module,
// while its outputs a and alias still share their names across modules.
std::string slaveModule(const std::string& name, const std::string& slave, const std::string& body)
{
    return module(name, body,
                  "\n /begin IF_DATA XCP /begin XCP_ON_CAN 0x100 CAN_ID_MASTER 0x7E0 CAN_ID_SLAVE " + slave +
                      " /end XCP_ON_CAN /end IF_DATA");
}

// COEFFS_LINEAR 2 1 means physical = 2 * raw + 1. alias is virtual and based on a, so it brings no
// source of its own and the chain is alias, a, source input.
const std::string kBody =
    "/begin COMPU_METHOD CM \"\" LINEAR \"%6.2\" \"V\" COEFFS_LINEAR 2 1 /end COMPU_METHOD\n" +
    measurement("a", "UWORD", "CM") + measurement("alias", "UWORD", "CM", "/begin VIRTUAL a /end VIRTUAL");

// Runs an import in two steps: importFile loads and converts a file, and apply merges the result
// into the setup. Each name conflict is recorded in questions and answered from the front of
// answers.
class ApplyImport : public ::testing::Test
{
protected:
    void SetUp() override { setup.newSetup(30); }

    A2LImport::ImportResult importFile(const std::string& modules, CanChannelId id = CanChannelId::make(0, 0))
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that has a result.
        EXPECT_TRUE(model.load(ulvo::fromUtf8(folder.write(file(modules)).c_str())));
        return model.import(id);
    }
    bool apply(A2LImport::ImportResult result)
    {
        A2LImport::NameConflictResolver resolver(
            [this](const ulvo::String& existing, const ulvo::String& renamed)
            {
                questions.push_back(existing + L" -> " + renamed);
                // With no answer queued a default reply is given, so an unexpected question does
                // not fail by itself; tests that care check the size of questions.
                A2LImport::NameConflictReply reply =
                    answers.empty() ? A2LImport::NameConflictReply{} : answers.front();
                if (!answers.empty())
                    answers.pop_front();
                return reply;
            });
        // False means that the import was cancelled. The resolver lives for one call, so an "apply
        // to all" answer does not carry over to the next import.
        return A2LImport::applyA2LImport(setup, result, resolver);
    }
    LogChannelInfo::Ptr addInput(const wchar_t* name)
    {
        auto input = LogChannelInfo::create();
        input->name = name;
        setup.addInput(input);
        return input;
    }

    ryn::LoggerSetupKvt setup;
    A2lFolder folder;
    RecordedMessages messages;
    // Holds a pointer to messages, which is declared earlier and is therefore built first and
    // destroyed last.
    A2LImport::Model model{&messages};
    std::deque<A2LImport::NameConflictReply> answers;
    std::vector<ulvo::String> questions;
};

TEST_F(ApplyImport, PlainImportAddsChannelsSensorAndMasterId)
{
    const std::size_t inputs = setup.inputCount(), outputs = setup.outputCount(),
                      sensors = setup.sensorCount();
    ASSERT_TRUE(apply(importFile(module("M", kBody))));
    // One input serves both outputs, because alias is based on a; the sensor is the one made from
    // CM.
    EXPECT_EQ(setup.inputCount(), inputs + 1);
    EXPECT_EQ(setup.outputCount(), outputs + 2);
    EXPECT_EQ(setup.sensorCount(), sensors + 1);
    const LogChannelInfo::Ptr alias = setup.findOutput(L"alias");
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias->getBase(), setup.findOutput(L"a"));
    EXPECT_EQ(setup.findOutput(L"a")->getBase(), setup.findInput(ulvo::fromUtf8(kSource)));
    EXPECT_EQ(setup.canPort(0).xcpGroups.masterId(), 0x7E0u);
    EXPECT_TRUE(questions.empty());
}

TEST_F(ApplyImport, KeepBothRenamesPastTakenNames)
{
    // Both the plain name and ".1" are taken, so the first free name is ".2".
    addInput(ulvo::fromUtf8(kSource).c_str());
    addInput((ulvo::fromUtf8(kSource) + L".1").c_str());
    answers.push_back({A2LImport::KeepBoth, false});
    ASSERT_TRUE(apply(importFile(module("M", kBody))));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], ulvo::fromUtf8(kSource) + L" -> " + ulvo::fromUtf8(kSource) + L".2");
    const LogChannelInfo::Ptr renamed = setup.findInput(ulvo::fromUtf8(kSource) + L".2");
    ASSERT_TRUE(renamed);
    // a must follow its source to the new name and not attach itself to the old channel that
    // caused the conflict.
    EXPECT_EQ(setup.findOutput(L"a")->getBase(), renamed);
}

TEST_F(ApplyImport, SkipLeavesOutEverythingBasedOnTheSkippedChannel)
{
    const LogChannelInfo::Ptr existing = addInput(ulvo::fromUtf8(kSource).c_str());
    const std::size_t outputs = setup.outputCount(), sensors = setup.sensorCount();
    answers.push_back({A2LImport::SkipNewItem, false});
    // Skipping the source input also drops a, which is based on it, then alias, which is based on
    // a, and finally the sensor, which nothing uses any more.
    ASSERT_TRUE(apply(importFile(module("M", kBody))));
    EXPECT_EQ(setup.outputCount(), outputs) << "a and alias, based on a, are left out";
    EXPECT_EQ(setup.sensorCount(), sensors) << "a sensor no added channel uses is not added";
    EXPECT_EQ(setup.findInput(ulvo::fromUtf8(kSource)), existing);
}

TEST_F(ApplyImport, OverwriteGivesTheExistingChannelsTheNewDefinitionAndSensor)
{
    const LogChannelInfo::Ptr source = addInput(ulvo::fromUtf8(kSource).c_str());
    auto output = LogChannelInfo::createDerived(source);
    output->name = L"a";
    setup.addOutput(output);
    // Two answers for two conflicts, the source input and the output a; alias is a new name and
    // raises no question.
    answers.push_back({A2LImport::OverwriteExisting, false});
    answers.push_back({A2LImport::OverwriteExisting, false});
    ASSERT_TRUE(apply(importFile(module("M", kBody))));
    EXPECT_EQ(questions.size(), 2u);
    // The pointers are compared on purpose: overwriting changes the fields of the existing object
    // and does not replace it, so whatever refers to that channel stays valid.
    EXPECT_EQ(setup.findInput(ulvo::fromUtf8(kSource)), source);
    EXPECT_EQ(source->xcpAddress, 0x1A2B4u);
    EXPECT_EQ(source->address, 0x7E1u);
    EXPECT_EQ(setup.findOutput(L"a"), output);
    EXPECT_EQ(output->getBase(), source);
    // The imported alias was based on the imported a and has to be moved over to the existing
    // output that took its place.
    EXPECT_EQ(setup.findOutput(L"alias")->getBase(), output);
    // The overwritten channel's new sensor is one of the setup's.
    ASSERT_TRUE(output->sensor());
    EXPECT_EQ(setup.findSensor(L"CM"), output->sensor());
    EXPECT_EQ(output->sensor()->scaling.a().toDouble(), 2);
}

TEST_F(ApplyImport, ApplyToAllHoldsAcrossModulesAndImportedNamesAreMadeUnique)
{
    addInput(ulvo::fromUtf8(kSource).c_str());
    addInput(L"XCP1.07E2.00.0001A2B4.00.2");
    // The second value makes the answer hold for the rest of this import. M1's source raises the
    // question, M2's is skipped by the same answer, and M3's source name is free.
    answers.push_back({A2LImport::SkipNewItem, true});
    ASSERT_TRUE(apply(importFile(slaveModule("M1", "0x7E1", kBody) + slaveModule("M2", "0x7E2", kBody) +
                                 slaveModule("M3", "0x7E3", kBody))));
    EXPECT_EQ(questions.size(), 1u);
    // Only M3 adds channels; M1 and M2 were skipped without a question.
    EXPECT_TRUE(setup.findOutput(L"a"));
    // Were the skipped modules' outputs counted as taken names, M3's a would have become a.1.
    EXPECT_FALSE(setup.findOutput(L"a.1"));

    // Two modules of one import that make the same names: the second is renamed silently.
    questions.clear();
    answers.push_back({A2LImport::KeepBoth, true});
    // a and alias from M3 are now in the setup, so M4's become a.1 and alias.1. M5's a then meets
    // both a and a.1 and gets the next free number.
    ASSERT_TRUE(apply(importFile(slaveModule("M4", "0x7E4", kBody) + slaveModule("M5", "0x7E5", kBody))));
    EXPECT_EQ(questions.size(), 1u) << "a of M4 meets M3's; the answer holds for alias";
    EXPECT_TRUE(setup.findOutput(L"a.1"));
    EXPECT_TRUE(setup.findOutput(L"alias.1"));
    EXPECT_TRUE(setup.findOutput(L"a.2")) << "M5's a after M4's a.1";
}

std::vector<char> bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ApplyImport, CancelAtTheThirdModuleChangesNothing)
{
    addInput(L"XCP1.07E3.00.0001A2B4.00.2");
    // Writing empty files is just a way to get two paths in the private folder; saveCopy then
    // fills them.
    const std::string before = folder.write("", "before.kvt"), after = folder.write("", "after.kvt");
    ASSERT_TRUE(setup.saveCopy(ulvo::fromUtf8(before.c_str())));
    answers.push_back({A2LImport::CancelImport, false});
    // M1 and M2 come first and raise no question, so by the time M3's source meets the existing
    // input, two modules have been worked through. Nothing of them may have reached the setup.
    EXPECT_FALSE(apply(importFile(slaveModule("M1", "0x7E1", kBody) + slaveModule("M2", "0x7E2", kBody) +
                                  slaveModule("M3", "0x7E3", kBody))));
    ASSERT_EQ(questions.size(), 1u);
    ASSERT_TRUE(setup.saveCopy(ulvo::fromUtf8(after.c_str())));
    EXPECT_EQ(bytesOf(before), bytesOf(after));
    // The port's settings are covered by the cancel too, not only the channels.
    EXPECT_EQ(setup.canPort(0).xcpGroups.masterId(), 0u);
}

TEST_F(ApplyImport, SystemConstantsMeetTheMathsLibrary)
{
    const std::string body =
        "/begin MOD_PAR \"\" SYSTEM_CONSTANT \"K\" \"2\" SYSTEM_CONSTANT \"J\" \"3\" /end MOD_PAR\n"
        "/begin COMPU_METHOD F \"\" FORM \"%6.2\" \"\" /begin FORMULA \"X*sysc(K)+sysc(J)\" /end "
        "FORMULA /end COMPU_METHOD\n" +
        measurement("f", "UWORD", "F");
    // J exists with the same script as the imported constant and is reused. K exists with 7 where
    // the file says 2, so the imported one is added as K.1, and the maths count grows by one.
    auto same = LogChannelInfo::create();
    same->name = L"J";
    same->initMaths();
    same->script = L"3";
    setup.addMaths(same);
    auto other = LogChannelInfo::create();
    other->name = L"K";
    other->initMaths();
    other->script = L"7";
    setup.addMaths(other);
    const std::size_t maths = setup.mathsCount();
    ASSERT_TRUE(apply(importFile(module("M", body))));
    EXPECT_EQ(setup.mathsCount(), maths + 1);
    ASSERT_TRUE(setup.findMaths(L"K.1"));
    EXPECT_EQ(setup.findMaths(L"K.1")->script, L"2");
    // The formula has to name the channel as it is called after renaming: X becomes $1, sysc(K)
    // becomes 'K.1', and sysc(J) stays 'J'.
    EXPECT_EQ(setup.findSensor(L"F")->mathFunction, L"$1*'K.1'+'J'");
}

TEST_F(ApplyImport, BridgedImportWritesBridgeItemsOnly)
{
    const std::size_t inputs = setup.inputCount(), outputs = setup.outputCount();
    BL5_Item root = setup.file().loggerItem();
    // The count before the import is also the index of the first item it adds.
    const int items = BL5_getItemCount(root, ryn::CanBridgeItem::kTid);
    ASSERT_TRUE(apply(importFile(module("M", kBody), CanChannelId::make(0, 1))));
    EXPECT_EQ(setup.inputCount(), inputs);
    EXPECT_EQ(setup.outputCount(), outputs);
    // One item each for a and alias; inputs and outputs stay as they were.
    ASSERT_EQ(BL5_getItemCount(root, ryn::CanBridgeItem::kTid), items + 2);
    const ryn::CanBridgeItem first(BL5_getItem(root, ryn::CanBridgeItem::kTid, items));
    EXPECT_EQ(first.name(), L"a");
    EXPECT_EQ(first.ctoId(), 0x7E0u);
    EXPECT_EQ(first.slaveCanId(), 0x7E1u);
    EXPECT_EQ(first.address(), 0x1A2B4u);
    EXPECT_EQ(first.length(), 2);
    // Gain 2 and offset 1 come from COEFFS_LINEAR 2 1, so a raw 10 reads as 21.
    EXPECT_EQ(first.outputScale().gain, 2);
    EXPECT_EQ(first.outputScale().offset, 1);
}

TEST(UniqueName, FirstFreeNumber)
{
    // Numbering starts at .1 even when the plain name is free, so callers have to test for a
    // conflict first.
    EXPECT_EQ(A2LImport::uniqueName(L"x", {}), L"x.1");
    // The lowest gap is filled: .1 and .3 are taken, which gives .2 and not .4.
    EXPECT_EQ(A2LImport::uniqueName(L"x", {L"x", L"x.1", L"x.3"}), L"x.2");
}

} // namespace
