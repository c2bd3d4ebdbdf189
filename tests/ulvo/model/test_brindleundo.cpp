/*
 * Checks an undo hook that turns library calls on a session into steps of a command history and
 * tells listeners what changed. With undo enabled and a handler set, a call that changes something
 * adds a step, while refused calls and calls without effect add none. Undoing detaches items
 * instead of deleting them, so handles stay usable until the step is discarded. Many tests compare
 * saved images of the session byte for byte, which also catches a group or value that came back in
 * another place.
 */
#include "brindle_undo_fixture.h"
#include "memory_log.h"
#include "scratch_folder.h"
#include "ulvo_exception.h"
#include "ulvo_narrowcast.h"

#include <fstream>
#include <functional>
#include <stdexcept>

namespace
{

using BrindleUndo = ulvo::testing::BrindleUndoFixture;
using UndoCalls = std::vector<std::string>;

// Passes the width of T as the size, so the template argument decides how many bytes are offered;
// the library's result code is returned for the test to check.
template<class T>
int brindleUndoSet(BL5_Item item, uint16_t vid, T value)
{
    return BL5_setValue(item, vid, &value, sizeof value);
}

template<class T>
T brindleUndoGet(BL5_Item item, uint16_t vid)
{
    // Zeroed, so the result is defined even when the call stores nothing.
    T value{};
    BL5_getValue(item, vid, &value, sizeof value);
    return value;
}

BL5_Item brindleUndoAppend(BL5_Item parent, uint16_t tid)
{
    EXPECT_EQ(BL5_appendItems(parent, tid, 1), BL5_OK);
    // Index 0xFFFF fetches the last item of the group, which is the one just appended.
    return BL5_getItem(parent, tid, 0xFFFF);
}

// Asks for the count first and then fills a list of that size, in the order in which the parent
// holds its groups.
std::vector<uint16_t> brindleUndoTypes(BL5_Item item)
{
    std::vector<uint16_t> types(BL5_getTypeList(item, nullptr, 0));
    BL5_getTypeList(item, types.data(), static_cast<int>(types.size()));
    return types;
}

// The location only points at the bytes, so the caller keeps them alive while it is in use. The
// cast is needed because the field is not const.
BL5_Location brindleUndoMemory(const void* data, uint64_t size)
{
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = size;
    location.data = const_cast<void*>(data);
    return location;
}

TEST_F(BrindleUndo, SettingTheBytesAValueHoldsRecordsAndNotifiesNothing)
{
    // Set without recording, so the value exists but the history and the recorder are still empty.
    unrecorded([&] { brindleUndoSet<uint16_t>(root(), 8000, 7); });
    EXPECT_EQ(brindleUndoSet<uint16_t>(root(), 8000, 7), BL5_OK);
    EXPECT_EQ(history.count(), 0);
    EXPECT_TRUE(recorder.calls.empty());

    EXPECT_EQ(brindleUndoSet<uint16_t>(root(), 8000, 8), BL5_OK);
    EXPECT_EQ(history.count(), 1);
    history.undo();
    EXPECT_EQ(brindleUndoGet<uint16_t>(root(), 8000), 7);
    history.redo();
    EXPECT_EQ(brindleUndoGet<uint16_t>(root(), 8000), 8);
    // The change is reported after "end undo" or "end redo", not between begin and end.
    EXPECT_EQ(recorder.calls, (UndoCalls{"value 8000", "begin undo", "end undo", "value 8000", "begin redo",
                                         "end redo", "value 8000"}));
}

// The library settles every size exactly as it does with undo off: nothing is read past the bytes
// given, and what it refuses changes and records nothing.
TEST_F(BrindleUndo, ValueSizesAreSettledByTheLibraryAndRefusalsRecordNothing)
{
    struct SizeCase
    {
        uint16_t vid;
        std::string bytes;
        // The size passed to the library, which may differ from the length of the bytes. With 0
        // the text is measured up to its terminating zero, so "abc" is stored as 4 bytes.
        uint32_t size;
        int result;
        uint32_t stored;
    };
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    const std::string seven("\x07\0\0\0", 4);
    // Read in little-endian order this is 0x00053412, whose third byte does not fit a 2-byte
    // value.
    const std::string wide("\x12\x34\x05\0", 4);
    const SizeCase cases[] = {
        {8000, seven, 4, BL5_OK, 2},                    // a 2-byte value given 4 bytes keeps 2
        {8000, "\x07", 1, BL5_ERR_INVALID_ARGUMENT, 0}, // fewer bytes than the width
        {8000, wide, 4, BL5_ERR_VALUE_TOO_WIDE, 0},     // does not fit in 2 bytes
        {2000, std::string("abc", 4), 0, BL5_OK, 4},    // a text with its terminating zero
        {14000, seven, 4, BL5_ERR_UNKNOWN_VID, 0},
    };
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(c.vid);
        // The count grows with the cases that succeed, so each case is judged against its own
        // start.
        const int before = history.count();
        BL5_Item item = nullptr;
        unrecorded([&] { item = brindleUndoAppend(root(), 5); });
        // A heap copy of exactly the bytes given, so a read past them is an error under ASan.
        std::vector<char> given(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(BL5_setValue(item, c.vid, given.data(), c.size), c.result);
        EXPECT_EQ(BL5_getValueSize(item, c.vid), c.stored);
        EXPECT_EQ(history.count(), before + (c.result == BL5_OK ? 1 : 0));
    }
    // The items were appended unrecorded and stay, while the values set on them go. Items 0 and 3
    // belong to the two cases that succeeded.
    history.setIndex(0);
    EXPECT_EQ(BL5_valueHandle(BL5_getItem(root(), 5, 0), 8000), nullptr);
    EXPECT_EQ(BL5_valueHandle(BL5_getItem(root(), 5, 3), 2000), nullptr);
}

// Inside a macro, edits of one value collapse into a single step that remembers the value before
// the first: 1 becomes 2, then 3, then nothing, and one undo returns to 1.
TEST_F(BrindleUndo, MergedValueEditsUndoToTheValueBeforeTheFirst)
{
    unrecorded([&] { brindleUndoSet<uint32_t>(root(), 10000, 1); });
    ulvo::MacroCommand* edit = history.beginMacro(ulvo::String("Edit"));
    brindleUndoSet<uint32_t>(root(), 10000, 2);
    brindleUndoSet<uint32_t>(root(), 10000, 3);
    BL5_deleteValue(root(), 10000);
    history.endMacro();
    EXPECT_EQ(edit->commands().size(), 1u) << "sets and a deletion after them merge";
    history.undo();
    EXPECT_EQ(brindleUndoGet<uint32_t>(root(), 10000), 1u);
    history.redo();
    EXPECT_EQ(BL5_valueHandle(root(), 10000), nullptr);

    // The value is missing at this point. Setting 4 and deleting it make one step and setting 5 a
    // second; undoing the macro takes back both and leaves no value again.
    ulvo::MacroCommand* again = history.beginMacro(ulvo::String("Again"));
    brindleUndoSet<uint32_t>(root(), 10000, 4);
    BL5_deleteValue(root(), 10000);
    brindleUndoSet<uint32_t>(root(), 10000, 5);
    history.endMacro();
    EXPECT_EQ(again->commands().size(), 2u) << "a set after a deletion stays a step of its own";
    history.undo();
    EXPECT_EQ(BL5_valueHandle(root(), 10000), nullptr);
}

// The merged step has to remember that there was no value at all, which is different from an empty
// text.
TEST_F(BrindleUndo, MergedTextEditsOfANewValueUndoToNoValue)
{
    ulvo::MacroCommand* edit = history.beginMacro(ulvo::String("Name"));
    EXPECT_EQ(BL5_setUtf8(root(), 2000, "first"), BL5_OK);
    EXPECT_EQ(BL5_setUtf8(root(), 2000, "second"), BL5_OK);
    history.endMacro();
    ASSERT_EQ(edit->commands().size(), 1u);
    history.undo();
    EXPECT_EQ(BL5_valueHandle(root(), 2000), nullptr) << "the value did not exist before the first edit";
    history.redo();
    char text[16] = {};
    BL5_getUtf8(root(), 2000, text, sizeof text);
    EXPECT_STREQ(text, "second");

    EXPECT_EQ(BL5_setUtf16(root(), 4000, u"wide"), BL5_OK);
    EXPECT_EQ(BL5_setUtf16(root(), 4000, u"wide"), BL5_OK);
    // The macro is one step and the first wide text the other.
    EXPECT_EQ(history.count(), 2) << "the same text again changes nothing";
}

// Deleting the only item of type 5 removes its whole group. The undo must put the group back ahead
// of 6 and 7, not append it, or the image would differ.
TEST_F(BrindleUndo, DeletedItemsComeBackToTheirIndexAndTheirGroupToItsPlace)
{
    unrecorded(
        [&]
        {
            brindleUndoAppend(root(), 5);
            BL5_appendItems(root(), 6, 3);
            brindleUndoAppend(root(), 7);
        });
    const std::vector<unsigned char> before = image();
    BL5_Item only = BL5_getItem(root(), 5, 0);
    BL5_Item middle = BL5_getItem(root(), 6, 1);
    EXPECT_EQ(BL5_deleteItem(only), BL5_OK);
    EXPECT_EQ(BL5_deleteItem(middle), BL5_OK);
    EXPECT_EQ(brindleUndoTypes(root()), (std::vector<uint16_t>{6, 7}));
    EXPECT_EQ(recorder.calls, (UndoCalls{"removed 5 0..0", "removed 6 1..1"}));

    history.setIndex(0);
    EXPECT_EQ(BL5_getItem(root(), 6, 1), middle);
    EXPECT_EQ(brindleUndoTypes(root()), (std::vector<uint16_t>{5, 6, 7}));
    EXPECT_EQ(image(), before);

    EXPECT_EQ(BL5_deleteItems(root(), 6), BL5_OK);
    EXPECT_EQ(BL5_deleteItems(root(), 9), BL5_OK) << "no such group";
    // Recording this deletion discarded the two steps undone just before, and the attempt on type
    // 9 added nothing.
    EXPECT_EQ(history.count(), 1);
    history.undo();
    EXPECT_EQ(image(), before);
}

TEST_F(BrindleUndo, UndoingAnAppendDetachesExactlyThoseItemsAndDiscardingDeletesThem)
{
    unrecorded([&] { BL5_appendItems(root(), 5, 2); });
    ASSERT_EQ(BL5_appendItems(root(), 5, 3), BL5_OK);
    EXPECT_EQ(recorder.calls, UndoCalls{"inserted 5 2..4"});
    // The handles are kept to show that redo reattaches these very items and does not create new
    // ones.
    const std::vector<BL5_Item> added = {BL5_getItem(root(), 5, 2), BL5_getItem(root(), 5, 3),
                                         BL5_getItem(root(), 5, 4)};
    history.undo();
    EXPECT_EQ(BL5_getItemCount(root(), 5), 2);
    for (BL5_Item item : added)
        EXPECT_TRUE(BL5_isItemDetached(item));
    history.redo();
    EXPECT_EQ(BL5_getItem(root(), 5, 4), added[2]);
    EXPECT_EQ(history.count(), 1) << "the steps' own library calls are not recorded again";

    history.undo();
    // A new step discards the undone append. Its detached items have no way back after that, so
    // they are deleted and their handles become invalid.
    brindleUndoSet<uint16_t>(root(), 8000, 1);
    EXPECT_EQ(BL5_restoreItem(added[0]), BL5_ERR_INVALID_HANDLE)
        << "deleted for good with the discarded step";
    EXPECT_EQ(BL5_getItemCount(root(), 5), 2);
}

// One of the three appended items is deleted behind the history's back, so the undo cannot take
// away all it added. It throws, the index stays at 1 and the two remaining items stay attached.
TEST_F(BrindleUndo, AnAppendThatCannotBeUndoneWholeFailsAndChangesNothing)
{
    ulvo::testing::InstalledMemoryLog log;
    ASSERT_EQ(BL5_appendItems(root(), 5, 3), BL5_OK);
    unrecorded([&] { BL5_deleteItem(BL5_getItem(root(), 5, 1)); });
    EXPECT_THROW(history.undo(), ulvo::Exception);
    EXPECT_EQ(history.index(), 1);
    EXPECT_EQ(BL5_getItemCount(root(), 5), 2);
    const auto texts = log.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.front().find("Could not delete item: TID: 5: 2"), std::string::npos) << texts.front();
}

