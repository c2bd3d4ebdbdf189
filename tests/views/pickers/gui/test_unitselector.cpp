#include "views_unitselector.h"
#include "views_unitselectordialog.h"
#include "views_unitsoverview.h"

#include "ulvo_exception.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_htmlprintframe.h"
#include "ulvo_gui_wx_htmlview.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_splitter.h"

#include "modal_answer_hook.h"
#include "pickers_fixture.h"
#include "python_oracle.h"
#include "scoped_settings_app.h"

#include <gtest/gtest.h>
#include <wx/imagpng.h>
#include <wx/tooltip.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using ulvo::units::UnitDefinition;
using ulvo::units::UnitID;

UnitDefinition unitOf(const wchar_t* key, const wchar_t* name, const wchar_t* display, double m,
                      std::vector<ulvo::String> aliases = {})
{
    UnitDefinition unit;
    unit.id = UnitID(key, ulvo::String());
    unit.longName = name;
    unit.displayUnit = display;
    unit.m = m;
    unit.aliases = std::move(aliases);
    return unit;
}

// Three quantities; Distance has no name of its own, and one unit's texts need escaping.
ulvo::units::UnitSystem fixtureSystem()
{
    ulvo::units::UnitSystem system;
    ulvo::units::UnitsModel units;
    ulvo::units::UnitQuantity& speed = units.addQuantity(L"Speed", L"Speed");
    speed.addUnit(unitOf(L"kph", L"Kilometres per hour", L"km/h", 1, {L"kmh", L"kmph"}));
    speed.addUnit(unitOf(L"mph", L"Miles per hour", L"mph", 0.621371));
    speed.addUnit(unitOf(L"ms", L"Metres per second", L"m/s", 1 / 3.6));
    ulvo::units::UnitQuantity& distance = units.addQuantity(L"Distance", ulvo::String());
    distance.addUnit(unitOf(L"m", L"Metres", L"m", 1));
    distance.addUnit(unitOf(L"km", L"Kilometres", L"km", 0.001));
    ulvo::units::UnitQuantity& ratio = units.addQuantity(L"Ratio", L"Ratio & <Share>");
    ratio.addUnit(unitOf(L"pct", L" \"Per\" cent's <b>", L"%", 1));
    system.predefined() = units;
    system.setUserUnits(ulvo::units::UnitsModel());
    return system;
}

class UnitSelectorTest : public PickersFixture
{
protected:
    void SetUp() override
    {
        PickersFixture::SetUp();
        ulvo::gui::wx::installToolkitSystemColours();
        system = fixtureSystem();
        selector = new ryn::UnitSelector(frame, wxBORDER_THEME, {});
        selector->setUnitSystem(system);
        selector->unitChanged.connect(selector,
                                      [this](const UnitID& unit) { announced.push_back(unit.toString()); });
        frame->SetClientSize(300, 40);
        selector->SetSize(frame->GetClientSize());
    }

    // The rows the pop-up lists for the text, by their descriptions.
    std::vector<std::string> offered(const ulvo::String& typed)
    {
        ulvo::gui::wx::AutoCompleteHandler& handler = selector->completionHandler();
        handler.showCompletions(typed, selector->GetScreenRect(), selector->edit());
        std::vector<std::string> rows;
        if (!handler.isPopupShown())
            return rows;
        ulvo::gui::wx::AbstractModelGrid* grid = handler.popupGrid();
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            rows.push_back(grid->cellText(row, 0).utf8_string());
        handler.dismiss();
        return rows;
    }

    ulvo::units::UnitSystem system;
    ryn::UnitSelector* selector = nullptr;
    std::vector<ulvo::String> announced;
};

