/*
 * Implements a gauge that shows one channel as a bar, with an optional overlay layer, and offers
 * its settings as editable properties. refreshValues stores the readings of layers 0 and 1 and
 * invalidates the gauge when an alarm state or the presence of the overlay changes; draw paints
 * the scale and then the value. Most setters end in onColourChanged, layoutChanged or
 * valueSettingChanged, which mark the project modified, invalidate the gauge and refresh an open
 * configuration dialog. Loading sets the channel directly on the source and so bypasses that path.
 */
#include "gauges_bargauge.h"

#include "gauges_barviewconfigdialog.h"
#include "gauges_viewwiring.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "tools_placedialog.h"
#include "views_channelpropertypolicy.h"

#include "log_channelsmodel.h"
#include "log_logcontext.h"

#include "ulvo_archive.h"
#include "ulvo_boundproperty.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_fontpropertypolicy.h"
#include "ulvo_gui_wx_smartvalueproperties.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_realpropertypolicy.h"
#include "ulvo_stringarg.h"

#include <wx/window.h>

namespace ryn
{

namespace
{

// Does nothing while there is no main frame, so setters may call it at any time.
void markModified()
{
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->setModified(true);
}

// Ties a getter and setter pair of the gauge to a property, so an edit runs the same setter as a
// call from code. The policy is taken by value: the editor style is set on a copy, and one policy
// object can serve many properties. An empty help text becomes an empty description without going
// through translate.
template<class Policy, class R, class A>
ulvo::RCPtr<ulvo::Property> barProperty(BarGauge* gauge, const wchar_t* key, const wchar_t* label,
                                        const wchar_t* help, R (BarGauge::*getter)() const,
                                        void (BarGauge::*setter)(A), Policy policy)
{
    policy.editorStyle = ulvo::kPropertyEditorCellStyle;
    const ulvo::String description = *help ? ulvo::translate(help) : ulvo::String();
    return ulvo::makeMemberProperty(ulvo::makePropertyDescription(key, ulvo::translate(label), description),
                                    gauge, getter, setter, policy);
}

// For values that are edited in place. The property gets the address of the gauge's member instead
// of a getter and setter, so the member must stay where it is while the property is in use.
template<class Value>
ulvo::RCPtr<ulvo::Property> barSmartProperty(const wchar_t* key, const wchar_t* label, Value& target)
{
    return ulvo::RCPtr<ulvo::Property>(
        new ulvo::SmartValueProperty<Value>(key, ulvo::translate(label), &target));
}

} // namespace

void fillEnumLabels(ulvo::EnumLabelTable<BarGauge::Orientation>& table)
{
    table.add(L"Vertical", BarGauge::Orientation::Vertical);
    table.add(L"Horizontal", BarGauge::Orientation::Horizontal);
    // Agrees with setOrientation, which also turns an unknown value into Vertical.
    table.setFallback(BarGauge::Orientation::Vertical);
}

BarGauge::BarGauge(AppPanel* owner) : Gauge(owner)
{
    observeColour(L"Preferences/GaugeBackground", m_backgroundColour);
    observeColour(L"Preferences/GaugeText", m_textColour);
    observeColour(L"Preferences/GaugeAxis", m_axisColour);
    observeColour(L"Preferences/GaugeMinorAxis", m_minorAxisColour);
    observeColour(L"Preferences/GaugeLine", m_lineColour);
    observeColour(L"Preferences/GaugeAlarmBackground", m_alarmBackgroundColour);
    observeColour(L"Preferences/GaugeAlarmText", m_alarmTextColour);
    // The parsed preference is made the default before the reset, so resetting the fill later
    // leads back to the preference. The observer is added last: these steps would otherwise reach
    // gradientChanged and mark the project modified just because a gauge was created.
    m_fillGradient.parse(L"Preferences/GaugeFill");
    m_fillGradient.makeCurrentDefault();
    m_fillGradient.resetToDefault();
    m_fillGradient.addObserver(this);
}

BarGauge::~BarGauge()
{
    // The dialog was constructed with a reference to this gauge, so it must not outlive it. The
    // pointer is null when no dialog was opened.
    if (BarViewConfigDialog* dialog = m_configDialog.get())
        dialog->Destroy();
    m_fillGradient.removeObserver(this);
}

void BarGauge::setRect(const wxRect& rect)
{
    // Compared before the base class stores the new rectangle, since afterwards the old one is
    // gone. The clamped form is used because a request may differ from the current rectangle and
    // still be clamped to the same one, and then the fitted font size can stay.
    if (clampedRect(rect) != this->rect())
        m_fitter.fittedSize = 0;
    Gauge::setRect(rect);
}

void BarGauge::setProject(AppProject* project)
{
    Gauge::setProject(project);
    m_source.setProject(project);
}

void BarGauge::serialize(ulvo::Archive& archive)
{
    Gauge::serialize(archive);
    // A local copy serves both directions: when saving it carries the name out, when loading it is
    // overwritten and handed to the source.
    ulvo::String channel = m_source.channelName();
    archive.serializeNamedText(L"channel", channel);
    if (archive.isLoading())
    {
        // Goes to the source and not through setChannel, which would mark the project modified and
        // might change the title during loading.
        m_source.setChannel(channel);
        setDirty(true);
    }
}

void BarGauge::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                                   wxContextMenuEvent* event)
{
    // The configure item needs an owner window; without one the menu has just the common items. It
    // is added before them and so comes first.
    if (AppPanel* owner = ownerWindow())
        appendConfigureItem(menu, L"Configure Bar...", *owner);
    Gauge::addContextMenuItems(menu, style, event);
}

