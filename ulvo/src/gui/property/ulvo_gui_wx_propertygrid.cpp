#include "ulvo_gui_wx_propertygrid.h"

#include "ulvo_archive.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_celldrawing.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_propertyeditors.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_propertymodel.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace ulvo::gui::wx
{
namespace
{

enum : int
{
    kRoleDescription = 8,
    kRoleName = 17,
    kLabelColumnWidth = 160,
    kDescriptionHeight = 80,
};

bool isTabKey(const wxNavigationKeyEvent& event)
{
    return event.IsFromTab();
}

// Searched up the parents, stopping at a top-level window.
bool liesInside(const wxWindow* window, const wxWindow* container)
{
    for (; window; window = window->GetParent())
    {
        if (window == container)
            return true;
        if (window->IsTopLevel())
            return false;
    }
    return false;
}

} // namespace

Property* PropertyGridCellRenderer::propertyAtCell(AbstractGrid& grid, int row, int column)
{
    Model* shown = grid.model();
    auto* properties = shown ? dynamic_cast<PropertyModel*>(shown->rootModel()) : nullptr;
    if (!properties)
        return nullptr;
    return properties->propertyAt(grid.rootCellIndex(row, column));
}

void PropertyGridCellRenderer::draw(GridCellRenderInfo& info, wxDC& dc, const wxRect& cell)
{
    Property* property = info.column == 1 ? propertyAtCell(info.grid, info.row, info.column) : nullptr;
    if (!property)
    {
        drawDefault(info);
        return;
    }
    if (property->isTruthValue())
    {
        drawCheckBox(info, *property);
        return;
    }
    if (property->isDefault())
    {
        property->drawValue(*this, info);
        return;
    }
    const wxFont previous = info.dc.GetFont();
    info.dc.SetFont(boldVariant(previous));
    property->drawValue(*this, info);
    info.dc.SetFont(previous);
}

void PropertyGridCellRenderer::drawDefault(GridCellRenderInfo& info)
{
    m_policy.draw(info);
}

int PropertyGridCellRenderer::bestWidth(GridCellRenderInfo& info)
{
    m_policy.prepare(info);
    Property* property = info.column == 1 ? propertyAtCell(info.grid, info.row, info.column) : nullptr;
    if (!property)
        return m_policy.bestSize(info).x;
    const wxFont previous = info.dc.GetFont();
    if (!property->isDefault())
        info.dc.SetFont(boldVariant(previous));
    const int own = property->valueCellWidth(info);
    const int width = own > 0 ? own : m_policy.bestSize(info).x;
    info.dc.SetFont(previous);
    return width;
}

// A truth value reads as the check box its editor shows, not as its "1" or "0".
void PropertyGridCellRenderer::drawCheckBox(GridCellRenderInfo& info, const Property& property)
{
    info.state |= kCellCheckBox;
    if (!property.isUniform())
        info.state |= kCellUndetermined;
    else if (property.valueVariant().toBool())
        info.state |= kCellChecked;
    if (!property.isEditable())
        info.state |= kCellGreyed;
    m_policy.prepare(info);
    m_policy.shrinkByMargins(info);
    m_policy.drawBackground(info);
}

PropertyGrid::PropertyGrid(wxWindow* parent, int style) : AbstractTreeGrid(parent, style)
{
    installPropertyEditors();
    setColumnCount(2);
    setCellRenderer(RCPtr<IGridCellRenderer>(new PropertyGridCellRenderer()));
    setColWidth(0, static_cast<float>(ScaleForDpi(this, kLabelColumnWidth)));
    setStretchColumn(1);
    applyRendererRowHeight();
    setGridLineWidth(1);
    setSelectionUnit(1);
    setEditFlags(kEditOnPress | kEditOnEnter);
    m_closeEditorOnFocusLoss = true;
    // A value typed and then left by clicking elsewhere is kept.
    m_focusLossAction = CloseEditorAction::Commit;
    m_deleteKeys = false;
    enableEllipsis();
    m_update.connect(this, [this] { closeAndFocus(); });
    viewport()->Bind(wxEVT_SET_FOCUS,
                     [this](wxFocusEvent& event)
                     {
                         selectFirstRowIfNone();
                         event.Skip();
                     });
}

PropertyGrid::~PropertyGrid()
{
    removeKeyFilter();
}

// The labels are cut to the column; the tip shows them whole.
String PropertyGrid::cellToolTip(int row, int column) const
{
    const String tip = AbstractTreeGrid::cellToolTip(row, column);
    return tip.empty() ? cellText(row, column) : tip;
}

void PropertyGrid::setMinWidthShowingValues()
{
    wxClientDC dc(viewport());
    dc.SetFont(GetFont());
    int widest = 0;
    for (int row = 0; row < rowCount(); ++row)
    {
        GridCellRenderInfo info(*this, dc, cellRect(row, 1), row, 1, cellState(row, 1));
        widest = std::max(widest, renderer()->bestWidth(info));
    }
    // The value column stretches to a grid line per column short of the client, and its cell
    // leaves out its own line.
    const GridAxis& columns = *columnAxis();
    const int others = columns.itemPosition(1) + (columns.count() + 1) * columns.lineWidth();
    SetMinSize(wxSize(others + widest + GetWindowBorderSize().x, -1));
}

void PropertyGrid::SetFocusFromKbd()
{
    selectFirstRowIfNone();
    AbstractTreeGrid::SetFocusFromKbd();
}

void PropertyGrid::selectFirstRowIfNone()
{
    if (selection().isEmpty() && model() && rowCount() > 0)
        setSelection(ModelSelection(cellIndex(0, 0)));
}

void PropertyGrid::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_PAGEUP || key == WXK_PAGEDOWN)
    {
        moveAndEdit(key == WXK_PAGEUP ? -1 : 1);
        return;
    }
    AbstractTreeGrid::onKeyDown(event);
}