// Only values that differ count. After 8000 is changed in a, copying all values still touches just
// that one, so the step carries the text of a single copy and not that of a multiple one.
TEST_F(BrindleUndo, CopyingEqualValuesRecordsNothing)
{
    BL5_Item a = nullptr;
    BL5_Item b = nullptr;
    unrecorded(
        [&]
        {
            a = brindleUndoAppend(root(), 5);
            b = brindleUndoAppend(root(), 5);
            for (BL5_Item item : {a, b})
            {
                brindleUndoSet<uint16_t>(item, 8000, 1);
                BL5_setUtf8(item, 2000, "same");
            }
        });
    EXPECT_EQ(BL5_copyValues(a, b), BL5_OK);
    EXPECT_EQ(BL5_copyValue(8000, a, b), BL5_OK);
    EXPECT_EQ(history.count(), 0);
    EXPECT_TRUE(recorder.calls.empty());

    unrecorded([&] { brindleUndoSet<uint16_t>(a, 8000, 2); });
    EXPECT_EQ(BL5_copyValues(a, b), BL5_OK);
    EXPECT_EQ(step(1), "Copy Value (VID: 8000)");
    history.undo();
    EXPECT_EQ(brindleUndoGet<uint16_t>(b, 8000), 1);
}

// Recording needs both the session's undo flag and a handler. The first two calls run without the
// flag and the next ones without the handler, and the deletion is then final instead of a
// detachment.
TEST_F(BrindleUndo, WithUndoOffOrNoHandlerEverythingIsForwarded)
{
    BL5_enableUndo(session.handle(), 0);
    BL5_Item item = brindleUndoAppend(root(), 5);
    EXPECT_EQ(brindleUndoSet<uint16_t>(item, 8000, 3), BL5_OK);
    BL5_enableUndo(session.handle(), 1);
    hook.setUndoHandler(nullptr);
    EXPECT_EQ(BL5_changeTid(item, 6), BL5_OK);
    EXPECT_EQ(BL5_deleteItem(item), BL5_OK);
    EXPECT_EQ(BL5_restoreItem(item), BL5_ERR_INVALID_HANDLE) << "the library's delete, not a detach";
    EXPECT_TRUE(BL5_isUndoEnabled(session.handle()));
    hook.setUndoHandler(&history);
    EXPECT_EQ(history.count(), 0);
    EXPECT_TRUE(recorder.calls.empty());
}

