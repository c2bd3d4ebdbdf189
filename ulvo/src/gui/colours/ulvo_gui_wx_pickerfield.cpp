#include "ulvo_gui_wx_pickerfield.h"

#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <cstdlib>

namespace ulvo::gui::wx
{

namespace
{

bool passTabToParent(const PickerField& field, wxKeyEvent& event)
{
    if (!field.passTab || event.GetKeyCode() != WXK_TAB)
        return false;
    event.ResumePropagation(1);
    event.Skip();
    field.picker.Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward
                                            : wxNavigationKeyEvent::IsForward);
    return true;
}

} // namespace

void pickerKeyDown(const PickerField& field, wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE)
    {
        field.completion.dismiss();
        field.restore();
        field.text.SelectAll();
        return;
    }
    if (field.completion.isPopupShown())
    {
        field.completion.onKey(event);
        return;
    }
    if (((key == WXK_UP || key == WXK_DOWN) && event.AltDown()) || key == WXK_F2 || key == WXK_F4)
    {
        field.openDialog();
        return;
    }
    if (key == WXK_UP || key == WXK_DOWN)
        return;
    if (!passTabToParent(field, event))
        event.Skip();
}

void pickerMouseWheel(AutoCompleteHandler& completion, int& remainder, wxMouseEvent& event)
{
    remainder += event.GetWheelRotation();
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    if (std::abs(remainder) < delta)
        return;
    const int steps = remainder / delta;
    remainder %= delta;
    if (completion.isPopupShown())
        if (AbstractModelGrid* grid = completion.popupGrid())
            grid->ScrollLines(-steps);
}

void showPickerDialog(wxDialog* shown, wxSize& remembered, const std::function<void()>& accepted)
{
    // The dialog may be destroyed while it is modal, with its parent.
    wxWeakRef<wxDialog> dialog(shown);
    if (remembered.x != -1 && remembered.y != -1)
    {
        dialog->SetSize(remembered);
        dialog->Centre(wxBOTH);
    }
    if (dialog->ShowModal() == wxID_OK && dialog)
    {
        accepted();
        remembered = dialog->GetSize();
    }
    if (dialog)
        dialog->Destroy();
}

} // namespace ulvo::gui::wx
