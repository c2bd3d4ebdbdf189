#include "gauges_tachoconfigpages.h"

#include "gauges_tachogauge.h"
#include "gauges_thresholdspanel.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_filebrowseedit.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_propertygrid.h"
#include "ulvo_gui_wx_spinbox.h"

#include <wx/sizer.h>

namespace ryn
{

namespace
{

using ulvo::gui::wx::CheckBox;
using ulvo::gui::wx::SpinBoxDouble;

constexpr double kOffsetLimit = 100;
constexpr double kScaleLimit = 100;
constexpr double kPlacementStep = 0.1;

template<class E>
constexpr int place(E which)
{
    return static_cast<int>(which);
}

void writeFlag(TachoGauge& gauge, TachoFlag which, bool on)
{
    gauge.renderer().style().flagProperty(which).setValueIfChanged(on);
}

void writeReal(TachoGauge& gauge, TachoReal which, double value)
{
    gauge.renderer().style().realProperty(which).setValueIfChanged(value);
}

} // namespace

ulvo::String gaugeImageFileWildcard()
{
    struct Entry
    {
        const wchar_t* description;
        std::vector<const wchar_t*> extensions;
    };
    const Entry entries[] = {
        {L"All Image Files", {L"png", L"jpg", L"jpeg", L"gif", L"bmp"}},
        {L"BMP Files (*.bmp)", {L"bmp"}},
        {L"GIF Files (*.gif)", {L"gif"}},
        {L"JPEG Files (*.jpg)", {L"jpg", L"jpeg"}},
        {L"PNG Files (*.png)", {L"png"}},
    };
    ulvo::String wildcard;
    for (const Entry& entry : entries)
    {
        if (!wildcard.empty())
            wildcard += L"|";
        wildcard += ulvo::translate(entry.description);
        wildcard += L"|";
        ulvo::String patterns;
        for (const wchar_t* extension : entry.extensions)
        {
            for (const ulvo::String& spelling :
                 {ulvo::String(extension), ulvo::String(extension).toUpperAscii()})
            {
                if (!patterns.empty())
                    patterns += L";";
                patterns += L"*.";
                patterns += spelling;
            }
        }
        wildcard += patterns;
    }
    return wildcard;
}

TachoConfigBackground::TachoConfigBackground(wxWindow* parent, TachoGauge& gauge)
    : Panel(parent, 0), m_gauge(gauge)
{
    m_file = new ulvo::gui::wx::FileBrowseEdit(this);
    m_file->setWildcard(gaugeImageFileWildcard());
    m_drawBackground = new CheckBox(this, ulvo::translate(L"Draw background"));
    m_drawTicks = new CheckBox(this, ulvo::translate(L"Draw ticks"));
    m_drawTickLabels = new CheckBox(this, ulvo::translate(L"Draw tick labels"));
    m_offsetX = new SpinBoxDouble(this, -kOffsetLimit, kOffsetLimit, 0.0, kPlacementStep);
    m_offsetY = new SpinBoxDouble(this, -kOffsetLimit, kOffsetLimit, 0.0, kPlacementStep);
    m_scaleX = new SpinBoxDouble(this, 0.0, kScaleLimit, 1.0, kPlacementStep);
    m_scaleY = new SpinBoxDouble(this, 0.0, kScaleLimit, 1.0, kPlacementStep);
    layOut();
    SetInitialSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(300, 200)));
    refresh();
    connectControls();
}