TEST_F(UnitSelectorTest, EmptyUnitShowsNothingAndSaysNoSelection)
{
    EXPECT_EQ(selector->edit()->GetValue(), wxString());
    EXPECT_EQ(selector->edit()->GetToolTipText(), wxString(L"No Selection"));
    selector->setUnit(UnitID(L"mph", L"Speed"));
    EXPECT_EQ(selector->edit()->GetValue(), wxString(L"Miles per hour [mph]"));
    EXPECT_EQ(selector->edit()->GetToolTipText(), wxString(L"Miles per hour [mph] (Speed)"));
    // An identifier the system does not know shows its text form without a tip.
    selector->showUnit(UnitID(L"furlong", L"Distance"));
    EXPECT_EQ(selector->edit()->GetValue(), wxString(L"Distance:furlong"));
    EXPECT_EQ(selector->edit()->GetToolTipText(), wxString());
}

TEST_F(UnitSelectorTest, CompletionsListTheNoUnitRowFirstAndMatchPrefixesWithoutCase)
{
    ASSERT_EQ(selector->completions().count(), 7);
    EXPECT_EQ(selector->completions().element(0).unit, nullptr);
    EXPECT_EQ(selector->completions().element(3).unit->id.toString(), ulvo::String(L"Speed:ms"));
    const std::vector<std::string> all = offered(ulvo::String());
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[0], "");
    const struct
    {
        const wchar_t* typed;
        std::vector<std::string> rows;
    } cases[] = {
        // By what the user sees: name, symbol or alias; the no-unit row always stays.
        {L"metres", {"", "Metres [m] (Distance)", "Metres per second [m/s] (Speed)"}},
        {L"km", {"", "Kilometres [km] (Distance)", "Kilometres per hour [km/h] (Speed)"}},
        {L"KMH", {"", "Kilometres per hour [km/h] (Speed)"}},
        // Never by the identifiers of units and quantities.
        {L"kph", {""}},
        {L"dist", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(offered(c.typed), c.rows) << ulvo::String(c.typed);

    selector->setQuantityFilter(L"Distance");
    EXPECT_EQ(selector->completions().count(), 3);
    EXPECT_EQ(offered(L"m"), (std::vector<std::string>{"", "Metres [m] (Distance)"}));
}

TEST_F(UnitSelectorTest, CommittedTextIsLookedUpWithCase)
{
    selector->setUnit(UnitID(L"mph", L"Speed"));
    announced.clear();
    const struct
    {
        const wchar_t* typed;
        bool acceptUnlisted;
        const wchar_t* unit;
    } cases[] = {
        {L"kmh", false, L"Speed:kph"},           // an alias
        {L"m/s", false, L"Speed:ms"},            // a display text
        {L"Metres", false, L"Distance:m"},       // a name
        {L"KPH", false, L"Distance:m"},          // other case: nothing found, the text goes back
        {L"Distance:kph", false, L"Distance:m"}, // that quantity has no kph
        {L"Speed:kph", false, L"Speed:kph"},
        {L"KPH", true, L"KPH"}, // taken as typed
        {L"", false, L""},
    };
    for (const auto& c : cases)
    {
        selector->setAcceptUnlistedUnits(c.acceptUnlisted);
        typeAndCommit(selector->edit(), c.typed);
        EXPECT_EQ(selector->unit().toString(), ulvo::String(c.unit)) << ulvo::String(c.typed);
    }
    EXPECT_EQ(selector->edit()->GetValue(), wxString());
    // "KPH" without unlisted units changed nothing, so it announced nothing either.
    EXPECT_EQ(announced, (std::vector<ulvo::String>{L"Speed:kph", L"Speed:ms", L"Distance:m", L"Speed:kph",
                                                    L"KPH", L""}));
    // The pop-up offers units by what the user sees of them, not by their keys.
    EXPECT_EQ(offered(L"KPH"), std::vector<std::string>{""});
    EXPECT_EQ(offered(L"km/"), (std::vector<std::string>{"", "Kilometres per hour [km/h] (Speed)"}));
}

TEST_F(UnitSelectorTest, TheSameUnitAnnouncesOnce)
{
    selector->setUnit(UnitID(L"kph", L"Speed"));
    selector->setUnit(UnitID(L"kph", L"Speed"));
    // The no-unit row and an empty commit both clear; only the first is a change.
    selector->completionHandler().completionChosen(selector->completions().index(0, 0));
    typeAndCommit(selector->edit(), ulvo::String());
    EXPECT_EQ(announced, (std::vector<ulvo::String>{L"Speed:kph", L""}));
    EXPECT_EQ(selector->edit()->GetToolTipText(), wxString(L"No Selection"));
    selector->completionHandler().completionChosen(selector->completions().index(5, 0));
    EXPECT_EQ(announced.back(), ulvo::String(L"Distance:km"));
}

// The document's units through its provider; without one the selector keeps what it has.
TEST_F(UnitSelectorTest, TakesTheProvidersUnitSystem)
{
    struct Provider : ryn::IUnitSystemProvider
    {
        std::shared_ptr<ulvo::units::UnitSystem> getUnitSystem() override { return system; }
        std::shared_ptr<ulvo::units::UnitSystem> system;
    } provider;
    auto* fresh = new ryn::UnitSelector(frame, wxBORDER_THEME, UnitID(L"kph", L"Speed"));
    const int catalogue = fresh->completions().count();
    EXPECT_GT(catalogue, 7);
    fresh->setUnitSystemProvider(&provider);
    EXPECT_EQ(fresh->completions().count(), catalogue);
    provider.system = std::make_shared<ulvo::units::UnitSystem>(fixtureSystem());
    fresh->setUnitSystemProvider(&provider);
    EXPECT_EQ(fresh->completions().count(), 7);
    fresh->setUnitSystemProvider(nullptr);
    EXPECT_EQ(fresh->completions().count(), 7);
    fresh->setUnit(UnitID(L"pct", L"Ratio"));
    EXPECT_EQ(fresh->unit().toString(), ulvo::String(L"Ratio:pct"));
}

TEST_F(UnitSelectorTest, TabLeavesTheSelector)
{
    auto* page = new wxPanel(frame, wxID_ANY, wxDefaultPosition, frame->GetClientSize(), wxTAB_TRAVERSAL);
    auto* before = new wxTextCtrl(page, wxID_ANY, wxString(), wxPoint(0, 0));
    auto* inside = new ryn::UnitSelector(page, wxBORDER_THEME, {});
    inside->SetSize(0, 40, 250, 30);
    auto* after = new wxTextCtrl(page, wxID_ANY, wxString(), wxPoint(0, 80));
    const struct
    {
        bool shift;
        wxWindow* focused;
    } cases[] = {{false, after}, {true, before}};
    for (const auto& c : cases)
    {
        inside->edit()->SetFocus();
        settle();
        wxKeyEvent tab(wxEVT_KEY_DOWN);
        tab.m_keyCode = WXK_TAB;
        tab.SetShiftDown(c.shift);
        tab.SetEventObject(inside->edit());
        inside->edit()->GetEventHandler()->ProcessEvent(tab);
        settle();
        EXPECT_EQ(wxWindow::FindFocus(), c.focused) << c.shift;
    }
}

TEST_F(UnitSelectorTest, TheButtonsDialogStartsOnTheFilteredQuantity)
{
    selector->setQuantityFilter(L"Distance");
    {
        FixedAnswer cancel(wxID_CANCEL);
        selector->showDialog();
    }
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(selector->openDialog(), nullptr);
    {
        FixedAnswer ok(wxID_OK);
        selector->showDialog();
    }
    EXPECT_EQ(announced, (std::vector<ulvo::String>{L"Distance:m"}));
    runPosted();
}

TEST_F(UnitSelectorTest, DialogBrowsesQuantitiesAndUnits)
{
    ulvo::units::UnitsModel& units = system.effective();
    auto* dialog = new ryn::UnitSelectorDialog(frame, L"Select Units", units, ulvo::String());
    ASSERT_NE(dialog->quantitiesGrid(), nullptr);
    ASSERT_NE(dialog->splitter(), nullptr);
    EXPECT_EQ(dialog->GetMinSize(), ulvo::gui::wx::ScaleSizeForDpi(dialog, wxSize(450, 350)));
    dialog->selectUnit(UnitID(L"mph", L"Speed"));
    EXPECT_EQ(dialog->selectedUnit().toString(), ulvo::String(L"Speed:mph"));
    EXPECT_EQ(dialog->unitsGrid().selection().current().row(), 1);

    // Choosing a quantity chooses its first unit.
    ulvo::ModelSelection distance(units.index(1, 0));
    distance.setCurrent(units.index(1, 0));
    dialog->quantitiesGrid()->setSelection(distance);
    EXPECT_EQ(dialog->selectedUnit().toString(), ulvo::String(L"Distance:m"));

    // A quantity the model does not have: the first quantity and its first unit.
    dialog->selectUnit(UnitID(L"kph", L"Nope"));
    EXPECT_EQ(dialog->selectedUnit().toString(), ulvo::String(L"Speed:kph"));
    dialog->selectUnit(UnitID(L"pct", L"Ratio"));
    dialog->Show();
    settle();
    if (const char* shot = std::getenv("RYN_SHOT_UNITDIALOG"))
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        capture(dialog).SaveFile(shot, wxBITMAP_TYPE_PNG);
    }
    // Activating a unit row ends with OK.
    dialog->unitsGrid().activated(dialog->unitsGrid().selection().current());
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    EXPECT_EQ(dialog->selectedUnit().toString(), ulvo::String(L"Ratio:pct"));
    dialog->Destroy();
    runPosted();
}