void BarGauge::defineProperties(ulvo::PropertyModel& model)
{
    using B = BarGauge;
    defineCommonProperties(model);
    model.add(ulvo::makeMemberProperty(
        ulvo::makePropertyDescription(L"channel", ulvo::translate(L"Channel"),
                                      ulvo::translate(L"The channel that will be displayed by the view.")),
        this, &B::channelProperty, &B::setChannelProperty, ChannelPropertyPolicy(project())));

    ulvo::PropertyCategory* appearance = model.category(L"appearance", ulvo::translate(L"Appearance"));
    // Needs the label table from fillEnumLabels to turn the two orientations into text.
    ulvo::EnumPolicy<Orientation> orientationPolicy;
    model.add(ulvo::makeMemberProperty(
                  ulvo::makePropertyDescription(L"orientation", ulvo::translate(L"Orientation"),
                                                ulvo::translate(L"The direction of the bar.")),
                  this, &B::orientation, &B::setOrientationValue, orientationPolicy),
              appearance);
    const ulvo::BoolPropertyPolicy flag;
    // One row for each on/off setting of the appearance category. The keys identify the
    // properties, while label and help are translated in barProperty, so wording can change
    // without touching a key.
    const struct
    {
        const wchar_t* key;
        const wchar_t* label;
        const wchar_t* help;
        bool (B::*getter)() const;
        void (B::*setter)(bool);
    } flags[] = {
        {L"display_value", L"Display Value", L"Display value on the gauge.", &B::getDisplayValue,
         &B::setDisplayValue},
        {L"show_labels", L"Show Labels", L"Show labels.", &B::getShowLabels, &B::setShowLabels},
        {L"show_ticks", L"Show Ticks", L"Show ticks.", &B::getShowTicks, &B::setShowTicks},
        {L"show_bg_ticks", L"Show Background Ticks", L"Show ticks in background.", &B::getShowBgTicks,
         &B::setShowBgTicks},
        {L"show_border", L"Show Border", L"Show border.", &B::getShowBorder, &B::setShowBorder},
        {L"show_bg", L"Show Background", L"Show background (gauges only).", &B::getShowBg, &B::setShowBg},
        {L"has_padding", L"Padding", L"Enable layout padding.", &B::getHasPadding, &B::setHasPadding},
        {L"split_overlay", L"Split Overlay", L"If an overlay layer is enabled, display a second bar.",
         &B::getSplitOverlay, &B::setSplitOverlay},
        {L"show_overlay_value", L"Show Overlay Value", L"If display value text of overlay layer.",
         &B::getShowOverlayValue, &B::setShowOverlayValue},
    };
    for (const auto& entry : flags)
        model.add(barProperty(this, entry.key, entry.label, entry.help, entry.getter, entry.setter, flag),
                  appearance);

    ulvo::PropertyCategory* scale = model.category(L"scale", ulvo::translate(L"Scaling"));
    const ulvo::RealPropertyPolicy real;
    // Each limit is a switch and a number. The number can be edited while its switch is off, and
    // valueRange ignores it until the switch is on.
    model.add(barProperty(this, L"has_user_min", L"User Min Enabled", L"Enables the user minimum setting",
                          &B::getHasUserMin, &B::setHasUserMin, flag),
              scale);
    model.add(barProperty(this, L"user_min", L"User Min", L"Minimum value for the bar gauge.", &B::getUserMin,
                          &B::setUserMin, real),
              scale);
    model.add(barProperty(this, L"has_user_max", L"User Max Enabled", L"Enables the user maximum setting",
                          &B::getHasUserMax, &B::setHasUserMax, flag),
              scale);
    model.add(barProperty(this, L"user_max", L"User Max", L"Maximum value for the bar gauge.", &B::getUserMax,
                          &B::setUserMax, real),
              scale);

    ulvo::PropertyCategory* labels = model.category(L"labels", ulvo::translate(L"Labels"));
    ulvo::gui::wx::FontPropertyPolicy fontPolicy;
    // Gives the font editor the gauge's current font as its reference at the time the properties
    // are defined.
    fontPolicy.referenceFont = font();
    model.add(barProperty(this, L"label_font", L"Font", L"", &B::getLabelFont, &B::setLabelFont, fontPolicy),
              labels);
    model.add(barProperty(this, L"fixed_font_size", L"Fixed Font Size", L"", &B::getFixedFontSize,
                          &B::setFixedFontSize, flag),
              labels);
    // The size a new gauge starts with, so that a chosen other size is the one stored.
    ulvo::RealPropertyPolicy fontSizePolicy;
    fontSizePolicy.defaultValue = ulvo::gui::FittedFont::kDefaultFontSize;
    model.add(barProperty(this, L"font_size", L"Font Size", L"Size of the font used to draw the label.",
                          &B::getFontSize, &B::setFontSize, fontSizePolicy),
              labels);
    ulvo::RealPropertyPolicy stretchPolicy;
    // A factor of 1 leaves the size unscaled, so it is the neutral default.
    stretchPolicy.defaultValue = 1.0;
    model.add(barProperty(this, L"font_stretch", L"Font Stretch",
                          L"Size multiplier for font in stretch (non fixed) mode.", &B::getFontStretch,
                          &B::setFontStretch, stretchPolicy),
              labels);

    defineColourProperties(model, model.category(L"colours", ulvo::translate(L"Colours")));
}

