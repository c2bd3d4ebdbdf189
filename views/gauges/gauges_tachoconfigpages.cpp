/*
 * Builds pages that edit a tacho in two ways. The background and thresholds pages copy values into
 * their own controls and write edits back through the gauge's renderer, so they need refresh after
 * a change made elsewhere. The grid pages show the style's own property objects, so no value is
 * copied, but bindStyle must run when another style takes over. Each constructor creates its
 * controls first, then loads or binds, and the two pages with handlers connect them last.
 */
#include "gauges_tachoconfigpages.h"

#include "gauges_imagefilter.h"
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

// The offset limit serves both signs, so an offset runs from -100 to 100, while a scale runs from
// 0 to 100. All four spin boxes share the step of 0.1.
constexpr double kTachoOffsetLimit = 100;
constexpr double kTachoScaleLimit = 100;
constexpr double kTachoPlacementStep = 0.1;

// Lets one list mix enumerators of different enums. This works only while those enums share one
// numbering of the style's properties, because the number reaches propertyAt unchanged; two enums
// that each started at zero would pick the same property.
template<class E>
constexpr int tachoPlace(E which)
{
    return static_cast<int>(which);
}

// Renderer and style are looked up at each write instead of being kept by the page, so the write
// goes to the style the renderer has at that moment.
void writeTachoFlag(TachoGauge& gauge, TachoFlag which, bool on)
{
    gauge.renderer().style().flagProperty(which).setValueIfChanged(on);
}

void writeTachoReal(TachoGauge& gauge, TachoReal which, double value)
{
    gauge.renderer().style().realProperty(which).setValueIfChanged(value);
}

} // namespace

// The order matters. layOut and refresh dereference control pointers that are null until they are
// set here, and connecting last means the first load cannot reach a handler of this page.
TachoConfigBackground::TachoConfigBackground(wxWindow* parent, TachoGauge& gauge)
    : Panel(parent, 0), m_gauge(gauge)
{
    m_file = new ulvo::gui::wx::FileBrowseEdit(this);
    m_file->setWildcard(gaugeImageFileWildcard());
    m_drawBackground = new CheckBox(this, ulvo::translate(L"Draw background"));
    m_drawTicks = new CheckBox(this, ulvo::translate(L"Draw ticks"));
    m_drawTickLabels = new CheckBox(this, ulvo::translate(L"Draw tick labels"));
    // The value before the step is a neutral start, no shift for an offset and a factor of one for
    // a scale. The refresh below replaces it with what the style holds.
    m_offsetX = new SpinBoxDouble(this, -kTachoOffsetLimit, kTachoOffsetLimit, 0.0, kTachoPlacementStep);
    m_offsetY = new SpinBoxDouble(this, -kTachoOffsetLimit, kTachoOffsetLimit, 0.0, kTachoPlacementStep);
    m_scaleX = new SpinBoxDouble(this, 0.0, kTachoScaleLimit, 1.0, kTachoPlacementStep);
    m_scaleY = new SpinBoxDouble(this, 0.0, kTachoScaleLimit, 1.0, kTachoPlacementStep);
    layOut();
    SetInitialSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(300, 200)));
    refresh();
    connectControls();
}

// The controls already have the page as parent; this only places them. Each nested sizer belongs
// to the sizer it is added to, and SetSizer hands the outermost one to the window, so nothing here
// is deleted by hand.
void TachoConfigBackground::layOut()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Captures locals by reference, so it must not be kept beyond this method.
    const auto section = [&](const wchar_t* heading, wxSizer* content)
    {
        column->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(heading)), 0,
                    wxEXPAND | wxTOP | wxBOTTOM, spacing);
        column->Add(content, 0, wxEXPAND | wxLEFT, 2 * spacing);
    };
    const auto caption = [this](const wchar_t* text)
    { return new ulvo::gui::wx::Label(this, ulvo::translate(text)); };

    auto* image = new wxFlexGridSizer(2, spacing, spacing);
    // Only the second column takes spare width, so the file field stretches while its caption
    // keeps its size.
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
        // The spin box sits in a row of its own with a stretching spacer after it. The spacer
        // takes the growing column's spare width, so the spin box keeps its natural width.
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
        line->AddStretchSpacer(1);
        layout->Add(line, 1, wxEXPAND);
    }
    section(L"Layout", layout);
    // Takes the spare height, which keeps the sections together at the top of a tall page.
    column->AddStretchSpacer(1);

    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(border);
}

