/*
 * Shows an editable list of channel names in a grid and lets buttons add, remove and reorder them.
 * The names live in m_model, which the grid displays and the button handlers change; the grid's
 * selection tells the handlers which rows are meant. The cell renderer looks each name up in the
 * context while drawing, so its greying follows the current main log without any state in the
 * list. Unusable names stay in the list and are still returned by channels.
 */
#include "views_channellistpicker.h"

#include "views_channelselectiondialog.h"

#include "log_channelinfo.h"
#include "log_channelsmodel.h"
#include "log_file.h"
#include "log_logcontext.h"

#include "log_channelkindicon.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_resourceicons.h"

#include <wx/sizer.h>

namespace ryn
{

using ulvo::gui::wx::GridCellRenderInfo;

// Each lookup may come back empty, and any gap means unusable: no context, no channels model, no
// main log, no such row or channel, or a channel without info.
bool ChannelListCellRenderer::isUsable(const ulvo::String& name) const
{
    if (!m_context)
        return false;
    ChannelsModel* channels = m_context->getChannelsModel();
    LogFile* main = m_context->getMainLogFile();
    if (!channels || !main || !channels->findRow(ChannelName(name)).isValid())
        return false;
    const LogChannelPtr channel = main->findChannel(name);
    const LogChannelInfoPtr info = channel ? channel->getInfo() : nullptr;
    return info && !info->flags.calculatedDistance;
}

void ChannelListCellRenderer::draw(GridCellRenderInfo& info, wxDC&, const wxRect&)
{
    m_policy.prepare(info);
    m_policy.shrinkByMargins(info);
    if (!isUsable(info.text))
    {
        // Blends the text halfway towards the background, whichever is lighter. Black text on
        // white gives 255 + (0 - 255) * 0.5 = 127.5, cut to 127 per component. This has to happen
        // before drawCellText uses the colour.
        const wxColour& back = info.backgroundColour;
        const wxColour& text = info.textColour;
        info.textColour =
            wxColour(static_cast<unsigned char>(back.Red() + (text.Red() - back.Red()) * 0.5),
                     static_cast<unsigned char>(back.Green() + (text.Green() - back.Green()) * 0.5),
                     static_cast<unsigned char>(back.Blue() + (text.Blue() - back.Blue()) * 0.5));
    }
    m_policy.drawBackground(info);
    // Leaves the room of a channel kind icon to the left of the text; bestSize allows for the same
    // kind of icon, so change the two together.
    info.contentRect.x +=
        channelKindIconWidth(ulvo::gui::wx::BitmapScalePercent(&info.grid), kChannelKindLogged, 0);
    m_policy.drawCellText(info);
}

wxSize ChannelListCellRenderer::bestSize(GridCellRenderInfo& info)
{
    wxSize size = m_policy.bestSize(info);
    kindIconWidth(size, info, kChannelKindLogged, 0);
    return size;
}

ChannelListPicker::ChannelListPicker(wxWindow* parent, LogContext* context)
    : Panel(parent, 0), m_context(context)
{
    m_grid = new ulvo::gui::wx::ModelGridAuto(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    m_grid->setModel(&m_model);
    m_grid->setCellRenderer(
        ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(new ChannelListCellRenderer(context)));
    m_grid->setSelectionMode(4);
    using ulvo::gui::wx::Button;
    using ulvo::gui::wx::ThemedPngIcon;
    m_add = new Button(this, ThemedPngIcon(L"plus.png"), ulvo::String());
    m_remove = new Button(this, ThemedPngIcon(L"cross.png"), ulvo::String());
    m_up = new Button(this, ThemedPngIcon(L"arrow-up.png"), ulvo::String());
    m_down = new Button(this, ThemedPngIcon(L"arrow-down.png"), ulvo::String());
    m_add->clicked.connect(this, [this] { addChannels(); });
    m_remove->clicked.connect(this, [this] { removeSelected(); });
    m_up->clicked.connect(this, [this] { moveSelectedUp(); });
    m_down->clicked.connect(this, [this] { moveSelectedDown(); });

    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (Button* button : {m_add, m_remove, m_up, m_down})
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, spacing);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_grid, 1, wxEXPAND | wxALL, spacing);
    row->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(row);
}

ChannelListPicker::~ChannelListPicker()
{
    // m_model is a member and is gone before the base class destroys the child windows. Detaching
    // it here keeps the grid from holding a pointer to a dead model.
    m_grid->setModel(nullptr);
}

void ChannelListPicker::setChannels(const std::vector<ulvo::String>& names)
{
    m_model.clear();
    for (const ulvo::String& name : names)
        m_model.append(name);
    // Called once, when the list is complete.
    m_model.reset();
}

void ChannelListPicker::channels(std::vector<ulvo::String>& out) const
{
    // Replaces whatever out held, in the order shown.
    out.assign(m_model.elements().begin(), m_model.elements().end());
}

void ChannelListPicker::addChannels()
{
    // The dialog can be destroyed while ShowModal runs its own event loop, for example along with
    // its parent. The guarded pointer is therefore tested before the result is read, and again
    // before Destroy.
    ulvo::GuardedPtr<ChannelSelectionDialog> dialog(
        new ChannelSelectionDialog(this, m_context, ChannelSelectionDialog::kMultipleChoice));
    if (dialog->ShowModal() == wxID_OK && dialog)
    {
        std::vector<ulvo::String> names;
        dialog->selectedChannels(names);
        insertNames(names);
    }
    if (ChannelSelectionDialog* still = dialog.get())
        still->Destroy();
}

void ChannelListPicker::insertNames(const std::vector<ulvo::String>& names)
{
    const ulvo::ModelSelection& selection = m_grid->selection();
    // The row is taken as a number before the model changes, so later changes of the selection do
    // not matter. With no valid selection it equals the count, which leads to appending.
    int row = !selection.isEmpty() && selection.first().isValid() ? selection.first().row() : m_model.count();
    for (const ulvo::String& name : names)
    {
        if (row < 0 || row >= m_model.count())
            m_model.append(name);
        else
            m_model.insert(row, name);
        // Moves on past the name just added. With A, B, C and B selected, adding X and Y puts X at
        // row 1 and Y at row 2, giving A, X, Y, B, C; without this step Y would land before X.
        // Names already listed are not filtered out.
        ++row;
    }
    m_model.reset();
}

void ChannelListPicker::removeSelected()
{
    m_model.removeSelection(m_grid->selection());
    m_model.reset();
}

void ChannelListPicker::moveSelectedUp()
{
    // The rows move first, while the selection still marks them; then the grid's current cell
    // follows by one row, so repeated clicks carry the same name further.
    m_model.moveRows(m_grid->selection(), -1);
    m_grid->moveCurrent(0, -1);
}

void ChannelListPicker::moveSelectedDown()
{
    m_model.moveRows(m_grid->selection(), 1);
    m_grid->moveCurrent(0, 1);
}

} // namespace ryn
