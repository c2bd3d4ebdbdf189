/*
 * Keeps three things in step: the selection of the drop-down's grid, the text shown in the box and
 * the last announced index. The selection lives in the grid; keys, the wheel, setSelection,
 * setValue and a pick in the drop-down change it there, update the text and then call
 * notifyIfChanged, which announces only an index that differs from m_lastIndex. The base class
 * reaches the grid through m_popupInterface, null until a derived constructor sets it, so painting
 * and the queries check for null while the setters need it set.
 */
#include "ulvo_gui_wx_modelcombobox.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_comboface.h"
#include "ulvo_gui_wx_combokeys.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modelgridcombopopup.h"
#include "ulvo_gui_wx_themedborder.h"
#include "ulvo_model.h"

#include <wx/dcbuffer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>

namespace ulvo::gui::wx
{

namespace
{

// Shared by every model combo box; the list combo boxes keep their own.
int modelComboWheelRemainder = 0;

// Of the border styles only wxBORDER_NONE is kept; a request for another border is dropped.
// wxTE_PROCESS_ENTER is added because onTextEnter depends on it.
long modelComboStyle(long style)
{
    const long borders = style & wxBORDER_MASK;
    style &= ~wxBORDER_MASK;
    if (borders == wxBORDER_NONE)
        style |= wxBORDER_NONE;
    return style | wxTE_PROCESS_ENTER;
}

} // namespace

ModelComboBoxBase::ModelComboBoxBase(wxWindow* parent, long style)
    : wxComboCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, modelComboStyle(style),
                  wxDefaultValidator, wxS("comboBox"))
{
    SetBackgroundColour(SystemColour(wxSYS_COLOUR_WINDOW));
    if (App::themeMode() != 0)
    {
        applyExplorerTheme(this);
        SetForegroundColour(SystemColour(wxSYS_COLOUR_WINDOWTEXT));
        if (wxTextCtrl* field = GetTextCtrl())
            field->SetForegroundColour(SystemColour(wxSYS_COLOUR_WINDOWTEXT));
        // wxAutoBufferedPaintDC in onPaint needs this background style; without it the background
        // could also be erased before each paint.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &ModelComboBoxBase::onPaint, this);
    }
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    Bind(wxEVT_TEXT, &ModelComboBoxBase::onText, this);
    Bind(wxEVT_MOUSEWHEEL, &ModelComboBoxBase::onMouseWheel, this);
    Bind(wxEVT_KEY_DOWN, &ModelComboBoxBase::onKeyDown, this);
    Bind(wxEVT_TEXT_ENTER, &ModelComboBoxBase::onTextEnter, this);
    Refresh();
}

ModelComboBoxBase::~ModelComboBoxBase() = default;

Model* ModelComboBoxBase::model() const
{
    return m_popupInterface ? m_popupInterface->grid()->model() : nullptr;
}

void ModelComboBoxBase::setModel(Model* model)
{
    ModelGrid* grid = m_popupInterface->grid();
    // Disconnected before the swap, so the old connection neither fires during it nor doubles with
    // the one made below.
    grid->selectionChanged.disconnectReceiver(this);
    grid->setModel(model);
    if (!model)
        return;
    // The shown text follows the grid's selection without an announcement.
    grid->selectionChanged.connect(this,
                                   [this](ModelSelection&) { SetText(m_popupInterface->GetStringValue()); });
}

ModelIndex ModelComboBoxBase::currentIndex() const
{
    if (!m_popupInterface)
        return ModelIndex();
    const ModelSelection& selection = m_popupInterface->grid()->selection();
    return selection.isEmpty() ? ModelIndex() : selection.first();
}

