/*
 * Ties a channel source to the renderer that draws it and keeps the configuration dialog in step.
 * Drawing has two layers: the background is kept in a bitmap and redone only after a size change
 * or a rerender request, and the value is drawn over a copy of it on each complete draw. A change
 * reported by the renderer invalidates the gauge and refreshes the dialog, and setChannel does the
 * same for a new channel.
 */
#include "gauges_tachogauge.h"

#include "gauges_bitmapsurface.h"
#include "gauges_tachoconfigdialog.h"
#include "views_channelpropertypolicy.h"

#include "project_appproject.h"
#include "tools_placedialog.h"

#include "ulvo_boundproperty.h"
#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_propertymodel.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>

namespace ryn
{

TachoGauge::TachoGauge(AppPanel* owner) : Gauge(owner), m_renderer(&m_source)
{
    m_renderer.setOwner(this);
    m_renderer.changed.connect(this, [this] { invalidate(); });
    m_renderer.changed.connect(this, [this] { refreshConfigDialog(); });
}

TachoGauge::~TachoGauge()
{
    // The dialog was built with a reference to this gauge, so it has to go first, while the gauge
    // and its renderer are still whole.
    if (TachoConfigDialog* dialog = m_dialog.get())
        delete dialog;
    m_renderer.setOwner(nullptr);
}

wxFont TachoGauge::rendererBaseFont() const
{
    const wxFont base = font();
    return base.IsOk() ? base : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

void TachoGauge::setProject(AppProject* project)
{
    Gauge::setProject(project);
    m_source.setProject(project);
}

void TachoGauge::serialize(ulvo::Archive& archive)
{
    Gauge::serialize(archive);
    m_renderer.serializeBackgroundImage(archive);
}

void TachoGauge::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                                     wxContextMenuEvent* event)
{
    ulvo::String label = ulvo::translate(L"Configure Tacho...");
    if (const ulvo::gui::wx::Action* action =
            ulvo::gui::wx::ActionHandler::instance().findActionByName("ConfigureView"))
        label += action->acceleratorLabelSuffix();
    // The menu entry can outlive the gauge. The guarded pointer turns null when the gauge is
    // destroyed, and the handler then does nothing.
    menu.Append(label, ulvo::translate(L"Configure the view."), ulvo::gui::wx::ThemedPngIcon(L"settings.png"),
                [self = ulvo::GuardedPtr<TachoGauge>(this)]
                {
                    if (self)
                        self->configure();
                });
    Gauge::addContextMenuItems(menu, style, event);
    menu.AppendSeparator();
}

void TachoGauge::defineProperties(ulvo::PropertyModel& model)
{
    defineCommonProperties(model);
    model.add(ulvo::makeMemberProperty(
        ulvo::makePropertyDescription(L"channel", ulvo::translate(L"Channel"),
                                      ulvo::translate(L"The channel that will be displayed by the tacho.")),
        this, &TachoGauge::channel, &TachoGauge::setChannel, ChannelPropertyPolicy(project())));
    m_renderer.defineProperties(model);
}

void TachoGauge::draw(wxBitmap& target, const GaugeDrawFlags& flags)
{
    setDirty(false);
    const wxRect area = rect();
    const bool resized = m_background.ensureSize(area.width, area.height, 32);
    wxBitmap& buffer = m_background.bitmap();
    if (!buffer.IsOk() || area.IsEmpty())
        return;
    if (resized || needsRerender())
    {
        // The buffer has alpha: a transparent pass starts from nothing, so what lies behind shows.
        GaugeBitmapSurface binding(buffer);
        if (binding.isBound())
        {
            if (flags.transparent())
                binding.surface().clear(agg::rgba8(0, 0, 0, 0));
            // The buffer has its own origin. For an area at (40, 10) sized 200 by 200, the
            // background is drawn from (0, 0), the blit moves it to (40, 10), and drawValue then
            // works in target coordinates with the full area.
            m_renderer.drawBackground(binding.surface(), wxRect(area.GetSize()), flags);
        }
        clearRerender();
    }
    {
        // The inner block ends both device contexts before the target is bound below, since a
        // bitmap should not be accessed directly while it is selected into one.
        wxMemoryDC targetDc(target);
        wxMemoryDC bufferDc(buffer);
        targetDc.Blit(area.x, area.y, area.width, area.height, &bufferDc, 0, 0);
    }
    GaugeBitmapSurface binding(target);
    if (binding.isBound())
        m_renderer.drawValue(binding.surface(), area, flags);
}

void TachoGauge::configure()
{
    AppPanel* host = ownerWindow();
    TachoConfigDialog* dialog = m_dialog.get();
    const bool existed = dialog != nullptr;
    if (!dialog)
    {
        dialog = new TachoConfigDialog(host, *this);
        m_dialog = dialog;
    }
    // Without an owner window the dialog's own rectangle stands in, so there is still something to
    // place it by.
    placeDialogBeside(dialog, host ? host->GetScreenRect() : dialog->GetScreenRect());
    dialog->Show();
    // Must follow Show, because refreshConfigDialog skips a hidden dialog. A reused dialog may
    // have missed changes while it was hidden.
    if (existed)
        refreshConfigDialog();
}

void TachoGauge::onChannelRenamed(const ChannelName& oldName, const ChannelName& newName)
{
    if (channel() == oldName)
        setChannel(newName);
}

void TachoGauge::refreshConfigDialog()
{
    TachoConfigDialog* dialog = m_dialog.get();
    if (dialog && dialog->IsShown())
        dialog->refresh();
}

int TachoGauge::dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent&,
                             int proposed)
{
    // Only the first dropped name is used. An empty list leaves the channel as it is, and the
    // proposed result is returned in both cases.
    if (!names.empty())
        setChannel(ChannelName(names.front()));
    return proposed;
}

void TachoGauge::setChannel(const ChannelName& name)
{
    // Has to be read before the source changes. With channel and title both "RPM", choosing
    // "Speed" renames the title too; a title of "Engine" was set apart from the channel and stays.
    const bool titleFollows = sameChannelText(title(), m_source.channelName());
    m_source.setChannel(name.text());
    if (titleFollows)
        setTitle(name.text());
    invalidate();
    setDirty(true);
    refreshConfigDialog();
}

} // namespace ryn
