/*
 * Runs seeded random edits on a storage document and checks that undo and redo bring back, byte
 * for byte, the image saved at each recorded step. One class draws the edits from its own
 * generator; the fixture saves an image whenever the history grows by a step, then walks the
 * history both ways and compares. The same editor serves both recording rounds of a test, so its
 * generator and its list of detached items carry over from the first to the second. When two
 * images differ, both are opened again and flattened into lines, and the failure message quotes
 * the first pair that disagrees.
 */
#include "brindle_undo_fixture.h"

#include <random>
#include <string>
#include <vector>

namespace
{

// Random edits of a storage document through the library, as a program would make them.
class BrindleScriptEditor
{
public:
    BrindleScriptEditor(BL5_Item root, ulvo::CommandHistory& history, unsigned seed)
        : m_root(root), m_history(history), m_random(seed)
    {
    }

    // One edit, or a macro of a few; answers what it did.
    std::string edit()
    {
        // Nine draws in ten give a plain edit; a zero opens a macro of two to four edits, which
        // the history must count as one step.
        if (pick(10) != 0)
            return single();
        m_history.beginMacro(ulvo::String("Macro"));
        std::string done = "macro {";
        for (int i = 0, n = 2 + pick(3); i < n; ++i)
            done += " " + single() + ";";
        m_history.endMacro();
        return done + " }";
    }

private:
    // The bounds are inclusive, so pick(4) gives 0 to 3. The count must be at least 1, or the
    // distribution gets an empty range; callers check for empty lists first.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    // Walks the tree from the root with an explicit stack. The root is pushed alone and so always
    // lands at index 0, which childItem() relies on. The list is rebuilt for every single edit,
    // because the edit before may have removed items.
    std::vector<BL5_Item> items() const
    {
        std::vector<BL5_Item> all;
        std::vector<BL5_Item> stack{m_root};
        while (!stack.empty())
        {
            BL5_Item item = stack.back();
            stack.pop_back();
            all.push_back(item);
            const int types = BL5_getTypeList(item, nullptr, 0);
            for (int t = 0; t < types; ++t)
            {
                const uint16_t tid = BL5_getTypeListItem(item, t);
                for (int i = 0, n = BL5_getItemCount(item, tid); i < n; ++i)
                    stack.push_back(BL5_getItem(item, tid, i));
            }
        }
        return all;
    }

    BL5_Item anyItem(const std::vector<BL5_Item>& all)
    {
        return all[static_cast<std::size_t>(pick(int(all.size())))];
    }
    // Skips index 0 so that the root is never deleted, moved or detached; null when the document
    // holds nothing but the root.
    BL5_Item childItem(const std::vector<BL5_Item>& all)
    {
        return all.size() > 1 ? all[1 + static_cast<std::size_t>(pick(int(all.size()) - 1))] : nullptr;
    }
    // Just four type ids, so that items often share a group and a change of type often meets an
    // existing one.
    uint16_t anyTid() { return static_cast<uint16_t>(1 + pick(4)); }
    uint16_t anyVid()
    {
        const uint16_t vids[] = {1002, 2000, 4000, 8000, 10000, 12000, 13500, 1063};
        return vids[pick(8)];
    }