void TachoConfigBackground::layOut()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    const auto section = [&](const wchar_t* heading, wxSizer* content)
    {
        column->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(heading)), 0,
                    wxEXPAND | wxTOP | wxBOTTOM, spacing);
        column->Add(content, 0, wxEXPAND | wxLEFT, 2 * spacing);
    };
    const auto caption = [this](const wchar_t* text)
    { return new ulvo::gui::wx::Label(this, ulvo::translate(text)); };

    auto* image = new wxFlexGridSizer(2, spacing, spacing);
    image->AddGrowableCol(1, 1);
    image->Add(caption(L"File"), 0, wxALIGN_CENTER_VERTICAL);
    image->Add(m_file, 1, wxEXPAND);
    section(L"Image", image);

    auto* drawn = new wxBoxSizer(wxHORIZONTAL);
    for (CheckBox* box : {m_drawBackground, m_drawTicks, m_drawTickLabels})
        drawn->Add(box, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * spacing);
    section(L"Background", drawn);

    auto* layout = new wxFlexGridSizer(2, spacing, spacing);
    layout->AddGrowableCol(1, 1);
    const std::pair<const wchar_t*, SpinBoxDouble*> rows[] = {
        {L"X Offset", m_offsetX}, {L"Y Offset", m_offsetY}, {L"X Scale", m_scaleX}, {L"Y Scale", m_scaleY}};
    for (const auto& [label, spin] : rows)
    {
        layout->Add(caption(label), 0, wxALIGN_CENTER_VERTICAL);
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
        line->AddStretchSpacer(1);
        layout->Add(line, 1, wxEXPAND);
    }
    section(L"Layout", layout);
    column->AddStretchSpacer(1);

    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(border);
}

void TachoConfigBackground::connectControls()
{
    const auto whenEdited = [this](auto& signal, auto write)
    {
        signal.connect(this,
                       [this, write](auto value)
                       {
                           if (!m_loading)
                               write(value);
                       });
    };
    whenEdited(m_file->pathChanged,
               [this](const ulvo::String& path) { m_gauge.renderer().loadBackgroundImage(path); });
    const std::pair<CheckBox*, TachoFlag> boxes[] = {{m_drawBackground, TachoFlag::DrawBackground},
                                                     {m_drawTicks, TachoFlag::DrawTicks},
                                                     {m_drawTickLabels, TachoFlag::DrawTickLabels}};
    for (const auto& [box, which] : boxes)
        whenEdited(box->clicked, [this, which](bool on) { writeFlag(m_gauge, which, on); });
    const std::pair<SpinBoxDouble*, TachoReal> spins[] = {{m_offsetX, TachoReal::BackgroundImageOffsetX},
                                                          {m_offsetY, TachoReal::BackgroundImageOffsetY},
                                                          {m_scaleX, TachoReal::BackgroundImageScaleX},
                                                          {m_scaleY, TachoReal::BackgroundImageScaleY}};
    for (const auto& [spin, which] : spins)
        whenEdited(spin->valueChanged, [this, which](double value) { writeReal(m_gauge, which, value); });
}

void TachoConfigBackground::refresh()
{
    if (m_loading)
        return;
    m_loading = true;
    try
    {
        loadControls();
    }
    catch (...)
    {
        m_loading = false;
        throw;
    }
    m_loading = false;
}

void TachoConfigBackground::loadControls()
{
    const TachoRenderer& renderer = m_gauge.renderer();
    const TachoStyle& style = renderer.style();
    if (m_file->path() != renderer.backgroundImageName())
        m_file->setPath(renderer.backgroundImageName());
    m_drawBackground->SetValue(style.flag(TachoFlag::DrawBackground));
    m_drawTicks->SetValue(style.flag(TachoFlag::DrawTicks));
    m_drawTickLabels->SetValue(style.flag(TachoFlag::DrawTickLabels));
    m_offsetX->SetValue(style.real(TachoReal::BackgroundImageOffsetX));
    m_offsetY->SetValue(style.real(TachoReal::BackgroundImageOffsetY));
    m_scaleX->SetValue(style.real(TachoReal::BackgroundImageScaleX));
    m_scaleY->SetValue(style.real(TachoReal::BackgroundImageScaleY));
}

TachoConfigThresholds::TachoConfigThresholds(wxWindow* parent, TachoGauge& gauge)
    : Panel(parent, 0), m_gauge(gauge), m_panel(new GaugeThresholdsPanel(this))
{
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(m_panel, 1, wxEXPAND | wxALL, ulvo::gui::wx::StandardSpacing());
    SetSizer(border);
    refresh();
    m_panel->changed.connect(this,
                             [this]
                             {
                                 // The state colours go back to their defaults.
                                 GaugeThresholds thresholds;
                                 m_panel->thresholds(thresholds);
                                 m_gauge.renderer().setThresholds(thresholds);
                             });
}

