#include "tableedit_axisheader.h"

#include "tableedit_metagrid.h"

#include "ulvo_gui_wx_rotatedlabel.h"

#include <wx/sizer.h>

AxisHeaderWindow::AxisHeaderWindow(wxWindow* parent, IMetaModel& owner, std::size_t dimension,
                                   bool horizontal, int ownerOrientation, const ulvo::String& title)
    : MetaModelView(parent), m_axisModel(owner.axis(dimension)), m_horizontal(horizontal)
{
    m_title = new ulvo::gui::wx::RotatedLabel(this, title);
    if (!horizontal)
        m_title->setVertical();
    m_grid = new MetaGrid(this, MetaGridStyleAutoSize);
    m_grid->setOwningView(this);
    ulvo::gui::wx::SmartGradient axisGradient;
    axisGradient.parse(L"Preferences/LutGridAxis");
    m_grid->setCellGradient(axisGradient);
    // A curve is one row; the vertical header shows it as one column, mirrored like its rows.
    const int mirrored = ownerOrientation & (horizontal ? ModelOrientInvertX : ModelOrientInvertY);
    m_grid->setOrientation((horizontal ? ModelOrientNormal : ModelOrientSwapped) | mirrored);
    m_grid->setModel(&m_axisModel);
    auto* sizer = new wxBoxSizer(horizontal ? wxVERTICAL : wxHORIZONTAL);
    sizer->Add(m_title, 0, wxEXPAND | wxALL, 1);
    sizer->Add(m_grid, 1, wxEXPAND);
    SetSizer(sizer);
    // One breakpoint deep across the header, the title beside or above it.
    const wxSize breakpoints = m_grid->GetBestSize();
    const wxSize label = m_title->GetBestSize();
    if (horizontal)
        SetMinSize(wxSize(-1, label.y + 2 + breakpoints.y));
    else
        SetMinSize(wxSize(label.x + 2 + breakpoints.x, -1));
    setModel(&m_axisModel);
}

AxisHeaderWindow::~AxisHeaderWindow()
{
    m_grid->setModel(nullptr);
    setModel(nullptr);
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
