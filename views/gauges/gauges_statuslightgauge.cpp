/*
 * Joins a channel's value source to the renderer that draws the lamp. Binding changes from the
 * dialog, the property, a drop or a rename all go through setChannel, and changed lamp settings
 * arrive through the renderer's signal; both paths set the modified mark, request a redraw and
 * refresh an open dialog. Drawing clears the dirty state and runs the renderer's passes on the
 * target bitmap.
 */
#include "gauges_statuslightgauge.h"

#include "gauges_bitmapsurface.h"
#include "gauges_logvaluesource.h"
#include "gauges_renderer.h"
#include "gauges_statuslightrenderer.h"
#include "gauges_viewwiring.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "tools_placedialog.h"
#include "views_channelpropertypolicy.h"

#include "ulvo_boundproperty.h"
#include "ulvo_propertymodel.h"

namespace ryn
{

namespace
{

void markModifiedOnMainFrame()
{
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->setModified(true);
}

} // namespace

// The renderer gets a raw pointer to the source, which works because m_source is declared, and so
// built, before m_renderer.
StatusLightGauge::StatusLightGauge(AppPanel* owner)
    : Gauge(owner), m_source(std::make_unique<LogValueSource>()),
      m_renderer(std::make_unique<StatusLightRenderer>(*this, m_source.get()))
{
    m_renderer->changed.connect(this, [this] { onRendererChanged(); });
}

StatusLightGauge::~StatusLightGauge()
{
    // The dialog edits this gauge: it must not outlive it, not even until the next idle time.
    delete m_dialog.get();
    // The source goes now, but the renderer lives until the members are destroyed, so its pointer
    // is cleared first.
    m_renderer->setValueSource(nullptr);
    m_source.reset();
}

void StatusLightGauge::onRendererChanged()
{
    markModifiedOnMainFrame();
    setDirty(true);
    refreshConfigDialog();
}

void StatusLightGauge::setProject(AppProject* project)
{
    Gauge::setProject(project);
    m_source->setProject(project);
}

void StatusLightGauge::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                                           wxContextMenuEvent* event)
{
    // The host runs the configuration, which is this gauge's.
    if (AppPanel* host = ownerWindow())
        appendConfigureItem(menu, L"Configure Gauge...", *host);
    Gauge::addContextMenuItems(menu, style, event);
}

ChannelName StatusLightGauge::boundChannel() const
{
    return ChannelName(m_source->channelName());
}

void StatusLightGauge::setBoundChannel(const ChannelName& name)
{
    setChannel(name.text());
}

void StatusLightGauge::defineProperties(ulvo::PropertyModel& model)
{
    defineCommonProperties(model);
    model.add(ulvo::makeMemberProperty(
        ulvo::makePropertyDescription(L"channel", ulvo::translate(L"Channel"),
                                      ulvo::translate(L"The channel that will be displayed by the gauge.")),
        this, &StatusLightGauge::boundChannel, &StatusLightGauge::setBoundChannel,
        ChannelPropertyPolicy(project())));
    m_renderer->defineProperties(model);
}

void StatusLightGauge::draw(wxBitmap& target, const GaugeDrawFlags& flags)
{
    // Cleared before drawing, so a change reported during the passes leaves the gauge dirty for
    // another round.
    setDirty(false);
    GaugeBitmapSurface binding(target);
    if (!binding.isBound())
        return;
    m_renderer->drawBackground(binding.surface(), rect(), flags);
    m_renderer->drawValue(binding.surface(), rect(), flags);
}

void StatusLightGauge::drawForegroundLayer(wxBitmap& target)
{
    setDirty(false);
    GaugeBitmapSurface binding(target);
    // The flags are empty, so transparent() is false for this pass.
    if (binding.isBound())
        m_renderer->drawValue(binding.surface(), rect(), GaugeDrawFlags{});
}

void StatusLightGauge::configure()
{
    AppPanel* host = ownerWindow();
    if (!m_dialog)
        m_dialog = new StatusLightConfigDialog(host, *this);
    // Without a host window the dialog is created with no parent and is not moved.
    if (host)
        placeDialogBeside(m_dialog.get(), host->GetScreenRect());
    m_dialog->Show();
}

void StatusLightGauge::onChannelRenamed(const ChannelName& oldName, const ChannelName& newName)
{
    // Renames of other channels are ignored. Going through setChannel lets a title equal to the
    // old name change too.
    if (m_source->channelName() == oldName.text())
        setChannel(newName.text());
}

void StatusLightGauge::refreshConfigDialog()
{
    if (StatusLightConfigDialog* dialog = m_dialog.get())
        dialog->updateFromGauge();
}

int StatusLightGauge::dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent&,
                                   int proposed)
{
    // An empty list keeps the present channel; the proposed effect is returned either way.
    if (!names.empty())
        setChannel(names.front());
    return proposed;
}

void StatusLightGauge::bindDefaultChannel()
{
    if (!m_source->channelName().empty())
        return;
    const ulvo::String name = defaultChannelName();
    if (name.empty())
        return;
    setChannel(name);
    // setChannel alone would keep a title such as "Lamp", which does not match the empty channel
    // name, so the title is set explicitly.
    setTitle(name);
}

void StatusLightGauge::setChannel(const ulvo::String& name)
{
    if (name == m_source->channelName())
        return;
    // Must be read before the source changes, while the old name is still there. Going from "RPM"
    // to "Speed", a title "RPM" becomes "Speed", but "Engine" stays.
    const bool titleFollows = title() == m_source->channelName();
    m_source->setChannel(name);
    if (titleFollows)
        setTitle(name);
    markModifiedOnMainFrame();
    setDirty(true);
    refreshConfigDialog();
}

const ulvo::String& StatusLightGauge::channelName() const
{
    return m_source->channelName();
}

void StatusLightGauge::setFont(const ulvo::gui::wx::FontSelection& selection)
{
    m_renderer->setLabelFont(selection);
}

} // namespace ryn
