// The sensor overview and the scalars page on a shown setup editor: new names, adding and
// pasting in setup order, the scalar columns' setters, and copy and paste through a held
// clipboard.
#include "kvt_pages_fixture.h"

#include "kvt_bitstringspage.h"
#include "kvt_loggerfields.h"
#include "kvt_loggerpages.h"
#include "kvt_mathsensorspage.h"
#include "kvt_sensorpages.h"

#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_gridviewport.h"

#include <cmath>
#include <limits>

namespace
{

using namespace ryn;
using namespace ryn::testing;

// Tests of the sensor pages. Pages made by scalars() or kindPage() copy to and paste from the
// fixture's own clipboard, so a test can put text in held.held before paste() and read it after
// copy(). Tests that make a page directly with page() do neither.
class SensorPagesTest : public KvtPageTest
{
protected:
    // prepare is handed on with the setup it should fill. The default is an empty std::function,
    // which throws when called, so page() has to cope with one.
    SetupScalarsPage& scalars(const std::function<void(LoggerSetupKvt&)>& prepare = {})
    {
        SetupScalarsPage& made = page<SetupScalarsPage>(30, prepare);
        // Passed by address: a later assignment to held.held is what the next paste() reads.
        made.setClipboard(&held);
        return made;
    }
    static SensorRow sensor(const wchar_t* name, std::uint32_t kind)
    {
        SensorRow made(new LogSensorInfo());
        made->name = name;
        // The kind is added with OR, so a kind of 0 leaves the flags as constructed. The overview
        // test uses that for a sensor of no kind.
        made->flags |= kind;
        return made;
    }
    // Names the scalars in the order the setup holds them, to be compared with the order of the
    // page's rows. The test is on one bit, so a sensor that has further kinds is listed as well.
    static std::vector<std::string> scalarNamesInSetup(LoggerSetupKvt& setup)
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < setup.sensorCount(); ++i)
            if (setup.sensorAt(i)->flags & LogSensorInfo::kKindScalar)
                names.push_back(setup.sensorAt(i)->name.utf8_string());
        return names;
    }

    template<class Page>
    Page& kindPage()
    {
        Page& made = page<Page>(30);
        made.setClipboard(&held);
        return made;
    }
    // Sends a key to one cell. The cell is made current first, because the key acts on the current
    // cell; this replaces whatever selection the grid had.
    static void pressKey(SetupSensorGridPage& page, int row, int column, int key)
    {
        ulvo::ModelSelection at;
        at.setCurrent(ulvo::ModelIndex(row, column));
        page.grid()->setSelection(at);
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        // ProcessEvent runs the handlers before it returns, so the effect can be checked on the
        // next line and the event may live on the stack.
        page.grid()->viewport()->GetEventHandler()->ProcessEvent(event);
    }
    // The braces fill Item in member order, so these parameters have to stay in the order
    // priority, mask, text.
    static ulvo::BitString::Item entry(std::uint16_t priority, std::uint64_t mask, const wchar_t* text)
    {
        return {priority, mask, text};
    }

    // May be without a text, so the tests assert held.held before they dereference it.
    HeldClipboard held;
};

TEST_F(SensorPagesTest, NewNamesCountOnlyThisPagesNumbers)
{
    SetupScalarsPage& page = scalars(
        [](LoggerSetupKvt& setup)
        {
            // Of these only "Scalar 3" counts: "x" is no number and -5 does not raise the highest.
            // The next name is therefore 3 + 1, "Scalar 4".
            for (const wchar_t* name : {L"Scalar 3", L"Scalar x", L"Scalar -5"})
                setup.addSensor(sensor(name, LogSensorInfo::kKindScalar));
            // Has a higher number under another page's prefix. If it counted, the new name would
            // be "Scalar 10".
            setup.addSensor(sensor(L"Bitmask 9", LogSensorInfo::kKindBitmask));
        });
    const int before = page.rows().count();
    const SensorRow added = page.addSensor();
    EXPECT_EQ(added->name, L"Scalar 4");
    EXPECT_NE(added->flags & LogSensorInfo::kKindScalar, 0u);
    EXPECT_EQ(page.rows().count(), before + 1);
    // Compares the sensor itself, not its name: the row returned by addSensor() is the one the
    // setup holds.
    EXPECT_EQ(page.kvtSetup()->findSensor(L"Scalar 4"), added);
    EXPECT_TRUE(page.editor()->isModified());
}