void TachoConfigBackground::connectControls()
{
    // The auto parameters let one wrapper serve string, bool and double signals. The signal is
    // taken by reference because it belongs to the control, while write is copied into the
    // handler, which lives on after this method returns.
    const auto whenEdited = [this](auto& signal, auto write)
    {
        signal.connect(this,
                       [this, write](auto value)
                       {
                           // Tested when the signal arrives, not when it is connected. A signal
                           // raised while loadControls sets a control is dropped, so a half-loaded
                           // page cannot write to the gauge.
                           if (!m_loading)
                               write(value);
                       });
    };
    // The image does not go through a style property as the other controls do: the renderer loads
    // it from the path, and loadControls reads the name back from the renderer too.
    whenEdited(m_file->pathChanged,
               [this](const ulvo::String& path) { m_gauge.renderer().loadBackgroundImage(path); });
    const std::pair<CheckBox*, TachoFlag> boxes[] = {{m_drawBackground, TachoFlag::DrawBackground},
                                                     {m_drawTicks, TachoFlag::DrawTicks},
                                                     {m_drawTickLabels, TachoFlag::DrawTickLabels}};
    for (const auto& [box, which] : boxes)
        whenEdited(box->clicked, [this, which](bool on) { writeTachoFlag(m_gauge, which, on); });
    // These pairs must agree with loadControls. If they differed, a spin box would show one
    // property and change another.
    const std::pair<SpinBoxDouble*, TachoReal> spins[] = {{m_offsetX, TachoReal::BackgroundImageOffsetX},
                                                          {m_offsetY, TachoReal::BackgroundImageOffsetY},
                                                          {m_scaleX, TachoReal::BackgroundImageScaleX},
                                                          {m_scaleY, TachoReal::BackgroundImageScaleY}};
    for (const auto& [spin, which] : spins)
        whenEdited(spin->valueChanged,
                   [this, which](double value) { writeTachoReal(m_gauge, which, value); });
}

void TachoConfigBackground::refresh()
{
    // A nested call must leave before touching the flag. Otherwise it would clear m_loading on its
    // way out while the outer call was still setting controls, and their signals would count as
    // edits.
    if (m_loading)
        return;
    m_loading = true;
    try
    {
        loadControls();
    }
    catch (...)
    {
        // Without this reset a failed load would leave the flag set, and from then on edits and
        // refreshes would be ignored.
        m_loading = false;
        throw;
    }
    m_loading = false;
}

void TachoConfigBackground::loadControls()
{
    const TachoRenderer& renderer = m_gauge.renderer();
    const TachoStyle& style = renderer.style();
    // Set only when it differs, so a refresh that follows the user's own path edit leaves the
    // field alone if the renderer already holds that name.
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

// The base panel is complete before m_panel is initialised, so the page can already act as the
// parent window of the thresholds panel.
TachoConfigThresholds::TachoConfigThresholds(wxWindow* parent, TachoGauge& gauge)
    : Panel(parent, 0), m_gauge(gauge), m_panel(new GaugeThresholdsPanel(this))
{
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(m_panel, 1, wxEXPAND | wxALL, ulvo::gui::wx::StandardSpacing());
    SetSizer(border);
    // Runs before changed is connected, so filling the panel for the first time cannot write back
    // to the renderer.
    refresh();
    // Each change collects the whole set from the panel and replaces the renderer's set, so there
    // is no need to know which band was edited.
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
    // The model is also the grid's editor factory. bindStyle refills this same model instead of
    // making a new one, so the factory is set once.
    m_grid->setEditorFactory(m_model.get());
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_grid, 1, wxEXPAND);
    SetSizer(column);
    // Comes last because it uses both the grid and the model.
    bindStyle(style);
}

TachoStyleGridPage::~TachoStyleGridPage()
{
    // The grid goes with the children, after the model it shows.
    m_grid->setModel(nullptr);
}

