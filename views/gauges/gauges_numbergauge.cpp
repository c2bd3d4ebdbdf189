#include "gauges_numbergauge.h"

#include "gauges_numberviewconfigdialog.h"
#include "gauges_renderer.h"
#include "gauges_viewwiring.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "tools_placedialog.h"
#include "views_channelpropertypolicy.h"

#include "log_channelinfo.h"
#include "log_channelsmodel.h"
#include "log_channeltexts.h"
#include "log_file.h"
#include "log_layer.h"
#include "log_logcontext.h"

#include "ulvo_boundproperty.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_fittedfont.h"
#include "ulvo_gui_wx_fontpropertypolicy.h"
#include "ulvo_gui_wx_smartvalueproperties.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_stringarg.h"

#include "ulvo_gui_wx_textcache.h"
#include "ulvocom_var.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>

namespace ryn
{

namespace
{

constexpr unsigned kOverlayLayer = 1;
// Sizes beyond any screen are not asked of the toolkit.
constexpr long long kLargestPointSize = 32767;

// The text of the layer's channel as its log formats it; empty when that log has no such channel.
ulvo::String formattedInLayer(LogContext& context, unsigned layer, const ulvo::String& channel, double value,
                              int decimals)
{
    const Layer* entry = context.getLayers().getLayer(layer);
    LogFile* file = entry ? entry->getLogFile() : nullptr;
    const LogChannelPtr found = file ? file->findChannel(channel) : nullptr;
    const LogChannelInfoPtr info = found ? found->getInfo() : nullptr;
    return info ? info->formatValue(ulvocom::Var::fromDouble(value), decimals) : ulvo::String();
}

bool alarmInLayer(LogContext& context, unsigned layer, const ulvo::String& channel)
{
    ChannelsModel* channels = context.getChannelsModel();
    return channels && channels->isAlarm(ChannelName(channel), layer);
}

ulvo::String fixedText(double value, int decimals)
{
    ulvo::String text;
    text.setNum(value, 'f', decimals);
    return text;
}

template<class Policy, class R, class A>
ulvo::RCPtr<ulvo::Property> numberProperty(NumberGauge* gauge, const wchar_t* key, const wchar_t* label,
                                           R (NumberGauge::*getter)() const, void (NumberGauge::*setter)(A),
                                           const Policy& policy, const ulvo::String& help = {})
{
    return ulvo::makeMemberProperty(ulvo::makePropertyDescription(key, ulvo::translate(label), help), gauge,
                                    getter, setter, policy);
}

ulvo::RCPtr<ulvo::Property> numberColourProperty(const wchar_t* key, const wchar_t* label,
                                                 ulvo::gui::wx::SmartColour& colour)
{
    return ulvo::RCPtr<ulvo::Property>(new ulvo::SmartColourProperty(key, ulvo::translate(label), &colour));
}

wxColour toolkitColour(const ulvo::gui::wx::SmartColour& colour)
{
    return ulvo::gui::wx::toWxColour(colour.colour());
}

} // namespace

NumberReading readNumber(const ValueSource& source, const ulvo::String& channel, LogContext* context,
                         bool showOverlay)
{
    NumberReading reading;
    reading.overlayShown = showOverlay && source.hasLayer(kOverlayLayer);
    const int decimals = source.getDecimalPlaces();
    const auto textIn = [&](unsigned layer, bool& alarm)
    {
        if (!source.hasValue(layer))
            return noValueText();
        const double value = layer == 0 ? source.getValue() : source.getLayerValue(layer, nullptr);
        ulvo::String text =
            context ? formattedInLayer(*context, layer, channel, value, decimals) : ulvo::String();
        if (!text.empty())
            alarm = alarmInLayer(*context, layer, channel);
        return text.empty() ? fixedText(value, decimals) : text;
    };
    reading.mainText = textIn(0, reading.mainAlarm);
    if (reading.overlayShown)
        reading.overlayText = textIn(kOverlayLayer, reading.overlayAlarm);
    reading.readable = source.isValid();
    return reading;
}

NumberGauge::NumberGauge(AppPanel* owner) : Gauge(owner)
{
    observeColour(L"Preferences/GaugeBackground", m_backgroundColour);
    observeColour(L"Preferences/GaugeAlarmBackground", m_bgAlarmColour);
    observeColour(L"Preferences/GaugeText", m_labelColour);
    observeColour(L"Preferences/GaugeAlarmText", m_labelAlarmColour);
    observeColour(L"Preferences/GaugeTextShadow", m_shadowColour);
}

NumberGauge::~NumberGauge()
{
    if (NumberViewConfigDialog* dialog = m_dialog.get())
        dialog->Destroy();
}

void NumberGauge::setRect(const wxRect& rect)
{
    m_fittedPointSize = 0;
    Gauge::setRect(rect);
}

void NumberGauge::setProject(AppProject* project)
{
    Gauge::setProject(project);
    m_source.setProject(project);
}

void NumberGauge::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                                      wxContextMenuEvent* event)
{
    // The owner's configure is this gauge's.
    if (AppPanel* owner = ownerWindow())
        appendConfigureItem(menu, L"Configure Number Gauge...", *owner);
    Gauge::addContextMenuItems(menu, style, event);
}