TEST_F(SensorPagesTest, PastedNamesKeepTheirBlanksAndLandInSetupOrder)
{
    SetupScalarsPage& page = scalars();
    LoggerSetupKvt& setup = *page.kvtSetup();
    const int first = page.rows().count();
    // Comma and semicolon both separate names, and the empty piece between the two semicolons
    // makes no row. That gives three names: "A", " B" with its blank, and "C".
    held.held = L"A, B;;C";
    page.paste();
    ASSERT_EQ(page.rows().count(), first + 3);
    EXPECT_EQ(column(page.rows(), 0).back(), "C");
    EXPECT_EQ(page.rows().element(first + 1)->name, L" B");

    // With a row selected, paste inserts before it; with none, as above, it appends. X and Y
    // therefore land between "A" and " B".
    selectRows(*page.grid(), {first + 1});
    // A carriage return and line feed together end one name, so no empty row appears between X and
    // Y.
    held.held = L"X\r\nY";
    page.paste();
    std::vector<std::string> shown = column(page.rows(), 0);
    EXPECT_EQ(std::vector<std::string>(shown.begin() + first, shown.end()),
              (std::vector<std::string>{"A", "X", "Y", " B", "C"}));
    // The rows must be inserted at the matching place in the setup too. Appending them there would
    // give A, B, C, X, Y while the page shows another order.
    EXPECT_EQ(scalarNamesInSetup(setup), shown) << "the setup's order is the page's";
}

TEST_F(SensorPagesTest, ScalarCellsShowAndStoreTheirFields)
{
    SetupScalarsPage& page = scalars();
    const SensorRow added = page.addSensor();
    const int row = page.rows().count() - 1;
    using P = SetupScalarsPage;
    EXPECT_EQ(cell(page.rows(), row, P::kGain), "None");
    EXPECT_EQ(cell(page.rows(), row, P::kMultiply), "1");
    EXPECT_EQ(cell(page.rows(), row, P::kMask), "");
    EXPECT_EQ(cell(page.rows(), row, P::kEndian), "-");
    // The cases build on each other, as all type into the same row. "FF" is read as hexadecimal
    // without a prefix, 1FF is padded to an even number of digits, "zz" leaves the 0x01FF of the
    // case before it, and an empty text clears the mask.
    for (const auto& [typed, shown] : {std::pair{L"FF", "0xFF"}, std::pair{L"0x1FF", "0x01FF"},
                                       std::pair{L"zz", "0x01FF"}, std::pair{L"", ""}})
    {
        page.setMask(row, typed);
        EXPECT_EQ(cell(page.rows(), row, P::kMask), shown) << ulvo::String(typed).utf8_string();
    }
    // Holds because the last case typed was the empty text.
    EXPECT_EQ(added->bitmask, 0u);

    page.setMultiply(row, L"2.5");
    page.setOffset(row, L"-1");
    // A decimal comma is not accepted, so the 2.5 set above stays.
    page.setMultiply(row, L"1,5");
    EXPECT_EQ(added->scaling.a().toDouble(), 2.5) << "a text that is no number keeps the value";
    EXPECT_EQ(added->scaling.b().toDouble(), -1.0);
    page.setGain(row, 1);
    EXPECT_EQ(cell(page.rows(), row, P::kGain), "8x1 (LSB)");
    page.toggleSigned(row);
    EXPECT_TRUE(added->isSigned());
    // count() is one past the last row. A setter called with such a row number has to leave every
    // sensor alone, the last one included.
    page.setName(page.rows().count(), L"stale");
    EXPECT_NE(added->name, L"stale");
}

TEST_F(SensorPagesTest, RetainThenNoChoiceClearsBothByteOrderBitsAndCopiesNoEndian)
{
    SetupScalarsPage& page = scalars();
    const SensorRow added = page.addSensor();
    const int row = page.rows().count() - 1;
    // Choice 2 is "Retain": the byte order is given, but nothing is swapped. Testing both bits
    // together proves that the swap bit is clear as well.
    page.setEndian(row, 2);
    EXPECT_EQ(added->flags & (LogSensorInfo::kEndianGiven | LogSensorInfo::kEndianSwap),
              LogSensorInfo::kEndianGiven);
    EXPECT_EQ(cell(page.rows(), row, SetupScalarsPage::kEndian), "Retain");
    // Choice 0 has to take back kEndianGiven too, or the copy below would still state a byte
    // order.
    page.setEndian(row, 0);
    EXPECT_EQ(added->flags & (LogSensorInfo::kEndianGiven | LogSensorInfo::kEndianSwap), 0u);
    selectRows(*page.grid(), {row});
    ASSERT_TRUE(page.canCopy());
    page.copy();
    ASSERT_TRUE(held.held);
    // The search covers the whole copied text, so the attribute must be left out altogether, not
    // written with a false value.
    EXPECT_EQ(held.held->Find(L"endian_swap"), wxNOT_FOUND) << held.held->utf8_string();
}

