/*
 * Describes how a channel report row is drawn, labelled and edited in the dialog's grid. The
 * constructor lays out column 0 for the name and column k + 1 for statistic k, and the dialog
 * relies on that offset when it turns a clicked column into a mask bit. The name cell opens a
 * channel picker whose changes go back through the dialog's setChannelName, while the check boxes
 * are just painted from the row's mask here and toggled by the dialog.
 */
#include "reports_channellist.h"

#include "project_appproject.h"
#include "reports_channelreportconfigdialog.h"
#include "reports_channelreportview.h"
#include "views_channelpicker.h"

#include "log_channelsmodel.h"

#include "ulvo_gui_wx_checkboxcell.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_textedit.h"

namespace
{

// The indent channel grids keep for a channel-kind icon, none of which is drawn here.
constexpr int kKindIconIndent = 4;

bool drawNameCell(const ChannelReportConfigDialog* dialog, const ChannelReportChannel& channel,
                  ulvo::FieldTraitsDrawParams& params)
{
    ulvo::gui::wx::GridCellRenderInfo& info = params.state;
    ulvo::gui::wx::BasicGridCellRenderPolicy policy;
    policy.prepare(info);
    info.text = channel.name;
    policy.drawBackground(info);
    // A name without a colour is given the palette's next one now, as every channel grid does.
    if (AppProject* project = dialog ? dialog->view().project() : nullptr)
        project->channelsModel().getChannelColour(ryn::ChannelName(channel.name));
    // The background is painted before the margins are taken off, so it fills the whole cell while
    // the text stays inside them.
    policy.shrinkByMargins(info);
    info.contentRect.x += kKindIconIndent;
    info.contentRect.width -= kKindIconIndent;
    policy.drawCellText(info);
    return true;
}

} // namespace

ChannelReportConfigTraits::ChannelReportConfigTraits()
{
    auto& name = addColumn(ulvo::translate(L"Name"));
    name.tooltip = ulvo::translate(L"Name");
    name.textFunction = [](const ChannelReportChannel& channel) { return channel.name; };
    name.toolTipFunction = [](const ChannelReportChannel&) { return ulvo::translate(L"Name"); };
    // Capturing this rather than m_dialog matters: the pointer is still null while the constructor
    // runs and is set later by setDialog, so it has to be read at draw time.
    name.drawFunction = [this](ChannelReportChannel& channel, ulvo::FieldTraitsDrawParams& params)
    { return drawNameCell(m_dialog, channel, params); };
    name.editorFunction = [this](ChannelReportChannel& channel, const ulvo::FieldTraitsEditorParams& params)
    { return createEditor(channel, params); };
    for (int k = 0; k < kChannelReportStatCount; ++k)
    {
        auto& column = addColumn(channelReportStatShortName(k));
        column.tooltip = channelReportStatName(k);
        column.textFunction = [](const ChannelReportChannel&) { return ulvo::String(); };
        column.toolTipFunction = [k](const ChannelReportChannel&) { return channelReportStatName(k); };
        column.drawFunction = [k](ChannelReportChannel& channel, ulvo::FieldTraitsDrawParams& params)
        {
            ulvo::gui::wx::DrawCheckBoxCell(statMaskTest(channel.mask, k), params.state, params.renderer);
            return true;
        };
    }
}

ulvo::String ChannelReportConfigTraits::getDisplayText(const ChannelReportChannel& channel, int column) const
{
    return column == 0 ? channel.name : ulvo::String();
}

// Returns null, so no editor, without a dialog, outside column 0 or while the channel list is not
// editable.
wxWindow* ChannelReportConfigTraits::createEditor(const ChannelReportChannel& channel,
                                                  const ulvo::FieldTraitsEditorParams& params) const
{
    if (m_dialog == nullptr || params.index.column() != 0 || !m_dialog->channelListEditable())
        return nullptr;
    auto* picker = new ryn::ChannelPicker(params.parent, 0);
    picker->setSource(m_dialog->view().project());
    picker->setChannel(channel.name);
    // The callbacks can run after the dialog is gone, so they hold a guarded pointer and test it
    // on each call.
    const ulvo::GuardedPtr<ChannelReportConfigDialog> dialog(m_dialog);
    // The row is fixed when the editor opens; setChannelName checks it against the current row
    // count.
    const int row = params.index.row();
    picker->channelChanged.connect(picker,
                                   [dialog, row](const ulvo::String& name)
                                   {
                                       if (ChannelReportConfigDialog* owner = dialog.get())
                                           owner->setChannelName(row, name);
                                   });
    const auto escape = [dialog](wxKeyEvent& event)
    {
        if (event.GetKeyCode() != WXK_ESCAPE)
        {
            event.Skip();
            return;
        }
        if (ChannelReportConfigDialog* owner = dialog.get())
            owner->cancelNameEdit();
    };
    // Escape is caught on the picker and on its text box, and is not skipped, so it cancels the
    // name edit instead of travelling further. Other keys are skipped to keep their normal
    // handling.
    picker->Bind(wxEVT_CHAR_HOOK, escape);
    picker->textBox().Bind(wxEVT_KEY_DOWN, escape);
    return picker;
}
