/*
 * Checks that the sample format dialog writes its fields and a raw type derived from them into a
 * LogChannelInfo on OK, and that SampleFormatEditor opens this dialog and reports when it
 * finishes. The tests set the controls, call accept() or reject() directly and read the channel.
 * accept() writes only if the swizzle text is valid, and reject() leaves the channel alone.
 * Closing a dialog leaves posted work behind, so runPosted() follows before the next step.
 */
#include "editor_fixture.h"

#include "setup_sampleformatdialog.h"

#include "modal_answer_hook.h"

#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <gtest/gtest.h>

namespace ryn::testing
{
namespace
{

using ulvo::Arithmetic;
using ulvo::EndianSwap;

// Typed, so that the edit announces the change as typing does.
void typeInto(ulvo::gui::wx::TextEdit& edit, const wchar_t* text)
{
    // Emptying the edit first leaves the caret at 0, so WriteText() ends up with exactly this
    // text.
    edit.Remove(0, edit.GetLastPosition());
    edit.WriteText(text);
}

class SampleFormatDialogTest : public EditorFixture
{
protected:
    // The sample format stays at its defaults, so a test sets only the fields it is about.
    static LogChannelInfo::Ptr channelOfSize(std::int32_t rawType)
    {
        LogChannelInfo::Ptr channel = LogChannelInfo::create();
        channel->setRawType(rawType);
        return channel;
    }
};

TEST_F(SampleFormatDialogTest, OkWritesTheFieldsAndTheRawTypeTheyCallFor)
{
    struct Case
    {
        std::int32_t rawTypeBefore;
        Arithmetic arithmetic;
        int bitLength;
        std::int32_t rawType;
    };
    // The starting number stays the low part of the result: 2 becomes 128 + 2 for Signed and 64 +
    // 2 for Float. A bit length of 12 gives 32768 + 2 instead, although Signed is chosen there
    // too. Swap, mask and shift are set in all four cases, so they do not bring the 32768 by
    // themselves. For 3 with Float the raw type stays as it was.
    const Case cases[] = {
        {2, Arithmetic::Signed, 0, 130},
        {2, Arithmetic::Float, 0, 66},
        {2, Arithmetic::Signed, 12, 32770},
        {3, Arithmetic::Float, 0, 3},
    };
    for (const Case& c : cases)
    {
        const LogChannelInfo::Ptr channel = channelOfSize(c.rawTypeBefore);
        auto* dialog = new SampleFormatDialog(frame, channel);
        dialog->arithmeticBox().selectValue(c.arithmetic);
        dialog->endianBox().selectValue(EndianSwap::Swap);
        dialog->bitLengthSpin().SetValue(c.bitLength);
        dialog->bitStartSpin().SetValue(0);
        dialog->bitMaskEdit().SetValue(0xF0F0ull);
        dialog->bitShiftSpin().SetValue(-3);
        // Needs no Show() before it: the fields are written from a dialog that was never on
        // screen.
        dialog->accept();
        EXPECT_EQ(channel->rawType(), c.rawType) << c.rawTypeBefore << " " << static_cast<int>(c.arithmetic);
        EXPECT_EQ(channel->sampleFormat.arithmetic, c.arithmetic);
        EXPECT_EQ(channel->sampleFormat.endian, EndianSwap::Swap);
        EXPECT_EQ(channel->sampleFormat.bitLength, c.bitLength);
        EXPECT_EQ(channel->sampleFormat.bitMask, 0xF0F0u);
        EXPECT_EQ(channel->sampleFormat.bitShift, -3);
        EXPECT_EQ(channel->sampleFormat.swizzle, ulvo::noSwizzle);
        dialog->Destroy();
        runPosted();
    }
}

// Each digit fills one byte of the mask, the last digit the lowest, so 10 ends the mask in 0100.
// Bytes without a digit read FF, and so does #, which is why #10 and 10 come to the same mask. A
// letter such as a makes the text invalid.
TEST_F(SampleFormatDialogTest, TheShuffleMaskFollowsTheSwizzleAndABadOneStopsOk)
{
    const LogChannelInfo::Ptr channel = channelOfSize(4);
    auto* dialog = new SampleFormatDialog(frame, channel);
    dialog->Show();
    EXPECT_EQ(dialog->shuffleMaskLabel().fullText(), L"0xFFFFFFFFFFFFFFFF") << "no swizzle";
    typeInto(dialog->swizzleEdit(), L"76543210");
    EXPECT_EQ(dialog->shuffleMaskLabel().fullText(), L"0x0706050403020100");
    typeInto(dialog->swizzleEdit(), L"#10");
    EXPECT_EQ(dialog->shuffleMaskLabel().fullText(), L"0xFFFFFFFFFFFF0100");
    typeInto(dialog->swizzleEdit(), L"7a");
    EXPECT_EQ(dialog->shuffleMaskLabel().fullText(), L"Invalid swizzle string");
    dialog->arithmeticBox().selectValue(Arithmetic::Float);
    {
        // The block ends the suppression before the second accept(), which is expected to pass
        // without a message.
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        dialog->accept();
        EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), L"Invalid swizzle string");
    }
    EXPECT_TRUE(dialog->IsShown());
    // The swizzle is checked before anything is written: Float was chosen in the dialog, but the
    // channel still has NotSet and its old raw type.
    EXPECT_EQ(channel->rawType(), 4);
    EXPECT_EQ(channel->sampleFormat.arithmetic, Arithmetic::NotSet);