TEST_F(UnitSelectorTest, TheDialogOpensOnTheShownUnitElseOnTheStartUnit)
{
    const auto opened = [&]
    {
        ulvo::String chosen;
        AnswerHook look(
            [&chosen](wxDialog* shown)
            {
                chosen = dynamic_cast<ryn::UnitSelectorDialog&>(*shown).selectedUnit().toString();
                shown->EndModal(wxID_CANCEL);
            });
        selector->showDialog();
        runPosted();
        return chosen;
    };
    selector->setDialogStartUnit(UnitID(L"mph", L"Speed"));
    EXPECT_EQ(opened(), ulvo::String(L"Speed:mph")) << "no unit shown";
    selector->showUnit(UnitID(L"km", L"Distance"));
    EXPECT_EQ(opened(), ulvo::String(L"Distance:km"));
}

TEST_F(UnitSelectorTest, FilteredDialogShowsOneQuantityAlone)
{
    auto* dialog = new ryn::UnitSelectorDialog(frame, L"Select Units", system.effective(), L"Distance");
    EXPECT_EQ(dialog->quantitiesGrid(), nullptr);
    EXPECT_EQ(dialog->splitter(), nullptr);
    EXPECT_EQ(dialog->GetMinSize(), ulvo::gui::wx::ScaleSizeForDpi(dialog, wxSize(300, 350)));
    EXPECT_EQ(dialog->GetName(), wxString(L"UnitSelectorDialog"));
    dialog->selectUnit(UnitID(L"kph", L"Speed"));
    EXPECT_EQ(dialog->selectedUnit().toString(), ulvo::String(L"Distance:m"));
    dialog->selectUnit(UnitID(L"km", L"Distance"));
    EXPECT_EQ(dialog->selectedUnit().toString(), ulvo::String(L"Distance:km"));
    dialog->Destroy();
    runPosted();
}