// While recording, some operations are refused with an exception before the session changes:
// inserting from a file path, allocating more than 32 bits can count and writing into part of a
// value.
TEST_F(BrindleUndo, RefusedOperationsThrowWhileRecordingAndChangeNothing)
{
    const ulvo::testing::ScratchFolder folder;
    const std::string path = folder.write("data.bin", "file bytes");
    const std::u16string widePath(path.begin(), path.end());
    BL5_Location file{};
    file.kind = BL5_LOCATION_SAVE_PATH;
    file.data = const_cast<char16_t*>(widePath.c_str());
    EXPECT_THROW(BL5_insertData(root(), &file, 0), ulvo::InternalException);
    EXPECT_EQ(BL5_valueHandle(root(), 1063), nullptr);
    EXPECT_TRUE(BL5_isUndoEnabled(session.handle())) << "restored when the exception passed";
    // 1 << 33 is 8 GiB, which does not survive the narrowing to a 32-bit size.
    EXPECT_THROW(BL5_allocData(root(), 1ull << 33), ulvo::narrow_cast_error);
    EXPECT_EQ(BL5_valueHandle(root(), 1063), nullptr);

    unrecorded([&] { BL5_allocData(root(), 4); });
    EXPECT_THROW(BL5_writeValue(session.handle(), BL5_valueHandle(root(), 1063), 0, "ab", 2),
                 ulvo::InternalException);
    EXPECT_EQ(brindleUndoGet<uint32_t>(root(), 1063), 0u);

    BL5_enableUndo(session.handle(), 0);
    // The same insertion works with undo off and stores the 10 bytes of the file, so the refusal
    // above came from the recording.
    EXPECT_EQ(BL5_insertData(root(), &file, 0), BL5_OK);
    EXPECT_EQ(BL5_getValueSize(root(), 1063), 10u);
    EXPECT_EQ(history.count(), 0);
}