void ModelComboBoxBase::setSelection(const ModelIndex& index)
{
    ModelGrid* grid = m_popupInterface->grid();
    if (index.isValid())
    {
        ModelIndex shown(index);
        shown.setColumn(m_displayColumn);
        grid->setSelection(ModelSelection(shown));
    }
    else
        grid->setSelection(ModelSelection());
    // Set here too, because the grid's signal is connected only while there is a model, and
    // valueChanged sends the shown text.
    SetText(m_popupInterface->GetStringValue());
    notifyIfChanged();
}

// Text that matches no row leaves the selection alone. With rows Red and Blue and Red selected,
// Green leaves a read-only box showing Red, while an editable one shows Green with currentIndex
// still at Red. ChangeValue sends no text event.
void ModelComboBoxBase::setValue(const String& text)
{
    m_popupInterface->SetStringValue(text);
    SetText(m_popupInterface->GetStringValue());
    if (!isReadOnly())
        if (wxTextCtrl* field = GetTextCtrl())
            field->ChangeValue(text);
    notifyIfChanged();
}

// When there is no model or find gives an invalid index, the selection is cleared, whereas
// setValue keeps it.
void ModelComboBoxBase::selectText(const String& text)
{
    Model* current = model();
    setSelection(current ? current->find(text, kComboTextRole, true) : ModelIndex());
}

String ModelComboBoxBase::currentText() const
{
    Model* current = model();
    const ModelIndex index = currentIndex();
    if (!current || !index.isValid())
        return String();
    return current->text(index, kComboTextRole);
}

// No selection counts as row -1, so a step of 1 lands on row 0. With 5 rows, row 3 plus 4 gives 7
// and ends at 4. An empty model returns early because std::clamp needs a lower bound not above the
// upper.
void ModelComboBoxBase::moveSelection(int delta)
{
    Model* current = model();
    const int count = current ? current->rowCount() : 0;
    if (count <= 0)
        return;
    const ModelIndex index = currentIndex();
    const int row = std::clamp((index.isValid() ? index.row() : -1) + delta, 0, count - 1);
    setSelection(current->index(row, m_displayColumn));
}

void ModelComboBoxBase::selectNextWrapping()
{
    Model* current = model();
    const int count = current ? current->rowCount() : 0;
    if (count <= 0)
        return;
    const ModelIndex index = currentIndex();
    if (index.isValid() && index.row() == count - 1)
        setSelection(current->index(0, m_displayColumn));
    else
        moveSelection(1);
}

void ModelComboBoxBase::setRenderer(IGridCellRenderer* renderer)
{
    m_useRenderer = true;
    m_popupInterface->grid()->setCellRenderer(renderer);
}

bool ModelComboBoxBase::sameAsLast(const ModelIndex& index) const
{
    if (index.row() != m_lastIndex.row() || index.column() != m_lastIndex.column())
        return false;
    return index.node() == m_lastIndex.node() || sameModelNode(index, m_lastIndex);
}

// The index is stored before the announcement, so a slot that calls back in here finds nothing new
// to announce. The guard covers a slot that destroys the box. The redraw comes even for the same
// index, as the text alone may have changed.
void ModelComboBoxBase::notifyIfChanged()
{
    GuardedPtr<ModelComboBoxBase> self(this);
    const ModelIndex index = currentIndex();
    if (!sameAsLast(index))
    {
        m_lastIndex = index;
        onSelectionChanged(index);
    }
    if (self)
        Refresh();
}

void ModelComboBoxBase::onSelectionChanged(const ModelIndex& index)
{
    // A slot may destroy the box.
    GuardedPtr<ModelComboBoxBase> self(this);
    indexChanged(index);
    if (self)
        valueChanged(String(GetValue()));
}

void ModelComboBoxBase::onText(wxCommandEvent& event)
{
    event.Skip();
    notifyIfChanged();
}

void ModelComboBoxBase::onTextEnter(wxCommandEvent&)
{
    if (enterPressed.hasConnections())
        enterPressed();
    else
        navigateForwardFrom(*this);
}