void TachoConfigThresholds::refresh()
{
    m_panel->setThresholds(m_gauge.renderer().thresholds());
}

TachoStyleGridPage::TachoStyleGridPage(wxWindow* parent, TachoStyle& style, std::vector<int> indices)
    : Panel(parent, 0), m_indices(std::move(indices)), m_model(new ulvo::PropertyModel)
{
    m_grid = new ulvo::gui::wx::PropertyGrid(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    m_grid->setCellRenderer(
        ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(new ulvo::gui::wx::PropertyGridCellRenderer));
    m_grid->setEditorFactory(m_model.get());
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_grid, 1, wxEXPAND);
    SetSizer(column);
    bindStyle(style);
}

TachoStyleGridPage::~TachoStyleGridPage()
{
    // The grid goes with the children, after the model it shows.
    m_grid->setModel(nullptr);
}

void TachoStyleGridPage::bindStyle(TachoStyle& style)
{
    m_grid->setModel(nullptr);
    m_style = &style;
    m_model->clear();
    for (int index : m_indices)
        m_model->add(ulvo::RCPtr<ulvo::Property>(&style.propertyAt(index)), nullptr);
    m_grid->setModel(m_model.get());
}

TachoConfigColours::TachoConfigColours(wxWindow* parent, TachoStyle& style)
    : TachoStyleGridPage(parent, style,
                         {
                             place(TachoColour::Background),
                             place(TachoColour::Armature),
                             place(TachoReal::ArmatureOpacity),
                             place(TachoColour::ArmatureGlow),
                             place(TachoReal::ArmatureGlowOpacity),
                             place(TachoColour::Label),
                             place(TachoReal::LabelOpacity),
                             place(TachoColour::InnerLabel),
                             place(TachoReal::InnerLabelOpacity),
                             place(TachoColour::Tick),
                             place(TachoReal::TickOpacity),
                             place(TachoColour::Gloss),
                             place(TachoReal::GlossOpacity),
                             place(TachoColour::ValueText),
                             place(TachoReal::ValueOpacity),
                             place(TachoGradient::Face),
                             place(TachoGradient::ArmatureBaseBevel),
                             place(TachoGradient::ArmatureBase),
                             place(TachoGradient::Bezel),
                             place(TachoGradient::BezelInner),
                         })
{
}

TachoConfigAppearance::TachoConfigAppearance(wxWindow* parent, TachoStyle& style)
    : TachoStyleGridPage(parent, style,
                         {
                             place(TachoFlag::ShowValue),
                             place(TachoInteger::MajorTicks),
                             place(TachoInteger::MinorTicks),
                             place(TachoReal::FontSize),
                             place(TachoReal::InnerFontSize),
                             place(TachoReal::ValueFontSize),
                             place(TachoFont::Label),
                             place(TachoFont::Inner),
                             place(TachoFont::Value),
                             place(TachoInteger::TickDecimalPlaces),
                             place(TachoInteger::ValueDecimalPlaces),
                             place(TachoReal::LabelX),
                             place(TachoReal::LabelY),
                             place(TachoReal::ScaleX),
                             place(TachoReal::ScaleY),
                             place(TachoReal::ValueX),
                             place(TachoReal::ValueY),
                             place(TachoReal::CenterX),
                             place(TachoReal::CenterY),
                             place(TachoReal::ArmLength),
                             place(TachoReal::StartAngle),
                             place(TachoReal::EndAngle),
                             place(TachoReal::TickRadius),
                             place(TachoReal::TickRadiusMinor),
                             place(TachoReal::TickRadiusMajor),
                             place(TachoReal::ThresholdRadiusInner),
                             place(TachoReal::ThresholdRadiusOuter),
                             place(TachoReal::BezelWidthOuter),
                             place(TachoReal::BezelWidthInner),
                         })
{
}

} // namespace ryn