void NumberGauge::defineProperties(ulvo::PropertyModel& model)
{
    using G = NumberGauge;
    defineCommonProperties(model);
    model.add(numberProperty(this, L"channel", L"Channel", &G::channel, &G::setChannel,
                             ChannelPropertyPolicy(project()),
                             ulvo::translate(L"The channel that will be displayed by the tacho.")));
    ulvo::PropertyCategory* appearance = model.category(L"appearance", ulvo::translate(L"Appearance"));
    model.add(numberProperty(this, L"show_overlay", L"Show Overlay", &G::showOverlay, &G::setShowOverlay,
                             ulvo::BoolPropertyPolicy()),
              appearance);
    model.add(numberProperty(this, L"split_overlay_x", L"Split Overlay as Columns", &G::splitOverlay,
                             &G::setSplitOverlay, ulvo::BoolPropertyPolicy()),
              appearance);
    ulvo::PropertyCategory* style = model.category(L"style", ulvo::translate(L"Style"));
    ulvo::gui::wx::FontPropertyPolicy fontPolicy;
    fontPolicy.referenceFont = font();
    model.add(numberProperty(this, L"number_font", L"Font", &G::numberFont, &G::setNumberFont, fontPolicy),
              style);
    model.add(numberProperty(this, L"bg_transparent", L"Transparent", &G::bgTransparent, &G::setBgTransparent,
                             ulvo::BoolPropertyPolicy()),
              style);
    model.add(numberProperty(this, L"bg_alarm_transparent", L"Transparent (Alarm)", &G::bgAlarmTransparent,
                             &G::setBgAlarmTransparent, ulvo::BoolPropertyPolicy()),
              style);
    model.add(numberColourProperty(L"background_colour", L"Background Colour", m_backgroundColour), style);
    model.add(numberColourProperty(L"bg_alarm_colour", L"Background Alarm Colour", m_bgAlarmColour), style);
    model.add(numberColourProperty(L"label_colour", L"Label Colour", m_labelColour), style);
    model.add(numberColourProperty(L"label_alarm_colour", L"Label Alarm Colour", m_labelAlarmColour), style);
    model.add(numberProperty(this, L"shadow", L"Drop Shadow", &G::shadow, &G::setShadow,
                             ulvo::BoolPropertyPolicy()),
              style);
    model.add(numberColourProperty(L"shadow_colour", L"Label Shadow Colour", m_shadowColour), style);
}

void NumberGauge::configure()
{
    AppPanel* owner = ownerWindow();
    if (!m_dialog)
        m_dialog = new NumberViewConfigDialog(owner, *this);
    NumberViewConfigDialog* dialog = m_dialog.get();
    if (owner)
        placeDialogBeside(dialog, owner->GetScreenRect());
    dialog->Show();
}

void NumberGauge::onChannelRenamed(const ChannelName& oldName, const ChannelName& newName)
{
    if (channel() == oldName)
        setChannel(newName);
}

void NumberGauge::refreshConfigDialog()
{
    if (NumberViewConfigDialog* dialog = m_dialog.get())
        dialog->updateFromGauge();
}

