#include "setup_objectselector.h"

#include "setup_objectselectordialogbase.h"

#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{

ObjectSelector::ObjectSelector(wxWindow* parent, int style) : GridPicker(parent, style)
{
    m_sortedModel.setSort(0, ulvo::ModelSortMode::Ascending);
    m_edit = new ulvo::gui::wx::TextEdit(contentPanel(), ulvo::String(), wxBORDER_NONE);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_edit, 1, wxEXPAND);
    contentPanel()->SetSizer(sizer);

    m_edit->editingFinished.connect(this, [this] { onCommitted(); });
    m_edit->textEdited.connect(this, [this](const ulvo::String& typed) { onUserTyped(typed); });
    // Keys reach the selector before the dialog or frame around it takes them as its own.
    Bind(wxEVT_CHAR_HOOK, &ObjectSelector::onCharHook, this);
    m_edit->Bind(wxEVT_MOUSEWHEEL, &ObjectSelector::onMouseWheel, this);
    dropDownButton()->Bind(wxEVT_MOUSEWHEEL, &ObjectSelector::onMouseWheel, this);

    const int height = GetTextExtent("Xy").GetHeight() + 8;
    SetMinSize(wxSize(GetMinSize().GetWidth(), height));
    contentPanel()->Fit();
    Fit();
}

ObjectSelector::~ObjectSelector() = default;

void ObjectSelector::placeDialog(ObjectSelectorDialogBase& dialog) const
{
    dialog.placeCentredOn(GetScreenPosition() + wxPoint(GetSize().GetWidth() / 2, GetSize().GetHeight() / 2));
}

bool ObjectSelector::setCurrentIndex(const ulvo::ModelIndex& index)
{
    const ulvo::GuardedPtr<ulvo::GuardedObject> self(this);
    if (!GridPicker::setCurrentIndex(index))
        return false;
    if (self)
        updateText();
    return true;
}

void ObjectSelector::storeCurrentIndex(const ulvo::ModelIndex& index)
{
    GridPicker::storeCurrentIndex(index);
    updateText();
}

void ObjectSelector::setValueText(const ulvo::String& text)
{
    m_edit->setText(text);
    if (text.IsEmpty())
        setCurrentIndex(ulvo::ModelIndex::invalid);
}

void ObjectSelector::stepSelection(int delta)
{
    const int rows = m_sortedModel.rowCount();
    if (rows == 0)
        return;
    const ulvo::ModelIndex sorted = m_sortedModel.mapFromSource(currentIndex());
    const int row = sorted.isValid() ? std::clamp(sorted.row() + delta, 0, rows - 1) : 0;
    setCurrentIndex(m_sortedModel.mapToSource(m_sortedModel.index(row, 0)));
}

bool ObjectSelector::SetFont(const wxFont& font)
{
    const bool changed = GridPicker::SetFont(font);
    if (m_edit)
        m_edit->SetFont(font);
    return changed;
}

void ObjectSelector::SetFocus()
{
    m_edit->SetFocus();
}

void ObjectSelector::onCharHook(wxKeyEvent& event)
{
    if (completion().isPopupShown())
    {
        completion().onKey(event);
        return;
    }
    const int key = event.GetKeyCode();
    const ulvo::GuardedPtr<ulvo::GuardedObject> self(this);
    if (key == WXK_UP || key == WXK_DOWN)
        stepSelection(key == WXK_UP ? -1 : 1);
    else if ((key == WXK_LEFT || key == WXK_RIGHT) && FindFocus() == dropDownButton())
    {
        m_edit->SetFocus();
        m_edit->SetInsertionPoint(key == WXK_LEFT ? m_edit->GetLastPosition() : 0);
    }
    else if (key == WXK_F4)
        openPopup();
    else
        event.Skip();
    if (self && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER))
        enterPressed();
}

void ObjectSelector::onUserTyped(const ulvo::String& typed)
{
    const long caret = m_edit->GetInsertionPoint();
    showCompletions(typed);
    m_edit->SetFocus();
    m_edit->SetInsertionPoint(caret);
}

// The pop-up taking the focus commits the edit too: that is no choice of the user's.
void ObjectSelector::onCommitted()
{
    if (!completion().isBusy())
        setValueText(m_edit->text());
}

} // namespace ryn
