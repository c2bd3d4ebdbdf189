/*
 * Holds the radar gauge's entries and settings, reads the channel values at the cursor into the
 * entries and reports every kind of change. The setters store a value and end in onColourChanged,
 * which runs the base handling and then reloads an open configuration dialog. A changed channel
 * list passes through onChannelsChanged first, which also marks the values stale and the gauge
 * dirty. A cursor move reads nothing by itself: refreshValues only sets m_valuesStale, and
 * updateValues does the reading and clears the flag.
 */
#include "gauges_radargauge.h"

#include "gauges_radarconfigdialog.h"
#include "gauges_viewwiring.h"
#include "project_appproject.h"
#include "tools_placedialog.h"

#include "log_cursordata.h"
#include "log_layers.h"
#include "log_logcontext.h"

#include "ulvo_archive.h"
#include "ulvo_boundproperty.h"
#include "ulvo_gui_wx_smartvalueproperties.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_realpropertypolicy.h"

#include <wx/settings.h>

#include <algorithm>
#include <cmath>

namespace ryn
{

namespace
{

template<class Policy, class R, class A>
ulvo::RCPtr<ulvo::Property> radarProperty(RadarGauge* gauge, const wchar_t* key, const wchar_t* label,
                                          const wchar_t* help, R (RadarGauge::*getter)() const,
                                          void (RadarGauge::*setter)(A), const Policy& policy)
{
    // Only the first character is tested, so a property without help must pass an empty string and
    // never null.
    const ulvo::String description = *help ? ulvo::translate(help) : ulvo::String();
    return ulvo::makeMemberProperty(ulvo::makePropertyDescription(key, ulvo::translate(label), description),
                                    gauge, getter, setter, policy);
}

// Unlike radarProperty, this hands over the address of the field instead of a getter and setter,
// so the gauge must outlive the property. A write through it bypasses assignColour; m_assigning is
// then false and the field's notification is not held back.
ulvo::RCPtr<ulvo::Property> radarColourProperty(const wchar_t* key, const wchar_t* label,
                                                ulvo::gui::wx::SmartColour& colour)
{
    return ulvo::RCPtr<ulvo::Property>(new ulvo::SmartColourProperty(key, ulvo::translate(label), &colour));
}

// NaN on either side counts as a change.
bool sameReal(double a, double b)
{
    return a == b;
}

// Searches in record order, so the first of several equal names wins. Names are compared as
// ChannelName, by that type's equality and not as raw strings. The result points into the record
// and must not be kept beyond it.
const CursorChannelValue* findValue(const CursorRecord& record, const ChannelName& name)
{
    for (const CursorChannelValue& value : record.values)
    {
        if (ChannelName(value.name) == name)
            return &value;
    }
    return nullptr;
}

// A channel that the record lacks reads as 0.0, so callers cannot tell it from a channel whose
// value is zero.
double valueOf(const CursorRecord& record, const ChannelName& name)
{
    const CursorChannelValue* value = findValue(record, name);
    return value ? value->value.toDouble() : 0.0;
}

RadarGaugeChannelTuple::Values valuesOf(const CursorRecord& record, const RadarGaugeChannelTuple& entry)
{
    return {valueOf(record, entry.x), valueOf(record, entry.y), valueOf(record, entry.z)};
}

bool renameChannel(ChannelName& name, const ChannelName& oldName, const ChannelName& newName)
{
    if (!(name == oldName))
        return false;
    name = newName;
    return true;
}

} // namespace

// Fills each entry's main values from layer 0 and its overlay values from layer 1. Without a
// context, a log model or a record for layer 0 it returns before touching anything, so the entries
// keep their earlier values. Without a record for layer 1 only the main values are renewed.
void readRadarValues(LogContext* context, RadarGaugeChannels& channels)
{
    if (!context || !context->getLogFileModel())
        return;
    const CursorRecord* main = context->getLayerCursorRecord(0);
    if (!main)
        return;
    const CursorRecord* overlay = context->getLayerCursorRecord(1);
    for (RadarGaugeChannelTuple& entry : channels)
    {
        entry.main = valuesOf(*main, entry);
        if (overlay)
            entry.overlay = valuesOf(*overlay, entry);
    }
}

RadarGauge::RadarGauge(AppPanel* owner)
    : Gauge(owner), m_labelFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT))
{
    observeColour(L"Preferences/GaugeBackground", m_backgroundColour);
    observeColour(L"Preferences/GaugeText", m_labelColour);
    observeColour(L"Preferences/GaugeLine", m_lineColour);
}

