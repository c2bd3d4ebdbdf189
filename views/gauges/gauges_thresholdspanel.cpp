/*
 * Shows a private copy of the bands in a grid beside its buttons. The grid sees the model through
 * a proxy that adds the extra row, while cell editors and drawing come from the model itself.
 * Loading, adding, deleting and moving all begin by committing the open cell editor, so that its
 * text goes into the row it was typed in before rows shift or vanish.
 */
#include "gauges_thresholdspanel.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_modeleditorhost.h"

#include <wx/sizer.h>

namespace ryn
{

GaugeThresholdsPanel::GaugeThresholdsPanel(wxWindow* parent) : Panel(parent, 0)
{
    m_rows.setSourceModel(&m_model);
    m_grid = new ulvo::gui::wx::ModelGridAuto(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    m_grid->setModel(&m_rows);
    m_grid->createModelHeader(wxHORIZONTAL, -1);
    m_grid->setEditorFactory(&m_model);
    m_grid->setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(
        new ulvo::ModelTraitsRenderer<GaugeThresholdsModel>(m_model)));
    m_grid->setSelectionMode(4);
    using ulvo::gui::wx::Button;
    using ulvo::gui::wx::ThemedPngIcon;
    m_add = new Button(this, ThemedPngIcon(L"plus.png"), ulvo::String());
    m_delete = new Button(this, ThemedPngIcon(L"cross.png"), ulvo::String());
    m_up = new Button(this, ThemedPngIcon(L"arrow-up.png"), ulvo::String());
    m_down = new Button(this, ThemedPngIcon(L"arrow-down.png"), ulvo::String());
    m_add->clicked.connect(this, [this] { addBand(); });
    m_delete->clicked.connect(this, [this] { deleteSelected(); });
    m_up->clicked.connect(this, [this] { moveSelectedUp(); });
    m_down->clicked.connect(this, [this] { moveSelectedDown(); });
    // Button actions and cell edits alike end in the model, so this one connection is enough to
    // raise `changed` for both.
    m_model.changedSignal().connect(this,
                                    [this](const ulvo::ModelSelection&, const ulvo::Model*) { changed(); });
    layoutControls();
}

GaugeThresholdsPanel::~GaugeThresholdsPanel()
{
    // The grid and an open cell editor outlive the model, which is a member.
    m_grid->setEditorFactory(nullptr);
    // The proxy is a member as well and is gone before the window base class destroys the child
    // grid.
    m_grid->setModel(nullptr);
}

void GaugeThresholdsPanel::layoutControls()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (ulvo::gui::wx::Button* button : {m_add, m_delete, m_up, m_down})
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, spacing);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_grid, 1, wxEXPAND | wxRIGHT, spacing);
    row->Add(buttons, 0);
    SetSizer(row);
}

void GaugeThresholdsPanel::setThresholds(const GaugeThresholds& thresholds)
{
    // Committed into the old bands, which are then replaced; committing after the assignment would
    // put the old text into a new band.
    closeCellEditor();
    m_model.assign(thresholds.bands);
}

void GaugeThresholdsPanel::thresholds(GaugeThresholds& out) const
{
    out.bands.assign(m_model.elements().begin(), m_model.elements().end());
}

void GaugeThresholdsPanel::closeCellEditor()
{
    m_grid->closeEditor(ulvo::CloseEditorAction::Commit);
}

void GaugeThresholdsPanel::addBand()
{
    closeCellEditor();
    // Read after the commit, which may itself have appended a band. If the first selected row is
    // 1, the new band takes row 1 and the old one moves to row 2.
    const std::vector<int> rows = m_grid->selection().rows();
    m_model.insert(rows.empty() ? m_model.count() : rows.front(), GaugeThreshold());
}

void GaugeThresholdsPanel::deleteSelected()
{
    closeCellEditor();
    m_model.removeSelection(m_grid->selection());
}

void GaugeThresholdsPanel::moveSelectedUp()
{
    closeCellEditor();
    // The current cell follows the band only if something moved, so the cursor stays put when
    // moveRows declines.
    if (m_model.moveRows(m_grid->selection(), -1))
        m_grid->moveCurrent(0, -1);
}

void GaugeThresholdsPanel::moveSelectedDown()
{
    closeCellEditor();
    if (m_model.moveRows(m_grid->selection(), 1))
        m_grid->moveCurrent(0, 1);
}

} // namespace ryn