void ModelComboBoxBase::onMouseWheel(wxMouseEvent& event)
{
    if (IsPopupShown())
    {
        m_popupInterface->scrollByWheel(event);
        return;
    }
    const int delta = event.GetWheelDelta();
    if (delta <= 0)
        return;
    // High-resolution wheels send parts of a notch. With a delta of 120, three turns of 50 add up
    // to 150: one notch is used and 30 stays for the next event. Division and remainder both keep
    // the sign when turning the other way.
    modelComboWheelRemainder += event.GetWheelRotation();
    if (std::abs(modelComboWheelRemainder) < delta)
        return;
    const int notches = modelComboWheelRemainder / delta;
    modelComboWheelRemainder %= delta;
    moveSelection(-notches);
}

void ModelComboBoxBase::onKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    {
        // Read before choose, which closes the drop-down. Enter on an open list only takes the
        // row; on a closed box it also emits enterPressed.
        const bool shown = IsPopupShown();
        if (m_popupInterface)
            m_popupInterface->choose(m_popupInterface->currentIndex());
        if (!shown)
            enterPressed();
        return;
    }
    case WXK_UP:
        moveSelection(-1);
        return;
    case WXK_DOWN:
        moveSelection(1);
        return;
    default:
        event.Skip();
    }
}

bool ModelComboBoxBase::outlineDrawn()
{
    return GetCustomPaintWidth() > 0 || (GetWindowStyle() & wxBORDER_MASK) != wxBORDER_NONE ||
           GetWindowBorderSize() != wxSize(0, 0);
}

void ModelComboBoxBase::paintFace(wxDC& dc)
{
    ComboFace face;
    face.rect = wxRect(GetClientSize());
    face.buttonWidth = GetButtonSize().x;
    face.state = comboHoverFocusState(*this) | (IsPopupShown() ? kComboDropped : 0);
    face.outline = outlineDrawn();
    const ModelIndex index = currentIndex();
    ModelGrid* grid = m_popupInterface ? m_popupInterface->grid() : nullptr;
    if (!m_useRenderer || !grid || !grid->renderer() || !index.isValid())
    {
        face.text = String(GetValue());
        paintComboFace(dc, *this, face);
        return;
    }
    paintComboFace(dc, *this, face);
    // The cell gets what the button, outline and margins leave. A client width of 200 with a
    // button of 17 and an outline gives 183, then 181, then 178, starting at x 3.
    wxRect area = face.rect;
    area.width -= face.buttonWidth;
    if (face.outline)
        area.Deflate(1);
    area.x += 2;
    area.width -= 3;
    // Keeps a renderer from painting over the button or the outline.
    wxDCClipper clip(dc, area);
    // The cell takes the colours of the face's current state, so it matches the box around it.
    const ComboColours colours = comboColours(*this, face.state);
    GridCellRenderInfo info(*grid, dc, area, index.row(), 0, 0);
    info.backgroundColour = colours.background;
    info.textColour = colours.text;
    grid->drawCell(info, dc, area);
}

void ModelComboBoxBase::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    paintFace(dc);
}

// ---------------------------------------------------------------------------------------------

ModelComboBox::ModelComboBox(wxWindow* parent, long style) : ModelComboBoxBase(parent, style)
{
    // The interface is set before SetPopupControl, so the base class can already reach the grid
    // when that call starts using the popup.
    m_popup = new ModelGridComboPopup(this);
    setPopupInterface(m_popup);
    SetPopupControl(m_popup);
    m_popup->valueChosen.connect(this,
                                 [this]
                                 {
                                     SetText(m_popup->GetStringValue());
                                     notifyIfChanged();
                                 });
    Refresh();
}

ModelComboBox::~ModelComboBox() = default;

bool ModelComboBox::SetFont(const wxFont& font)
{
    const bool changed = ModelComboBoxBase::SetFont(font);
    m_popup->SetFont(font);
    return changed;
}

} // namespace ulvo::gui::wx