// A plain delete is used because wxWidgets defers Destroy() on a top-level window, and the dialog
// would then hold a reference to a gauge that no longer exists.
RadarGauge::~RadarGauge()
{
    // The dialog edits this gauge: it goes first, at once.
    delete m_dialog.get();
}

// The base class goes first, since updateValues reads through project() and has to see the new
// one. Here the values are read at once instead of being left stale.
void RadarGauge::setProject(AppProject* project)
{
    Gauge::setProject(project);
    m_valuesStale = true;
    setDirty(true);
    updateValues();
}

void RadarGauge::refreshValues()
{
    // The host repaints the point layer for a cursor move; the graticule stays as it is.
    m_valuesStale = true;
}

void RadarGauge::serialize(ulvo::Archive& archive)
{
    Gauge::serialize(archive);
    ulvo::Archive::LeaveChildGuard leave(archive);
    // A layout without this child leaves the entries as they are and reports no change.
    if (!archive.enterChild(L"channels"))
        return;
    archive.serializeSequence(m_channels);
    // The list was filled in place, without setChannels, so its change has to be reported here.
    // Saving alters nothing and stays silent.
    if (archive.isLoading())
        onChannelsChanged();
}

void RadarGauge::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                                     wxContextMenuEvent* event)
{
    // The item needs an owner window, and it is added before the base class appends its own.
    if (AppPanel* owner = ownerWindow())
        appendConfigureItem(menu, L"Configure Gauge...", *owner);
    Gauge::addContextMenuItems(menu, style, event);
}

// Apart from the three colours, the properties added here work through the gauge's getters and
// setters. A value set through the model therefore gets the same limits and change reports as an
// edit in the dialog.
void RadarGauge::defineProperties(ulvo::PropertyModel& model)
{
    using R = RadarGauge;
    defineCommonProperties(model);
    ulvo::PropertyCategory* appearance = model.category(L"appearance", ulvo::translate(L"Appearance"));
    ulvo::PropertyCategory* labels = model.category(L"label", ulvo::translate(L"Labels"));
    ulvo::PropertyCategory* values = model.category(L"values", ulvo::translate(L"Values"));
    ulvo::PropertyCategory* style = model.category(L"style", ulvo::translate(L"Style"));
    // The values a new gauge starts with are the declared defaults, so that any other is stored.
    ulvo::RealPropertyPolicy fontSizePolicy;
    fontSizePolicy.defaultValue = kStartFontSize;
    model.add(radarProperty(this, L"font_size", L"Font Size", L"Size of the font used to draw the label.",
                            &R::fontSize, &R::setFontSize, fontSizePolicy),
              labels);
    model.add(radarProperty(this, L"scale_font", L"Scale Font", L"", &R::scaleFont, &R::setScaleFont,
                            ulvo::BoolPropertyPolicy()),
              labels);
    model.add(radarProperty(this, L"show_labels", L"Show Labels", L"Display axis labels.", &R::showLabels,
                            &R::setShowLabels, ulvo::BoolPropertyPolicy()),
              labels);
    model.add(radarProperty(this, L"show_legend", L"Show Legend", L"Display legend.", &R::showLegend,
                            &R::setShowLegend, ulvo::BoolPropertyPolicy()),
              labels);
    // Divisions use the 64-bit pair divisionsCount and setDivisionsCount, so that an oversized
    // number is cut to the maximum before it is narrowed to int.
    ulvo::UnsignedIntPolicy divisionsPolicy;
    divisionsPolicy.defaultValue = kStartDivisions;
    model.add(ulvo::makeMemberProperty(
                  ulvo::makePropertyDescription(L"divisions", ulvo::translate(L"Divisions"),
                                                ulvo::translate(L"Number of divisions on graticule.")),
                  this, &R::divisionsCount, &R::setDivisionsCount, divisionsPolicy),
              appearance);
    model.add(radarProperty(this, L"is_3d", L"3D", L"Display in 3D.", &R::is3d, &R::setIs3d,
                            ulvo::BoolPropertyPolicy()),
              appearance);
    model.add(radarProperty(this, L"lines_to_center", L"Lines to Center",
                            L"Draw lines from center to plotted point.", &R::linesToCenter,
                            &R::setLinesToCenter, ulvo::BoolPropertyPolicy()),
              appearance);
    ulvo::RealPropertyPolicy rangePolicy;
    rangePolicy.defaultValue = kStartValueRange;
    model.add(radarProperty(this, L"value_range", L"Value Range", L"Range of values.", &R::valueRange,
                            &R::setValueRange, rangePolicy),
              values);
    model.add(radarProperty(this, L"value_range_z", L"Value Range Z", L"Range of Z axis values.",
                            &R::valueRangeZ, &R::setValueRangeZ, ulvo::RealPropertyPolicy()),
              values);
    model.add(radarColourProperty(L"background_colour", L"Background Colour", m_backgroundColour), style);
    model.add(radarColourProperty(L"label_colour", L"Label Colour", m_labelColour), style);
    model.add(radarColourProperty(L"line_colour", L"Line Colour", m_lineColour), style);
}

