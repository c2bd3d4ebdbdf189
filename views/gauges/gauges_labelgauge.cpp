#include "gauges_labelgauge.h"

#include "gauges_labelconfigdialog.h"
#include "gauges_renderer.h"
#include "gauges_viewwiring.h"
#include "tools_placedialog.h"

#include "ulvo_boundproperty.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_fontpropertypolicy.h"
#include "ulvo_gui_wx_smartvalueproperties.h"
#include "ulvo_gui_wx_textcache.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_realpropertypolicy.h"
#include "ulvo_stringarg.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>

namespace ryn
{

namespace
{

template<class Policy, class R, class A>
ulvo::RCPtr<ulvo::Property> labelProperty(LabelGauge* gauge, const wchar_t* key, const wchar_t* label,
                                          R (LabelGauge::*getter)() const, void (LabelGauge::*setter)(A),
                                          const Policy& policy, const wchar_t* help = L"")
{
    const ulvo::String description = *help ? ulvo::translate(help) : ulvo::String();
    return ulvo::makeMemberProperty(ulvo::makePropertyDescription(key, ulvo::translate(label), description),
                                    gauge, getter, setter, policy);
}

ulvo::RCPtr<ulvo::Property> labelColourProperty(const wchar_t* key, const wchar_t* label,
                                                ulvo::gui::wx::SmartColour& colour)
{
    return ulvo::RCPtr<ulvo::Property>(new ulvo::SmartColourProperty(key, ulvo::translate(label), &colour));
}

} // namespace

LabelGauge::LabelGauge(AppPanel* owner)
    : Gauge(owner), m_text(ulvo::translate(L"Label")), m_labelFont(ulvo::gui::wx::defaultGuiFont())
{
    observeColour(L"Preferences/GaugeBackground", m_backgroundColour);
    observeColour(L"Preferences/GaugeText", m_labelColour);
    observeColour(L"Preferences/GaugeTextShadow", m_shadowColour);
}

LabelGauge::~LabelGauge()
{
    if (LabelConfigDialog* dialog = m_configDialog.get())
        dialog->Destroy();
}

void LabelGauge::setRect(const wxRect& rect)
{
    m_fitter.fittedSize = 0;
    Gauge::setRect(rect);
}

void LabelGauge::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                                     wxContextMenuEvent* event)
{
    if (AppPanel* owner = ownerWindow())
        appendConfigureItem(menu, L"Configure Gauge...", *owner);
    Gauge::addContextMenuItems(menu, style, event);
}

void LabelGauge::defineProperties(ulvo::PropertyModel& model)
{
    using L = LabelGauge;
    defineCommonProperties(model);
    ulvo::PropertyCategory* label = model.category(L"label", ulvo::translate(L"Label"));
    ulvo::gui::wx::FontPropertyPolicy fontPolicy;
    fontPolicy.referenceFont = baseFont();
    model.add(labelProperty(this, L"label_font", L"Font", &L::labelFont, &L::setLabelFont, fontPolicy),
              label);
    model.add(labelProperty(this, L"fixed_font_size", L"Fixed Font Size", &L::fixedFontSize,
                            &L::setFixedFontSize, ulvo::BoolPropertyPolicy()),
              label);
    // The size a new label starts with, so that a chosen other size is the one stored.
    ulvo::RealPropertyPolicy fontSizePolicy;
    fontSizePolicy.defaultValue = ulvo::gui::FittedFont::kDefaultFontSize;
    model.add(labelProperty(this, L"font_size", L"Font Size", &L::fontSize, &L::setFontSize, fontSizePolicy,
                            L"Size of the font used to draw the label."),
              label);
    model.add(labelProperty(this, L"label", L"Label", &L::text, &L::setText, ulvo::StringPropertyPolicy(),
                            L"Label displayed by gauge."),
              label);

    ulvo::PropertyCategory* style = model.category(L"style", ulvo::translate(L"Style"));
    model.add(labelProperty(this, L"bg_transparent", L"Transparent", &L::transparent, &L::setTransparent,
                            ulvo::BoolPropertyPolicy()),
              style);
    model.add(labelColourProperty(L"background_colour", L"Background Colour", m_backgroundColour), style);
    model.add(labelColourProperty(L"label_colour", L"Label Colour", m_labelColour), style);
    model.add(
        labelProperty(this, L"shadow", L"Shadow", &L::shadow, &L::setShadow, ulvo::BoolPropertyPolicy()),
        style);
    model.add(labelColourProperty(L"shadow_colour", L"Label Shadow Colour", m_shadowColour), style);
}