TEST_F(SensorPagesTest, CopiedScalarsPasteAsTheyWereAndOtherKindsPasteNothing)
{
    SetupScalarsPage& page = scalars();
    const SensorRow original = page.addSensor();
    // The fields are written straight into the sensor, so the test covers copy and paste alone and
    // not the cell setters.
    original->bitmask = 0xF0;
    original->min = -2.5;
    // With the last two coefficients 0 and 1 the denominator is 1, which leaves the linear scaling
    // 0.1 * x + 3.
    original->scaling = ulvocom::RationalFunction::fromCoefficients(
        ulvocom::Var::fromDouble(0.1), ulvocom::Var::fromDouble(3), ulvocom::Var::fromDouble(0),
        ulvocom::Var::fromDouble(1));
    original->flags |= LogSensorInfo::kEndianGiven | LogSensorInfo::kEndianSwap;
    original->size = 1;
    selectRows(*page.grid(), {page.rows().count() - 1});
    page.copy();
    // Without this the paste would go before the selected row, and the last row read below would
    // be the original.
    page.grid()->setSelection(ulvo::ModelSelection());
    page.paste();
    const SensorRow pasted = page.rows().element(page.rows().count() - 1);
    ASSERT_NE(pasted, original);
    EXPECT_EQ(pasted->name, original->name);
    EXPECT_EQ(pasted->bitmask, 0xF0u);
    EXPECT_EQ(pasted->min, -2.5);
    // An exact comparison on purpose: 0.1 has no finite binary form, so the copied text must carry
    // enough digits to give back the same double.
    EXPECT_EQ(pasted->scaling.a().toDouble(), 0.1);
    EXPECT_EQ(pasted->scaling.b().toDouble(), 3.0);
    EXPECT_TRUE(pasted->swapsBytes());
    // The original had only its size set to 1; the gain code is worked out from that size.
    EXPECT_EQ(pasted->byteSelect, 1) << "a one-byte sample has gain code 1";

    const int count = page.rows().count();
    held.held = L"<copydata><bitmasks><sensor name=\"B\"/></bitmasks></copydata>";
    page.paste();
    EXPECT_EQ(page.rows().count(), count);
    // The record is a scalar, the kind this page takes, so the entity declaration is what makes
    // the paste add nothing.
    held.held =
        L"<!DOCTYPE x [<!ENTITY e \"boom\">]><copydata><scalars><sensor name=\"&e;\"/></scalars></copydata>";
    page.paste();
    EXPECT_EQ(page.rows().count(), count) << "a document with its own entities is refused whole";
}

TEST_F(SensorPagesTest, NewBitmasksTakeTheLowestBitAndShowFourDigits)
{
    auto& page = this->page<SetupBitmasksPage>(30);
    const SensorRow added = page.addSensor();
    const int row = page.rows().count() - 1;
    EXPECT_EQ(added->name, L"Bitmask 1");
    EXPECT_EQ(column(page.rows(), SetupBitmasksPage::kMask).back(), "0x0001");
    EXPECT_EQ(cell(page.rows(), row, SetupBitmasksPage::kMultiply), "1");
    // A mask of 1 with multiplier 1 would scale to a maximum of 1. The 0 shows that adding a row
    // does not run the scaling.
    EXPECT_EQ(cell(page.rows(), row, SetupBitmasksPage::kMax), "0") << "a new row is not scaled";
    // Has to be off before the mask is set, since with auto scale on setMask() also rewrites
    // multiplier, minimum and maximum.
    page.autoScaleBox()->SetValue(false);
    page.setMask(row, L"0x12345");
    // Four digits are the least that is shown, not a limit: a five-digit mask appears in full.
    EXPECT_EQ(cell(page.rows(), row, SetupBitmasksPage::kMask), "0x12345");
    EXPECT_EQ(added->scaling.a().toDouble(), 1.0) << "without auto scale only the mask changes";
    settle();
    saveShot(&page, "bitmasks.png");
}

TEST_F(SensorPagesTest, BitmaskScalingMatchesItsReferenceFigures)
{
    // Figures from Python: d = low & -low of the mask's low 32 bits (1 when clear), m = 1/d,
    // min = m*0 + c, max = m*mask + c.
    struct Case
    {
        std::uint64_t mask;
        double offset, multiply, min, max;
    };
    auto& page = this->page<SetupBitmasksPage>(30);
    page.autoScaleBox()->SetValue(true);
    const SensorRow added = page.addSensor();
    const int row = page.rows().count() - 1;
    // Take 0xF0: its lowest set bit is 16, so the multiplier is 1/16 = 0.0625 and the maximum
    // 240/16 = 15. For 0x100000000 the low 32 bits are clear, so the divisor is 1 and the maximum
    // is the mask itself. The full 64-bit mask has no exact double and rounds up to 2 to the power
    // 64.
    for (const Case& c : {Case{0x0, 0, 1.0, 0.0, 0.0}, Case{0x80000000, 0, 4.656612873077393e-10, 0.0, 1.0},
                          Case{0x80000000, 2.5, 4.656612873077393e-10, 2.5, 3.5},
                          Case{0x100000000, 0, 1.0, 0.0, 4294967296.0}, Case{0xF0, 0, 0.0625, 0.0, 15.0},
                          Case{0x6, 0, 0.5, 0.0, 3.0}, Case{~0ull, 0, 1.0, 0.0, 1.8446744073709552e+19}})
    {
        // The offset goes in first because setting the mask is what starts the scaling. It is set
        // in every case, as the row is reused and would otherwise keep the 2.5 of an earlier one.
        page.setOffset(row, exactRealText(c.offset));
        // A mask of zero is entered as an empty text, the way a user clears the cell.
        page.setMask(row, c.mask == 0 ? ulvo::String() : bitmaskText(c.mask));
        EXPECT_EQ(added->bitmask, c.mask);
        // Exact comparison works here because each multiplier is a power of two, which a double
        // holds without rounding.
        EXPECT_EQ(added->scaling.a().toDouble(), c.multiply) << c.mask;
        EXPECT_EQ(added->min, c.min) << c.mask;
        EXPECT_EQ(added->max, c.max) << c.mask;
    }
}