// The points go on top of the graticule, so the order matters. The rerender mark is cleared last,
// once both layers are in the bitmap.
void RadarGauge::draw(wxBitmap& target, const GaugeDrawFlags& flags)
{
    drawGraticule(target, rect(), flags.bits);
    drawPoints(target, rect());
    clearRerender();
}

// Keeps at most one dialog per gauge: one that was merely hidden is shown again as it was. Without
// an owner window the dialog gets no parent and is left where it is.
void RadarGauge::configure()
{
    AppPanel* owner = ownerWindow();
    if (!m_dialog)
        m_dialog = ulvo::GuardedPtr<RadarGaugeConfigDialog>(new RadarGaugeConfigDialog(owner, *this));
    RadarGaugeConfigDialog* dialog = m_dialog.get();
    if (owner)
        placeDialogBeside(dialog, owner->GetScreenRect());
    dialog->Show();
    dialog->Raise();
}

void RadarGauge::onChannelRenamed(const ChannelName& oldName, const ChannelName& newName)
{
    bool changed = false;
    for (RadarGaugeChannelTuple& entry : m_channels)
    {
        // Every field, not only the first that matches.
        changed = renameChannel(entry.x, oldName, newName) | changed;
        // The call stands in a non-short-circuit |, so it runs even when changed is already true.
        // For an entry with x "A" and y "A", renaming A to B replaces both.
        changed = renameChannel(entry.y, oldName, newName) | changed;
        changed = renameChannel(entry.z, oldName, newName) | changed;
    }
    // Reported once after the loop, however many fields matched. An entry's own display name is
    // left alone, even if it equals the old channel name.
    if (changed)
        onChannelsChanged();
}

void RadarGauge::refreshConfigDialog()
{
    if (RadarGaugeConfigDialog* dialog = m_dialog.get())
        dialog->updateFromGauge();
}

int RadarGauge::dropChannels(const std::vector<ulvo::String>&, ulvo::gui::wx::DragDropEvent&, int proposed)
{
    return proposed;
}

// Serves as the common change report for fonts, ranges, divisions and flags as well as colours.
// The base handling runs first, then the open dialog reloads.
void RadarGauge::onColourChanged()
{
    Gauge::onColourChanged();
    refreshConfigDialog();
}

void RadarGauge::onColourChanged(ulvo::gui::wx::IColourSource* source)
{
    // A setter that assigns a colour reports the change itself, once.
    if (!m_assigning)
        Gauge::onColourChanged(source);
}