// Three steps change the data value: 6 bytes allocated, 16 inserted, then removed. Value 1066
// follows the size, so an undo has to bring both back; the images check the two ends of the
// script.
TEST_F(BrindleUndo, DataValuesGoBackWhole)
{
    unrecorded([&] { BL5_setUtf8(root(), 1002, "data"); });
    const std::vector<unsigned char> before = image();
    ASSERT_EQ(BL5_allocData(root(), 6), BL5_OK);
    const std::string bytes = "0123456789abcdef";
    const BL5_Location location = brindleUndoMemory(bytes.data(), bytes.size());
    ASSERT_EQ(BL5_insertData(root(), &location, 0), BL5_OK);
    const BL5_Location empty = brindleUndoMemory(nullptr, 0);
    ASSERT_EQ(BL5_insertData(root(), &empty, 0), BL5_OK);
    EXPECT_EQ(BL5_valueHandle(root(), 1063), nullptr) << "size 0 takes the data away";
    const std::vector<unsigned char> after = image();
    history.undo();
    EXPECT_EQ(BL5_getValueSize(root(), 1063), 16u);
    EXPECT_EQ(brindleUndoGet<uint32_t>(root(), 1066), 16u);
    history.setIndex(0);
    EXPECT_EQ(image(), before);
    history.setIndex(3);
    EXPECT_EQ(image(), after);
}

