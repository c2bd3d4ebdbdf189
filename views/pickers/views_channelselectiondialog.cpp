/*
 * Lets the user pick channels from the log context's model and hands the chosen names back to the
 * caller. Rows run from the channels model through a column proxy and a sort proxy into the grid,
 * so an index from the grid has to be mapped back before it can address a channel. The constructor
 * builds and lays out the controls before it connects the grid's signals. The choice lives in the
 * grid's selection: OK, None and activating a row end the dialog with it, and selectedChannels
 * reads it out.
 */
#include "views_channelselectiondialog.h"

#include "views_channelproperties.h"

#include "log_channelkindicon.h"
#include "log_channelsmodel.h"
#include "log_logcontext.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_gridkbdfind.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_headerviewgridadapter.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_resourceicons.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{

using ulvo::gui::wx::GridCellRenderInfo;

namespace
{

constexpr int kSelectionIconIndent = 0;

// Null without a context, so callers test the model and need not test the context.
ChannelsModel* selectionChannelsModel(LogContext* context)
{
    return context ? context->getChannelsModel() : nullptr;
}

} // namespace

int LogChannelSelectionCellRenderer::kindOf(GridCellRenderInfo& info) const
{
    ChannelsModel* channels = selectionChannelsModel(m_context);
    ulvo::Model* shown = info.grid.model();
    if (!channels || !shown)
        return 0;
    // The grid shows the sort proxy, whose row 0 is the first in sort order and not the first
    // channel. The index is mapped to the channels model before rowKind sees it; a row that does
    // not map counts as kind 0.
    const ulvo::ModelIndex row = shown->mapToModel(info.index(), channels);
    return row.isValid() ? channels->rowKind(row.row()) : 0;
}

void LogChannelSelectionCellRenderer::draw(GridCellRenderInfo& info, wxDC&, const wxRect&)
{
    m_policy.prepare(info);
    m_policy.shrinkByMargins(info);
    m_policy.drawBackground(info);
    // The icon comes after the background, which would paint over it, and is left out while the
    // grid has an editor open.
    if (info.column == 0 && !info.grid.editor())
        drawChannelKindIcon(kSelectionIconIndent, info, *wxBLACK, kindOf(info), false);
    m_policy.drawCellText(info);
}

wxSize LogChannelSelectionCellRenderer::bestSize(GridCellRenderInfo& info)
{
    wxSize size = m_policy.bestSize(info);
    // Every kind's icon takes the same room, so sizing need not look each channel up.
    if (info.column == 0)
        kindIconWidth(size, info, kChannelKindLogged, kSelectionIconIndent);
    return size;
}

int LogChannelSelectionCellRenderer::rowHeight(ulvo::gui::wx::AbstractGrid& grid)
{
    return m_policy.rowHeight(grid);
}

ChannelSelectionDialog::ChannelSelectionDialog(wxWindow* parent, LogContext* context, int options)
    : Dialog(parent, ulvo::translate("Log Channel Selection"),
             wxRESIZE_BORDER | wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX),
      m_context(context), m_options(options)
{
    ulvo::AssignHelpId(ulvo::helpIdData("ChannelSelectionDialog"), this);
    // The order matters: the layout needs the grid and the buttons, and placing the dialog asks
    // the finished sizer for its smallest width.
    buildGrid();
    buildButtons();
    layoutDialog();
    placeDialog();
    m_grid->setSelectionMode((m_options & kMultipleChoice) ? 4 : 1);
    // Run once by hand, as the signal is connected only below; OK thus matches the selection from
    // the start.
    onSelectionChanged();
    m_grid->selectionChanged.connect(this, [this](ulvo::ModelSelection&) { onSelectionChanged(); });
    m_grid->activated.connect(this, [this](ulvo::ModelIndex index) { onActivated(index); });
}

ChannelSelectionDialog::~ChannelSelectionDialog()
{
    if (ulvo::gui::wx::App* app = ulvo::gui::wx::App::current(); app && app->settings() && m_geometry)
        m_geometry->save(*app->settings());
    // The grid is a child window, destroyed by the base class after the proxies, which are members
    // here. Taking the model away first keeps the grid from reaching a dead proxy.
    m_grid->setModel(nullptr);
}

void ChannelSelectionDialog::buildGrid()
{
    m_columns.setSourceModel(selectionChannelsModel(m_context));
    m_sortProxy.setSourceModel(&m_columns);
    m_sortProxy.setSortPolicy(&m_sortPolicy);
    m_grid = new ulvo::gui::wx::ModelGridAuto(this);
    m_grid->setModel(&m_sortProxy);
    m_grid->SetMinSize({240, 240});
    m_grid->setCellRenderer(
        ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(new LogChannelSelectionCellRenderer(m_context)));
    ulvo::gui::wx::HeaderViewGridAdapter* header = ulvo::gui::wx::AttachHeaderView(*m_grid);
    header->bindSortProxy(m_sortProxy);
    // Sorted once everything that reads the rows is attached: each attachment would sort anew.
    m_sortProxy.setSort(0, ulvo::ModelSortMode::Ascending);
    m_find = std::make_unique<ulvo::gui::wx::GridKbdFindController>();
    m_find->attach(m_grid);
    ulvo::AssignHelpId(ulvo::helpIdData("ChannelSelectionDialog/grid"), m_grid);
}