TEST_F(UnitSelectorTest, OverviewShowsThePageAndPrintsItWithoutColours)
{
    auto* dialog = new ryn::UnitSelectorDialog(frame, L"Select Units", system.effective(), ulvo::String());
    dialog->showUnitsOverview();
    ulvo::gui::wx::HtmlPrintFrame* overview = dialog->overview();
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->GetTitle(), wxString(L"Unit Info - Ulvo Ryndesk"));
    EXPECT_NE(overview->source().Find(L" bgcolor=\"#"), wxNOT_FOUND);
    EXPECT_EQ(overview->printable().Find(L"color"), wxNOT_FOUND);
    overview->SetSize(520, 600);
    settle();
    if (const char* shot = std::getenv("RYN_SHOT_UNITSOVERVIEW"))
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        capture(overview).SaveFile(shot, wxBITMAP_TYPE_PNG);
    }
    // The overview goes with the dialog.
    dialog->Destroy();
    runPosted();
    runPosted();
    EXPECT_FALSE(wxTopLevelWindows.Find(overview));
}

class UnitSelectorDialogPlaceTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        app.app().resources().addTable(programImageResources());
    }

    ScopedSettingsApp app;
    ulvo::units::UnitSystem system = fixtureSystem();
};

TEST_F(UnitSelectorDialogPlaceTest, StoresItsPlaceWhenClosedAndWhenDestroyed)
{
    const ulvo::String key = L"UnitSelectorDialog/geometry";
    auto* dialog = new ryn::UnitSelectorDialog(frame, L"Select Units", system.effective(), ulvo::String());
    dialog->Show();
    settle();
    dialog->Close();
    runPosted();
    EXPECT_EQ(app.store().values.count(key), 1u);
    app.store().values.clear();
    dialog->Destroy();
    runPosted();
    EXPECT_EQ(app.store().values.count(key), 1u);

    app.reset();
    EXPECT_THROW(new ryn::UnitSelectorDialog(frame, L"Select Units", system.effective(), ulvo::String()),
                 ulvo::InternalException);
}

