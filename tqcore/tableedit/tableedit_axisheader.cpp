#include "tableedit_axisheader.h"

#include "tableedit_metagrid.h"

#include "table_metaobject.h"

#include "settings_usersettings.h"

#include "ulvo_boundproperty.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_rotatedlabel.h"
#include "ulvo_propertymodel.h"
#include "ulvo_realpropertypolicy.h"
#include "ulvo_smartcolour.h"
#include "ulvo_stringarg.h"

#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>

// The choices of the breakpoints' decimal places: "Auto" is the axis object's own.
enum class HeaderDecimals : int
{
    Auto = -1,
};

void fillEnumLabels(ulvo::EnumLabelTable<HeaderDecimals>& table)
{
    table.add(L"Auto", HeaderDecimals::Auto);
    for (int places = 0; places <= 8; ++places)
        table.add(ulvo::String::number(places), static_cast<HeaderDecimals>(places));
    table.setFallback(HeaderDecimals::Auto);
}

namespace
{

// The combo box lists the choices in the order of their texts.
struct HeaderDecimalsPolicy : ulvo::EnumPolicy<HeaderDecimals>
{
    template<class P>
    wxWindow* createEditor(ulvo::Model*, P& property, wxWindow* parent, int style) const
    {
        const auto make = ulvo::propertyEditorKit().comboBox;
        std::vector<ulvo::EnumEditorItem> items;
        for (const auto& [label, value] : table().labelEntries())
            items.push_back({static_cast<std::int64_t>(value), label});
        return make ? make(ulvo::makeEditedValue<std::int64_t>(property), items, parent, style) : nullptr;
    }
};

constexpr int kSmallestFont = 7;
constexpr int kLargestFont = 24;

ulvo::gui::wx::RotatedLabel* newExtraLabel(wxWindow* parent)
{
    auto* label = new ulvo::gui::wx::RotatedLabel(parent, ulvo::String());
    label->SetForegroundColour(*wxWHITE);
    return label;
}

} // namespace

AxisHeaderWindow::AxisHeaderWindow(MetaGrid& owner, std::size_t dimension, int orientation)
    : MetaModelView(&owner), m_owner(owner), m_dimension(dimension), m_orientation(orientation)
{
    SetMinSize(wxSize(1, 1));
    // Not the owner's cell font, which follows the cells' size.
    SetOwnFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_outer = new ulvo::gui::wx::Panel(this, wxTAB_TRAVERSAL);
    m_inner = new ulvo::gui::wx::Panel(m_outer, wxTAB_TRAVERSAL);
    m_outer->setBackground(ulvo::gui::wx::SmartColour(ulvo::String(L"Named/UlvoCharcoal")));
    m_outer->SetMinSize(wxSize(1, 1));
    m_grid = new MetaGrid(m_inner, 0);
    m_grid->setOwningView(this);
    m_grid->setLinkedGrid(&owner);
    m_grid->SetMinSize(wxSize(1, 1));
    // The owning grid's bars scroll the breakpoints.
    m_grid->disableScrollBars();
    m_title = new ulvo::gui::wx::RotatedLabel(m_outer, axisTitle());
    if (IMetaModel* model = owner.metaModel(); model && model->dimensionCount() == 1)
        m_extra = newExtraLabel(m_outer);
    bindAxisModel();
    buildLayout();
    ulvo::gui::wx::AbstractGrid& inner = *m_grid;
    (isHorizontal() ? inner.columnResized : inner.rowResized)
        .connect(this, [this](int index, int size) { onInnerItemResized(index, size); });
    (isHorizontal() ? inner.rowResized : inner.columnResized)
        .connect(this, [this](int, int size) { onInnerExtentChanged(size); });
    inner.scrolled.connect(this, [this](int x, int y) { onInnerScrolled(x, y); });
    (isHorizontal() ? m_grid->rowAxis() : m_grid->columnAxis())->setResizable(0, true);
    Bind(wxEVT_SIZE, &AxisHeaderWindow::onSize, this);
    updateHeaderSize();
    Layout();
    m_outer->Layout();
    applyInitialExtent();
    m_title->Disable();
    if (m_extra)
        m_extra->Disable();
}