int NumberGauge::dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent&,
                              int proposed)
{
    if (!names.empty())
        setChannel(names.front());
    return proposed;
}

void NumberGauge::bindDefaultChannel()
{
    if (!m_source.channelName().empty())
        return;
    const ulvo::String name = defaultChannelName();
    if (name.empty())
        return;
    setChannel(name);
    setTitle(name);
}

void NumberGauge::setChannel(const ChannelName& name)
{
    if (name == channel())
        return;
    const bool titleFollows = title() == m_source.channelName();
    m_source.setChannel(name.text());
    if (titleFollows)
        setTitle(name.text());
    setDirty(true);
    invalidate();
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->setModified(true);
    refreshConfigDialog();
}

void NumberGauge::setFlag(bool& flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    onColourChanged();
}

void NumberGauge::setShowOverlay(bool show)
{
    setFlag(m_showOverlay, show);
}

void NumberGauge::setSplitOverlay(bool split)
{
    setFlag(m_splitOverlay, split);
}

void NumberGauge::setBgTransparent(bool transparent)
{
    setFlag(m_bgTransparent, transparent);
}

void NumberGauge::setBgAlarmTransparent(bool transparent)
{
    setFlag(m_bgAlarmTransparent, transparent);
}

void NumberGauge::setShadow(bool shadow)
{
    setFlag(m_shadow, shadow);
}

void NumberGauge::setNumberFont(const ulvo::gui::wx::FontSelection& selection)
{
    if (selection == m_numberFont)
        return;
    m_numberFont = selection;
    m_fittedPointSize = 0;
    onColourChanged();
}

void NumberGauge::assignColour(SmartColour& field, const SmartColour& colour)
{
    m_assigning = true;
    try
    {
        field = colour;
    }
    catch (...)
    {
        // A colour that would follow itself throws.
        m_assigning = false;
        throw;
    }
    m_assigning = false;
    onColourChanged();
}

void NumberGauge::onColourChanged(ulvo::gui::wx::IColourSource* source)
{
    if (!m_assigning)
        Gauge::onColourChanged(source);
}

NumberReading NumberGauge::read() const
{
    return readNumber(m_source, m_source.channelName(), project(), m_showOverlay);
}