void LabelGauge::draw(wxBitmap& target, const GaugeDrawFlags& flags)
{
    wxMemoryDC dc(target);
    paint(dc, flags);
}

void LabelGauge::paint(wxDC& dc, const GaugeDrawFlags& flags)
{
    setDirty(false);
    clearRerender();
    const wxRect area = rect();
    if (!(flags.transparent() && m_transparent))
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ulvo::gui::wx::toWxColour(m_backgroundColour.colour())));
        dc.DrawRectangle(area);
    }
    if (m_text.empty() || area.width <= 0 || area.height <= 0)
        return;
    m_fitter.fit(area, dc, m_text);
    dc.SetFont(m_fitter.font);
    wxDCClipper clip(dc, area);
    ulvo::gui::wx::TextCache& texts = ulvo::gui::wx::TextCache::shared();
    const wxSize extent = texts.extent(dc, m_text);
    const int x = area.x + (area.width - extent.x) / 2;
    const int y = area.y + (area.height - extent.y) / 2;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (m_shadow)
    {
        dc.SetTextForeground(ulvo::gui::wx::toWxColour(m_shadowColour.colour()));
        texts.draw(dc, m_text, x + 1, y + 1);
    }
    dc.SetTextForeground(ulvo::gui::wx::toWxColour(m_labelColour.colour()));
    texts.draw(dc, m_text, x, y);
}

void LabelGauge::configure()
{
    AppPanel* owner = ownerWindow();
    if (!m_configDialog)
        m_configDialog = new LabelConfigDialog(owner, *this);
    LabelConfigDialog* dialog = m_configDialog.get();
    if (owner)
        placeDialogBeside(dialog, wxRect(owner->GetScreenPosition(), owner->GetSize()));
    dialog->Show();
    dialog->Raise();
}

void LabelGauge::refreshConfigDialog()
{
    if (LabelConfigDialog* dialog = m_configDialog.get())
        dialog->updateFromGauge();
}

int LabelGauge::dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent&,
                             int proposed)
{
    if (names.empty())
        return proposed;
    m_text = names.front();
    onColourChanged();
    setTitle(ulvo::translate(L"Label: ") + m_text);
    return proposed;
}

void LabelGauge::onColourChanged()
{
    Gauge::onColourChanged();
    refreshConfigDialog();
}

wxFont LabelGauge::baseFont() const
{
    const wxFont gaugeFont = font();
    return gaugeFont.IsOk() ? gaugeFont : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

void LabelGauge::setText(const ulvo::String& text)
{
    m_text = text;
    onColourChanged();
}

void LabelGauge::setLabelFont(const ulvo::gui::wx::FontSelection& selection)
{
    if (selection == m_labelFont)
        return;
    m_labelFont = selection;
    m_fitter.font = resolveFont(selection);
    if (!m_fitter.font.IsOk())
        m_fitter.font = selection.resolve(baseFont());
    m_fitter.apply();
    onColourChanged();
}

void LabelGauge::setFixedFontSize(bool fixed)
{
    m_fitter.fixed = fixed;
    m_fitter.apply();
    onColourChanged();
}

void LabelGauge::setFontSize(double size)
{
    m_fitter.fontSize = size;
    m_fitter.apply();
    onColourChanged();
}

void LabelGauge::setTransparent(bool transparent)
{
    m_transparent = transparent;
    onColourChanged();
}

void LabelGauge::setShadow(bool shadow)
{
    m_shadow = shadow;
    onColourChanged();
}

void LabelGauge::setBackgroundColour(const ulvo::gui::wx::SmartColour& colour)
{
    assignColour(m_backgroundColour, colour);
}

void LabelGauge::setLabelColour(const ulvo::gui::wx::SmartColour& colour)
{
    assignColour(m_labelColour, colour);
}

void LabelGauge::setShadowColour(const ulvo::gui::wx::SmartColour& colour)
{
    assignColour(m_shadowColour, colour);
}

void LabelGauge::assignColour(ulvo::gui::wx::SmartColour& field, const ulvo::gui::wx::SmartColour& colour)
{
    if (&field != &colour)
        field = colour;
    onColourChanged();
}

} // namespace ryn
