/*
 * Puts an editable text field into the picker's content area and keeps it in step with the row
 * index held by GridPicker. Typed text goes to the completion list, while arrow keys step the
 * index. An accepted index comes back through notifyIndexChanged, which fills the field before the
 * base class reports the change. Code that runs after a signal checks a guard, because a listener
 * may destroy the picker.
 */
#include "ulvo_gui_wx_modelgridpicker.h"

#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_transientwindow.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ulvo::gui::wx
{

AbstractCustomModelGridPicker::AbstractCustomModelGridPicker(wxWindow* parent) : GridPicker(parent)
{
    m_field = new TextEdit(contentPanel(), String(), wxBORDER_SIMPLE);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_field, 1, wxEXPAND);
    contentPanel()->SetSizer(sizer);
    m_field->Bind(wxEVT_KEY_DOWN, &AbstractCustomModelGridPicker::onFieldKey, this);
    m_field->textEdited.connect(this, [this](const String& typed) { onUserTyped(typed); });
    const int height = GetCharHeight() + 8;
    SetMinSize(wxSize(GetMinSize().x, height));
    m_field->SetMinSize(wxSize(2, height));
    contentPanel()->Fit();
    Fit();
    SetSize(GetBestSize());
}

AbstractCustomModelGridPicker::~AbstractCustomModelGridPicker() = default;

String AbstractCustomModelGridPicker::text() const
{
    return m_field->text();
}

void AbstractCustomModelGridPicker::setSelection(long from, long to)
{
    m_field->SetSelection(from, to);
}

void AbstractCustomModelGridPicker::setInsertionPoint(long position)
{
    m_field->SetInsertionPoint(position);
}

// Reads column 0 of the index's row, whichever column the index points at. An invalid index or a
// missing model empties the field, and textChanged is still emitted, with an empty string.
void AbstractCustomModelGridPicker::showRowText(const ModelIndex& index)
{
    AbstractModelGrid* dropDown = grid();
    Model* model = dropDown ? dropDown->model() : nullptr;
    const String rowText = model && index.isValid()
                               ? model->text(model->index(index.row(), 0, model->parent(index)), RoleText)
                               : String();
    m_field->setText(rowText);
    textChanged(rowText);
}

void AbstractCustomModelGridPicker::setValue(const ModelIndex& index)
{
    // An unchanged index brings no change notification, so the text is written directly; this
    // restores the row's text after the user has typed over it.
    if (index == currentIndex())
        showRowText(index);
    else
        setCurrentIndex(index);
}

void AbstractCustomModelGridPicker::notifyIndexChanged(const ModelIndex& index)
{
    const GuardedPtr<GuardedObject> self(this);
    showRowText(index);
    if (self)
        GridPicker::notifyIndexChanged(index);
}

void AbstractCustomModelGridPicker::moveValue(int delta)
{
    Model* model = grid() ? grid()->model() : nullptr;
    const int count = model ? model->rowCount() : 0;
    if (count == 0)
        return;
    ModelIndex index = currentIndex();
    // Clamping stops at the ends without wrapping: with 5 rows, a step of +1 from row 4 stays at
    // row 4.
    if (index.isValid())
        index.setRow(std::clamp(index.row() + delta, 0, count - 1), model);
    setValue(index);
}

void AbstractCustomModelGridPicker::onFieldKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // While the list is open it gets every key, so Up and Down move its highlight and not the
    // picker's value.
    if (completion().isPopupShown())
    {
        handleKey(event);
        return;
    }
    const GuardedPtr<GuardedObject> self(this);
    if (key == WXK_UP || key == WXK_DOWN)
        moveValue(key == WXK_UP ? -1 : 1);
    else if ((key == WXK_LEFT || key == WXK_RIGHT) && FindFocus() == this)
    {
        m_field->SetFocus();
        m_field->SetInsertionPoint(key == WXK_LEFT ? m_field->GetLastPosition() : 0);
    }
    else
        handleKey(event);
    if (self && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER))
        textEntered(m_field->text());
}

void AbstractCustomModelGridPicker::onUserTyped(const String& typed)
{
    if (completion().isBusy())
        return;
    // The caret is read before the pop-up and the focus change can move it, then put back so
    // typing continues in place.
    const long caret = m_field->GetInsertionPoint();
    showCompletions(typed);
    m_field->SetFocus();
    m_field->SetInsertionPoint(caret);
}

AbstractModelGridPicker::AbstractModelGridPicker(wxWindow* parent) : AbstractCustomModelGridPicker(parent)
{
    m_modelGrid = new ModelGridAuto(popupWindow(), 0);
    attachGrid(m_modelGrid);
}

AbstractModelGridPicker::~AbstractModelGridPicker() = default;

} // namespace ulvo::gui::wx