TEST_F(SensorPagesTest, AZeroDenominatorSwapsInfinityIntoTheMaximum)
{
    auto& page = this->page<SetupBitmasksPage>(30);
    const SensorRow added = page.addSensor();
    added->bitmask = 0xF0;
    // With the last two coefficients 1 and 0 the denominator is the raw value itself. It is zero
    // at raw value 0, the low end of the range, yet the infinity has to end up in max and leave
    // min finite.
    added->scaling =
        ulvocom::RationalFunction::fromCoefficients(ulvocom::Var::fromDouble(1), ulvocom::Var::fromDouble(0),
                                                    ulvocom::Var::fromDouble(1), ulvocom::Var::fromDouble(0));
    page.calculateScaling(page.rows().count() - 1);
    EXPECT_EQ(added->max, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isfinite(added->min));
}

TEST_F(SensorPagesTest, AFunctionTableConfirmedUnchangedLeavesTheSetupUnmodified)
{
    auto& page = this->page<SetupFunctionTablesPage>(30);
    const SensorRow added = page.addSensor();
    EXPECT_EQ(added->name, L"Table 1");
    const int row = page.rows().count() - 1;
    EXPECT_EQ(cell(page.rows(), row, SetupFunctionTablesPage::kGain), "None");
    EXPECT_EQ(cell(page.rows(), row, SetupFunctionTablesPage::kEdit), "(...)");
    // Adding the sensor has already marked the setup as modified, so the mark is cleared to see
    // what the edit alone does.
    page.editor()->setModified(false);
    // Stands in for the dialog. Returning a table means OK, here with nothing changed, so the page
    // must compare the contents and not just note that an answer came.
    page.setTableEditor([](const ulvocom::FunctionTable& table) { return std::optional(table); });
    page.editTable(row);
    EXPECT_FALSE(page.editor()->isModified()) << "OK on an unchanged table";
    page.setTableEditor(
        [](const ulvocom::FunctionTable& table)
        {
            ulvocom::FunctionTable edited = table;
            edited.setEntries({{ulvocom::Var::fromDouble(1), ulvocom::Var::fromDouble(10)}});
            return std::optional(edited);
        });
    page.editTable(row);
    EXPECT_TRUE(page.editor()->isModified());
    EXPECT_EQ(added->table.entries().size(), 1u);
    // Index 10 is "None" on the bit strings page, but this page ends its choices at 9 and ignores
    // it.
    page.setGain(row, 10);
    EXPECT_EQ(cell(page.rows(), row, SetupFunctionTablesPage::kGain), "None") << "None is not offered";
    page.setGain(row, 9);
    EXPECT_EQ(cell(page.rows(), row, SetupFunctionTablesPage::kGain), "8x256 (MSB)");
}

TEST_F(SensorPagesTest, ATextTableConfirmedUnchangedLeavesTheSetupUnmodified)
{
    auto& page = this->page<SetupFunctionStringsPage>(30);
    const SensorRow added = page.addSensor();
    EXPECT_EQ(added->name, L"Text 1");
    const int row = page.rows().count() - 1;
    EXPECT_EQ(cell(page.rows(), row, SetupFunctionStringsPage::kGain), "None");
    page.editor()->setModified(false);
    page.setTextTableEditor([](wxWindow*, const ulvocom::FunctionString& table)
                            { return std::optional(table); });
    page.editTextTable(row);
    EXPECT_FALSE(page.editor()->isModified());
    page.setTextTableEditor(
        [](wxWindow*, const ulvocom::FunctionString& table)
        {
            ulvocom::FunctionString edited = table;
            // The error text alone is changed and no entry is touched, so the page's comparison
            // has to include it.
            edited.setErrorText(L"open");
            return std::optional(edited);
        });
    page.editTextTable(row);
    EXPECT_TRUE(page.editor()->isModified());
    EXPECT_EQ(added->textTable.errorText(), L"open");
    // Storing the edited table must not cost the sensor its kind.
    EXPECT_NE(added->flags & LogSensorInfo::kKindFunctionText, 0u);
}