void TachoStyleGridPage::bindStyle(TachoStyle& style)
{
    // Detached first, so the grid does not show the model while it is emptied and filled again. It
    // is attached once more when all rows are in place.
    m_grid->setModel(nullptr);
    // A plain pointer that does not keep the style alive; boundStyle is valid only as long as the
    // style bound last exists.
    m_style = &style;
    m_model->clear();
    // Row order is the order of m_indices. Each entry refers to the style's own property object,
    // so an edit in the grid needs no copying back.
    for (int index : m_indices)
        m_model->add(ulvo::RCPtr<ulvo::Property>(&style.propertyAt(index)), nullptr);
    m_grid->setModel(m_model.get());
}

// The list fixes both the choice and the order of the rows: an opacity comes right after its
// colour, and the gradients close the list. A property added to the style does not appear until
// its place is listed here.
TachoConfigColours::TachoConfigColours(wxWindow* parent, TachoStyle& style)
    : TachoStyleGridPage(parent, style,
                         {
                             tachoPlace(TachoColour::Background),
                             tachoPlace(TachoColour::Armature),
                             tachoPlace(TachoReal::ArmatureOpacity),
                             tachoPlace(TachoColour::ArmatureGlow),
                             tachoPlace(TachoReal::ArmatureGlowOpacity),
                             tachoPlace(TachoColour::Label),
                             tachoPlace(TachoReal::LabelOpacity),
                             tachoPlace(TachoColour::InnerLabel),
                             tachoPlace(TachoReal::InnerLabelOpacity),
                             tachoPlace(TachoColour::Tick),
                             tachoPlace(TachoReal::TickOpacity),
                             tachoPlace(TachoColour::Gloss),
                             tachoPlace(TachoReal::GlossOpacity),
                             tachoPlace(TachoColour::ValueText),
                             tachoPlace(TachoReal::ValueOpacity),
                             tachoPlace(TachoGradient::Face),
                             tachoPlace(TachoGradient::ArmatureBaseBevel),
                             tachoPlace(TachoGradient::ArmatureBase),
                             tachoPlace(TachoGradient::Bezel),
                             tachoPlace(TachoGradient::BezelInner),
                         })
{
}

// Some of these properties are also edited on the general page. The grid has no box for following
// the main font size, so InnerFontSize and ValueFontSize appear as the stored number, -1 when they
// follow it.
TachoConfigAppearance::TachoConfigAppearance(wxWindow* parent, TachoStyle& style)
    : TachoStyleGridPage(parent, style,
                         {
                             tachoPlace(TachoFlag::ShowValue),
                             tachoPlace(TachoInteger::MajorTicks),
                             tachoPlace(TachoInteger::MinorTicks),
                             tachoPlace(TachoReal::FontSize),
                             tachoPlace(TachoReal::InnerFontSize),
                             tachoPlace(TachoReal::ValueFontSize),
                             tachoPlace(TachoFont::Label),
                             tachoPlace(TachoFont::Inner),
                             tachoPlace(TachoFont::Value),
                             tachoPlace(TachoInteger::TickDecimalPlaces),
                             tachoPlace(TachoInteger::ValueDecimalPlaces),
                             tachoPlace(TachoReal::LabelX),
                             tachoPlace(TachoReal::LabelY),
                             tachoPlace(TachoReal::ScaleX),
                             tachoPlace(TachoReal::ScaleY),
                             tachoPlace(TachoReal::ValueX),
                             tachoPlace(TachoReal::ValueY),
                             tachoPlace(TachoReal::CenterX),
                             tachoPlace(TachoReal::CenterY),
                             tachoPlace(TachoReal::ArmLength),
                             tachoPlace(TachoReal::StartAngle),
                             tachoPlace(TachoReal::EndAngle),
                             tachoPlace(TachoReal::TickRadius),
                             tachoPlace(TachoReal::TickRadiusMinor),
                             tachoPlace(TachoReal::TickRadiusMajor),
                             tachoPlace(TachoReal::ThresholdRadiusInner),
                             tachoPlace(TachoReal::ThresholdRadiusOuter),
                             tachoPlace(TachoReal::BezelWidthOuter),
                             tachoPlace(TachoReal::BezelWidthInner),
                         })
{
}

} // namespace ryn