AxisHeaderWindow::~AxisHeaderWindow()
{
    m_grid->setModel(nullptr);
    setModel(nullptr);
}

void AxisHeaderWindow::bindAxisModel()
{
    IMetaModel* owner = m_owner.metaModel();
    auto model = std::make_unique<MetaModel>(owner ? owner->axis(m_dimension) : nullptr);
    setModel(model.get());
    // The breakpoints run as the cells do: one row above them, one column beside them.
    m_grid->setOrientation(isHorizontal() ? ModelOrientNormal : ModelOrientSwapped | ModelOrientInvertY);
    m_grid->setModel(model.get());
    m_axisModel = std::move(model);
}

void AxisHeaderWindow::buildLayout()
{
    // Across the header: the labels, then the breakpoints.
    auto* labels = new wxBoxSizer(m_orientation);
    if (m_extra && !isHorizontal())
        labels->Add(m_extra, 0, wxALL, 1);
    labels->Add(m_title, 1, wxALL, 1);
    if (m_extra && isHorizontal())
        labels->Add(m_extra, 0, wxALL, 1);
    auto* across = new wxBoxSizer(isHorizontal() ? wxVERTICAL : wxHORIZONTAL);
    across->Add(labels, 0, wxEXPAND);
    across->Add(m_inner, 1, wxEXPAND);
    m_outer->SetSizer(across);
    auto* window = new wxBoxSizer(m_orientation);
    window->Add(m_outer, 1, wxEXPAND);
    SetSizer(window);
    if (!isHorizontal())
    {
        m_title->setVertical();
        if (m_extra)
            m_extra->setVertical();
    }
    m_title->relayout();
}

void AxisHeaderWindow::setAxis(std::size_t dimension, int orientation)
{
    m_outer->SetSizer(nullptr);
    m_dimension = dimension;
    m_orientation = orientation;
    bindAxisModel();
    SetSizer(nullptr);
    IMetaModel* owner = m_owner.metaModel();
    if (m_extra)
        m_extra->SetLabel(wxString());
    else if (owner && owner->dimensionCount() == 1)
        m_extra = newExtraLabel(m_outer);
    m_title->setAngle(0);
    m_title->SetLabel(axisTitle());
    buildLayout();
    updateHeaderSize();
    Layout();
    m_outer->Layout();
    applyInitialExtent();
    Refresh();
    Update();
    updateHeaderSize();
}

ulvo::String AxisHeaderWindow::axisTitle() const
{
    IMetaModel* owner = m_owner.metaModel();
    ryn::MetaObject* axis = owner ? owner->axis(m_dimension) : nullptr;
    return axis ? axis->name() : ulvo::String();
}

void AxisHeaderWindow::setLabelColour(const ulvo::gui::wx::SmartColour& colour)
{
    m_title->setColour(colour);
    if (m_extra)
        m_extra->setColour(colour);
    Refresh();
}

void AxisHeaderWindow::setHeaderBackground(const ulvo::gui::wx::SmartColour& colour)
{
    m_outer->setBackground(colour);
    m_title->Refresh();
    if (m_extra)
        m_extra->Refresh();
    Refresh();
}

int AxisHeaderWindow::labelClientWidth() const
{
    return m_title->GetClientSize().x + 4;
}

int AxisHeaderWindow::labelClientHeight() const
{
    return m_title->GetClientSize().y + 4;
}

void AxisHeaderWindow::updateHeaderSize()
{
    const wxSize size = GetSize();
    if (isHorizontal())
        m_grid->SetSize(size.x,
                        m_grid->rowAxis()->totalSize() + wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y));
    else
        m_grid->SetSize(m_grid->columnAxis()->totalSize() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X),
                        size.y);
}

void AxisHeaderWindow::onInnerExtentChanged(int size)
{
    const wxSize label = m_title->GetSize();
    const wxSize window = GetSize();
    if (isHorizontal())
        SetSize(window.x, label.y + 2 + size);
    else
        SetSize(label.x + 2 + size, window.y);
    updateHeaderSize();
    m_owner.layoutHeaders();
    Refresh();
}

void AxisHeaderWindow::applyInitialExtent()
{
    onInnerExtentChanged(isHorizontal() ? m_grid->rowAxis()->totalSize() : m_grid->columnAxis()->totalSize());
}