TEST_F(SensorPagesTest, TheOverviewListsEverySensorWithItsKind)
{
    auto& overview = page<SetupSensorsPage>(30,
                                            [](LoggerSetupKvt& setup)
                                            {
                                                SensorRow strings =
                                                    sensor(L"bits", LogSensorInfo::kKindBitString);
                                                // Gives the sensor two claims to a kind, the flag
                                                // and a non-zero mask, so the test shows which one
                                                // wins.
                                                strings->bitmask = 4;
                                                setup.addSensor(strings);
                                                setup.addSensor(sensor(L"none", 0));
                                            });
    const std::vector<std::string> kinds = column(overview.rows(), 1);
    const std::vector<std::string> names = column(overview.rows(), 0);
    // One row per sensor in the setup: the overview leaves nothing out, not even the sensor
    // without a kind.
    ASSERT_EQ(names.size(), overview.kvtSetup()->sensorCount());
    // The two sensors added by the preparation are the last rows, so the one with the mask is
    // second from the end.
    EXPECT_EQ(kinds[names.size() - 2], "Bitmask") << "a mask outranks the bit-string kind";
    EXPECT_EQ(kinds.back(), "Unknown");
    // The overview only lists: it offers neither copying nor a button to add a sensor.
    EXPECT_FALSE(overview.canCopy());
    EXPECT_EQ(overview.gridEditor().addButton(), nullptr);
}

TEST_F(SensorPagesTest, TheEditorTreeShowsTheSensorPages)
{
    // Comes before the editor is made, so that the pages are known when its tree is built.
    registerKvtLoggerPages();
    SetupEditor& editor = shown(kvtSetup(30));
    editor.SetSize(wxSize(1000, 720));
    for (const char* title : {"Scaling (Sensors)", "Linear Scalars", "Bitmasks", "Function Tables",
                              "Function Text", "Bit Strings", "Maths Sensors"})
    {
        SetupTreeNode* found = nullptr;
        // A std::function, because the lambda has to call itself by name, which it does through
        // the reference capture.
        const std::function<void(SetupTreeNode&)> walk = [&](SetupTreeNode& node)
        {
            for (auto& child : node.children())
            {
                // The first match in depth-first order is kept; the walk goes on, but later nodes
                // with the same title do not replace it.
                if (!found && child->value.title.utf8_string() == title)
                    found = child.get();
                walk(*child);
            }
        };
        walk(editor.treeModel().root());
        ASSERT_NE(found, nullptr) << title;
        // The cast also gives null when showNodePage() returns no page, so both failures are
        // caught here.
        EXPECT_NE(dynamic_cast<SetupSensorGridPage*>(editor.showNodePage(found)), nullptr) << title;
        settle();
        saveShot(&editor, (std::string("editor_") + title + ".png").c_str());
    }
}

TEST_F(SensorPagesTest, TheSignedCellIsACheckBoxTheGridToggles)
{
    SetupScalarsPage& page = scalars();
    const SensorRow added = page.addSensor();
    const int row = page.rows().count() - 1;
    const ulvo::ModelIndex cellIndex(row, SetupScalarsPage::kSigned);
    EXPECT_NE(page.rows().flags(cellIndex) & ulvo::ItemCheckable, 0u);
    // Goes through the model, the path the grid uses for a check box, and not through
    // toggleSigned().
    ASSERT_TRUE(page.rows().setData(cellIndex, ulvo::RoleCheckState, ulvo::Variant(true)));
    EXPECT_TRUE(added->isSigned());
    EXPECT_TRUE(page.rows().data(cellIndex, ulvo::RoleCheckState).toBool());
    // If two handlers both acted on the one key press, the flag would flip twice and still be
    // true.
    pressKey(page, row, SetupScalarsPage::kSigned, WXK_SPACE);
    EXPECT_FALSE(added->isSigned()) << "Space toggles once";
    pressKey(page, row, SetupScalarsPage::kSigned, WXK_RETURN);
    EXPECT_TRUE(added->isSigned());
    // Space on another column must not reach the check box, so the flag keeps the value Return
    // gave it.
    pressKey(page, row, SetupScalarsPage::kName, WXK_SPACE);
    EXPECT_TRUE(added->isSigned());
}

TEST_F(SensorPagesTest, ANewBitStringRowShowsItsDefaultsAndItsMaskInSixteenDigits)
{
    auto& page = kindPage<SetupBitStringsPage>();
    const SensorRow added = page.addSensor();
    const int row = page.rows().count() - 1;
    EXPECT_EQ(added->name, L"BitString 1");
    // Compares all twelve low bits, so the new row must have the bit-string kind and none of the
    // other flags in that range.
    EXPECT_EQ(added->flags & 0xFFF, LogSensorInfo::kKindBitString);
    std::vector<std::string> shown;
    // Reads every column the page reports, so an added or moved column shows up as a difference in
    // the list.
    for (int column = 0; column < page.rows().columnCount(); ++column)
        shown.push_back(cell(page.rows(), row, column));
    EXPECT_EQ(shown, (std::vector<std::string>{"BitString 1", "{strings}", "None", "1", "0",
                                               "0x0000000000000000", "-"}));
    // The cases run on one row: "zz" keeps the 255 before it, and the empty text sets 0. The last
    // one checks that an upper-case 0X is accepted and that all 64 bits survive.
    for (const auto& [typed, mask] :
         {std::pair{L"0xFF", 255ull}, std::pair{L"FF", 255ull}, std::pair{L"zz", 255ull},
          std::pair{L"", 0ull}, std::pair{L"0XFFFFFFFFFFFFFFFF", ~0ull}})
    {
        page.setMask(row, typed);
        EXPECT_EQ(added->bitStrings.mask(), mask) << ulvo::String(typed).utf8_string();
        // The mask is held twice, in the bit-string list and in the sensor, and setMask() has to
        // keep the two equal.
        EXPECT_EQ(added->bitmask, mask) << ulvo::String(typed).utf8_string();
    }
    page.setMask(row, L"FF");
    EXPECT_EQ(cell(page.rows(), row, SetupBitStringsPage::kMask), "0x00000000000000FF");
    // Written past the page's setter to get a gain code that is not among the choices. The cell
    // then shows the bare number.
    added->byteSelect = 12;
    page.endCellEdit();
    EXPECT_EQ(cell(page.rows(), row, SetupBitStringsPage::kGain), "12");
    page.setGain(row, 10);
    EXPECT_EQ(added->byteSelect, 10) << "None can be chosen here";
    page.setEndian(row, 1);
    EXPECT_TRUE(added->swapsBytes());
    settle();
    saveShot(&page, "bitstrings.png");
}