void PropertyGrid::onCellMouseDown(GridCellEvent& event)
{
    const GuardedPtr<PropertyGrid> self(this);
    AbstractTreeGrid::onCellMouseDown(event);
    if (!self || event.column != 1 || event.mouseEvent == nullptr || !event.mouseEvent->LeftDown())
        return;
    const Property* property = PropertyGridCellRenderer::propertyAtCell(*this, event.row, 1);
    if (property == nullptr || !property->isTruthValue() || !property->isEditable())
        return;
    // Selecting a new row closed the editor the press opened.
    wxWindow* opened = editor() != nullptr ? editor() : editCell(event.row, 1, true);
    if (auto* box = dynamic_cast<CheckBox*>(opened); box != nullptr && self)
        box->toggleAsClicked();
}

void PropertyGrid::moveAndEdit(int direction)
{
    const GuardedPtr<PropertyGrid> self(this);
    moveCurrent(0, direction);
    if (!self)
        return;
    SetFocus();
    editCurrentCell(true);
}

wxWindow* PropertyGrid::editCell(int row, int, bool focus)
{
    wxWindow* editor = AbstractTreeGrid::editCell(row, 1, focus);
    if (editor && focus)
    {
        editor->SetFocus();
        installKeyFilter();
    }
    return editor;
}

void PropertyGrid::onViewportNavigationKey(wxNavigationKeyEvent& event)
{
    if (!isTabKey(event))
    {
        event.Skip();
        return;
    }
    if (event.GetDirection() && !editor())
    {
        editCurrentCell(true);
        if (!editor())
            event.Skip();
        return;
    }
    if (!event.GetDirection() && editor())
    {
        closeEditor(CloseEditorAction::Commit);
        return;
    }
    event.Skip();
}

void PropertyGrid::closeEditorWindow(wxWindow** editor, CloseEditorAction action)
{
    removeKeyFilter();
    AbstractTreeGrid::closeEditorWindow(editor, action);
}

void PropertyGrid::drawIndentBackground(GridCellRenderInfo& info, const wxRect& area, const wxRect&)
{
    info.dc.SetPen(*wxTRANSPARENT_PEN);
    info.dc.SetBrush(wxBrush(info.backgroundColour));
    info.dc.DrawRectangle(area);
    info.dc.SetBrush(wxBrush(toWxColour(lineColour().colour())));
    info.dc.DrawRectangle(wxRect(area.x, area.y, area.height, area.height));
}

// Application-wide filters need the program's application object.
void PropertyGrid::installKeyFilter()
{
    removeKeyFilter();
    if (App::current())
        App::addEventFilter(this, &PropertyGrid::filterEditingKeys);
}

void PropertyGrid::removeKeyFilter()
{
    if (App::current())
        App::removeEventFilter(this, &PropertyGrid::filterEditingKeys);
}

bool PropertyGrid::editorHasFocus() const
{
    return editor() && liesInside(FindFocus(), editor());
}

