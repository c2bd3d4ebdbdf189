/*
 * Shows the setup's selectable outputs as a check-box grid and writes the ticks back to the
 * matching channel entries. The shared base page builds the grid and its headers and runs the
 * fill, while the derived pages supply addOutput and storeFlags, which read and write a single
 * flag of the entry: logged or usedByGauges. A fill runs with the model's changed signal blocked,
 * so reading the setup never writes to it. Outside a fill that signal, or a column click, leads to
 * onChannelsChanged, which stores the flags. The models are page members while the views are child
 * windows, so the views must let go of them before the page is destroyed.
 */
#include "px10pages_channelpages.h"

#include "px10pages_report.h"

#include "px10_items.h"
#include "px10_legacysetup.h"

#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridaxisgridadapter.h"
#include "ulvo_gui_wx_headerview.h"
#include "ulvo_gui_wx_headerviewgridadapter.h"
#include "ulvo_gui_wx_htmlprintframe.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_showinfront.h"
#include "ulvo_smartcolour.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace ryn
{

namespace
{

constexpr int kRowHeaderWidthDip = 120;
constexpr float kColumnWidthDip = 90;
// The grid's alignment code for centred header text.
constexpr int kCentred = 1;

// 30 % button face over 70 % window, channel by channel.
wxColour rowHeaderColour()
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    // The operands are promoted to int, so the products can't overflow a char. A face of 240 over
    // a window of 255 gives (7200 + 17850) / 100 = 250, with the fraction cut off.
    const auto mix = [](unsigned char a, unsigned char b)
    { return static_cast<unsigned char>((a * 30 + b * 70) / 100); };
    return wxColour(mix(face.Red(), window.Red()), mix(face.Green(), window.Green()),
                    mix(face.Blue(), window.Blue()));
}

} // namespace

// Creates the controls but lays out nothing. Each derived constructor calls placeGrid once its own
// controls exist, and the rows arrive later through updateFromSetup, because addOutput is pure
// virtual and can't be called from here.
SetupPX10ChannelGridPage::SetupPX10ChannelGridPage(SetupEditor* editor, const char* title)
    : SetupPX10Page(editor)
{
    using namespace ulvo::gui::wx;
    m_box = new DivBoxSizer(this, ulvo::translate(title));
    m_grid = new ModelGrid(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    m_grid->setModel(&m_model);
    m_columnHeader = AttachHeaderView(*m_grid);
    // The lambda calls the virtual onColumnClicked, so a click on the gauge page reaches that
    // page's override.
    m_columnHeader->header()->columnClicked().connect(this, [this](int column) { onColumnClicked(column); });
    m_rowHeader = m_grid->createModelHeader(wxVERTICAL, FromDIP(kRowHeaderWidthDip));
    m_rowHeader->headerGrid()->setGridLineWidth(1);
    m_rowHeader->headerGrid()->setBackground(ulvo::gui::wx::SmartColour(rowHeaderColour()));
    m_cornerModel.setColumns({ulvo::translate("Output")});
    m_corner = new HeaderView(m_grid);
    // The header view only refers to m_cornerModel, which stays a member of the page. The
    // destructor has to take it out again.
    m_corner->setModel(ulvo::GuardedPtr<ulvo::Model>(&m_cornerModel));
    m_corner->setColumnWidth(0, FromDIP(kRowHeaderWidthDip));
    m_grid->setCornerWindow(m_corner);
    m_corner->columnResized().connect(this,
                                      [this](int column, int width) { onCornerResized(column, width); });
    // FromDIP is given a whole number here and the grid takes a float, hence the two casts.
    m_grid->setDefaultColumnWidth(static_cast<float>(FromDIP(static_cast<int>(kColumnWidthDip))));
    m_grid->setGridLineWidth(1);
    m_model.changed.connect(this, [this] { onChannelsChanged(); });
}

// The members m_model and m_cornerModel go away right after this body, but the child windows live
// on until the wxWindow base destructor runs. Detaching the models here keeps the views from
// reaching destroyed ones.
SetupPX10ChannelGridPage::~SetupPX10ChannelGridPage()
{
    // Goes first, so that nothing in the teardown below can call onChannelsChanged through this
    // signal.
    m_model.changed.disconnectReceiver(this);
    m_corner->setModel(ulvo::GuardedPtr<ulvo::Model>());
    m_grid->setModel(nullptr);
}

ulvo::gui::wx::HeaderView* SetupPX10ChannelGridPage::columnHeader() const
{
    return m_columnHeader->header();
}

// To be called once, from the derived constructor. The grid box has proportion 1 and takes the
// spare height, while the optional window below keeps its own height; with null the box fills the
// page alone.
void SetupPX10ChannelGridPage::placeGrid(wxWindow* below)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_box->Add(m_grid, 1, wxEXPAND | wxALL, spacing);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_box, 1, wxEXPAND | wxALL, spacing);
    if (below)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(below, 0, wxALL, spacing);
        column->Add(row, 0, wxEXPAND);
    }
    placeColumn(column);
}

