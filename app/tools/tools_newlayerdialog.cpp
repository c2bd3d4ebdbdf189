/*
 * Shows the project's model as a tree and turns the chosen lap row into a layer. Selection changes
 * lead to updateOk, while double activation and Enter lead to accept; both ask selectedLap, so one
 * test decides what counts as a lap. The grid has indexes of its own, which go through indexToRoot
 * before the model is asked about them.
 */
#include "tools_newlayerdialog.h"

#include "project_appproject.h"
#include "project_items.h"
#include "project_model.h"

#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_bitmapgridcellrenderer.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridkbdfind.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

namespace
{

// What every project item that is not a lap answers as its lap.
constexpr int kNewLayerNoLap = -6;

} // namespace

NewLayerDialog::NewLayerDialog(wxWindow* parent, AppProject& project, ryn::Layer& layer)
    : ulvo::gui::wx::Dialog(parent, ulvo::translate(L"New Layer"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_project(&project), m_layer(&layer), m_find(std::make_unique<ulvo::gui::wx::GridKbdFindController>())
{
    m_tree = new ulvo::gui::wx::TreeGridAuto(this);
    const int icon = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 16u));
    // The row is the icon plus a small margin, scaled separately: 16 + 2 = 18 pixels without
    // scaling.
    const int row = icon + static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 2u));
    ProjectModel* model = &project.projectModel();
    auto* renderer = new ulvo::gui::wx::BitmapGridCellRenderer(
        [this, model](ulvo::gui::wx::GridCellRenderInfo& info, wxBitmap& picture)
        {
            // Cleared first, so that a cell without an item or icon draws no picture instead of
            // whatever the caller passed in.
            picture = wxNullBitmap;
            // The model is asked with the root index, but isExpanded below takes the grid's own
            // index.
            const AbstractProjectItem* item = model->itemAt(m_tree->indexToRoot(info.index()));
            if (!item)
                return;
            const bool expanded = m_tree->isExpanded(info.index());
            const ulvo::gui::wx::Icon shown =
                expanded ? item->expandedIcon(info.column, this) : item->icon(info.column, this);
            if (!shown.isEmpty())
                picture = shown.getBitmap(this);
        },
        row);
    renderer->minimumRowHeight = row;
    const int insets[] = {0, 2, 2, 1};
    std::copy(std::begin(insets), std::end(insets), renderer->editorInsets);
    m_tree->setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(renderer));
    m_tree->setFixedAxisSize(static_cast<float>(row));
    m_tree->setModel(model);
    ulvo::gui::wx::AttachHeaderView(*m_tree);
    for (int top = 0; top < model->rowCount(); ++top)
        m_tree->setRootIndexExpanded(model->index(top, 0), true);
    m_find->attach(m_tree);

    m_ok = ulvo::gui::wx::CreateOkButton(this);
    auto* cancel = ulvo::gui::wx::CreateCancelButton(this);
    const int gap = ulvo::gui::wx::StandardSpacing();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_ok, 0, wxRIGHT, gap);
    buttons->Add(cancel, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_tree, 1, wxEXPAND | wxALL, gap);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(column);
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(300, 500)));
    CentreOnParent();

    // Connected before the initial selection is made. The explicit updateOk at the end is still
    // needed, because selectLap may return without selecting anything and then no signal sets the
    // button.
    m_tree->selectionChanged.connect(this, [this](ulvo::ModelSelection&) { updateOk(); });
    m_tree->activated.connect(this, [this](ulvo::ModelIndex) { accept(); });
    m_tree->viewport()->Bind(wxEVT_KEY_DOWN, &NewLayerDialog::onTreeKey, this);
    selectLap(layer.getLogFile(), layer.getLapIndex());
    updateOk();
}

NewLayerDialog::~NewLayerDialog()
{
    // The tree is a child window, which wx destroys only after this body and after the members are
    // gone. Until then it must not call back into the dialog or stay attached to the project's
    // model.
    m_tree->viewport()->Unbind(wxEVT_KEY_DOWN, &NewLayerDialog::onTreeKey, this);
    m_tree->setModel(nullptr);
}

AbstractProjectItem* NewLayerDialog::selectedLap() const
{
    AppProject* project = m_project.get();
    if (!project)
        return nullptr;
    // Only the first selected index counts.
    const ulvo::ModelIndex index = m_tree->indexToRoot(m_tree->selection().first());
    AbstractProjectItem* item = index.isValid() ? project->projectModel().itemAt(index) : nullptr;
    // Both tests are needed: only -6 rules a row out by its number, so an index of -1 still
    // passes, but an item without a log file cannot make a layer.
    if (!item || item->lapIndex() == kNewLayerNoLap || !item->logFile())
        return nullptr;
    return item;
}

// Leaves the selection as it is when there is no project, no log file or no row for the lap, as
// for a layer that is still empty.
void NewLayerDialog::selectLap(ryn::LogFile* logFile, int lap)
{
    AppProject* project = m_project.get();
    if (!project || !logFile)
        return;
    ProjectModel& model = project->projectModel();
    const AbstractProjectItem* item = model.findLapItem(logFile, lap);
    const ulvo::ModelIndex index = item ? model.indexOf(item) : ulvo::ModelIndex::invalid;
    if (!index.isValid())
        return;
    m_tree->setRootSelection(ulvo::ModelSelection(index));
    m_tree->scrollToRootIndex(index);
}

void NewLayerDialog::updateOk()
{
    m_ok->Enable(selectedLap() != nullptr);
}

// Checks the lap again because Enter and activation get here even while OK is disabled; on any
// other row the dialog simply stays open. The layer is written before the base class closes the
// dialog.
void NewLayerDialog::accept()
{
    AbstractProjectItem* lap = selectedLap();
    ryn::Layer* layer = m_layer.get();
    if (!lap || !layer)
        return;
    *layer = ryn::Layer(lap->logFile(), lap->lapIndex());
    ulvo::gui::wx::Dialog::accept();
}

void NewLayerDialog::onTreeKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
    {
        // Returning without Skip keeps Enter from the grid's own key handling; other keys are
        // passed on.
        accept();
        return;
    }
    event.Skip();
}
