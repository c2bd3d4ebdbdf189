#include "setuptest_page_fixture.h"

#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvocom_parameter.h"

namespace
{

using ryn::SetupTestPage;
using ryn::testing::settle;
using ryn::testing::SetupTestPageTest;
using ulvocom::Var;

TEST_F(SetupTestPageTest, TabsAndColumnsAsTheUserSeesThem)
{
    std::vector<std::string> titles;
    for (int tab = 0; tab < page->tabs()->pageCount(); ++tab)
        titles.push_back(page->tabs()->tabDescription(page->tabs()->pageAt(tab)).title.utf8_string());
    EXPECT_EQ(titles, (std::vector<std::string>{"Diagnostics", "Outputs", "All Inputs", "CAN Inputs",
                                                "Serial Inputs"}));
    ulvo::Model* outputs = grid(SetupTestPage::kOutputs).model();
    EXPECT_EQ(outputs->columnHeaderText(0).utf8_string(), "Name");
    EXPECT_EQ(outputs->columnHeaderText(1).utf8_string(), "Input");
    EXPECT_EQ(outputs->columnHeaderText(2).utf8_string(), "Output");
    EXPECT_TRUE(outputs->columnHeaderText(3).empty());
    EXPECT_EQ(grid(SetupTestPage::kAllInputs).model()->columnHeaderText(1).utf8_string(), "Value");
}

TEST_F(SetupTestPageTest, AbsentValuesAndMarkersOnlyWithADevice)
{
    EXPECT_EQ(cell(SetupTestPage::kAllInputs, 0, 0), "Oil");
    EXPECT_EQ(cell(SetupTestPage::kAllInputs, 0, 1), "0x0000");
    EXPECT_EQ(cell(SetupTestPage::kAllInputs, 1, 1), "0x0");
    values.connected = true;
    values.active[oil->guid] = true;
    EXPECT_EQ(cell(SetupTestPage::kAllInputs, 0, 0), "\\ Oil");
    EXPECT_EQ(cell(SetupTestPage::kAllInputs, 1, 0), "/ Fuel");
    EXPECT_EQ(cell(SetupTestPage::kOutputs, 0, 0), "\\ Oil pressure");
    EXPECT_EQ(cell(SetupTestPage::kOutputs, 1, 0), "Loose");
    EXPECT_EQ(cell(SetupTestPage::kOutputs, 1, 1), "");
    EXPECT_EQ(cell(SetupTestPage::kOutputs, 1, 2), "");
    // Only the text roles answer.
    ulvo::Model* model = grid(SetupTestPage::kAllInputs).model();
    EXPECT_TRUE(model->text(model->index(0, 0), ulvo::RoleDisplayValue).empty());
}

class SetupTestPageEditing : public SetupTestPageTest
{
protected:
    ulvo::gui::wx::TextEdit* edit(SetupTestPage::Tab tab, int row, int column)
    {
        show(tab);
        grid(tab).selectAndEditCell(row, column);
        settle();
        return dynamic_cast<ulvo::gui::wx::TextEdit*>(grid(tab).editor());
    }
    static void type(ulvo::gui::wx::TextEdit& editor, const wchar_t* text)
    {
        editor.SelectAll();
        editor.WriteText(text);
        editor.commit();
    }
};

TEST_F(SetupTestPageEditing, TypedValueFeedsTheInputAndEveryOutputOfIt)
{
    ulvo::gui::wx::TextEdit* editor = edit(SetupTestPage::kAllInputs, 0, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().utf8_string(), "0x0000");
    type(*editor, L"0x2A");
    settle();
    EXPECT_EQ(values.currentValue(oil->guid).payload(), 0x2Au);
    EXPECT_EQ(cell(SetupTestPage::kAllInputs, 0, 1), "0x002A");
    EXPECT_EQ(cell(SetupTestPage::kOutputs, 0, 1), "0x002A");
    EXPECT_EQ(
        cell(SetupTestPage::kOutputs, 0, 2),
        pressure
            ->formatValue(pressure->convertValue(values.currentValue(oil->guid)), pressure->decimalPlaces())
            .utf8_string());
    EXPECT_EQ(grid(SetupTestPage::kAllInputs).editor(), nullptr);
}

TEST_F(SetupTestPageEditing, OutputsInputCellEditsItsSourceInput)
{
    ulvo::gui::wx::TextEdit* editor = edit(SetupTestPage::kOutputs, 0, 1);
    ASSERT_NE(editor, nullptr);
    type(*editor, L"7");
    settle();
    EXPECT_EQ(values.values.count(pressure->guid), 0u);
    EXPECT_EQ(cell(SetupTestPage::kAllInputs, 0, 1), "0x0007");
}

TEST_F(SetupTestPageEditing, EscapeAndRefusedTextsChangeNothing)
{
    values.values[oil->guid] = Var(5, Var::kU16);
    ulvo::gui::wx::TextEdit* editor = edit(SetupTestPage::kAllInputs, 0, 1);
    ASSERT_NE(editor, nullptr);
    editor->editCancelled();
    settle();
    EXPECT_EQ(grid(SetupTestPage::kAllInputs).editor(), nullptr);
    EXPECT_EQ(cell(SetupTestPage::kAllInputs, 0, 1), "0x0005");

    editor = edit(SetupTestPage::kAllInputs, 0, 1);
    ASSERT_NE(editor, nullptr);
    editor->valueChanged(L"zz");
    settle();
    EXPECT_EQ(grid(SetupTestPage::kAllInputs).editor(), nullptr);
    EXPECT_EQ(cell(SetupTestPage::kAllInputs, 0, 1), "0x0005");
}

TEST_F(SetupTestPageEditing, NoEditorOffTheValueColumnsOrWithoutASource)
{
    EXPECT_EQ(edit(SetupTestPage::kOutputs, 1, 1), nullptr);
    EXPECT_EQ(grid(SetupTestPage::kOutputs).editor(), nullptr);
    grid(SetupTestPage::kOutputs).selectAndEditCell(0, 2);
    settle();
    EXPECT_EQ(grid(SetupTestPage::kOutputs).editor(), nullptr);
    grid(SetupTestPage::kAllInputs).selectAndEditCell(0, 0);
    settle();
    EXPECT_EQ(grid(SetupTestPage::kAllInputs).editor(), nullptr);
}

TEST_F(SetupTestPageTest, ShownChannelsFollowTheCurrentTab)
{
    page->shownChannelsChanged.connect(page, [this] { ++signals; });
    EXPECT_FALSE(page->isChannelShown(*oil));
    show(SetupTestPage::kOutputs);
    EXPECT_EQ(signals, 1);
    EXPECT_TRUE(page->isChannelShown(*oil));
    EXPECT_FALSE(page->isChannelShown(*pressure));
    EXPECT_FALSE(page->isChannelShown(*fuel));
    show(SetupTestPage::kAllInputs);
    EXPECT_TRUE(page->isChannelShown(*fuel));
    show(SetupTestPage::kCanInputs);
    EXPECT_FALSE(page->isChannelShown(*oil));
}

TEST_F(SetupTestPageTest, NoSetupEmptiesTheChannelGrids)
{
    page->setSetup(nullptr);
    settle();
    for (int tab = SetupTestPage::kOutputs; tab < SetupTestPage::kTabCount; ++tab)
        EXPECT_EQ(grid(static_cast<SetupTestPage::Tab>(tab)).model()->rowCount(), 0) << tab;
    show(SetupTestPage::kAllInputs);
    EXPECT_FALSE(page->isChannelShown(*oil));
}

class SetupTestPageDiagnostics : public SetupTestPageTest
{
protected:
    void SetUp() override
    {
        SetupTestPageTest::SetUp();
        for (const wchar_t* name : {L"rpm", L"Boost", L"BOOST2", L"air"})
            ort->addItem(std::make_unique<ulvocom::Parameter>(ort.get(), name));
        page->setZorAzainition(ulvo::GuardedPtr<ulvocom::Ort>(ort.get()));
        settle();
    }
    void TearDown() override
    {
        page->setZorAzainition({});
        SetupTestPageTest::TearDown();
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> listed;
        for (int row = 0; row < grid(SetupTestPage::kDiagnostics).model()->rowCount(); ++row)
            listed.push_back(cell(SetupTestPage::kDiagnostics, row, 0));
        return listed;
    }

