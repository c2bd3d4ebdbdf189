// The sensor overview and the scalars page on a shown setup editor: new names, adding and
// pasting in setup order, the scalar columns' setters, and copy and paste through a held
// clipboard.
#include "kvt_pages_fixture.h"

#include "kvt_loggerfields.h"
#include "kvt_loggerpages.h"
#include "kvt_sensorpages.h"

#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_checkbox.h"

#include <cmath>
#include <limits>

namespace
{

using namespace ryn;
using namespace ryn::testing;

class SensorPagesTest : public KvtPageTest
{
protected:
    SetupScalarsPage& scalars(const std::function<void(LoggerSetupKvt&)>& prepare = {})
    {
        SetupScalarsPage& made = page<SetupScalarsPage>(30, prepare);
        made.setClipboard(&held);
        return made;
    }
    static SensorRow sensor(const wchar_t* name, std::uint32_t kind)
    {
        SensorRow made(new LogSensorInfo());
        made->name = name;
        made->flags |= kind;
        return made;
    }
    static std::vector<std::string> scalarNamesInSetup(LoggerSetupKvt& setup)
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < setup.sensorCount(); ++i)
            if (setup.sensorAt(i)->flags & LogSensorInfo::kKindScalar)
                names.push_back(setup.sensorAt(i)->name.utf8_string());
        return names;
    }

    HeldClipboard held;
};

TEST_F(SensorPagesTest, NewNamesCountOnlyThisPagesNumbers)
{
    SetupScalarsPage& page = scalars(
        [](LoggerSetupKvt& setup)
        {
            for (const wchar_t* name : {L"Scalar 3", L"Scalar x", L"Scalar -5"})
                setup.addSensor(sensor(name, LogSensorInfo::kKindScalar));
            setup.addSensor(sensor(L"Bitmask 9", LogSensorInfo::kKindBitmask));
        });
    const int before = page.rows().count();
    const SensorRow added = page.addSensor();
    EXPECT_EQ(added->name, L"Scalar 4");
    EXPECT_NE(added->flags & LogSensorInfo::kKindScalar, 0u);
    EXPECT_EQ(page.rows().count(), before + 1);
    EXPECT_EQ(page.kvtSetup()->findSensor(L"Scalar 4"), added);
    EXPECT_TRUE(page.editor()->isModified());
}

TEST_F(SensorPagesTest, PastedNamesKeepTheirBlanksAndLandInSetupOrder)
{
    SetupScalarsPage& page = scalars();
    LoggerSetupKvt& setup = *page.kvtSetup();
    const int first = page.rows().count();
    held.held = L"A, B;;C";
    page.paste();
    ASSERT_EQ(page.rows().count(), first + 3);
    EXPECT_EQ(column(page.rows(), 0).back(), "C");
    EXPECT_EQ(page.rows().element(first + 1)->name, L" B");

    selectRows(*page.grid(), {first + 1});
    held.held = L"X\r\nY";
    page.paste();
    std::vector<std::string> shown = column(page.rows(), 0);
    EXPECT_EQ(std::vector<std::string>(shown.begin() + first, shown.end()),
              (std::vector<std::string>{"A", "X", "Y", " B", "C"}));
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
    for (const auto& [typed, shown] : {std::pair{L"FF", "0xFF"}, std::pair{L"0x1FF", "0x01FF"},
                                       std::pair{L"zz", "0x01FF"}, std::pair{L"", ""}})
    {
        page.setMask(row, typed);
        EXPECT_EQ(cell(page.rows(), row, P::kMask), shown) << ulvo::String(typed).utf8_string();
    }
    EXPECT_EQ(added->bitmask, 0u);

    page.setMultiply(row, L"2.5");
    page.setOffset(row, L"-1");
    page.setMultiply(row, L"1,5");
    EXPECT_EQ(added->scaling.a().toDouble(), 2.5) << "a text that is no number keeps the value";
    EXPECT_EQ(added->scaling.b().toDouble(), -1.0);
    page.setGain(row, 1);
    EXPECT_EQ(cell(page.rows(), row, P::kGain), "8x1 (LSB)");
    page.toggleSigned(row);
    EXPECT_TRUE(added->isSigned());
    page.setName(page.rows().count(), L"stale");
    EXPECT_NE(added->name, L"stale");
}

TEST_F(SensorPagesTest, RetainThenNoChoiceClearsBothByteOrderBitsAndCopiesNoEndian)
{
    SetupScalarsPage& page = scalars();
    const SensorRow added = page.addSensor();
    const int row = page.rows().count() - 1;
    page.setEndian(row, 2);
    EXPECT_EQ(added->flags & (LogSensorInfo::kEndianGiven | LogSensorInfo::kEndianSwap),
              LogSensorInfo::kEndianGiven);
    EXPECT_EQ(cell(page.rows(), row, SetupScalarsPage::kEndian), "Retain");
    page.setEndian(row, 0);
    EXPECT_EQ(added->flags & (LogSensorInfo::kEndianGiven | LogSensorInfo::kEndianSwap), 0u);
    selectRows(*page.grid(), {row});
    ASSERT_TRUE(page.canCopy());
    page.copy();
    ASSERT_TRUE(held.held);
    EXPECT_EQ(held.held->Find(L"endian_swap"), wxNOT_FOUND) << held.held->utf8_string();
}