// Indexes past 32767 do not fit 16 bits.
TEST_F(BrindleUndo, MovesKeepIndexesBeyondSixteenBits)
{
    unrecorded([&] { BL5_appendItems(root(), 5, 40000); });
    BL5_Item item = BL5_getItem(root(), 5, 39000);
    ASSERT_EQ(BL5_moveItem(item, 1), BL5_OK);
    EXPECT_EQ(step(1), "Move Item (TID: 5) from 39000 to 1");
    history.undo();
    // Starts at -1, so a call that stored no index could not pass for a result.
    int32_t index = -1;
    BL5_getTid(item, &index);
    EXPECT_EQ(index, 39000);
    // The listener gets the index the item came from: 39000 for the move and 1 for its undo.
    EXPECT_EQ(recorder.calls, (UndoCalls{"moved from 39000", "begin undo", "end undo", "moved from 1"}));
    EXPECT_EQ(BL5_moveItem(BL5_getItem(root(), 5, 39999), -1), BL5_OK);
    // The index is checked and not the count, because the undone move is still in the history,
    // waiting for redo.
    EXPECT_EQ(history.index(), 0) << "moving the last item to the end records nothing";
}

TEST_F(BrindleUndo, ReferencesComeBackAndAFailedReplacementKeepsTheOldOne)
{
    BL5_Item first = nullptr;
    BL5_Item second = nullptr;
    BL5_Item keyless = nullptr;
    BL5_Item user = nullptr;
    BL5_Item original = nullptr;
    unrecorded(
        [&]
        {
            first = brindleUndoAppend(root(), 107);
            BL5_setUtf8(first, 1002, "First");
            second = brindleUndoAppend(root(), 107);
            BL5_setUtf8(second, 1002, "Second");
            // Has no value 1002, which the references below use as their key, so creating a
            // reference to it fails.
            keyless = brindleUndoAppend(root(), 107);
            user = brindleUndoAppend(root(), 60);
            original = BL5_createReference(user, 1, 1002, first);
            // Puts another group after the reference's, so a reference restored at the end of the
            // order would show in the image.
            brindleUndoAppend(user, 61);
        });
    const std::vector<unsigned char> before = image();

    // The old reference has to leave before the new one is made. When that fails it is put back in
    // place, and neither step counts as an edit.
    EXPECT_EQ(BL5_createReference(user, 1, 1002, keyless), nullptr);
    EXPECT_EQ(BL5_getReferenceSubtree(user, 1), original) << "the replaced reference is put back";
    EXPECT_EQ(BL5_getReference(user, 1), first);
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(image(), before);

    BL5_Item replacement = BL5_createReference(user, 1, 1002, second);
    ASSERT_NE(replacement, nullptr);
    // Replacing takes one reference out and puts one in, yet it is recorded as a single step.
    EXPECT_EQ(recorder.calls, (UndoCalls{"removed 112 0..0", "inserted 112 0..0"}));
    EXPECT_EQ(BL5_removeReference(user, 9), BL5_ERR_NOT_FOUND) << "the library's own result";
    EXPECT_EQ(BL5_removeReference(user, 1), BL5_OK);
    // Replacement and removal make two steps; the attempt on reference 9 found nothing and
    // recorded nothing.
    EXPECT_EQ(history.count(), 2);
    EXPECT_EQ(step(2), "REmove Reference");
    history.undo();
    EXPECT_EQ(BL5_getReference(user, 1), second);
    history.undo();
    EXPECT_EQ(BL5_getReferenceSubtree(user, 1), original);
    EXPECT_EQ(image(), before) << "the reference group is back at its place";
    history.redo();
    EXPECT_EQ(BL5_getReference(user, 1), second);
    history.undo();
    EXPECT_TRUE(BL5_isItemDetached(replacement)) << "kept while its step may be redone";
    history.discardRedo();
    EXPECT_EQ(BL5_restoreItem(replacement), BL5_ERR_INVALID_HANDLE) << "deleted for good with its step";
    EXPECT_EQ(image(), before);
}