wxFont NumberGauge::drawingFont() const
{
    const wxFont resolved = resolveFont(m_numberFont);
    // Without a project the gauge's font is no font; the toolkit's still draws.
    return resolved.IsOk() ? resolved : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

NumberGauge::FieldColours NumberGauge::fieldColours(bool alarm, bool readable) const
{
    FieldColours colours = alarm ? FieldColours{toolkitColour(m_bgAlarmColour),
                                                toolkitColour(m_labelAlarmColour), m_bgAlarmTransparent}
                                 : FieldColours{toolkitColour(m_backgroundColour),
                                                toolkitColour(m_labelColour), m_bgTransparent};
    if (!readable)
        colours.text = ulvo::gui::wx::mixColours(colours.text, colours.background, 0.5);
    return colours;
}

void NumberGauge::draw(wxBitmap& target, const GaugeDrawFlags& flags)
{
    setDirty(false);
    clearRerender();
    wxMemoryDC dc(target);
    ulvo::gui::DcFontMeasurer measurer(dc);
    paint(dc, measurer, read(), flags);
}

int NumberGauge::fitPointSize(ulvo::gui::IFontMeasurer& measurer, wxFont& font, const NumberReading& reading,
                              const wxSize& box)
{
    const int pixelsPerInch = measurer.verticalPixelsPerInch();
    long long fromHeight = pixelsPerInch > 0 ? static_cast<long long>(box.y) * 72 / pixelsPerInch : box.y;
    // A point size of 0 is no font.
    int size = static_cast<int>(std::clamp(fromHeight, 1LL, kLargestPointSize));
    if (m_fittedPointSize != 0)
        size = std::min(size, m_fittedPointSize);
    font.SetPointSize(size);
    const ulvo::String* measured = &reading.mainText;
    int width = measurer.textExtent(font, reading.mainText).x;
    if (reading.overlayShown)
    {
        const int overlayWidth = measurer.textExtent(font, reading.overlayText).x;
        if (width < overlayWidth)
        {
            measured = &reading.overlayText;
            width = overlayWidth;
        }
    }
    if (width > box.x && size > 1)
    {
        const ulvo::gui::FittingSize fitted =
            ulvo::gui::largestFittingSize(std::max(1, size - kMaxShrinkSteps), size - 1, box.x,
                                          [&](int candidate)
                                          {
                                              font.SetPointSize(candidate);
                                              return measurer.textExtent(font, *measured).x;
                                          });
        size = fitted.size;
        width = fitted.width;
        font.SetPointSize(size);
    }
    m_fittedPointSize = size;
    // Each paint shrinks a bounded number of steps; a text still too wide asks for the paint that
    // goes on, instead of staying cut off until something else repaints the gauge.
    if (width > box.x && size > 1)
        askForNextPaint();
    return size;
}

void NumberGauge::askForNextPaint()
{
    AppPanel* owner = ownerWindow();
    if (owner == nullptr)
    {
        setDirty(true);
        return;
    }
    // Asked from inside a paint, which would take the request for its own.
    owner->CallAfter(
        [self = ulvo::GuardedPtr<NumberGauge>(this)]
        {
            if (self)
                self->setDirty(true);
        });
}

void NumberGauge::drawField(wxDC& dc, ulvo::gui::IFontMeasurer& measurer, const wxFont& font,
                            const wxRect& field, const ulvo::String& text, const wxColour& colour,
                            const wxColour& shadow)
{
    const wxSize extent = measurer.textExtent(font, text);
    dc.SetFont(font);
    dc.SetClippingRegion(field);
    const int x = field.x + field.width - extent.x;
    const int y = field.y + (field.height - extent.y) / 2;
    if (m_shadow)
    {
        dc.SetTextForeground(shadow);
        ulvo::gui::wx::TextCache::shared().draw(dc, text, x - 1, y + 1);
    }
    dc.SetTextForeground(colour);
    ulvo::gui::wx::TextCache::shared().draw(dc, text, x - 2, y);
    dc.DestroyClippingRegion();
}

void NumberGauge::paint(wxDC& dc, ulvo::gui::IFontMeasurer& measurer, const NumberReading& reading,
                        const GaugeDrawFlags& flags)
{
    const wxRect area = rect();
    if (area.width < 1 || area.height < 1)
        return;
    wxFont font = drawingFont();
    const FieldColours main = fieldColours(reading.mainAlarm, reading.readable);
    dc.SetBackground(wxBrush(main.background));
    if (!flags.transparent())
        dc.Clear();

    wxSize box = area.GetSize();
    if (reading.overlayShown)
    {
        if (m_splitOverlay)
            box.x /= 2;
        else
            box.y /= 2;
    }
    fitPointSize(measurer, font, reading, box);

    wxRect mainField = area;
    if (reading.overlayShown)
    {
        wxRect overlayField = area;
        if (m_splitOverlay)
        {
            mainField.width = area.width / 2;
            overlayField.x += mainField.width;
            overlayField.width -= mainField.width;
        }
        else
        {
            mainField.height = area.height / 2;
            overlayField.y += mainField.height;
            overlayField.height -= mainField.height;
        }
        const FieldColours overlay = fieldColours(reading.overlayAlarm, reading.readable);
        dc.SetPen(*wxTRANSPARENT_PEN);
        if (!(overlay.transparent && flags.transparent()))
        {
            dc.SetBrush(wxBrush(overlay.background));
            dc.DrawRectangle(overlayField);
        }
        // Overlay values always appear half-faded.
        drawField(dc, measurer, font, overlayField, reading.overlayText,
                  ulvo::gui::wx::mixColours(overlay.text, overlay.background, 0.5),
                  ulvo::gui::wx::mixColours(toolkitColour(m_shadowColour), overlay.background, 0.2));
    }
    if (flags.transparent() && !main.transparent)
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(main.background));
        dc.DrawRectangle(mainField);
    }
    drawField(dc, measurer, font, mainField, reading.mainText, main.text, toolkitColour(m_shadowColour));
}

} // namespace ryn