TEST_F(SensorPagesTest, CopiedScalarsPasteAsTheyWereAndOtherKindsPasteNothing)
{
    SetupScalarsPage& page = scalars();
    const SensorRow original = page.addSensor();
    original->bitmask = 0xF0;
    original->min = -2.5;
    original->scaling = ulvocom::RationalFunction::fromCoefficients(
        ulvocom::Var::fromDouble(0.1), ulvocom::Var::fromDouble(3), ulvocom::Var::fromDouble(0),
        ulvocom::Var::fromDouble(1));
    original->flags |= LogSensorInfo::kEndianGiven | LogSensorInfo::kEndianSwap;
    original->size = 1;
    selectRows(*page.grid(), {page.rows().count() - 1});
    page.copy();
    page.grid()->setSelection(ulvo::ModelSelection());
    page.paste();
    const SensorRow pasted = page.rows().element(page.rows().count() - 1);
    ASSERT_NE(pasted, original);
    EXPECT_EQ(pasted->name, original->name);
    EXPECT_EQ(pasted->bitmask, 0xF0u);
    EXPECT_EQ(pasted->min, -2.5);
    EXPECT_EQ(pasted->scaling.a().toDouble(), 0.1);
    EXPECT_EQ(pasted->scaling.b().toDouble(), 3.0);
    EXPECT_TRUE(pasted->swapsBytes());
    EXPECT_EQ(pasted->byteSelect, 1) << "a one-byte sample has gain code 1";

    const int count = page.rows().count();
    held.held = L"<copydata><bitmasks><sensor name=\"B\"/></bitmasks></copydata>";
    page.paste();
    EXPECT_EQ(page.rows().count(), count);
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
    EXPECT_EQ(cell(page.rows(), row, SetupBitmasksPage::kMax), "0") << "a new row is not scaled";
    page.autoScaleBox()->SetValue(false);
    page.setMask(row, L"0x12345");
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
    for (const Case& c : {Case{0x0, 0, 1.0, 0.0, 0.0}, Case{0x80000000, 0, 4.656612873077393e-10, 0.0, 1.0},
                          Case{0x80000000, 2.5, 4.656612873077393e-10, 2.5, 3.5},
                          Case{0x100000000, 0, 1.0, 0.0, 4294967296.0}, Case{0xF0, 0, 0.0625, 0.0, 15.0},
                          Case{0x6, 0, 0.5, 0.0, 3.0}, Case{~0ull, 0, 1.0, 0.0, 1.8446744073709552e+19}})
    {
        page.setOffset(row, exactRealText(c.offset));
        page.setMask(row, c.mask == 0 ? ulvo::String() : bitmaskText(c.mask));
        EXPECT_EQ(added->bitmask, c.mask);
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
    page.editor()->setModified(false);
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
            edited.setErrorText(L"open");
            return std::optional(edited);
        });
    page.editTextTable(row);
    EXPECT_TRUE(page.editor()->isModified());
    EXPECT_EQ(added->textTable.errorText(), L"open");
    EXPECT_NE(added->flags & LogSensorInfo::kKindFunctionText, 0u);
}

TEST_F(SensorPagesTest, TheOverviewListsEverySensorWithItsKind)
{
    auto& overview = page<SetupSensorsPage>(30,
                                            [](LoggerSetupKvt& setup)
                                            {
                                                SensorRow strings =
                                                    sensor(L"bits", LogSensorInfo::kKindBitString);
                                                strings->bitmask = 4;
                                                setup.addSensor(strings);
                                                setup.addSensor(sensor(L"none", 0));
                                            });
    const std::vector<std::string> kinds = column(overview.rows(), 1);
    const std::vector<std::string> names = column(overview.rows(), 0);
    ASSERT_EQ(names.size(), overview.kvtSetup()->sensorCount());
    EXPECT_EQ(kinds[names.size() - 2], "Bitmask") << "a mask outranks the bit-string kind";
    EXPECT_EQ(kinds.back(), "Unknown");
    EXPECT_FALSE(overview.canCopy());
    EXPECT_EQ(overview.gridEditor().addButton(), nullptr);
}

TEST_F(SensorPagesTest, TheEditorTreeShowsTheSensorPages)
{
    registerKvtLoggerPages();
    SetupEditor& editor = shown(kvtSetup(30));
    editor.SetSize(wxSize(1000, 720));
    for (const char* title :
         {"Scaling (Sensors)", "Linear Scalars", "Bitmasks", "Function Tables", "Function Text"})
    {
        SetupTreeNode* found = nullptr;
        const std::function<void(SetupTreeNode&)> walk = [&](SetupTreeNode& node)
        {
            for (auto& child : node.children())
            {
                if (!found && child->value.title.utf8_string() == title)
                    found = child.get();
                walk(*child);
            }
        };
        walk(editor.treeModel().root());
        ASSERT_NE(found, nullptr) << title;
        EXPECT_NE(dynamic_cast<SetupSensorGridPage*>(editor.showNodePage(found)), nullptr) << title;
        settle();
        saveShot(&editor, (std::string("editor_") + title + ".png").c_str());
    }
}

} // namespace