void BarGauge::defineColourProperties(ulvo::PropertyModel& model, ulvo::PropertyCategory* category)
{
    // Paired by index with the colours array below: names[2] is the axis and colours[2] is
    // m_axisColour. A new colour needs an entry at the same place in both, as the loop runs to the
    // length of this one.
    const std::pair<const wchar_t*, const wchar_t*> names[] = {
        {L"background_colour", L"Background"},
        {L"text_colour", L"Text"},
        {L"axis_colour", L"Axis"},
        {L"minor_axis_colour", L"Minor Axis"},
        {L"line_colour", L"Line"},
        {L"alarm_bg_colour", L"Alarm Background"},
        {L"alarm_text_colour", L"Alarm Text"},
    };
    ulvo::gui::wx::SmartColour* colours[] = {&m_backgroundColour, &m_textColour, &m_axisColour,
                                             &m_minorAxisColour,  &m_lineColour, &m_alarmBackgroundColour,
                                             &m_alarmTextColour};
    for (std::size_t i = 0; i < std::size(names); ++i)
        model.add(barSmartProperty(names[i].first, names[i].second, *colours[i]), category);
    model.add(barSmartProperty(L"fill_gradient", L"Fill", m_fillGradient), category);
}

void BarGauge::draw(wxBitmap& target, const GaugeDrawFlags& flags)
{
    // The scale goes first because the value is painted on top of it in the same bitmap. The dirty
    // state is cleared last, once both are done.
    drawScale(target, rect(), flags);
    drawValue(target);
    setDirty(false);
}

void BarGauge::configure()
{
    AppPanel* owner = ownerWindow();
    // One dialog is kept for each gauge and used again while it exists. It is shown without
    // blocking, so the gauge can change while it is open; this is why the setters call
    // refreshConfigDialog.
    if (m_configDialog)
        refreshConfigDialog();
    else
        m_configDialog = new BarViewConfigDialog(owner, *this);
    BarViewConfigDialog* dialog = m_configDialog.get();
    if (owner)
        placeDialogBeside(dialog, owner->GetScreenRect());
    dialog->Show();
}

void BarGauge::onChannelRenamed(const ChannelName& oldName, const ChannelName& newName)
{
    // The rename takes the path of an ordinary channel change, so a title equal to the old name is
    // renamed with it. Gauges showing another channel are left alone.
    if (m_source.channelName() == oldName.text())
        setChannel(newName.text());
}