TEST_F(SensorPagesTest, TheBitStringEditorReplacesOnlyTheEntries)
{
    auto& page = kindPage<SetupBitStringsPage>();
    const SensorRow added = page.addSensor();
    const int row = page.rows().count() - 1;
    // Mask and match mode get values of their own here, so that it shows if the editor's answer
    // overwrites them.
    added->bitStrings.setMask(0xF0);
    added->bitStrings.setMatchOnValue(true);
    added->bitStrings.append(entry(2, 0x10, L"low"));
    int opened = 0;
    page.setBitStringDialog(
        [&](wxWindow*, const ulvo::BitString& list)
        {
            ++opened;
            return std::optional(list);
        });
    page.editor()->setModified(false);
    page.editBitString(row);
    EXPECT_FALSE(page.editor()->isModified()) << "OK without a change";

    page.setBitStringDialog(
        [&](wxWindow*, const ulvo::BitString& list)
        {
            ++opened;
            ulvo::BitString edited = list;
            edited.items() = {entry(1, 0x20, L"high"), entry(2, 0x10, L"low")};
            // The answer carries a mask of 0, which the page must not take over: below, the sensor
            // still has 0xF0.
            edited.setMask(0);
            return std::optional(edited);
        });
    page.editBitString(row);
    EXPECT_TRUE(page.editor()->isModified());
    ASSERT_EQ(added->bitStrings.items().size(), 2u);
    EXPECT_EQ(added->bitStrings.items()[0].text, L"high");
    EXPECT_EQ(added->bitStrings.mask(), 0xF0u);
    EXPECT_TRUE(added->bitStrings.matchOnValue());
    // A lookup by value must find the entry that came with the edit, so nothing kept from the old
    // list may answer it.
    EXPECT_EQ(added->bitStrings.find(0x20), ulvo::String(L"high")) << "lookups follow the new entries";

    // Space opens it on the Strings cell only; Enter on Name opens the name editor instead.
    opened = 0;
    pressKey(page, row, SetupBitStringsPage::kName, WXK_SPACE);
    EXPECT_EQ(opened, 0);
    // The counter was reset above and now runs on: Space on Strings makes it 1, and Return on the
    // same cell makes it 2.
    pressKey(page, row, SetupBitStringsPage::kStrings, WXK_SPACE);
    EXPECT_EQ(opened, 1);
    pressKey(page, row, SetupBitStringsPage::kStrings, WXK_RETURN);
    EXPECT_EQ(opened, 2);
}

TEST_F(SensorPagesTest, CopiesCarryTheirKindsChildrenBetweenScalarsAndBitStrings)
{
    auto& strings = kindPage<SetupBitStringsPage>();
    const SensorRow original = strings.addSensor();
    original->bitStrings.append(entry(1, 0x1, L"on"));
    original->bitStrings.setMask(0x3);
    selectRows(*strings.grid(), {strings.rows().count() - 1});
    strings.copy();
    ASSERT_TRUE(held.held);
    // Kept as a copy because the scalar copied further down replaces the text in held.
    const ulvo::String copied = *held.held;

    SetupScalarsPage& scalarPage = scalars();
    scalarPage.setClipboard(&held);
    scalarPage.paste();
    const SensorRow pasted = scalarPage.rows().element(scalarPage.rows().count() - 1);
    EXPECT_EQ(pasted->name, original->name);
    // The pasted sensor has both kinds: the scalars page adds its own, and the bit strings that
    // came along bring theirs.
    EXPECT_EQ(pasted->flags & (LogSensorInfo::kKindScalar | LogSensorInfo::kKindBitString),
              LogSensorInfo::kKindScalar | LogSensorInfo::kKindBitString);
    ASSERT_EQ(pasted->bitStrings.items().size(), 1u);
    EXPECT_EQ(pasted->bitStrings.items()[0].text, L"on");
    // Of the two kinds, scalar is the one that names the sensor.
    EXPECT_EQ(pasted->kindName(), L"Scalar");

    // A scalar arrives on the bit strings page with no bit strings.
    const SensorRow scalar = scalarPage.addSensor();
    selectRows(*scalarPage.grid(), {scalarPage.rows().count() - 1});
    scalarPage.copy();
    strings.grid()->setSelection(ulvo::ModelSelection());
    strings.paste();
    const SensorRow back = strings.rows().element(strings.rows().count() - 1);
    EXPECT_EQ(back->name, scalar->name);
    // The mask 0x3FE leaves bit 0 out of the comparison. Within the bits compared the bit-string
    // kind stands alone, so the scalar kind did not come along.
    EXPECT_EQ(back->flags & 0x3FE, LogSensorInfo::kKindBitString);
    EXPECT_TRUE(back->bitStrings.items().empty());

    const int count = strings.rows().count();
    held.held = L"<copydata><bitmasks><sensor name=\"B\"/></bitmasks></copydata>";
    strings.paste();
    EXPECT_EQ(strings.rows().count(), count);
    EXPECT_NE(copied.Find(L"bit_string"), wxNOT_FOUND);
}