// Each entry must add exactly one step with the given text. The entries build on one another, for
// instance the restore needs the detachment before it, so their order matters.
TEST_F(BrindleUndo, EveryStepNamesWhatItDidAndTheWholeScriptGoesBackAndForth)
{
    BL5_Item a = nullptr;
    BL5_Item b = nullptr;
    BL5_Item target = nullptr;
    unrecorded(
        [&]
        {
            a = brindleUndoAppend(root(), 5);
            b = brindleUndoAppend(root(), 5);
            target = brindleUndoAppend(root(), 107);
            BL5_setUtf8(target, 1002, "Target");
        });
    const std::vector<unsigned char> start = image();
    // Outlives the script, since the location made from it only points at its bytes.
    const std::string three = "xyz";
    const BL5_Location data = brindleUndoMemory(three.data(), three.size());
    struct Step
    {
        std::function<void()> run;
        std::string text;
    };
    const Step steps[] = {
        {[&] { brindleUndoSet<uint16_t>(a, 8000, 1); }, "Set Value (VID: 8000)"},
        {[&] { BL5_deleteValue(a, 8000); }, "Delete Value (VID: 8000)"},
        {[&] { BL5_setUtf8(a, 2000, "x"); }, "Insert String"},
        {[&] { BL5_setUtf16(a, 4000, u"y"); }, "Insert String"},
        {[&] { BL5_allocData(a, 5); }, "Insert Data (5 bytes)"},
        {[&] { BL5_insertData(a, &data, 0); }, "Insert Data (3 bytes)"},
        {[&] { BL5_appendItems(a, 6, 2); }, "Insert Items (TID: 6)"},
        {[&] { BL5_moveItem(b, 0); }, "Move Item (TID: 5) from 1 to 0"},
        {[&] { BL5_moveGroupIndex(BL5_getGroup(root(), 5), -1); }, "Move Items (TID: 5) from place 0 to 1"},
        {[&] { EXPECT_NE(BL5_copyItem(b, a), nullptr); }, "Copy Item (TID: 5)"},
        {[&] { BL5_copyContents(a, b); }, "Copy Item Contents"},
        {[&] { BL5_copyValue(2000, a, target); }, "Copy Value (VID: 2000)"},
        {[&] { BL5_copyValues(a, root()); }, "Copy Multiple Values"},
        {[&] { BL5_changeTid(b, 7); }, "Change TID to (TID: 7)"},
        {[&] { EXPECT_NE(BL5_createReference(a, 1, 1002, target), nullptr); }, "Create Reference"},
        {[&] { BL5_removeReference(a, 1); }, "REmove Reference"},
        {[&] { BL5_detachItem(b); }, "Detach Item (TID: 7)"},
        {[&] { BL5_restoreItem(b); }, "Restore Item (TID: 7)"},
        {[&] { BL5_deleteItem(b); }, "Delete Item (TID: 7)"},
        {[&] { BL5_deleteItems(a, 6); }, "Delete Items (TID: 6)"},
        {[&] { EXPECT_EQ(BL5_copyItem(root(), target), target); }, "Copy Item Contents"},
    };
    // Serves both as the number of steps expected so far and as the position of the newest one.
    int row = 0;
    for (const Step& s : steps)
    {
        s.run();
        ++row;
        // Stops at the first entry that records no step or more than one, because the later texts
        // would then be compared with the wrong step.
        ASSERT_EQ(history.count(), row) << s.text;
        EXPECT_EQ(step(row), s.text);
    }
    const std::vector<unsigned char> end = image();
    // Undoes the whole script at once and then repeats it. The later steps use the same item
    // handles as the earlier ones, so this works only if items return with their identity.
    history.setIndex(0);
    EXPECT_EQ(image(), start);
    history.setIndex(row);
    EXPECT_EQ(image(), end);
}