void BarGauge::refreshConfigDialog()
{
    BarViewConfigDialog* dialog = m_configDialog.get();
    // With no dialog on screen this does nothing, so callers need not check first.
    if (dialog && dialog->IsShown())
        dialog->updateFromGauge();
}

void BarGauge::refreshValues()
{
    updateValues();
}

int BarGauge::dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent&,
                           int proposed)
{
    // The gauge shows a single channel, so the first name wins and the others are ignored. An
    // empty list changes nothing, and the proposed result is returned in either case.
    if (!names.empty())
        setChannel(names.front());
    return proposed;
}

// Also the common ending of the font setters and, through layoutChanged, of the layout flags.
void BarGauge::onColourChanged()
{
    markModified();
    setDirty(true);
    invalidate();
    refreshConfigDialog();
}

void BarGauge::gradientChanged(ulvo::gui::wx::IGradientSource*)
{
    markModified();
    invalidate();
}

void BarGauge::setChannel(const ulvo::String& name)
{
    // Must be read before the source changes, as it compares the title with the old channel. With
    // channel and title both "Speed", choosing "Torque" renames the title too; a title such as
    // "Left wheel" is kept. An empty title on a gauge without a channel also counts as following.
    const bool titleFollows = title() == m_source.channelName();
    if (m_source.setChannel(name))
        markModified();
    if (titleFollows)
        setTitle(name);
    invalidate();
    refreshConfigDialog();
}

void BarGauge::updateValues()
{
    updateLayerValue(m_mainValue, 0);
    // A layer added or removed splits the bar and adds or takes the overlay value's line.
    const bool hasOverlay = reading().hasLayer(1);
    // Only a change of presence invalidates, not every refresh. Once the layer is gone,
    // m_overlayValue keeps its last reading, so m_hasOverlayLayer tells whether it is current.
    if (hasOverlay != m_hasOverlayLayer)
    {
        m_hasOverlayLayer = hasOverlay;
        invalidate();
    }
    if (m_hasOverlayLayer)
        updateLayerValue(m_overlayValue, 1);
}

// The value is stored on each call, but only entering or leaving the alarm state invalidates from
// here.
void BarGauge::updateLayerValue(LayerValue& stored, unsigned layer)
{
    stored.value = reading().getLayerValue(layer, nullptr);
    const bool outOfRange = layerOutOfRange(layer);
    if (outOfRange != stored.outOfRange)
    {
        stored.outOfRange = outOfRange;
        invalidate();
    }
}

bool BarGauge::layerOutOfRange(unsigned layer) const
{
    AppProject* bound = project();
    const ulvo::String& name = m_source.channelName();
    // A missing project, an unset name or a channel absent from this layer all count as in range,
    // so the alarm is asked only about a channel that exists there. The overlay can thus be in
    // range while the main layer is in alarm.
    if (!bound || name.empty() || !bound->findChannelInLayer(name, layer))
        return false;
    ChannelsModel* channels = bound->getChannelsModel();
    return channels && channels->isAlarm(ChannelName(name), layer);
}

void BarGauge::valueRange(double& min, double& max) const
{
    // Gives both ends a defined value before the reading is asked for its range. Each user limit
    // then replaces its own end alone: a range of 0 to 8000 with a user maximum of 6000 becomes 0
    // to 6000.
    min = 0.0;
    max = 1.0;
    reading().getRange(&min, &max);
    if (m_hasUserMin)
        min = m_userMin;
    if (m_hasUserMax)
        max = m_userMax;
}

void BarGauge::bindDefaultChannel()
{
    // A channel that was already chosen or loaded is never replaced.
    if (!m_source.channelName().empty())
        return;
    const ulvo::String name = defaultChannelName();
    if (name.empty())
        return;
    setChannel(name);
    // setChannel renames the title only if it matched the old channel; here the title takes the
    // channel's name in any case.
    setTitle(name);
}

void BarGauge::layoutChanged()
{
    onColourChanged();
    invalidate();
}

void BarGauge::valueSettingChanged()
{
    markModified();
    invalidate();
    refreshConfigDialog();
}

void BarGauge::setOrientation(int orientation)
{
    // Only 1 means horizontal; 0, 2 or -1 all give vertical.
    const Orientation value = orientation == 1 ? Orientation::Horizontal : Orientation::Vertical;
    if (value == m_orientation)
        return;
    m_orientation = value;
    // The font is fitted to the new layout.
    m_fitter.fittedSize = 0;
    invalidate();
}