void SetupPX10ChannelGridPage::updateFromSetup()
{
    m_model.clear();
    {
        // Without the block, a change signal from setChecked would run storeFlags over the whole
        // catalogue while later outputs are still missing from the model.
        const ulvo::SignalBlocker blocker(m_model.changed);
        if (LegacySetup* setup = legacy())
        {
            m_model.findOrAddColumn(L"PX10");
            for (const Px10ChannelInfo& output : setup->catalogue())
                if (setup->isSelectableChannel(output.name))
                    addOutput(*setup, output.name);
        }
        // Still inside the blocked scope, so what the gauge page does to the ticks here isn't
        // stored as an edit.
        finishFill();
    }
    m_model.reset();
    // The alignment is set per column, so it has to wait until the fill has settled how many
    // columns there are.
    for (int column = 0; column < m_model.columnCount(); ++column)
        m_columnHeader->setItemAlignment(column, kCentred);
    m_grid->Refresh();
    m_rowHeader->headerGrid()->Refresh();
}

// Stores by a direct call, so a column click is written whether or not toggleColumn emits changed
// itself.
void SetupPX10ChannelGridPage::onColumnClicked(int column)
{
    m_model.toggleColumn(column);
    onChannelsChanged();
}

// The corner and the row header start at the same width. Dragging the corner passes its new width
// to both the header grid's column and the header item, and layoutHeaders then places the headers
// again, so the two stay in line.
void SetupPX10ChannelGridPage::onCornerResized(int column, int width)
{
    if (column != 0)
        return;
    m_rowHeader->headerGrid()->setColWidth(0, static_cast<float>(width));
    m_rowHeader->setItemSize(0, static_cast<float>(width));
    m_grid->layoutHeaders();
}

// Any change rewrites the flag of each catalogue output that has a channel entry, not just the one
// ticked. Without a legacy setup nothing is stored and markWritten gets false.
void SetupPX10ChannelGridPage::onChannelsChanged()
{
    LegacySetup* setup = legacy();
    markWritten(setup != nullptr);
    if (setup)
        storeFlags(*setup);
}

SetupPX10Channels::SetupPX10Channels(SetupEditor* editor)
    : SetupPX10ChannelGridPage(editor, "Logged Channels")
{
    // Created before placeGrid, which takes the button as the window below the grid.
    m_info = new ulvo::gui::wx::Button(this, ulvo::translate("Info..."));
    placeGrid(m_info);
    m_info->clicked.connect(this, [this] { showChannelInfo(); });
}

void SetupPX10Channels::addOutput(LegacySetup& setup, const ulvo::String& name)
{
    // The battery output is the one row added as fixed. The comparison ignores case, so "BATTERY
    // (px10)" counts as well.
    const bool fixed = name.CmpNoCase(L"Battery (PX10)") == 0;
    m_model.addChannel(name, fixed, true);
    const Px10Channel* channel = setup.findChannel(name);
    // An output without a channel entry gets a row too, shown unticked.
    m_model.setChecked(name, channel && channel->logged);
}

// Matches ticks to entries by output name. An output without an entry is passed over, and none is
// created for it.
void SetupPX10Channels::storeFlags(LegacySetup& setup)
{
    for (const Px10ChannelInfo& output : setup.catalogue())
        if (Px10Channel* channel = setup.findChannel(output.name))
            channel->logged = m_model.isChecked(output.name);
}

void SetupPX10Channels::buildConfigurationReport(ulvo::String& out)
{
    // The report is given the grid's model along with the setup, so it works from the ticks as
    // they stand on the page.
    if (LegacySetup* setup = legacy())
        out = px10ConfigurationReport(*setup, m_model);
}

void SetupPX10Channels::showChannelInfo()
{
    // Without an application object the name is empty and the title ends after the dash.
    const ulvo::String program = wxTheApp ? ulvo::String(wxTheApp->GetAppDisplayName()) : ulvo::String();
    auto* frame =
        new ulvo::gui::wx::HtmlPrintFrame(this, ulvo::translate("PX10 Channel Info - %1").arg(program));
    // The frame comes up with a placeholder text before the report is built, so the user sees a
    // window while the work runs.
    ulvo::gui::wx::showInFront(frame);
    ulvo::String html = ulvo::translate("<html><body>Building info...</body></html>");
    frame->setHtml(html);
    // Must be paired with wxEndBusyCursor. An early return added in between would leave the busy
    // cursor on.
    wxBeginBusyCursor();
    buildConfigurationReport(html);
    frame->setHtml(html);
    wxEndBusyCursor();
}

SetupPX10GaugeChannels::SetupPX10GaugeChannels(SetupEditor* editor)
    : SetupPX10ChannelGridPage(editor, "Channels Used By Gauges")
{
    placeGrid(nullptr);
    m_model.makeExclusive();
}

// The order matters: makeExclusive may change ticks that the toggle has just set, and only the
// result after it may be stored. The base version would store the plain toggle.
void SetupPX10GaugeChannels::onColumnClicked(int column)
{
    m_model.toggleColumn(column);
    m_model.makeExclusive();
    onChannelsChanged();
}

void SetupPX10GaugeChannels::addOutput(LegacySetup& setup, const ulvo::String& name)
{
    m_model.addChannel(name, false, false);
    // As on the logged page, a missing entry means an unticked row.
    const Px10Channel* channel = setup.findChannel(name);
    m_model.setChecked(name, channel && channel->usedByGauges);
}

// Touches usedByGauges only, so the choice of logged channels is unaffected by edits on this page.
void SetupPX10GaugeChannels::storeFlags(LegacySetup& setup)
{
    for (const Px10ChannelInfo& output : setup.catalogue())
        if (Px10Channel* channel = setup.findChannel(output.name))
            channel->usedByGauges = m_model.isChecked(output.name);
}

} // namespace ryn