// A listener that removes itself during a notification must not make the hook skip the one after
// it.
TEST_F(BrindleUndo, AListenerMayLeaveWhileItIsTold)
{
    struct Leaver : Brindle5::UndoListener
    {
        Brindle5::Undo* hook = nullptr;
        int calls = 0;
        void onValueChanged(BL5_Item, std::uint16_t) override
        {
            ++calls;
            hook->removeListener(this);
        }
        void onItemsRemoved(const Brindle5::ItemRange&) override {}
        void onItemsInserted(const Brindle5::ItemRange&) override {}
        void onItemMoved(BL5_Item, int) override {}
        void onTidChanged(BL5_Item, std::uint16_t) override {}
        void onBeginUndo() override {}
        void onEndUndo() override {}
        void onBeginRedo() override {}
        void onEndRedo() override {}
    } leaver;
    leaver.hook = &hook;
    // Taken out and added again so that it stands behind the leaving listener.
    hook.removeListener(&recorder);
    hook.addListener(&leaver);
    hook.addListener(&recorder);
    // Adding it twice has no further effect: two edits give two entries, not four.
    hook.addListener(&recorder);
    brindleUndoSet<uint16_t>(root(), 8000, 1);
    brindleUndoSet<uint16_t>(root(), 8000, 2);
    EXPECT_EQ(leaver.calls, 1);
    EXPECT_EQ(recorder.calls, (UndoCalls{"value 8000", "value 8000"}));
}

TEST_F(BrindleUndo, ReplacingTheSessionClearsTheHistoryAndTheHookFollows)
{
    ASSERT_EQ(BL5_appendItems(root(), 5, 2), BL5_OK);
    history.undo();
    // The saved bytes of a session whose append was undone; they are opened further down as a
    // valid session.
    const std::vector<unsigned char> empty = image();
    session.create();
    EXPECT_EQ(history.count(), 0);
    // A new session does not take over the undo setting, so it is enabled again before anything
    // can be recorded.
    BL5_enableUndo(session.handle(), 1);
    ASSERT_EQ(BL5_appendItems(root(), 5, 1), BL5_OK);
    EXPECT_EQ(history.count(), 1) << "recorded in the new session";

    std::vector<unsigned char> bytes = empty;
    const BL5_Location location = brindleUndoMemory(bytes.data(), bytes.size());
    ASSERT_EQ(session.open(location), BL5_OK);
    EXPECT_EQ(history.count(), 0);
    // With the steps cleared, undo has nothing to do and must not touch items of the replaced
    // session.
    EXPECT_NO_THROW(history.undo());

    {
        Brindle5::Session other;
        hook.setSession(&other);
        BL5_enableUndo(other.handle(), 1);
        BL5_appendItems(BL5_getRoot(other.handle()), 5, 1);
        EXPECT_EQ(history.count(), 1);
    }
    // The session destroyed at the end of the block takes its steps with it, and the hook lets go
    // of it and can be given another.
    EXPECT_EQ(hook.session(), nullptr);
    EXPECT_EQ(history.count(), 0);
    hook.setSession(&session);
    BL5_enableUndo(session.handle(), 1);
    BL5_appendItems(root(), 5, 1);
    EXPECT_EQ(history.count(), 1);
}

// The hook has no revision of its own and passes on the handler's, so asking for it without a
// handler throws.
TEST(BrindleUndoHook, ARevisionNeedsAHandlerAndADestroyedHookLeavesDetachedItems)
{
    Brindle5::Session session;
    // Declared outside the block so that it outlives the hook and can be checked after the hook is
    // gone.
    ulvo::CommandHistory history;
    BL5_Item first = nullptr;
    {
        Brindle5::Undo hook;
        EXPECT_THROW(hook.getRevision(), std::runtime_error);
        hook.setSession(&session);
        hook.setUndoHandler(&history);
        BL5_enableUndo(session.handle(), 1);
        ASSERT_EQ(BL5_appendItems(BL5_getRoot(session.handle()), 5, 3), BL5_OK);
        EXPECT_EQ(hook.getRevision(), history.getRevision());
        first = BL5_getItem(BL5_getRoot(session.handle()), 5, 0);
        // Leaves three detached items that belong to a step waiting for redo. Discarding that step
        // would delete them; destroying the hook clears the history but keeps the items
        // restorable.
        history.undo();
    }
    EXPECT_EQ(history.count(), 0) << "no step outlives its hook";
    BL5_enableUndo(session.handle(), 1);
    EXPECT_EQ(BL5_restoreItem(first), BL5_OK) << "still detached, not deleted, and no hook is called";
}

} // namespace
