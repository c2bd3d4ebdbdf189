/*
 * Edits a lookup table and its name in a grid, and wraps that editor in a dialog. The working
 * table lives in m_meta; m_model presents it to the grid, and the size fields and y axis box
 * reshape it between unbindGrid and bindGrid. Edits reach m_function only when apply copies the
 * table and name into it and emits applied, which the dialog passes on. m_savedTable is the state
 * isModified compares with, and the dialog uses that answer to decide whether closing needs a
 * question.
 */
#include "tableedit_mathluteditor.h"

#include "tableedit_axisheader.h"
#include "tableedit_fillframe.h"
#include "tableedit_filterframe.h"
#include "tableedit_metagrid.h"

#include "table_clipboard.h"

#include "ulvo_smartgradient.h"

#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_customdialog.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <wx/clipbrd.h>
#include <wx/sizer.h>

#include <algorithm>

MathLutEditor::MathLutEditor(wxWindow* parent) : MetaModelView(parent)
{
    m_name = new ulvo::gui::wx::TextEdit(this, ulvo::String());
    m_xSize = new ulvo::gui::wx::UIntEdit(this, 16);
    m_yAxis = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"y axis"));
    m_ySize = new ulvo::gui::wx::UIntEdit(this, 16);
    m_grid = new MetaGrid(this, MetaGridStyleDisplayAxes | MetaGridStyleGradient | MetaGridStyleAutoSize);
    m_grid->setOwningView(this);
    ulvo::gui::wx::SmartGradient cells;
    cells.parse(L"Preferences/LutGrid");
    m_grid->setCellGradient(cells);
    ulvo::gui::wx::SmartGradient axes;
    axes.parse(L"Preferences/LutGridAxis");
    m_grid->setAxisGradient(axes);
    // The editor's own menu serves the headers too.
    m_grid->setForwardHeaderMenu(false);

    // One axis of 16 matches the number the x size field starts with.
    m_meta.setAxisCount(1);
    m_meta.setAxisSize(0, 16);
    // isModified dereferences this pointer, so it needs a table from the start, before any
    // function is loaded.
    m_savedTable = m_meta.copyTable();
    m_model.setMetaObject(&m_meta);
    m_grid->setOrientation(ModelOrientInvertY);

    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Name")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
             spacing);
    row->Add(m_name, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    row->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"x axis")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
             spacing);
    row->Add(m_xSize, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    row->Add(m_yAxis, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    row->Add(m_ySize, 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxEXPAND | wxALL, spacing);
    column->Add(m_grid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(column);
    bindGrid();

    // Connected after the fields have their first values and the grid is bound, so the handlers
    // find a complete editor.
    m_xSize->valueChanged.connect(this, [this](unsigned long long) { onXSizeChanged(); });
    m_ySize->valueChanged.connect(this, [this](unsigned long long) { onYSizeChanged(); });
    m_yAxis->clicked.connect(this, [this](bool) { onYAxisToggled(); });
    defineActions();
    ulvo::gui::wx::ActionHandler::instance().registerWindow(this);
    setModel(&m_model);
}

MathLutEditor::~MathLutEditor()
{
    ulvo::gui::wx::ActionHandler::instance().unregisterWindow(this);
    // The grid is a child window that the window base class deletes after this class's members are
    // gone. It has to let go of m_model here, or it would outlive the model it points to.
    unbindGrid();
    setModel(nullptr);
}

void MathLutEditor::defineActions()
{
    struct Definition
    {
        const wchar_t* label;
        const wchar_t* help;
        const wchar_t* icon;
        void (MathLutEditor::*run)();
    };
    // The order is the menu order, and popupContextMenu places its separator by position. The loop
    // below runs over m_actions, so that array must not have more elements than there are rows
    // here.
    const Definition definitions[] = {
        {L"Cop&y\tCtrl-C", L"Copy selection", L"copy.png", &MathLutEditor::copy},
        {L"&Paste\tCtrl-V", L"Paste selection", L"paste.png", &MathLutEditor::paste},
        {L"Select &All\tCtrl-A", L"Select All", nullptr, &MathLutEditor::selectAll},
        {L"Select &None\tESC", L"Select None", nullptr, &MathLutEditor::selectNone},
        {L"&Interpolate\tI", L"Interpolate Selection", nullptr, &MathLutEditor::interpolate},
        {L"&Smooth...\tAlt-S", L"Smooth Selection", nullptr, &MathLutEditor::smooth},
        {L"Sparse Fill...", L"Fill Selection", nullptr, &MathLutEditor::sparseFill},
    };
    for (std::size_t i = 0; i < m_actions.size(); ++i)
    {
        const Definition& d = definitions[i];
        m_actions[i] = std::make_unique<ulvo::gui::wx::Action>();
        m_actions[i]->define(this, ulvo::translate(d.label), ulvo::translate(d.help),
                             d.icon ? ulvo::gui::wx::ThemedPngIcon(ulvo::String(d.icon))
                                    : ulvo::gui::wx::Icon());
        // Copies the member pointer into the handler, since the definitions are gone once this
        // function returns.
        m_actions[i]->activated.connect(this, [this, run = d.run] { (this->*run)(); });
    }
}

// Replaces everything being edited. Grid and model are detached first, so neither reads the table
// while it is exchanged, and the new saved table is taken last so that the loaded state counts as
// unmodified.
void MathLutEditor::setFunction(const ryn::MathFunction& function, const ulvo::Uuid& libraryId)
{
    m_libraryId = libraryId;
    unbindGrid();
    m_model.setMetaObject(nullptr);
    if (function.lookupTable)
    {
        m_function = function;
        m_meta.assignTable(*function.lookupTable);
    }
    else
    {
        // A function without a table is not kept: its name and other fields are dropped as well,
        // and the editor starts from an empty function and a table without axes.
        m_function = ryn::MathFunction();
        m_meta.assignTable(ryn::MathLookupTable());
    }
    m_model.setMetaObject(&m_meta);
    const ryn::MathLookupTable& table = m_meta.table();
    m_name->SetValue(m_function.name);
    // A missing axis is shown as size 0.
    m_xSize->SetValue(static_cast<unsigned long long>(table.axisCount() > 0 ? table.axisLength(0) : 0));
    m_yAxis->SetValue(table.axisCount() > 1);
    m_ySize->SetValue(static_cast<unsigned long long>(table.axisCount() > 1 ? table.axisLength(1) : 0));
    m_savedTable = m_meta.copyTable();
    bindGrid();
}

// Returns a size from 1 to kMaxAxisSize and corrects the field when the typed number lies outside,
// so 0 becomes 1 in both places.
unsigned MathLutEditor::clampedSize(ulvo::gui::wx::UIntEdit& edit)
{
    const unsigned long long typed = edit.number();
    // Clamped in the wide type before narrowing; the other way round, a very large number could
    // wrap to a small valid one.
    const auto size = static_cast<unsigned>(std::clamp<unsigned long long>(typed, 1, kMaxAxisSize));
    if (size != typed)
        edit.SetValue(static_cast<unsigned long long>(size));
    return size;
}

void MathLutEditor::onXSizeChanged()
{
    const unsigned size = clampedSize(*m_xSize);
    unbindGrid();
    // A table loaded without axes gets its first one here rather than resizing a missing axis.
    if (m_meta.table().axisCount() == 0)
        m_meta.setAxisCount(1);
    resizeAxis(0, size);
    bindGrid();
}

void MathLutEditor::onYSizeChanged()
{
    const unsigned size = clampedSize(*m_ySize);
    // Without a y axis the number just stays in the field, and onYAxisToggled uses it when the
    // axis is added.
    if (m_meta.table().axisCount() <= 1)
        return;
    unbindGrid();
    resizeAxis(1, size);
    bindGrid();
}

void MathLutEditor::onYAxisToggled()
{
    unbindGrid();
    // Here the model lets go of the table too, not only the grid, because the number of dimensions
    // changes; it gets the table back before the grid is bound again.
    m_model.setMetaObject(nullptr);
    const bool ticked = m_yAxis->GetValue();
    if (ticked && m_meta.table().axisCount() == 0)
        m_meta.setAxisCount(1);
    // Clearing the box leaves the x axis alone, and ticking it adds a second axis that is then
    // given the size from the y field.
    m_meta.setAxisCount(ticked ? 2 : 1);
    if (ticked)
        resizeAxis(1, clampedSize(*m_ySize));
    m_model.setMetaObject(&m_meta);
    bindGrid();
}

// Breakpoints that all read 0 leave nothing to look up between.
void MathLutEditor::resizeAxis(std::size_t dimension, unsigned size)
{
    const ryn::MathLookupTable& table = m_meta.table();
    // Must be read before setAxisSize, since it marks where the added entries begin.
    const std::size_t before = table.axisLength(dimension);
    m_meta.setAxisSize(dimension, size);
    double step =
        before >= 2 ? table.axisValue(dimension, before - 1) - table.axisValue(dimension, before - 2) : 1.0;
    // Two equal last breakpoints would repeat the same value for each new entry, so the spacing
    // falls back to 1.
    if (step == 0.0)
        step = 1.0;
    // An empty axis starts one step below zero, so the first pass of the loop yields 0, then 1, 2
    // and so on.
    double value = before >= 1 ? table.axisValue(dimension, before - 1) : -step;
    ryn::MetaObject* axis = m_meta.axis(dimension);
    // Brackets the writes so that they form one update of the axis; each beginUpdate needs its
    // endUpdate.
    axis->beginUpdate();
    for (std::size_t i = before; i < size; ++i)
    {
        value += step;
        axis->setValue(ulvocom::Var::fromDouble(value), ryn::MetaSite{1, &i}, 0);
    }
    axis->endUpdate();
}

// Call before changing the table's shape and pair it with bindGrid, otherwise the grid stays
// empty.
void MathLutEditor::unbindGrid()
{
    m_grid->setModel(nullptr);
}

void MathLutEditor::bindGrid()
{
    m_grid->setModel(&m_model);
    // The grid sizes itself to its content, so a table of another shape can need a different
    // layout.
    Layout();
}

AxisHeaderWindow* MathLutEditor::xHeader() const
{
    return m_grid->xHeaderWindow();
}

AxisHeaderWindow* MathLutEditor::yHeader() const
{
    return m_grid->yHeaderWindow();
}

// Picks the grid an action works on: the cells if they have a selection, then the x header, then
// the y header. Either header may be absent. With nothing selected it is the cell grid, so the
// result is always valid.
MetaGrid& MathLutEditor::activeGrid()
{
    if (!m_grid->selection().isEmpty())
        return *m_grid;
    for (MetaGrid* header : {m_grid->xHeaderGrid(), m_grid->yHeaderGrid()})
        if (header && !header->selection().isEmpty())
            return *header;
    return *m_grid;
}

MetaModelView& MathLutEditor::activeView()
{
    MetaGrid& grid = activeGrid();
    // A grid without an owning view is represented by this editor.
    return grid.owningView() ? *grid.owningView() : static_cast<MetaModelView&>(*this);
}

void MathLutEditor::apply()
{
    // A fresh copy, so later edits in m_meta do not reach the applied function. m_savedTable
    // shares this copy, which makes isModified compare with what was applied last.
    m_function.lookupTable = m_meta.copyTable();
    m_savedTable = m_function.lookupTable;
    m_function.setName(m_name->text());
    m_function.updateSpec();
    m_function.arity = static_cast<std::int32_t>(m_meta.table().axisCount());
    // Emitted last, when table, name, specification and arity agree, because listeners read the
    // function from here.
    applied(*this);
}

bool MathLutEditor::isModified() const
{
    return m_name->text() != m_function.name || !(m_meta.table() == *m_savedTable);
}

// This and the following overrides answer for the cell grid only. A header selection is reached
// through activeGrid or activeView instead.
MetaSelection& MathLutEditor::selection()
{
    return m_grid->metaSelection();
}

void MathLutEditor::setSelection(const MetaSelection& selection)
{
    m_grid->adoptSelection(selection);
}

void MathLutEditor::moveCurrent(int dx, int dy)
{
    m_grid->moveCurrent(dx, dy);
}

void MathLutEditor::extendSelection(int dx, int dy)
{
    m_grid->extendSelection(dx, dy);
}

void MathLutEditor::clearWeights()
{
    m_grid->clearWeights();
}

void MathLutEditor::selectEdge(int dx, int dy)
{
    m_grid->selectEdge(dx, dy);
}

void MathLutEditor::extendToEdge(int dx, int dy)
{
    m_grid->extendToEdge(dx, dy);
}

void MathLutEditor::selectRows()
{
    m_grid->selectRows();
}

void MathLutEditor::selectColumns()
{
    m_grid->selectColumns();
}

MetaModelProxy* MathLutEditor::proxy()
{
    return m_grid->proxy();
}

void MathLutEditor::copy()
{
    MetaGrid& grid = activeGrid();
    IMetaModel* model = grid.metaModel();
    if (!model || !wxTheClipboard->Open())
        return;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->AddData(new MetaClipboardData(*model, grid.metaSelection()));
    wxTheClipboard->Close();
}

void MathLutEditor::paste()
{
    MetaGrid& grid = activeGrid();
    IMetaModel* model = grid.metaModel();
    if (!model || !wxTheClipboard->Open())
        return;
    MetaClipboardData data;
    const bool got = wxTheClipboard->GetData(data);
    // Closed before the model is changed, so the clipboard is not held open while the paste
    // updates the views.
    wxTheClipboard->Close();
    if (got)
        data.pasteInto(*model, grid.metaSelection());
}

void MathLutEditor::selectAll()
{
    activeGrid().selectAll();
}

void MathLutEditor::selectNone()
{
    // Clears the cells and both headers at once, unlike selectAll, which works on the active grid.
    m_grid->clearAllSelections();
}

void MathLutEditor::interpolate()
{
    activeGrid().interpolateSelection();
}

void MathLutEditor::smooth()
{
    // The window is given the active view, so with a selection only in a header it smooths that
    // axis rather than the cells.
    FilterFrame::show(&activeView());
}

void MathLutEditor::sparseFill()
{
    FillFrame::show(&activeView());
}

void MathLutEditor::popupContextMenu(wxContextMenuEvent&)
{
    ulvo::gui::wx::MenuPopup menu;
    for (std::size_t i = 0; i < m_actions.size(); ++i)
    {
        // Puts the separator before the fifth entry, Interpolate, dividing clipboard and selection
        // commands from those that change values. Adjust the number if the definitions are
        // reordered.
        if (i == 4)
            menu.AppendSeparator();
        m_actions[i]->addToMenu(menu);
    }
    PopupMenu(&menu);
}

MathLutEditorDialogImpl::MathLutEditorDialogImpl(wxWindow* parent)
    : Dialog(parent, ulvo::translate(L"Edit Lookup Table"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_editor = new MathLutEditor(this);
    m_apply = new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon(ulvo::String(L"save.png")),
                                        ulvo::translate(L"&Apply"));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(m_apply, 0, wxRIGHT, spacing);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this), 0, wxRIGHT, spacing);
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_editor, 1, wxEXPAND);
    column->Add(buttons, 0, wxEXPAND | wxALL, spacing);
    SetSizer(column);
    const wxSize best = m_editor->grid().GetBestSize();
    // Takes the grid's best size but at least 500 by 250, then adds the height of the button row
    // and its border above and below. A best size of 300 by 400 gives a width of 500 and a height
    // of 400 plus that row.
    SetClientSize(wxSize(std::max(best.x, 500), std::max(best.y, 250)) +
                  wxSize(0, buttons->GetMinSize().y + 2 * spacing));
    Layout();
    CentreOnParent();
    // Apply stores the edits and leaves the dialog open, whereas accept stores them and then
    // closes.
    m_apply->clicked.connect(this, [this] { m_editor->apply(); });
    m_editor->applied.connect(this, [this](const MathLutEditor&) { applied(this); });
}