int PropertyGrid::filterEditingKeys(void* context, wxEvent& event)
{
    if (event.GetEventType() != wxEVT_KEY_DOWN)
        return -1;
    auto& grid = *static_cast<PropertyGrid*>(context);
    if (!grid.editorHasFocus())
        return -1;
    const int key = static_cast<wxKeyEvent&>(event).GetKeyCode();
    if (key == WXK_PAGEUP || key == WXK_PAGEDOWN)
    {
        grid.moveAndEdit(key == WXK_PAGEUP ? -1 : 1);
        return 1;
    }
    // The editor sees Return first; the editor closes afterwards.
    if (key == WXK_RETURN)
        App::postToGuiThread(grid.m_update);
    return -1;
}

void PropertyGrid::closeAndFocus()
{
    closeEditor(CloseEditorAction::Commit);
    SetFocus();
}

PropertyGridPanel::PropertyGridPanel(wxWindow* parent, int style) : Panel(parent, style | wxTAB_TRAVERSAL)
{
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    m_splitter = new Splitter(this);
    m_grid = new PropertyGrid(m_splitter, wxVSCROLL | wxHSCROLL);
    m_description =
        new RichTextEdit(m_splitter, String(), wxRE_READONLY | wxRE_MULTILINE | wxBORDER_NONE | wxVSCROLL);
    m_description->SetEditable(false);
    m_description->SetBackgroundColour(
        wxSystemSettings::GetColour(App::themeMode() == 1 ? wxSYS_COLOUR_BTNFACE : wxSYS_COLOUR_3DLIGHT));
    m_grid->selectionChanged.connect(this, [this] { updateDescription(); });
    m_grid->expandedChanged.connect(this, [this](const ModelIndex& index, bool expanded)
                                    { rememberExpansion(index, expanded); });
    m_grid->enableToolTips();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_splitter, 1, wxEXPAND);
    SetSizer(column);
    m_splitter->split(m_grid, m_description, false);
    m_splitter->setPaneSizes(-1, kDescriptionHeight);
    m_splitter->relayout();
}

void PropertyGridPanel::SetFocusFromKbd()
{
    if (m_grid)
        m_grid->SetFocusFromKbd();
}

void PropertyGridPanel::clear()
{
    m_grid->detachModel();
    updateDescription();
}

void PropertyGridPanel::restoreExpansion()
{
    Model* source = m_grid->tree().sourceModel();
    if (!source)
        return;
    for (int row = 0; row < source->rowCount(); ++row)
    {
        const ModelIndex index = source->index(row, 0);
        const auto found = m_expanded.find(source->text(index, RoleText));
        if (found != m_expanded.end())
            m_grid->expandOrCollapse(m_grid->indexFromRoot(index), found->second);
    }
}

void PropertyGridPanel::serialize(Archive& archive)
{
    int kept = m_splitter->secondSize();
    archive.namedValue(L"sash", kept);
    if (!archive.isLoading())
        return;
    if (!archive.hasNamedValue(L"sash"))
        kept = 0;
    m_splitter->setPaneSizes(-1, kept);
    m_splitter->relayout();
}

void PropertyGridPanel::updateDescription()
{
    const ModelSelection& selection = m_grid->selection();
    Model* model = m_grid->model();
    if (selection.isEmpty() || !model || !selection.first().isValid())
    {
        m_description->Clear();
        m_description->SetToolTip(wxString());
        return;
    }
    ModelIndex current = selection.first();
    current.setColumn(0);
    const String label = model->text(current, RoleText);
    const String description = model->text(current, kRoleDescription);
    const String name = model->text(current, kRoleName);
    m_description->Freeze();
    m_description->SetToolTip(name + "\n\n" + description);
    m_description->Clear();
    wxRichTextAttr bold = m_description->GetDefaultStyleEx();
    bold.SetFontWeight(wxFONTWEIGHT_BOLD);
    m_description->BeginStyle(bold);
    m_description->WriteText(label + "\n");
    m_description->EndStyle();
    wxRichTextAttr small = m_description->GetDefaultStyleEx();
    small.SetFontSize(7);
    m_description->BeginStyle(small);
    m_description->WriteText(name + "\n");
    m_description->EndStyle();
    m_description->WriteText("\n" + description);
    m_description->Thaw();
}

void PropertyGridPanel::rememberExpansion(const ModelIndex& index, bool expanded)
{
    if (index.column() != 0 || m_grid->depth(index) != 0)
        return;
    m_expanded[m_grid->cellText(index.row(), 0)] = expanded;
}

} // namespace ulvo::gui::wx