TEST_F(SensorPagesTest, APastedFunctionTableKeepsItsBreakpointsAndARefusedRecordPastesNothing)
{
    auto& tables = kindPage<SetupFunctionTablesPage>();
    const SensorRow original = tables.addSensor();
    original->table.setEntries({{ulvocom::Var::fromDouble(0), ulvocom::Var::fromDouble(5)},
                                {ulvocom::Var::fromDouble(10), ulvocom::Var::fromDouble(50)}});
    original->size = 1;
    selectRows(*tables.grid(), {tables.rows().count() - 1});
    tables.copy();
    tables.grid()->setSelection(ulvo::ModelSelection());
    tables.paste();
    const SensorRow pasted = tables.rows().element(tables.rows().count() - 1);
    ASSERT_NE(pasted, original);
    // Compares the contents, as the pasted sensor is another object with a table of its own.
    EXPECT_TRUE(pasted->table.equals(original->table));
    EXPECT_EQ(pasted->byteSelect, 1) << "a one-byte record has gain code 1";

    // The second record does not read: neither joins the setup.
    const std::size_t sensors = tables.kvtSetup()->sensorCount();
    // The first record is fine and the second has a minimum that is no number. All records must be
    // read before any is added, or "ok" would be left behind in the setup.
    held.held = L"<copydata><function_tables><sensor name=\"ok\"/><sensor name=\"bad\" min=\"x\"/>"
                L"</function_tables></copydata>";
    tables.paste();
    EXPECT_EQ(tables.kvtSetup()->sensorCount(), sensors);
}

class MathSensorsTest : public SensorPagesTest
{
protected:
    SetupMathSensorsPage& maths() { return kindPage<SetupMathSensorsPage>(); }
};

TEST_F(MathSensorsTest, UnitsAndScriptsRoundTripAndOtherKindsPasteNothing)
{
    SetupMathSensorsPage& page = maths();
    const SensorRow plain = page.addSensor();
    EXPECT_EQ(plain->name, L"Maths 1");
    const int first = page.rows().count() - 1;
    page.setUnits(first, L"km/h");
    // The line break is part of the check: it has to come back unchanged from the copied text.
    page.setScript(first, L"a = 1\nb = 2");
    page.setFormat(first, L"%.2f");
    page.addSensor();
    // The part before the colon is the quantity and the part after it the unit. The cell shows
    // only the unit, so both rows read "km/h" although they differ.
    page.setUnits(first + 1, L"Speed:km/h");
    EXPECT_EQ(plain->unit.unit, L"km/h");
    EXPECT_EQ(page.rows().element(first + 1)->unit.quantity, L"Speed");
    EXPECT_EQ(cell(page.rows(), first + 1, SetupMathSensorsPage::kUnits), "km/h");

    selectRows(*page.grid(), {first, first + 1});
    page.copy();
    ASSERT_TRUE(held.held);
    // Each unit is written in the form it was entered, with the quantity only where there is one.
    EXPECT_NE(held.held->Find(L"units=\"km/h\""), wxNOT_FOUND) << held.held->utf8_string();
    EXPECT_NE(held.held->Find(L"units=\"Speed:km/h\""), wxNOT_FOUND);
    page.grid()->setSelection(ulvo::ModelSelection());
    page.paste();
    // The two rows added here end at first + 1, so two pasted ones bring the count to first + 4.
    ASSERT_EQ(page.rows().count(), first + 4);
    const SensorRow again = page.rows().element(first + 2);
    EXPECT_EQ(again->unit, plain->unit);
    EXPECT_EQ(again->mathFunction, L"a = 1\nb = 2");
    EXPECT_EQ(again->formatText, L"") << "a copy carries no format";
    EXPECT_NE(again->flags & LogSensorInfo::kKindMaths, 0u);
    EXPECT_EQ(page.rows().element(first + 3)->unit.quantity, L"Speed");
    EXPECT_EQ(page.kvtSetup()->mathsSensors().count(), page.rows().count());

    // This page's records are called channel, not sensor. One without a script is still accepted
    // and gets an empty one.
    held.held = L"<copydata><maths><channel name=\"bare\"/></maths></copydata>";
    page.paste();
    EXPECT_EQ(page.rows().element(page.rows().count() - 1)->mathFunction, L"");
    const int count = page.rows().count();
    held.held = L"<copydata><scalars><sensor name=\"S\"/></scalars></copydata>";
    page.paste();
    EXPECT_EQ(page.rows().count(), count);
    settle();
    saveShot(&page, "mathsensors.png");
}