    typeInto(dialog->swizzleEdit(), L"10");
    dialog->accept();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(channel->sampleFormat.swizzle, 0xFFFFFFFFFFFF0100u);
    EXPECT_EQ(channel->rawType(), 32768 + 4) << "a swizzle packs the format";
    dialog->Destroy();
    runPosted();
}

TEST_F(SampleFormatDialogTest, TheEditorOpensOneDialogAndTellsWhenItFinishes)
{
    const LogChannelInfo::Ptr channel = channelOfSize(2);
    channel->sampleFormat.arithmetic = Arithmetic::Signed;
    channel->sampleFormat.setSwizzleText(L"10");
    channel->sampleFormat.endian = EndianSwap::Swap;
    channel->sampleFormat.bitLength = 12;
    channel->sampleFormat.bitStart = 4;
    channel->sampleFormat.bitMask = 0xFF;
    channel->sampleFormat.bitShift = -2;
    auto* editor = new SampleFormatEditor(frame, channel);
    // The fields appear in a fixed order. A shift of -2 reads ">> 2", and a shift of 0, set
    // further down, drops out of the text.
    EXPECT_EQ(editor->value(),
              L"signed, bytes[10], swapped, 12 bits, bit offset: 4, mask: 0xFF, shift: >> 2");
    int changes = 0;
    editor->changed.connect([&] { ++changes; });
    click(editor->button());
    SampleFormatDialog* first = editor->dialog();
    ASSERT_NE(first, nullptr);
    // A click while the dialog is open must return the same one, or two dialogs would write to one
    // channel.
    click(editor->button());
    EXPECT_EQ(editor->dialog(), first);
    EXPECT_EQ(changes, 0);

    first->arithmeticBox().selectValue(Arithmetic::Unsigned);
    first->bitShiftSpin().SetValue(0);
    first->accept();
    // What the finished dialog posted has to run before dialog() is checked for null.
    runPosted();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(editor->dialog(), nullptr) << "the finished dialog went";
    EXPECT_EQ(editor->value(), L"unsigned, bytes[10], swapped, 12 bits, bit offset: 4, mask: 0xFF");
    EXPECT_EQ(app.store().values.count(L"SampleFormatDialog/geometry"), 1u);

    click(editor->button());
    ASSERT_NE(editor->dialog(), nullptr);
    editor->dialog()->reject();
    runPosted();
    // The changed signal tells that the dialog finished, not that a value differs, so Cancel
    // raises the count to 2 as well.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(channel->sampleFormat.arithmetic, Arithmetic::Unsigned) << "Cancel writes nothing";
    editor->Destroy();
    runPosted();
}

// Names are matched whole with only the case ignored: the trailing blank in "signed " makes it
// unknown.
TEST_F(SampleFormatDialogTest, StoredNamesMatchInAnyCaseAndUnknownOnesReadAsNotSet)
{
    EXPECT_EQ(ulvo::endianSwapFromName("swap"), EndianSwap::Swap);
    EXPECT_EQ(ulvo::endianSwapFromName("SWAP"), EndianSwap::Swap);
    EXPECT_EQ(ulvo::endianSwapFromName("Retain"), EndianSwap::Retain);
    EXPECT_EQ(ulvo::endianSwapFromName("sideways"), EndianSwap::NotSet);
    EXPECT_EQ(ulvo::arithmeticFromName("float"), Arithmetic::Float);
    EXPECT_EQ(ulvo::arithmeticFromName("signed "), Arithmetic::NotSet);
}

TEST_F(SampleFormatDialogTest, LooksRightOpen)
{
    const LogChannelInfo::Ptr channel = channelOfSize(4);
    channel->sampleFormat.setSwizzleText(L"3210");
    auto* dialog = new SampleFormatDialog(frame, channel);
    dialog->Show();
    settle();
    // The sizer's minimum is the room the controls ask for, so a smaller client area would cut
    // some of them off.
    const wxSize best = dialog->GetSizer()->GetMinSize();
    EXPECT_GE(dialog->GetClientSize().GetWidth(), best.GetWidth());
    EXPECT_GE(dialog->GetClientSize().GetHeight(), best.GetHeight());
    saveShot(dialog, "sample_format_dialog.png");
    dialog->Destroy();
    runPosted();
}

} // namespace
} // namespace ryn::testing
