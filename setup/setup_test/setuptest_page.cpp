/*
 * Builds one grid per tab, each showing its model through a sorter, and keeps the grids in step
 * with the value table passed to the constructor. A typed value runs from makeEditor through
 * SetupTestValueSetter to onValueEntered, which writes it to the table, refreshes the models and
 * closes the editors. Scrolling and tab changes raise shownChannelsChanged, whose listeners can
 * ask isChannelShown what is visible now. Parameter refreshes are gathered in m_refreshPending and
 * carried out on the next paint. setSetup supplies the channel rows and setZorAzainition the
 * parameter rows.
 */
#include "setuptest_page.h"

#include "setuptest_texts.h"

#include "views_channelgridcellrenderer.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_headerviewgridadapter.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"
#include "ulvo_stringarg.h"
#include "ulvocom_dimensions.h"
#include "vmf_loggersetupkvt.h"

#include <wx/sizer.h>

namespace ryn
{

namespace
{

constexpr int kGridStyle = static_cast<int>(0xD0000000u);

// Indexed by Tab, so the order must follow that enum. The texts are translated only when
// buildGrids adds the pages.
const wchar_t* const kTabTitles[SetupTestPage::kTabCount] = {L"Diagnostics", L"Outputs", L"All Inputs",
                                                             L"CAN Inputs", L"Serial Inputs"};

} // namespace

SetupTestPage::SetupTestPage(wxWindow* parent, ISetupTestValues& values)
    : Panel(parent, wxTAB_TRAVERSAL), m_values(values)
{
    // One maker serves all four channel proxies. It captures the page, and the proxies that keep
    // it are members of the page.
    const SetupTestEditorMaker editor =
        [this](const LogChannelInfo& edited, const ulvo::FieldTraitsEditorParams& params)
    { return makeEditor(edited, params); };
    for (InputProxy* proxy : {&m_allInputs, &m_canInputs, &m_serialInputs})
        proxy->traits().bind(values, editor);
    m_outputs.traits().bind(values, editor);
    // The grids come first, because buildRenderer installs its renderer in the diagnostics grid.
    buildGrids();
    buildRenderer();
    setPaintHandler([this](wxDC& dc) { onPaint(dc); });
}

SetupTestPage::~SetupTestPage() = default;

void SetupTestPage::buildGrids()
{
    // Five fixed tabs: no groups to choose or manage.
    m_tabs = new ulvo::gui::wx::TabControl(this, ulvo::gui::wx::TabControl::MinimalTabBar);
    // Both arrays are indexed by Tab. The diagnostics entry has no editor factory, so that grid
    // gets neither an editor nor edit-on-typing in the loop below.
    ulvo::Model* sources[kTabCount] = {&m_diagnostics, &m_outputs, &m_allInputs, &m_canInputs,
                                       &m_serialInputs};
    ulvo::gui::wx::ModelEditorFactory* factories[kTabCount] = {nullptr, &m_outputs, &m_allInputs,
                                                               &m_canInputs, &m_serialInputs};
    for (int tab = 0; tab < kTabCount; ++tab)
    {
        m_grids[tab] = new ulvo::gui::wx::ModelGridAuto(m_tabs, kGridStyle);
        ulvo::gui::wx::PageInfo info;
        info.title = ulvo::translate(kTabTitles[tab]);
        info.closable = false;
        m_tabs->addPage(m_grids[tab], info);
    }
    m_tabs->relayout();
    m_sorters[kDiagnostics].setSortPolicy(&m_diagnostics);
    for (int tab = 0; tab < kTabCount; ++tab)
    {
        // The grid sees the sorter and not the source model, so a grid row number is a sorted
        // position. Code that needs the element must map it back first, as visibleRowShows does.
        m_sorters[tab].setSourceModel(sources[tab]);
        m_grids[tab]->setModel(&m_sorters[tab]);
        if (factories[tab])
        {
            m_grids[tab]->setEditorFactory(factories[tab]);
            // A raw value is typed as into a spreadsheet: the first key opens the cell with it.
            m_grids[tab]->setEditFlags(m_grids[tab]->editFlags() | ulvo::gui::wx::kEditOnTyping);
        }
        if (ulvo::gui::wx::HeaderViewGridAdapter* header = ulvo::gui::wx::AttachHeaderView(*m_grids[tab]))
            header->bindSortProxy(m_sorters[tab]);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tabs, 1, wxEXPAND);
    SetSizer(sizer);
    // Starts after the diagnostics tab: its rows are parameters, so scrolling them cannot change
    // which channels are shown.
    for (int tab = kOutputs; tab < kTabCount; ++tab)
        m_grids[tab]->scrolled.connect(this, [this] { onShownRowsChanged(); });
    // Raised through the GUI thread's queue by onTabChanged, not directly by the tab control.
    m_tabChangeRequest.connect(this, [this] { shownChannelsChanged(); });
    m_tabs->pageSelected.connect(this, [this] { onTabChanged(); });
}

void SetupTestPage::buildRenderer()
{
    ulvo::RCPtr<tqcore::ChannelGridCellRenderer> renderer(new tqcore::ChannelGridCellRenderer);
    tqcore::ChannelGridCellRenderPolicy& policy = renderer->policy();
    policy.horizontalMargin = 2;
    policy.verticalMargin = 2;
    policy.showBar = true;
    policy.showMarks = true;
    // Column 1 is the value column, the same one for which the provider below fills in a value.
    policy.channelColumns = {1};
    // The index may belong to the sorter in front of the diagnostics model, so it is mapped to
    // m_diagnostics before its row is used. An index that does not map to a valid row yields an
    // empty value.
    policy.provider = [this](const ulvo::Model* model, const ulvo::ModelIndex& index)
    {
        tqcore::ChannelGridValue value;
        const ulvo::ModelIndex mine = model ? model->mapToModel(index, &m_diagnostics) : ulvo::ModelIndex();
        if (!m_diagnostics.isValid(mine))
            return value;
        const ulvocom::Parameter* parameter = m_diagnostics.element(mine.row());
        value.object = parameter;
        // The name column gets the parameter object but no value.
        if (parameter && index.column() == 1)
            value.value = parameter->readLoadedValue(ulvocom::Dimensions());
        return value;
    };
    m_grids[kDiagnostics]->setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(renderer.get()));
}