void ChannelSelectionDialog::buildButtons()
{
    using ulvo::gui::wx::Button;
    m_propertiesButton = new Button(this, ulvo::gui::wx::ThemedPngIcon(L"properties.png"), ulvo::String());
    if (m_options & kNoneButton)
    {
        m_noneButton =
            new Button(this, ulvo::gui::wx::ThemedPngIcon(L"select-none.png"), ulvo::translate("&None"));
        m_noneButton->clicked.connect(m_noneButton, [this] { onNone(); });
    }
    m_okButton = ulvo::gui::wx::CreateOkButton(this);
    m_cancelButton = ulvo::gui::wx::CreateCancelButton(this);
    ulvo::AssignHelpId(ulvo::helpIdData("ChannelSelectionDialog/propertiesButton"), m_propertiesButton);
    ulvo::AssignHelpId(ulvo::helpIdData("ChannelSelectionDialog/okButton"), m_okButton);
    ulvo::AssignHelpId(ulvo::helpIdData("ChannelSelectionDialog/cancelButton"), m_cancelButton);
    // The properties button has an icon and no text, so it becomes a square as high as OK: a best
    // height of 26 gives 26 by 26. OK must therefore exist by now.
    const int side = m_okButton->GetBestSize().GetHeight();
    m_propertiesButton->SetMinSize({side, side});
    m_propertiesButton->SetSize({side, side});
    m_propertiesButton->clicked.connect(m_propertiesButton, [this] { onProperties(); });
}

void ChannelSelectionDialog::layoutDialog()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* button : {static_cast<wxWindow*>(m_propertiesButton), static_cast<wxWindow*>(nullptr),
                             static_cast<wxWindow*>(m_noneButton), static_cast<wxWindow*>(m_okButton),
                             static_cast<wxWindow*>(m_cancelButton)})
    {
        if (!button && buttons->GetItemCount() == 0)
            continue;
        buttons->AddSpacer(spacing);
        if (button)
            buttons->Add(button, 0, wxALIGN_CENTER_VERTICAL);
        else if (buttons->GetItemCount() == 2)
            buttons->AddStretchSpacer(1);
    }
    buttons->AddSpacer(spacing);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(spacing);
    // The grid alone has a proportion, so it takes the extra height when the dialog grows, while
    // the button row keeps its own.
    column->Add(m_grid, 1, wxEXPAND | wxLEFT | wxRIGHT, spacing);
    column->AddSpacer(spacing);
    column->Add(buttons, 0, wxEXPAND);
    column->AddSpacer(spacing);
    SetSizer(column);
}

void ChannelSelectionDialog::placeDialog()
{
    // Never narrower than the button row needs.
    const wxSize design = ulvo::gui::wx::ScaleSizeForDpi(this, {300, 420});
    SetSize(std::max(design.GetWidth(), GetSizer()->GetMinSize().GetWidth()), design.GetHeight());
    m_geometry = ulvo::gui::wx::GeometrySetting("ChannelSelectionDialog/geometry", this);
    if (ulvo::gui::wx::App* app = ulvo::gui::wx::App::current(); app && app->settings())
        m_geometry->load(*app->settings());
    // Centring over the top window uses the dialog's size, so it follows the loading of the saved
    // geometry. With the top window at 100,100 and 1000 by 800 in size, a dialog of 300 by 420
    // lands at 450,290.
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (top && top != this)
        SetPosition(top->GetScreenRect().GetPosition() + (top->GetSize() - GetSize()) / 2);
    else
        Centre(wxBOTH);
}

void ChannelSelectionDialog::selectChannel(const ulvo::String& name)
{
    ChannelsModel* channels = selectionChannelsModel(m_context);
    const ulvo::ModelIndex row = channels ? channels->findRow(ChannelName(name)) : ulvo::ModelIndex();
    if (!row.isValid())
    {
        m_grid->setSelection(ulvo::ModelSelection());
        return;
    }
    // The row is one of the channels model, and the grid translates it, so the current sort order
    // does not matter here.
    m_grid->setSelectionFromModel(channels, ulvo::ModelSelection(row));
    m_grid->scrollToCurrent();
}

bool ChannelSelectionDialog::Show(bool show)
{
    // The base class goes first, so that focus it sets while showing does not replace the list's.
    // Hiding leaves the focus alone.
    const bool changed = Dialog::Show(show);
    if (show)
        focusList();
    return changed;
}

// The keyboard works in the list at once, from the proposed row when there is one.
void ChannelSelectionDialog::focusList()
{
    m_grid->scrollToCurrent();
    m_grid->viewport()->SetFocus();
}

void ChannelSelectionDialog::selectedChannels(std::vector<ulvo::String>& out)
{
    // Cleared before the model is tested, so without a context the caller gets an empty list and
    // not its old contents. A row without a name is skipped, so the list can be shorter than the
    // selection.
    out.clear();
    ChannelsModel* channels = selectionChannelsModel(m_context);
    if (!channels)
        return;
    for (const ulvo::ModelIndex& index : m_grid->selectionForModel(channels))
        if (const ChannelName* name = channels->rowNamePtr(index.row()))
            out.push_back(name->text());
}

void ChannelSelectionDialog::onSelectionChanged()
{
    m_okButton->Enable(!m_grid->selection().isEmpty());
}

void ChannelSelectionDialog::onActivated(const ulvo::ModelIndex& index)
{
    if (!index.isValid())
        return;
    // Activating a row narrows the selection to it, so even with multiple choice the result is
    // that one channel.
    m_grid->setSelection(ulvo::ModelSelection(index));
    finish(wxID_OK);
}

void ChannelSelectionDialog::onNone()
{
    m_grid->setSelection(ulvo::ModelSelection());
    // None also ends with wxID_OK; the caller tells it from a normal choice by the empty list, and
    // from Cancel by the return code.
    finish(wxID_OK);
}

void ChannelSelectionDialog::onProperties()
{
    std::vector<ulvo::String> names;
    selectedChannels(names);
    if (!names.empty())
        openChannelProperties(this, m_context, names);
}

} // namespace ryn