void AxisHeaderWindow::onInnerItemResized(int index, int size)
{
    if (isHorizontal())
        m_owner.setColWidth(index, static_cast<float>(size));
    else
        m_owner.setRowHeight(index, static_cast<float>(size));
    updateHeaderSize();
    m_grid->Refresh();
}

void AxisHeaderWindow::scrollHeaderTo(int offset)
{
    const bool previous = m_scrolling;
    m_scrolling = true;
    m_grid->scrollToPosition(isHorizontal() ? wxPoint(offset, 0) : wxPoint(0, offset));
    m_scrolling = previous;
}

void AxisHeaderWindow::onInnerScrolled(int x, int y)
{
    if (m_scrolling)
        return;
    // The owner keeps its position across the header.
    const wxPoint owner = m_owner.scrollPosition();
    m_owner.scrollToPosition(isHorizontal() ? wxPoint(x, owner.y) : wxPoint(owner.x, y));
}

void AxisHeaderWindow::onSize(wxSizeEvent& event)
{
    Layout();
    event.Skip();
    updateHeaderSize();
}

bool AxisHeaderWindow::Show(bool show)
{
    m_grid->Show(show);
    return MetaModelView::Show(show);
}

void AxisHeaderWindow::SetFocus()
{
    m_grid->SetFocus();
}

MetaSelection& AxisHeaderWindow::selection()
{
    return m_grid->metaSelection();
}

void AxisHeaderWindow::moveCurrent(int dx, int dy)
{
    m_grid->moveCurrent(dx, dy);
}

void AxisHeaderWindow::extendSelection(int dx, int dy)
{
    m_grid->extendSelection(dx, dy);
}

void AxisHeaderWindow::clearWeights()
{
    m_grid->clearWeights();
}

void AxisHeaderWindow::selectEdge(int dx, int dy)
{
    m_grid->selectEdge(dx, dy);
}

void AxisHeaderWindow::extendToEdge(int dx, int dy)
{
    m_grid->extendToEdge(dx, dy);
}

void AxisHeaderWindow::selectRows()
{
    m_grid->selectRows();
}

void AxisHeaderWindow::selectColumns()
{
    m_grid->selectColumns();
}

MetaModelProxy* AxisHeaderWindow::proxy()
{
    return m_grid->proxy();
}

void AxisHeaderWindow::selectAll()
{
    m_grid->selectAll();
}

void AxisHeaderWindow::selectNone()
{
    m_grid->clearAllSelections();
}

void AxisHeaderWindow::popupContextMenu(wxContextMenuEvent& event)
{
    if (m_owner.forwardsHeaderMenu())
        m_owner.ProcessWindowEvent(event);
    else
        event.Skip();
}

// --- properties ---

HeaderDecimals AxisHeaderWindow::decimalPlaces() const
{
    return static_cast<HeaderDecimals>(m_grid->decimalPlaces());
}

void AxisHeaderWindow::setDecimalPlaces(HeaderDecimals places)
{
    m_grid->setDecimalPlaces(static_cast<int>(places));
}

double AxisHeaderWindow::fontSize() const
{
    return m_grid->fontSize();
}

void AxisHeaderWindow::setFontSize(double size)
{
    m_grid->setFontSize(std::clamp(static_cast<int>(std::lround(size)), kSmallestFont, kLargestFont));
}

double AxisHeaderWindow::minFontSize() const
{
    return m_grid->minFontSize();
}

void AxisHeaderWindow::setMinFontSize(double size)
{
    m_grid->setMinFontSize(std::clamp(static_cast<int>(std::lround(size)), kSmallestFont, kLargestFont));
}

void AxisHeaderWindow::setAutoFontSize(ulvo::YesNoDefault choice)
{
    m_autoFontSize = choice;
    ulvo::YesNoDefault effective = choice;
    if (effective == ulvo::YesNoDefaultDefault)
        effective = UserSettings::instance().autoSizeGrids;
    m_grid->setAutoFontSize(effective != ulvo::YesNoDefaultNo);
}