// Switches the four channel grids together; the diagnostics rows come from setZorAzainition and
// stay as they are.
void SetupTestPage::setSetup(LoggerSetup* setup)
{
    if (!setup)
    {
        for (InputProxy* proxy : {&m_allInputs, &m_canInputs, &m_serialInputs})
            proxy->setSourceModel(nullptr);
        m_outputs.setSourceModel(nullptr);
        return;
    }
    auto* kvt = dynamic_cast<LoggerSetupKvt*>(setup);
    if (!kvt)
        return;
    m_allInputs.setSourceModel(&kvt->inputs());
    m_canInputs.setSourceModel(&kvt->canInputs());
    m_serialInputs.setSourceModel(&kvt->serialInputs());
    m_outputs.setSourceModel(&kvt->outputs());
}

// Clears the old rows before anything else, so an empty definition leaves an empty grid. The new
// rows are plain pointers obtained from the definition, in its parameter order; sorting is left to
// the grid's sorter.
void SetupTestPage::setZorAzainition(const ulvo::GuardedPtr<ulvocom::Ort>& definition)
{
    m_diagnostics.clear();
    m_definition = definition;
    ulvocom::Ort* ort = m_definition.get();
    if (!ort)
        return;
    std::vector<const ulvocom::Parameter*> rows;
    const auto count = static_cast<std::int32_t>(ort->itemCount(ulvocom::ItemKind::kParameter));
    for (std::int32_t i = 0; i < count; ++i)
        rows.push_back(ort->parameter(i));
    // The announcement and the reset enclose the assignment, so attached views learn of the
    // exchange as one reset and not row by row.
    m_diagnostics.emitAboutToReset();
    m_diagnostics.assign(rows);
    m_diagnostics.reset();
}

// Answers for the selected tab only: a channel visible in another tab's grid does not count. The
// diagnostics tab and an index outside the enum, such as -1, give false, which also keeps the cast
// to Tab and the array access in range.
bool SetupTestPage::isChannelShown(const LogChannelInfo& channel) const
{
    const int tab = m_tabs->selectedIndex();
    if (tab <= kDiagnostics || tab >= kTabCount)
        return false;
    return visibleRowShows(static_cast<Tab>(tab), channel.guid);
}

