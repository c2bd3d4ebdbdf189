/*
 * Checks the zero trigger dialog against the logger options it edits. Each test starts from a
 * stored trigger, opens the dialog, changes or leaves its controls, presses OK or Cancel and reads
 * the trigger back from the setup. The four controls stand for source, mask, comparison and value.
 * The fixture keeps the open dialog in one pointer, which decides what is destroyed at the end.
 */
#include "selector_fixture.h"
#include "setup_zerotriggerdialog.h"

#include "vmf_loggersetupkvt.h"

#include "modal_answer_hook.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_uinteditwithhexoption.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace ryn::testing
{
namespace
{

class ZeroTriggerDialogTest : public ShownFrameFixture
{
protected:
    ZeroTriggerDialogTest() { app.app().resources().addTable(programImageResources()); }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        setup.newSetup(30);
        ASSERT_GE(setup.inputs().count(), 2);
        ASSERT_GE(setup.outputs().count(), 1);
        // The starting point other tests compare with: first input, mask 0x12, code 4 ("<>") and
        // value 2.5.
        storeTrigger(setup.inputs().element(0), 0x12, 4, 2.5);
    }

    void TearDown() override
    {
        // A test that destroys its dialog itself must also reset the pointer, or the dialog would
        // be destroyed a second time here.
        if (dialog)
            dialog->Destroy();
        ShownFrameFixture::TearDown();
    }

    void storeTrigger(const LogChannelInfo::Ptr& source, std::uint64_t mask, std::uint8_t code, double value)
    {
        // The whole option block is read, changed in four places and written back, so the other
        // options keep their values.
        vmf::LoggerOptions options = setup.optionBlock();
        options.trigger.condition.channel = source;
        options.trigger.word = mask;
        options.trigger.condition.comparator = code;
        options.trigger.value = value;
        setup.setLoggerOptions(options);
    }

    // Overwrites the fixture's pointer, so a test that opens a second dialog destroys the first
    // beforehand.
    SetupZeroTriggerDialog& open()
    {
        dialog = new SetupZeroTriggerDialog(frame, setup);
        dialog->Show();
        settle();
        return *dialog;
    }

    const vmf::TriggerCondition& stored() const { return setup.optionBlock().trigger; }

    // Declared before the setup and so destroyed after it. The constructor also needs it in order
    // to register the images before a dialog is created.
    ScopedUlvoApp app;
    LoggerSetupKvt setup;
    SetupZeroTriggerDialog* dialog = nullptr;
};

TEST_F(ZeroTriggerDialogTest, OpensWithTheStoredTriggerAndTheMaskInHexadecimal)
{
    SetupZeroTriggerDialog& shown = open();
    EXPECT_EQ(shown.GetTitle(), "Zero Trigger");
    EXPECT_EQ(shown.sourceSelector()->source(), setup.inputs().element(0));
    EXPECT_EQ(shown.sourceSelector()->edit()->text(), setup.inputs().element(0)->name);
    EXPECT_TRUE(shown.maskEdit()->isHexMode());
    EXPECT_EQ(shown.maskEdit()->text(), L"0012") << "at least four hexadecimal digits";
    EXPECT_EQ(shown.conditionCombo()->itemText(shown.conditionCombo()->GetSelection()), L"<>");
    EXPECT_DOUBLE_EQ(shown.valueEdit()->GetValue(), 2.5);
}

TEST_F(ZeroTriggerDialogTest, TheComparisonsAreListedInOrderEachWithItsCode)
{
    SetupZeroTriggerDialog& shown = open();
    const std::pair<const wchar_t*, std::uint8_t> expected[] = {{L"=", 3}, {L"<>", 4}, {L"<", 1},
                                                                {L">", 2}, {L"<=", 5}, {L">=", 6}};
    SetupZeroTriggerDialog::ConditionCombo& combo = *shown.conditionCombo();
    ASSERT_EQ(combo.GetCount(), 6u);
    for (int item = 0; item < 6; ++item)
    {
        EXPECT_EQ(combo.itemText(item), ulvo::String(expected[item].first));
        EXPECT_EQ(combo.itemData(item), expected[item].second);
    }
    // Item 4 is "<=" with code 5. Position and code differ, so storing the position by mistake
    // would show.
    combo.SetSelection(4);
    ::click(shown.okButton());
    EXPECT_EQ(stored().condition.comparator, 5) << "each item stores its own code";
}

TEST_F(ZeroTriggerDialogTest, StoredCodesZeroAndUnknownOpenAsGreaterAndAsNothing)
{
    struct Case
    {
        std::uint8_t stored;
        int shownItem;
        std::uint8_t storedOnOk;
    };
    // Code 0 selects item 3 (">") and is stored as that item's code, 2. Code 9 matches no item, so
    // nothing is selected and OK stores 0.
    for (const Case& c : {Case{0, 3, 2}, Case{9, wxNOT_FOUND, 0}})
    {
        storeTrigger(setup.inputs().element(0), 1, c.stored, 0.0);
        SetupZeroTriggerDialog& shown = open();
        EXPECT_EQ(shown.conditionCombo()->GetSelection(), c.shownItem) << int(c.stored);
        ::click(shown.okButton());
        EXPECT_EQ(stored().condition.comparator, c.storedOnOk) << int(c.stored);
        dialog->Destroy();
        dialog = nullptr;
    }
}

TEST_F(ZeroTriggerDialogTest, OkStoresTheFourControlsAndCancelNothingOfThem)
{
    const auto change = [&](SetupZeroTriggerDialog& shown)
    {
        shown.sourceSelector()->setSource(setup.outputs().element(0));
        // Needs 33 bits, so a mask cut to 32 bits would come back as 0xFFFFFFFF.
        shown.maskEdit()->SetValue(0x1FFFFFFFFULL);
        shown.conditionCombo()->SetSelection(0);
        shown.valueEdit()->SetValue(-7.25);
    };
    // The same changes are made twice. After Cancel all four starting values must still be stored,
    // which also gives the second round a known state to overwrite.
    change(open());
    ::click(dialog->cancelButton());
    EXPECT_EQ(stored().condition.channel, setup.inputs().element(0));
    EXPECT_EQ(stored().word, 0x12u);
    EXPECT_EQ(stored().condition.comparator, 4);
    EXPECT_DOUBLE_EQ(stored().value, 2.5);
    dialog->Destroy();
    dialog = nullptr;

    change(open());
    ::click(dialog->okButton());
    EXPECT_EQ(stored().condition.channel, setup.outputs().element(0));
    EXPECT_EQ(stored().word, 0x1FFFFFFFFULL);
    EXPECT_EQ(stored().condition.comparator, 3);
    EXPECT_DOUBLE_EQ(stored().value, -7.25);
}

TEST_F(ZeroTriggerDialogTest, AClearedSourceTextAndAnUnreadableMaskAreStoredEmpty)
{
    SetupZeroTriggerDialog& shown = open();
    typeText(shown.sourceSelector()->edit(), "");
    // Not a hexadecimal number, so OK stores a mask of 0 instead of keeping the earlier 0x12.
    shown.maskEdit()->edit().ChangeValue("zz");
    ::click(shown.okButton());
    EXPECT_EQ(stored().condition.channel, nullptr);
    EXPECT_EQ(stored().word, 0u);
}

TEST_F(ZeroTriggerDialogTest, ASourceOutsideTheListsShowsAsNothingAndIsStoredEmpty)
{
    // This channel is in neither the inputs nor the outputs of the setup. The selector cannot show
    // it, so OK without any edit replaces it with no channel.
    storeTrigger(namedChannel(L"Gone"), 1, 2, 0.0);
    SetupZeroTriggerDialog& shown = open();
    EXPECT_EQ(shown.sourceSelector()->edit()->text(), L"");
    ::click(shown.okButton());
    EXPECT_EQ(stored().condition.channel, nullptr);
}

} // namespace
} // namespace ryn::testing