    std::unique_ptr<ulvocom::Ort> ort = std::make_unique<ulvocom::Ort>();
};

TEST_F(SetupTestPageDiagnostics, ListsParametersInDefinitionOrderAndSortsIgnoringCase)
{
    EXPECT_EQ(names(), (std::vector<std::string>{"rpm", "Boost", "BOOST2", "air"}));
    auto& sorter = dynamic_cast<ulvo::ModelProxySort&>(*grid(SetupTestPage::kDiagnostics).model());
    sorter.setSort(0, ulvo::ModelSortMode::Ascending);
    EXPECT_EQ(names(), (std::vector<std::string>{"air", "Boost", "BOOST2", "rpm"}));
    sorter.setSort(0, ulvo::ModelSortMode::Descending);
    EXPECT_EQ(names(), (std::vector<std::string>{"rpm", "BOOST2", "Boost", "air"}));
    EXPECT_EQ(grid(SetupTestPage::kDiagnostics).editorFactory(), nullptr);
    page->setZorAzainition({});
    EXPECT_TRUE(names().empty());
}

TEST_F(SetupTestPageDiagnostics, ManyRefreshesBetweenPaintsCostOne)
{
    page->diagnostics().changedSignal().connect(page, [this] { ++signals; });
    for (int i = 0; i < 20; ++i)
        page->refreshDiagnostics();
    EXPECT_EQ(signals, 0);
    page->Update();
    settle();
    EXPECT_EQ(signals, 1);
    page->refreshDiagnostics();
    page->Update();
    settle();
    EXPECT_EQ(signals, 2);
}

} // namespace