// Walks the visible rows of one grid and compares channel ids. The cost grows with the rows on
// screen, not with the length of the channel list.
bool SetupTestPage::visibleRowShows(Tab tab, const ulvo::Uuid& channel) const
{
    // With these start values the loop runs zero times if the grid reports no rows.
    int first = 0;
    int last = -1;
    m_grids[tab]->visibleRows(&first, &last);
    const ulvo::ModelProxySort& sorter = m_sorters[tab];
    for (int row = std::max(first, 0); row <= last; ++row)
    {
        const int sourceRow = sorter.mapToSource(sorter.index(row, 0, ulvo::ModelIndex::invalid)).row();
        if (tab == kOutputs)
        {
            // An output counts as showing its source input, since that input's raw value is what
            // its cells are computed from. An output without a source matches nothing.
            const LogChannelInfo::Ptr output = m_outputs.elementAt(sourceRow);
            const LogChannelInfo::Ptr source = output ? setupTestSourceInput(*output) : nullptr;
            if (source && source->guid == channel)
                return true;
            continue;
        }
        const InputProxy& proxy = tab == kAllInputs   ? m_allInputs
                                  : tab == kCanInputs ? m_canInputs
                                                      : m_serialInputs;
        const LogChannelInfo::Ptr input = proxy.elementAt(sourceRow);
        if (input && input->guid == channel)
            return true;
    }
    return false;
}

// Announces a change of every row in all five models, so the cells fetch their texts again from
// the value table.
void SetupTestPage::refreshAll()
{
    m_diagnostics.notifyAllChanged();
    m_outputs.notifyAllChanged();
    m_allInputs.notifyAllChanged();
    m_canInputs.notifyAllChanged();
    m_serialInputs.notifyAllChanged();
}

// The first call sets the flag and asks for a repaint; later calls return at once until onPaint
// has cleared it. Ten calls before a paint thus cause one model notification.
void SetupTestPage::refreshDiagnostics()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    Refresh(true);
}

void SetupTestPage::onPaint(wxDC&)
{
    if (!m_refreshPending)
        return;
    // Cleared before notifying, so a request made during the notification is kept for another
    // paint and not lost.
    m_refreshPending = false;
    m_diagnostics.notifyAllChanged();
}

ulvo::String SetupTestPage::rawValueText(const ISetupTestValues& values, const LogChannelInfo& channel)
{
    return setupTestRawValueText(values, channel);
}

ulvo::String SetupTestPage::outputValueText(const ISetupTestValues& values, const LogChannelInfo& output)
{
    return setupTestOutputValueText(values, output);
}

// Starts with the text the cell shows. The setter holds the channel's id and not a reference to
// the channel, so committing does not depend on the row still being there.
wxWindow* SetupTestPage::makeEditor(const LogChannelInfo& edited, const ulvo::FieldTraitsEditorParams& params)
{
    ulvo::gui::wx::TextEdit* edit = ulvo::gui::wx::createTextEdit(
        params, rawValueText(m_values, edited),
        SetupTestValueSetter(edited.guid, *this, &SetupTestPage::onValueEntered));
    edit->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::IntValidator(16)));
    edit->editCancelled.connect(this, [this] { onEditCancelled(); });
    return edit;
}

// Text that does not parse leaves the table unchanged, yet the editors are still closed with the
// commit action. For a valid value the table is written before the refresh, because the refreshed
// cells read from it.
void SetupTestPage::onValueEntered(SetupTestPage& page, const ulvo::Uuid& channel, const ulvo::String& text)
{
    const ulvocom::Var value = setupTestParseRawValue(text);
    if (value.type() != ulvocom::Var::kUndefined)
    {
        page.m_values.setValue(channel, value);
        page.refreshAll();
    }
    page.endEdits(true);
}

void SetupTestPage::onEditCancelled()
{
    endEdits(false);
}

// Goes through all four channel grids, since the page does not record which of them has the open
// editor.
void SetupTestPage::endEdits(bool commit)
{
    const auto action = commit ? ulvo::CloseEditorAction::Commit : ulvo::CloseEditorAction::Cancel;
    for (int tab = kOutputs; tab < kTabCount; ++tab)
        m_grids[tab]->closeEditor(action);
}

void SetupTestPage::onShownRowsChanged()
{
    shownChannelsChanged();
}

// Posting delays shownChannelsChanged until the switch is over; its listeners may call
// isChannelShown, which reads the selected index.
void SetupTestPage::onTabChanged()
{
    // The new grid is current only once the switch has completed.
    ulvo::gui::wx::App::postToGuiThread(m_tabChangeRequest);
}

} // namespace ryn