void MathLutEditorDialogImpl::load(const ryn::MathFunction& function, const ulvo::Uuid& libraryUuid)
{
    m_editor->setFunction(function, libraryUuid);
}

const ryn::MathFunction& MathLutEditorDialogImpl::function() const
{
    return m_editor->workingFunction();
}

const ulvo::Uuid& MathLutEditorDialogImpl::libraryUuid() const
{
    return m_editor->libraryId();
}

void MathLutEditorDialogImpl::show()
{
    // Shown without blocking the caller, so the dialog is set to destroy itself when it closes.
    setDestroyOnClose(true);
    Show();
}

void MathLutEditorDialogImpl::accept()
{
    // Applied before the base class ends the dialog, so listeners get the new function while the
    // editor still exists.
    m_editor->apply();
    Dialog::accept();
}

void MathLutEditorDialogImpl::onCharHook(wxKeyEvent& event)
{
    // A text field of the editor gives its old text back on Escape, the dialog stays.
    wxWindow* focus = wxWindow::FindFocus();
    // With no focused window the cast gives null and the key goes to the base class. The cast also
    // limits this to text fields, and IsDescendant to those inside the editor.
    if (event.GetKeyCode() == WXK_ESCAPE && dynamic_cast<wxTextEntry*>(focus) &&
        m_editor->IsDescendant(focus))
    {
        wxKeyEvent keyDown(event);
        // The hook arrives with its own event type, so a copy is sent to the field as an ordinary
        // key press. Returning without the base class keeps the same Escape from closing the
        // dialog.
        keyDown.SetEventType(wxEVT_KEY_DOWN);
        focus->GetEventHandler()->ProcessEvent(keyDown);
        return;
    }
    Dialog::onCharHook(event);
}

