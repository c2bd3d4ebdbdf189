#pragma once
// The small pop-up in which the user types one value for several table cells at once. Enter sets
// it on every cell of the selection that was current when the pop-up opened; Escape, a click
// elsewhere or switching to another program cancels. The pop-up destroys itself as it closes.
#include "table_setvaluetarget.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_frame.h"
#include "ulvo_string.h"

#include <functional>

class wxEvent;
class wxPaintEvent;

namespace ulvo::gui::wx
{
class TextEdit;
}

namespace tqcore
{

class SetValuePopupWindow : public ulvo::gui::wx::Frame
{
public:
    // The owner view gets the focus back when the pop-up closes; once the owner guard's object
    // is gone, nothing is applied and the focus stays where it is.
    template<class Selection>
    SetValuePopupWindow(wxWindow* parent, wxWindow* ownerView,
                        const ulvo::GuardedPtr<ulvo::GuardedObject>& ownerGuard,
                        ISetValueTarget<Selection>* target, const Selection& selection,
                        const ulvo::String& initialText, const ulvo::String& title)
        : SetValuePopupWindow(parent, ownerView, ownerGuard, applier(target, selection), initialText, title)
    {
    }
    ~SetValuePopupWindow() override;

    // Shows the pop-up with the focus in its edit; it watches every event of the application
    // until it closes.
    virtual void popup();

private:
    // Sets the value of the text on the copied selection; empty without a target.
    using Apply = std::function<void(const ulvo::String& text)>;

    template<class Selection>
    static Apply applier(ISetValueTarget<Selection>* target, const Selection& selection)
    {
        if (!target)
            return {};
        return [target, selection](const ulvo::String& text)
        { target->setSelectionValue(selection, target->textToValue(text)); };
    }

    SetValuePopupWindow(wxWindow* parent, wxWindow* ownerView,
                        const ulvo::GuardedPtr<ulvo::GuardedObject>& ownerGuard, Apply apply,
                        const ulvo::String& initialText, const ulvo::String& title);

    void focusEdit();
    void onPaint(wxPaintEvent& event);
    void onEnter(const ulvo::String& text);
    static int filterEvent(void* self, wxEvent& event);
    int filter(wxEvent& event);
    void setFilterInstalled(bool install);
    void close();

    wxWindow* m_ownerView;
    ulvo::GuardedPtr<ulvo::GuardedObject> m_ownerGuard;
    Apply m_apply;
    ulvo::gui::wx::TextEdit* m_edit = nullptr;
    bool m_filterInstalled = false;
    bool m_closed = false;
};

} // namespace tqcore