void BarGauge::setOrientationValue(Orientation orientation)
{
    // Goes through the integer form to share one setter, which relies on Horizontal having the
    // value 1.
    setOrientation(static_cast<int>(orientation));
}

ChannelName BarGauge::channelProperty() const
{
    return ChannelName(m_source.channelName());
}

void BarGauge::setChannelProperty(const ChannelName& name)
{
    setChannel(name.text());
}

void BarGauge::setDisplayValue(bool display)
{
    if (display == m_displayValue)
        return;
    m_displayValue = display;
    markModified();
    invalidate();
}

// Shared by the layout switches, which pass their own member by reference. Setting the value
// already held returns early, so applying unchanged settings does not mark the project modified.
void BarGauge::setLayoutFlag(bool& member, bool value)
{
    if (value == member)
        return;
    member = value;
    layoutChanged();
}

void BarGauge::setShowLabels(bool show)
{
    setLayoutFlag(m_showLabels, show);
}

void BarGauge::setShowTicks(bool show)
{
    setLayoutFlag(m_showTicks, show);
}

void BarGauge::setShowBgTicks(bool show)
{
    setLayoutFlag(m_showBackgroundTicks, show);
}

void BarGauge::setShowBorder(bool show)
{
    setLayoutFlag(m_showBorder, show);
}

void BarGauge::setShowBg(bool show)
{
    setLayoutFlag(m_showBackground, show);
}

void BarGauge::setHasPadding(bool show)
{
    setLayoutFlag(m_hasPadding, show);
}

void BarGauge::setSplitOverlay(bool show)
{
    setLayoutFlag(m_splitOverlay, show);
}

void BarGauge::setShowOverlayValue(bool show)
{
    setLayoutFlag(m_showOverlayValue, show);
}

// Switching a limit off keeps its number, so switching it on again restores the same range.
void BarGauge::setHasUserMin(bool has)
{
    if (has == m_hasUserMin)
        return;
    m_hasUserMin = has;
    valueSettingChanged();
}

void BarGauge::setUserMin(double value)
{
    // A NaN never equals, so it is always stored.
    if (value == m_userMin)
        return;
    m_userMin = value;
    valueSettingChanged();
}

void BarGauge::setHasUserMax(bool has)
{
    if (has == m_hasUserMax)
        return;
    m_hasUserMax = has;
    valueSettingChanged();
}

void BarGauge::setUserMax(double value)
{
    if (value == m_userMax)
        return;
    m_userMax = value;
    valueSettingChanged();
}

void BarGauge::setLabelFont(const ulvo::gui::wx::FontSelection& selection)
{
    if (selection == m_labelFont)
        return;
    // The selection is what the property reports back, while the fitter works with the font
    // resolved from it. The font must be in the fitter before apply is called, and the gauge is
    // redrawn after that.
    m_labelFont = selection;
    m_fitter.font = resolveFont(selection);
    m_fitter.apply();
    onColourChanged();
}

void BarGauge::setFixedFontSize(bool fixed)
{
    m_fitter.fixed = fixed;
    // Switching to a fixed size takes effect at once; switching back only clears the flag here.
    if (fixed)
        m_fitter.apply();
    onColourChanged();
}

void BarGauge::setFontSize(double size)
{
    // The size is stored even when it is not fixed. Entering 14 in stretch mode leaves the
    // fitter's font alone for now, and setFixedFontSize applies it when fixed mode is switched on.
    m_fitter.fontSize = size;
    if (m_fitter.fixed)
        m_fitter.apply();
    onColourChanged();
}

void BarGauge::setFontStretch(double stretch)
{
    // Unlike the fixed size, the factor is only stored, with no call to apply.
    m_fitter.stretch = stretch;
    onColourChanged();
}

// Chosen anew on each call, so a change of alarm state or of either colour shows at the next
// drawing. currentText tests the same state, which keeps text and background a matching pair.
wxColour BarGauge::currentBackground() const
{
    return alarmed() ? ulvo::gui::wx::toWxColour(m_alarmBackgroundColour.colour())
                     : ulvo::gui::wx::toWxColour(m_backgroundColour.colour());
}

wxColour BarGauge::currentText() const
{
    return alarmed() ? ulvo::gui::wx::toWxColour(m_alarmTextColour.colour())
                     : ulvo::gui::wx::toWxColour(m_textColour.colour());
}

} // namespace ryn