    // Makes one edit and names it for failure messages. Apart from detaching, the library's result
    // is not looked at: an edit it turns down still returns its name, and record() then expects an
    // unchanged image.
    std::string single()
    {
        const std::vector<BL5_Item> all = items();
        // Above 80 items the append and item copying cases do nothing, since a copy can bring a
        // whole subtree and the tree would keep growing.
        const bool large = all.size() > 80;
        BL5_Item item = anyItem(all);
        BL5_Item child = childItem(all);
        switch (pick(16))
        {
        case 0:
            if (large)
                break;
            BL5_appendItems(item, anyTid(), 1 + pick(3));
            return "append";
        case 1:
            if (!child)
                break;
            BL5_deleteItem(child);
            return "delete";
        case 2:
            // Without a group, pick() would be called with 0.
            if (BL5_getTypeList(item, nullptr, 0) == 0)
                break;
            BL5_deleteItems(item, BL5_getTypeListItem(item, pick(BL5_getTypeList(item, nullptr, 0))));
            return "delete items";
        case 3:
            if (!child)
                break;
            // Positions run from -1 to 3, so some lie past the end of a short group.
            BL5_moveItem(child, pick(5) - 1);
            return "move";
        case 4:
            if (!child)
                break;
            BL5_changeTid(child, anyTid());
            return "change tid";
        case 5:
        {
            // Three small choices per type make writing the same value twice, or a zero, a common
            // case. The wide number is 0 or has a bit set above the low 32, so losing its upper
            // half would show.
            const uint16_t small = static_cast<uint16_t>(pick(3));
            const uint64_t wide = static_cast<uint64_t>(pick(3)) << 40;
            const double real = pick(3) * 0.5;
            const int which = pick(3);
            if (which == 0)
                BL5_setValue(item, 8000, &small, 2);
            else if (which == 1)
                BL5_setValue(item, 13500, &wide, 8);
            else
                BL5_setValue(item, 12000, &real, 8);
            return "set number";
        }
        case 6:
        {
            // Covers empty text and characters that take more than one byte in UTF-8.
            const char* texts[] = {"", "a", "Grüße", "longer text"};
            if (pick(2))
                BL5_setUtf8(item, pick(2) ? 2000 : 4000, texts[pick(4)]);
            else
                BL5_setUtf16(item, pick(2) ? 2000 : 4000, pick(2) ? u"wide" : u"");
            return "set text";
        }
        case 7:
            BL5_deleteValue(item, anyVid());
            return "delete value";
        case 8:
        {
            const char* names[] = {"A", "B", "C"};
            BL5_setUtf8(item, 1002, names[pick(3)]);
            return "name";
        }
        case 9:
            if (!child || large)
                break;
            // The target is drawn from the whole tree, so it can be the copied item itself or one
            // below it.
            BL5_copyItem(child, anyItem(all));
            return "copy item";
        case 10:
            if (large)
                break;
            BL5_copyContents(anyItem(all), item);
            return "copy contents";
        case 11:
            if (pick(2))
                BL5_copyValues(anyItem(all), item);
            else
                BL5_copyValue(anyVid(), anyItem(all), item);
            return "copy values";
        case 12:
        {
            BL5_Item target = anyItem(all);
            // A reference needs a target that has a value 1002, so targets without one are passed
            // over.
            if (!BL5_valueHandle(target, 1002))
                break;
            BL5_createReference(item, static_cast<uint16_t>(1 + pick(2)), 1002, target);
            return "create reference";
        }
        case 13:
            // Draws from the same two ids as the creation above, so that removals often find a
            // reference.
            BL5_removeReference(item, static_cast<uint16_t>(1 + pick(2)));
            return "remove reference";
        case 14:
        {
            // Zero to 19 equal letters. The location only points into this string, which therefore
            // has to outlive the call below.
            const std::string bytes(static_cast<std::size_t>(pick(20)), static_cast<char>('a' + pick(3)));
            BL5_Location location{};
            location.kind = BL5_LOCATION_MEMORY;
            location.size = bytes.size();
            location.data = const_cast<char*>(bytes.data());
            if (pick(2))
                BL5_allocData(item, static_cast<uint64_t>(pick(12)));
            else
                BL5_insertData(item, &location, 0);
            return "data";
        }
        case 15:
            if (!m_detached.empty() && pick(2))
            {
                // Only into the document: an undone step's items go with its discarded branch.
                BL5_Item back = m_detached.back();
                // Taken off the list before the parent is checked, so an item whose parent is
                // itself detached is dropped and not tried again.
                m_detached.pop_back();
                if (BL5_isItemDetached(BL5_getParent(back)))
                    break;
                BL5_restoreItem(back);
                return "restore";
            }
            // The detach happens inside the condition; the handle is kept for a later restore only
            // if it succeeded.
            if (!child || BL5_detachItem(child) != BL5_OK)
                break;
            m_detached.push_back(child);
            return "detach";
        }
        return "nothing";
    }

