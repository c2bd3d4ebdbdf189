#pragma once
// A completion pop-up for a text control, fed by any model: the owner hands it the typed text
// whenever it changes, the pop-up lists the matching items under the control with one of them
// highlighted, and the keyboard or the mouse picks one. The owner inserts the chosen item's text.
#include "ulvo_completionlist.h"
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_refcount.h"
#include "ulvo_signal.h"

#include <wx/event.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

class wxWindow;

namespace ulvo::gui::wx
{

class AbstractModelGrid;
class TransientWindow;

class AutoCompleteHandler : public wxEvtHandler, public GuardedObject
{
public:
    // Keys that reach the pop-up go to the owner's handlers (the text window without one).
    AutoCompleteHandler(wxWindow* textWindow, wxWindow* owner = nullptr);
    ~AutoCompleteHandler() override;

    // Not owned; hides the pop-up.
    void setModel(Model* model);
    Model* model() const { return m_list.model(); }
    // CompletionList::FilterMode.
    void setMatchMode(int mode) { m_list.setFilterMode(mode); }
    // CompletionList::SelectMode; any other value highlights nothing by itself.
    void setSelectMode(int mode) { m_list.setSelectMode(mode); }
    void setAutoSelect(bool on) { m_autoSelect = on; }
    void setExcludeFunction(CompletionList::ExcludeFunction exclude)
    {
        m_list.setExcludeFunction(std::move(exclude));
    }
    void setMatchFunction(CompletionList::MatchFunction match) { m_list.setMatchFunction(std::move(match)); }
    void setExactFunction(CompletionList::ExactFunction exact) { m_list.setExactFunction(std::move(exact)); }
    // Hides the pop-up.
    void setCellRenderer(RCPtr<IGridCellRenderer> renderer);
    int maxVisibleRows() const { return m_maxVisibleRows; }

    // Lists the matches of the text against the screen rectangle of the control; `control` is
    // kept for refresh. Ignored while a call is under way.
    void showCompletions(const String& text, const wxRect& screenRect, wxWindow* control = nullptr);
    void refresh();
    // The owner's key-down handler passes every key here first; unused keys come back skipped.
    void onKey(wxKeyEvent& event);
    bool isPopupShown() const;
    bool isBusy() const { return m_busy; }
    // Emits the highlighted item, then hides.
    void accept();
    void dismiss();
    void hidePopup() { dismiss(); }
    // The completion model's highlighted item; invalid when none.
    ModelIndex currentIndex() const;
    // Creates the pop-up first when needed.
    AbstractModelGrid* popupGrid();
    wxWindow* popupWindow() const;

    // Matching and mouse picking.
    void filterCompletions(const String& text);
    void selectBestMatch(const String& text);
    void acceptHovered();

    // An item of the completion model.
    Signal<ModelIndex> completionChosen;
    Signal0 highlightChanged;

private:
    void createPopup();
    static void popupDismissed(void* self);
    void onPopupDismissed();
    static int popupMouseFilter(void* self, wxEvent& event);
    void hoverAt(wxPoint screenPoint);
    void moveHighlight(int delta);
    void selectRow(int row);
    int selectedRow() const;
    int popupHeight() const;

    wxWindow* m_textWindow;
    wxWindow* m_owner;
    CompletionList m_list;
    GuardedPtr<TransientWindow> m_popup;
    AbstractModelGrid* m_grid = nullptr;
    wxFont m_font;
    RCPtr<IGridCellRenderer> m_renderer;
    int m_maxVisibleRows = 12;
    int m_hoverRow = -1;
    bool m_busy = false;
    bool m_autoSelect = true;
    bool m_shown = false;
    bool m_mouseFilterInstalled = false;
    String m_lastText;
    wxRect m_lastRect;
    wxWindow* m_lastControl = nullptr;
};

} // namespace ulvo::gui::wx