TEST_F(MathSensorsTest, ItemsCompareRangesInOrderAndReportOncePerBracket)
{
    SetupMathSensorsPage& page = maths();
    const SensorRow sensor = page.addSensor();
    const SetupMathSensorItemPtr item = page.itemAt(page.rows().count() - 1);
    ASSERT_TRUE(item);
    // A range stored the wrong way round, with the larger value as the minimum.
    sensor->min = 10;
    sensor->max = 0;
    page.editor()->setModified(false);
    // The stored 10 and 0 are put in order before the comparison, so 0 to 10 counts as no change,
    // and the reversed values stay as they are.
    item->setRange(0, 10);
    EXPECT_FALSE(page.editor()->isModified()) << "(0, 10) is the stored range in order";
    EXPECT_EQ(sensor->min, 10.0);
    sensor->min = 0;
    sensor->max = 10;
    // The arguments themselves are not put in order: 10 and 0 differ from the stored 0 and 10, so
    // they are written reversed and reported.
    item->setRange(10, 0);
    EXPECT_EQ(sensor->min, 10.0);
    EXPECT_EQ(sensor->max, 0.0);
    EXPECT_TRUE(page.editor()->isModified());

    page.editor()->setModified(false);
    // Changes made from here to endChanges() are stored but reported once, at the end.
    item->beginChanges();
    item->setName(L"speed");
    item->setUnits(ulvo::units::UnitID(L"km/h"));
    item->setScript(L"x");
    EXPECT_FALSE(page.editor()->isModified()) << "nothing reports inside the bracket";
    item->endChanges();
    EXPECT_TRUE(page.editor()->isModified());
    EXPECT_EQ(cell(page.rows(), page.rows().count() - 1, SetupMathSensorsPage::kName), "speed");

    page.editor()->setModified(false);
    // Unlike the range, a script is not compared with the stored one, so setting it again marks
    // the setup as modified.
    item->setScript(L"x");
    EXPECT_TRUE(page.editor()->isModified()) << "the same script still reports";
    item->setName(L"speed");

    // A reload after a sensor was added elsewhere keeps the items already made.
    SensorRow other(new LogSensorInfo());
    other->flags |= LogSensorInfo::kKindMaths;
    // Added to the setup directly, so the page learns of it only through updateFromSetup().
    page.kvtSetup()->addSensor(other);
    page.updateFromSetup();
    // The same item object must come back, since whoever holds one from before the reload goes on
    // using it.
    EXPECT_EQ(page.itemFor(sensor), item);
    // The local variable keeps the sensor alive after its removal, so the page can still be asked
    // for its item.
    page.kvtSetup()->removeSensor(sensor);
    page.updateFromSetup();
    EXPECT_NE(page.itemFor(sensor), item) << "the item of a sensor gone is let go";
}

TEST_F(SensorPagesTest, TheTableAndTextEditorsOpenFromTheirCellsAndCancelChangesNothing)
{
    auto& strings = kindPage<SetupBitStringsPage>();
    const SensorRow bits = strings.addSensor();
    bits->bitStrings.append(entry(1, 0x1, L"on"));
    auto& tables = kindPage<SetupFunctionTablesPage>();
    tables.addSensor();
    auto& texts = kindPage<SetupFunctionStringsPage>();
    texts.addSensor();
    struct Case
    {
        // The three pages are of different types, so the cases hold them by their common base,
        // which is all pressKey() needs.
        SetupSensorGridPage* page;
        int column;
        const char* shot;
    };
    for (const Case& c : {Case{&strings, SetupBitStringsPage::kStrings, "bitstring-editor.png"},
                          Case{&tables, SetupFunctionTablesPage::kEdit, "functiontable-editor.png"},
                          Case{&texts, SetupFunctionStringsPage::kEdit, "texttable-editor.png"}})
    {
        c.page->editor()->setModified(false);
        // Has to exist before the key is pressed: the dialog opens and is gone again by the time
        // pressKey() returns. A new one for each case starts the list of titles afresh.
        DialogShots shots(c.shot);
        pressKey(*c.page, c.page->rows().count() - 1, c.column, WXK_SPACE);
        EXPECT_EQ(shots.titles.size(), 1u) << c.shot;
        EXPECT_FALSE(c.page->editor()->isModified()) << c.shot;
    }
    EXPECT_EQ(bits->bitStrings.items().size(), 1u);
}

} // namespace