bool MathLutEditorDialogImpl::onEscape()
{
    // Goes through Close rather than ending the dialog directly, so onClose can still ask about
    // unsaved edits.
    Close();
    return true;
}

void MathLutEditorDialogImpl::onClose(wxCloseEvent& event)
{
    // A dialog that is ending hides first; only a close of the shown dialog may lose edits.
    if (IsShown() && event.CanVeto() && m_editor->isModified())
    {
        const int answer = askToSave();
        if (answer == wxID_SAVE)
        {
            // accept applies the edits and ends the dialog itself, so this close event is not
            // passed to the base class.
            accept();
            return;
        }
        // Only Discard continues to the base class; Cancel and any other answer keep the dialog
        // open.
        if (answer != wxID_NO)
        {
            event.Veto();
            return;
        }
    }
    Dialog::onClose(event);
}

int MathLutEditorDialogImpl::askToSave()
{
    ulvo::gui::wx::TaskDialogButtons buttons(3);
    buttons[0].id = wxID_SAVE;
    buttons[0].text = ulvo::translate(L"&Save");
    buttons[0].flags = ulvo::gui::wx::TaskDialogButton::Default;
    buttons[1].id = wxID_NO;
    buttons[1].text = ulvo::translate(L"&Discard");
    buttons[2].id = wxID_CANCEL;
    buttons[2].text = ulvo::translate(L"&Cancel");
    return ulvo::gui::wx::msgbox::AppCustomMessageBox(ulvo::translate(L"Save changes to the lookup table?"),
                                                      ulvo::gui::wx::messageBoxIcon(wxICON_QUESTION), buttons,
                                                      this, GetTitle());
}