// The page read back by Python's HTML parser, cell by cell, against the fixture's units.
TEST(UnitsOverviewHtml, ParsesBackIntoTheUnitsOfTheModel)
{
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import html.parser' >/dev/null 2>&1"), 0)
        << "no python3 (scripts/install-deps.sh installs it)";
    const ulvo::units::UnitSystem system = fixtureSystem();
    std::vector<std::string> expected = {"body\t%", "h2\tUnits Overview", "h3\tUlvo Ryndesk"};
    const auto table = [&](const std::string& heading)
    {
        expected.push_back("b\t" + heading + " Units");
        expected.push_back("table\twidth=100% border=1 cellpadding=5 cellspacing=0%");
        for (const char* head : {"Name\talign=left width=50%", "Unit\talign=left width=20%",
                                 "Math/Script Name\talign=left width=30%"})
            expected.push_back(std::string("th\t") + head);
    };
    const auto row = [&](const std::string& name, const std::string& unit, const std::string& maths)
    {
        for (const std::string& cell : {name, unit, maths})
            expected.push_back("td\t" + cell + "\tvalign=top");
    };
    table("Speed");
    row("Kilometres per hour", "km/h", "Speed:kph||Aliases:|kmh|kmph");
    row("Miles per hour", "mph", "Speed:mph");
    row("Metres per second", "m/s", "Speed:ms");
    table("Distance");
    row("Metres", "m", "Distance:m");
    row("Kilometres", "km", "Distance:km");
    table("Ratio & <Share>");
    row("~\"Per\" cent's <b>", "%", "Ratio:pct");

    ryn::UnitsOverviewColours colours{L"#102030", L"#FFFFFF", L"#808080", L"#3399FF", false};
    const auto withColours = [](std::vector<std::string> lines, bool plain)
    {
        for (std::string& line : lines)
        {
            if (line == "body\t%")
                line = plain ? "body\t" : "body\tbgcolor=#102030 text=#FFFFFF link=#3399FF";
            else if (line.ends_with("cellspacing=0%"))
                line = line.substr(0, line.size() - 1) +
                       (plain ? "" : " bordercolor=#808080 bordercolorlight=#808080 bordercolordark=#808080");
        }
        return lines;
    };
    for (const bool plain : {false, true})
    {
        colours.plain = plain;
        const ulvo::String page = ryn::unitsOverviewHtml(system.effective(), colours);
        const std::vector<std::string> parsed =
            ryn::testing::runPythonOracle("views/units_overview_cells.py", "", page.utf8_string());
        EXPECT_EQ(parsed, withColours(expected, plain)) << page;
    }
}

} // namespace
