/*
 * Supplies what the dialog's channel grid needs for a cell: its text, its drawing and its in-place
 * editor. Text and drawing share cellText, which reaches the project through the dialog given to
 * setDialog; with no dialog set, cells show bare names and get no editor. An edit does not touch
 * the table's row. The picker reports to the dialog, which changes the gauge.
 */
#include "gauges_bitgaugechanneltable.h"

#include "gauges_bitgaugeconfigdialog.h"
#include "project_appproject.h"
#include "views_channelpicker.h"

#include "log_channelsmodel.h"

#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

// The text inside a 2-pixel margin, over the cell's own selection and focus marks.
bool drawChannelCell(const BitGaugeChannelTraits& traits, const BitGaugeChannel& channel,
                     ulvo::FieldTraitsDrawParams& params)
{
    ulvo::gui::wx::GridCellRenderInfo& info = params.state;
    ulvo::gui::wx::BasicGridCellRenderPolicy policy;
    policy.prepare(info);
    policy.drawBackground(info);
    wxRect inner = info.cellRect;
    // A 100 by 20 cell leaves 96 by 16 for the text; a cell 4 pixels high or less leaves nothing
    // and shows just its background.
    inner.Deflate(2, 2);
    if (inner.IsEmpty())
        return true;
    // Keeps a label wider than the cell from running into its neighbours.
    info.dc.SetClippingRegion(inner);
    info.dc.DrawLabel(traits.cellText(channel), inner, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    info.dc.DestroyClippingRegion();
    return true;
}

} // namespace

BitGaugeChannelTraits::BitGaugeChannelTraits()
{
    auto& column = addColumn(ulvo::translate(L"Channel"));
    // The three closures hold this object's address, so a copied or moved traits object would
    // still call into the one it came from.
    column.textFunction = [this](const BitGaugeChannel& channel) { return cellText(channel); };
    column.drawFunction = [this](BitGaugeChannel& channel, ulvo::FieldTraitsDrawParams& params)
    { return drawChannelCell(*this, channel, params); };
    column.editorFunction = [this](BitGaugeChannel& channel, const ulvo::FieldTraitsEditorParams& params)
    { return createEditor(channel, params); };
}

ulvo::String BitGaugeChannelTraits::getDisplayText(const BitGaugeChannel& channel, int column) const
{
    return column == 0 ? cellText(channel) : ulvo::String();
}

ulvo::String BitGaugeChannelTraits::cellText(const BitGaugeChannel& channel) const
{
    AppProject* project = m_dialog != nullptr ? m_dialog->gauge().project() : nullptr;
    if (project == nullptr)
        return channel.name.text();
    return project->channelsModel().getLabelWithUnits(channel.name);
}

wxWindow* BitGaugeChannelTraits::createEditor(const BitGaugeChannel& channel,
                                              const ulvo::FieldTraitsEditorParams& params) const
{
    if (m_dialog == nullptr || params.index.column() != 0)
        return nullptr;
    auto* picker = new ChannelPicker(params.parent, 0);
    picker->setSource(m_dialog->gauge().project());
    // Set before the signals are connected, so showing the present name cannot count as a rename.
    picker->setChannel(channel.name.text());
    // The closures can run after this call has returned, so they hold a guarded pointer and the
    // row number, not the channel reference, which may point into a table that a rename reloads.
    const ulvo::GuardedPtr<BitGaugeConfigDialog> dialog(m_dialog);
    const int row = params.index.row();
    picker->channelChanged.connect(picker,
                                   [dialog, row](const ulvo::String& name)
                                   {
                                       if (BitGaugeConfigDialog* owner = dialog.get())
                                           owner->setChannelAt(row, name);
                                   });
    picker->textBox().enterPressed.connect(picker,
                                           [dialog](const ulvo::String&)
                                           {
                                               if (BitGaugeConfigDialog* owner = dialog.get())
                                                   owner->endChannelEdit();
                                           });
    return picker;
}

} // namespace ryn
