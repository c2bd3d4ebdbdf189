/*
 * Shows the setup's output and maths channels as rows of one grid and writes cell edits back to
 * them. The traits' build() sets each column's text and editor; an editor reports a new value
 * through a RowSetter to a setter of the page, which changes the channel by its row number.
 * updateFromSetup() refills the rows, with their link to the setup's tables cut in the meantime.
 * The column callbacks hold plain pointers to the page and the traits, so both must live as long
 * as the grid can call them.
 */
#include "kvt_channelspage.h"

#include "setup_logratemodel.h"
#include "setup_lograteselector.h"
#include "views_unitselector.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_unitsmodel.h"

namespace ryn
{
namespace
{

constexpr int kChannelsStyle = 0xCE0;
constexpr int kRateColumn = 1;

bool isMaths(const LogChannelInfo& channel)
{
    return channel.flags.maths != 0;
}

} // namespace

// When the setup takes its rates from the sources, getDataType() supplies the rate and the
// channel's own logRate is not shown. Without a setup the logRate is used.
LogRate SetupChannelTraits::shownRate(const LoggerSetupKvt* setup, const LogChannelInfo& channel)
{
    return setup && setup->ratesFromSources() ? channel.getDataType() : channel.logRate;
}

// The order of the columns matters: kRateColumn and the width calls in the page's constructor
// address them by index. Clearing first keeps a second call from doubling them.
void SetupChannelTraits::build(SetupChannelsPage* page)
{
    m_page = page;
    columns().clear();
    Column& name = addColumn(ulvo::translate("Name"));
    name.textFunction = [](const ChannelRow& row) { return row->name; };
    name.editorFunction = [page](ChannelRow& row, const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        return page->createNameEditor(params, row->name,
                                      RowSetter<SetupChannelsPage, ulvo::String>(
                                          page, params.index.row(), &SetupChannelsPage::setName));
    };
    Column& rate = addColumn(ulvo::translate("Rate"));
    // Maths channels get an empty cell here, in step with createRateEditor(), which gives them no
    // editor.
    rate.textFunction = [page](const ChannelRow& row)
    { return isMaths(*row) ? ulvo::String() : shownRate(page->kvtSetup(), *row).describe(); };
    rate.editorFunction = [this](ChannelRow& row, const ulvo::FieldTraitsEditorParams& params)
    { return createRateEditor(row, params); };
    Column& units = addColumn(ulvo::translate("Units"));
    units.textFunction = [](const ChannelRow& row)
    { return ulvo::units::predefinedUnits().displayUnit(row->units); };
    units.editorFunction = [this](ChannelRow& row, const ulvo::FieldTraitsEditorParams& params)
    { return createUnitsEditor(row, params); };
    addColumn(ulvo::translate("Type")).textFunction = [](const ChannelRow& row)
    { return isMaths(*row) ? ulvo::translate("Maths") : ulvo::translate("Output"); };
    // The key handed over is the LogRate itself, not the text of the cell.
    sortByRate(kRateColumn, [](const ChannelRow& row) { return row->logRate; });
}

wxWindow* SetupChannelTraits::createRateEditor(ChannelRow& row,
                                               const ulvo::FieldTraitsEditorParams& params) const
{
    LoggerSetupKvt* setup = m_page->kvtSetup();
    // No editor opens for a maths channel, nor while rates come from the sources: setRate() writes
    // logRate, which the cell does not show in that mode.
    if (!setup || isMaths(*row) || setup->ratesFromSources())
        return nullptr;
    ulvo::gui::wx::installEditorWindowDisposer();
    auto* selector = new LogRateSelector(params.parent, setup->logRateModel());
    // Set before the signal is connected, so that filling in the starting rate cannot be written
    // back as an edit.
    selector->setRate(shownRate(setup, *row));
    SetupPageKvt::connectRowSetter(
        selector->rateChanged,
        RowSetter<SetupChannelsPage, LogRate>(m_page, params.index.row(), &SetupChannelsPage::setRate));
    // The choice ends the edit once the box has finished announcing it.
    const ulvo::GuardedPtr<SetupChannelsPage> page(m_page);
    // The page is looked up through the guarded pointer twice, when the signal fires and when the
    // deferred call runs, because it may be destroyed between the two.
    selector->indexChanged.connect(m_page,
                                   [page]
                                   {
                                       if (SetupChannelsPage* live = page.get())
                                           live->CallAfter(
                                               [page]
                                               {
                                                   if (SetupChannelsPage* still = page.get())
                                                       still->endEdit();
                                               });
                                   });
    addRowKeys(selector, m_page->grid());
    return selector;
}

// Unlike the rate, the units can be edited for maths channels as well. The selector starts with
// the row's units through its constructor, before its signal is connected.
wxWindow* SetupChannelTraits::createUnitsEditor(ChannelRow& row,
                                                const ulvo::FieldTraitsEditorParams& params) const
{
    ulvo::gui::wx::installEditorWindowDisposer();
    auto* selector = new UnitSelector(params.parent, wxBORDER_NONE, row->units);
    SetupPageKvt::connectRowSetter(selector->unitChanged,
                                   RowSetter<SetupChannelsPage, ulvo::units::UnitID>(
                                       m_page, params.index.row(), &SetupChannelsPage::setUnits));
    m_page->wireCellEditor(selector, selector->edit());
    return selector;
}

SetupChannelsPage::SetupChannelsPage(SetupEditor* editor)
    : SetupChannelGridPage(editor, L"SetupChannelsPage/grid")
{
    // The columns must exist before the grid is built over the rows and before widths are set by
    // index.
    m_rows.traits().build(this);
    buildGridEditor(*this, gridEditor(), m_rows, &m_rows, kChannelsStyle);
    // There may be no sort proxy, hence the check. With one, m_rows is model, editor factory and
    // sort policy at once.
    if (ulvo::ModelProxySort* proxy = gridEditor().sortProxy())
        proxy->setSortPolicy(&m_rows);
    // Widths are preset for Name, Rate and Units; Type keeps what the grid gives it.
    setColumnWidthDip(0, 160);
    setColumnWidthDip(1, 80);
    setColumnWidthDip(2, 50);
}

SetupChannelsPage::~SetupChannelsPage() = default;

// The write answers true even when the rate equals the old one, so picking the same rate again is
// reported like a change.
void SetupChannelsPage::setRate(int row, const LogRate& rate)
{
    editRow(m_rows, row,
            [&](LogChannelInfo& channel)
            {
                channel.logRate = rate;
                return true;
            });
}

void SetupChannelsPage::setUnits(int row, const ulvo::units::UnitID& units)
{
    editRow(m_rows, row,
            [&](LogChannelInfo& channel)
            {
                channel.setUnits(units);
                return true;
            });
}

std::vector<ulvo::Model*> SetupChannelsPage::tableModels()
{
    LoggerSetupKvt& setup = *kvtSetup();
    return {&setup.outputs(), &setup.maths()};
}

// Needs a setup. The tables are detached first, since clearing and appending rows would otherwise
// make them announce changes of their own. The edit ends before the rows go, because its setter
// addresses a row by number. Outputs come first: 3 outputs and 2 maths channels give rows 0 to 2
// and 3 to 4.
void SetupChannelsPage::updateFromSetup()
{
    const std::vector<ulvo::Model*> tables = tableModels();
    detachTableModels(m_rows, tables);
    endEdit();
    m_rows.clear();
    const LoggerSetupKvt& setup = *kvtSetup();
    for (std::size_t i = 0; i < setup.outputCount(); ++i)
        m_rows.append(setup.outputAt(i));
    for (std::size_t i = 0; i < setup.mathsCount(); ++i)
        m_rows.append(setup.mathsAt(i));
    attachTableModels(m_rows, tables);
}

} // namespace ryn