void RadarGauge::setChannels(const RadarGaugeChannels& channels)
{
    // Entries are compared without their cursor values but with their order, so moving a row is a
    // change while new readings alone are not. This check also ends the round trip when the dialog
    // stores a list that the gauge already has.
    if (channels == m_channels)
        return;
    m_channels = channels;
    onChannelsChanged();
}

void RadarGauge::onChannelsChanged()
{
    // Both marks are set before anyone is told of the change, so that code reacting to the report
    // already finds the values stale.
    m_valuesStale = true;
    setDirty(true);
    onColourChanged();
}

void RadarGauge::updateValues()
{
    readRadarValues(project(), m_channels);
    // Cleared even if nothing could be read; a cursor move, a new project or a changed list sets
    // it again.
    m_valuesStale = false;
}

double RadarGauge::labelFontSize(const wxRect& rect) const
{
    if (!m_scaleFont)
        return m_fontSize;
    // A scaled font has its set size when the shorter side is 400: size 12 in a 200 by 300
    // rectangle gives 200 * 12 / 400 = 6.
    return std::min(rect.width, rect.height) * m_fontSize / 400.0;
}

// This setter and the next two report each call, even one that repeats the present value.
void RadarGauge::setFontSize(double size)
{
    m_fontSize = size;
    onColourChanged();
}

void RadarGauge::setScaleFont(bool scale)
{
    m_scaleFont = scale;
    onColourChanged();
}

void RadarGauge::setShowLabels(bool show)
{
    m_showLabels = show;
    onColourChanged();
}

void RadarGauge::setShowLegend(bool show)
{
    if (show == m_showLegend)
        return;
    m_showLegend = show;
    onColourChanged();
}

void RadarGauge::setIs3d(bool is3d)
{
    if (is3d == m_is3d)
        return;
    m_is3d = is3d;
    onColourChanged();
}

void RadarGauge::setLinesToCenter(bool lines)
{
    if (lines == m_linesToCenter)
        return;
    m_linesToCenter = lines;
    onColourChanged();
}

void RadarGauge::setValueRange(double range)
{
    if (sameReal(range, m_valueRange))
        return;
    m_valueRange = range;
    onColourChanged();
}

void RadarGauge::setValueRangeZ(double range)
{
    if (sameReal(range, m_valueRangeZ))
        return;
    m_valueRangeZ = range;
    onColourChanged();
}

void RadarGauge::setDivisions(int divisions)
{
    // Clamping comes before the cast, so -3 is held as 0 instead of wrapping to a huge unsigned
    // number. The comparison uses the clamped value, so input beyond the limit reports nothing
    // once the limit is held.
    const auto held = static_cast<unsigned>(std::clamp(divisions, 0, kMaxDivisions));
    if (held == m_divisions)
        return;
    m_divisions = held;
    onColourChanged();
}

void RadarGauge::setDivisionsCount(std::uint64_t divisions)
{
    // A layout may hold any number: billions of rings would never finish drawing.
    setDivisions(static_cast<int>(std::min<std::uint64_t>(divisions, kMaxDivisions)));
}

// Writes one of the observed colours and reports it once. While m_assigning is set,
// onColourChanged(source) ignores the field's own notification, and the explicit call at the end
// takes its place.
void RadarGauge::assignColour(SmartColour& field, const SmartColour& colour)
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
        // The flag is reset before rethrowing, as later colour notifications would otherwise stay
        // muted. A failed assignment reports no change.
        throw;
    }
    m_assigning = false;
    onColourChanged();
}

void RadarGauge::setBackgroundColour(const SmartColour& colour)
{
    assignColour(m_backgroundColour, colour);
}

void RadarGauge::setLabelColour(const SmartColour& colour)
{
    assignColour(m_labelColour, colour);
}

void RadarGauge::setLineColour(const SmartColour& colour)
{
    assignColour(m_lineColour, colour);
}

bool RadarGauge::hasOverlayLayer() const
{
    AppProject* bound = project();
    // The project and its log model are tested before the layers are asked. Layer 0 is the main
    // one, so an overlay needs a count of at least 2.
    return bound && bound->getLogFileModel() && bound->getLayers().getActiveLayerCount() > 1;
}

} // namespace ryn