void AxisHeaderWindow::defineProperties(ulvo::PropertyModel& model)
{
    MetaModelView::defineProperties(model);
    ulvo::PropertyCategory* value = model.category(L"value", ulvo::translate(L"Value"));
    model.add(ulvo::makeMemberProperty(
                  ulvo::makePropertyDescription(L"decimal_places", ulvo::translate(L"Decimal Places"),
                                                ulvo::translate(L"Overrides automatic decimal places.")),
                  this, &AxisHeaderWindow::decimalPlaces, &AxisHeaderWindow::setDecimalPlaces,
                  HeaderDecimalsPolicy()),
              value);
    ulvo::PropertyCategory* appearance = model.category(L"appearance", ulvo::translate(L"Appearance"));
    ulvo::RealPropertyPolicy font;
    font.defaultValue = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
    font.knobMinimum = kSmallestFont;
    font.knobRange = kLargestFont - kSmallestFont;
    font.decimals = 0;
    model.add(ulvo::makeMemberProperty(
                  ulvo::makePropertyDescription(L"font_size", ulvo::translate(L"Font Size"),
                                                ulvo::translate(L"Size of the text used in the grid.")),
                  this, &AxisHeaderWindow::fontSize, &AxisHeaderWindow::setFontSize, font),
              appearance);
    ulvo::RealPropertyPolicy minimum = font;
    minimum.defaultValue = kSmallestFont;
    model.add(ulvo::makeMemberProperty(
                  ulvo::makePropertyDescription(
                      L"min_font_size", ulvo::translate(L"Minimum Font Size"),
                      ulvo::translate(L"Minimum size of the text used in the grid with auto font size.")),
                  this, &AxisHeaderWindow::minFontSize, &AxisHeaderWindow::setMinFontSize, minimum),
              appearance);
    ulvo::EnumPolicy<ulvo::YesNoDefault> automatic;
    automatic.defaultValue = ulvo::YesNoDefaultDefault;
    model.add(
        ulvo::makeMemberProperty(
            ulvo::makePropertyDescription(
                L"auto_font_size", ulvo::translate(L"Auto Font Size"),
                ulvo::translate(L"Automatically determine the font size based on the size of the grid.")),
            this, &AxisHeaderWindow::autoFontSize, &AxisHeaderWindow::setAutoFontSize, automatic),
        appearance);
}

// --- the grid's handle ---

AxisHeader::AxisHeader(MetaGrid& owner, std::size_t dimension, int orientation)
    : m_window(new AxisHeaderWindow(owner, dimension, orientation))
{
}

AxisHeader::~AxisHeader()
{
    if (AxisHeaderWindow* window = m_window.get())
        window->Destroy();
}

wxWindow* AxisHeader::window() const
{
    return m_window.get();
}

int AxisHeader::orientation() const
{
    const AxisHeaderWindow* window = m_window.get();
    return window ? window->orientation() : wxHORIZONTAL;
}

wxSize AxisHeader::headerSize() const
{
    const AxisHeaderWindow* window = m_window.get();
    return window ? window->GetSize() : wxSize(0, 0);
}

int AxisHeader::itemCount() const
{
    AxisHeaderWindow* window = m_window.get();
    if (!window)
        return 0;
    MetaGrid& grid = window->grid();
    return window->isHorizontal() ? grid.columnAxis()->count() : grid.rowAxis()->count();
}

void AxisHeader::setItemSize(int index, float size)
{
    AxisHeaderWindow* window = m_window.get();
    if (!window)
        return;
    if (window->isHorizontal())
        window->grid().setColWidth(index, size);
    else
        window->grid().setRowHeight(index, size);
    window->updateHeaderSize();
}

void AxisHeader::setUniformItemSize(float size)
{
    AxisHeaderWindow* window = m_window.get();
    if (!window)
        return;
    MetaGrid& grid = window->grid();
    (window->isHorizontal() ? grid.columnAxis() : grid.rowAxis())->setDefaultSize(size);
    grid.layout();
    window->updateHeaderSize();
}

void AxisHeader::setHeaderRect(const wxRect& rect)
{
    if (AxisHeaderWindow* window = m_window.get())
        window->SetSize(rect.x, rect.y, rect.width, rect.height, wxSIZE_AUTO);
}

void AxisHeader::setScrollOffset(int pixels)
{
    if (AxisHeaderWindow* window = m_window.get())
        window->scrollHeaderTo(pixels);
}