    BL5_Item m_root;
    ulvo::CommandHistory& m_history;
    std::mt19937 m_random;
    std::vector<BL5_Item> m_detached;
};

// The tree as lines, to show where two images part.
void brindleScriptTreeLines(BL5_Item item, const std::string& path, std::vector<std::string>& lines)
{
    // Writes an item's values first, then its group counts, then its children, so that a differing
    // count is reported at the parent before the shifted children below it. The second item of
    // type 3 under the root gets the path "/3[1]".
    for (int v = 0, n = BL5_getValueList(item, nullptr, 0); v < n; ++v)
    {
        const uint16_t vid = BL5_getValueListItem(item, v);
        std::string bytes(BL5_getValueSize(item, vid), '\0');
        BL5_getValue(item, vid, bytes.data(), static_cast<uint32_t>(bytes.size()));
        std::string hex;
        // The bytes must be unsigned here: a negative char would index before the digits. Byte
        // 0x2f becomes "2f".
        for (unsigned char c : bytes)
            hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
        lines.push_back(path + " " + std::to_string(vid) + "=" + hex);
    }
    std::string groups = path + " groups";
    for (int t = 0, types = BL5_getTypeList(item, nullptr, 0); t < types; ++t)
        groups += " " + std::to_string(BL5_getTypeListItem(item, t)) + ":" +
                  std::to_string(BL5_getItemCount(item, BL5_getTypeListItem(item, t)));
    lines.push_back(groups);
    for (int t = 0, types = BL5_getTypeList(item, nullptr, 0); t < types; ++t)
    {
        const uint16_t tid = BL5_getTypeListItem(item, t);
        for (int i = 0, n = BL5_getItemCount(item, tid); i < n; ++i)
            brindleScriptTreeLines(BL5_getItem(item, tid, i),
                                   path + "/" + std::to_string(tid) + "[" + std::to_string(i) + "]", lines);
    }
}

std::string brindleScriptDifference(const std::vector<unsigned char>& expected,
                                    const std::vector<unsigned char>& actual)
{
    std::vector<std::string> sides[2];
    const std::vector<unsigned char>* images[2] = {&expected, &actual};
    for (int side = 0; side < 2; ++side)
    {
        // Each side gets its own session, which closes at the end of the pass; the lines are plain
        // strings and outlast it.
        Brindle5::Session reader;
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        location.size = images[side]->size();
        location.data = const_cast<unsigned char*>(images[side]->data());
        if (BL5_open(reader.handle(), &location) != BL5_OK)
            return "unreadable image";
        brindleScriptTreeLines(BL5_getRoot(reader.handle()), "", sides[side]);
    }
    const std::size_t common = std::min(sides[0].size(), sides[1].size());
    for (std::size_t i = 0; i < common; ++i)
        if (sides[0][i] != sides[1][i])
            return "expected " + sides[0][i] + ", got " + sides[1][i];
    // Equal lines here mean that the images differ in something the lines don't show.
    return sides[0].size() == sides[1].size() ? "same tree, other layout" : "trees of other lengths";
}

// Keeps two lists in step with the history: m_images[i] is the document after i steps, and
// m_done[i - 1] names the edit that led there, so there is one more image than names.
class BrindleUndoScript : public ulvo::testing::BrindleUndoFixture,
                          public ::testing::WithParamInterface<unsigned>
{
protected:
    // Edits until `steps` more steps are recorded, keeping the image after each.
    void record(BrindleScriptEditor& editor, int steps)
    {
        // The target is fixed before the loop, and edits that record nothing don't count towards
        // it. On entry the last saved image must belong to the current position.
        for (int target = history.index() + steps; history.index() < target;)
        {
            const int before = history.index();
            const std::string done = editor.edit();
            if (history.index() == before)
            {
                // An edit without a step must leave the image alone, because no undo could take
                // its change back.
                const std::vector<unsigned char> actual = image();
                ASSERT_TRUE(actual == m_images.back())
                    << brindleScriptDifference(m_images.back(), actual) << " after unrecorded " << done;
                continue;
            }
            ASSERT_EQ(history.index(), before + 1) << done;
            // Equal count and index prove that the new step threw away everything that could still
            // be redone.
            ASSERT_EQ(history.count(), history.index()) << done;
            m_done.push_back(done);
            m_images.push_back(image());
        }
    }
    void expectImageAtEveryStepTo(int index)
    {
        while (history.index() != index)
        {
            const bool back = history.index() > index;
            const int from = history.index();
            back ? history.undo() : history.redo();
            // The step just crossed has the higher of the two indexes. Undoing from 5 lands on
            // image 4 and redoing from 4 on image 5, and both concern step 5, named by m_done[4].
            const int step = back ? from : history.index();
            const std::vector<unsigned char>& expected = m_images[static_cast<std::size_t>(history.index())];
            const std::vector<unsigned char> actual = image();
            ASSERT_TRUE(actual == expected)
                << brindleScriptDifference(expected, actual) << " after " << (back ? "undoing " : "redoing ")
                << "step " << step << ": " << m_done[static_cast<std::size_t>(step - 1)];
        }
    }

    std::vector<std::string> m_done;
    // Filled while the fixture is constructed, after its base and before SetUp(), so entry 0 is
    // the document before any edit.
    std::vector<std::vector<unsigned char>> m_images{image()};
};

TEST_P(BrindleUndoScript, EveryStepUndoesAndRedoesToTheImageSavedAtThatStep)
{
    BrindleScriptEditor editor(root(), history, GetParam());
    // A failed ASSERT leaves only the helper it stands in; the wrapper makes the test stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(record(editor, 120));
    ASSERT_NO_FATAL_FAILURE(expectImageAtEveryStepTo(0));
    ASSERT_NO_FATAL_FAILURE(expectImageAtEveryStepTo(history.count()));

    // New edits from the middle discard the rest, and the items those steps made go for good.
    ASSERT_NO_FATAL_FAILURE(expectImageAtEveryStepTo(60));
    // Position 60 needs images 0 to 60 but only 60 names. Both lists must be cut before recording
    // goes on, as record() compares with the last image and appends to the end.
    m_images.resize(61);
    m_done.resize(60);
    ASSERT_NO_FATAL_FAILURE(record(editor, 60));
    ASSERT_NO_FATAL_FAILURE(expectImageAtEveryStepTo(0));
    ASSERT_NO_FATAL_FAILURE(expectImageAtEveryStepTo(history.count()));
}

// The end of the range is exclusive, so the seeds are 1 to 64.
INSTANTIATE_TEST_SUITE_P(Seeds, BrindleUndoScript, ::testing::Range(1u, 65u));

} // namespace
