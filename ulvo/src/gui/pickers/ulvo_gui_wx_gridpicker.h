#pragma once
// The base of the drop-down pickers whose choices are the rows of a model grid: a content area
// that derived pickers fill, a "..." button, and a self-closing pop-up holding the grid. The
// chosen row is the picker's value, kept as a model index of the grid's model.
#include "ulvo_gui_wx_panel.h"
#include "ulvo_modelindex.h"
#include "ulvo_signal.h"

#include <memory>

class wxNavigationKeyEvent;

namespace ulvo::gui::wx
{

class AbstractModelGrid;
class AutoCompleteHandler;
class Button;
class TransientWindow;

class GridPicker : public Panel
{
public:
    // Asked before an index becomes the value; false refuses it.
    using AcceptFilter = bool (*)(void* context, GridPicker* picker, const ModelIndex& index);

    GridPicker(wxWindow* parent, int style = 0);
    ~GridPicker() override;

    // Once, by derived pickers; the grid window (the grid itself by default) moves into the pop-up.
    void attachGrid(AbstractModelGrid* grid, wxWindow* gridWindow = nullptr);
    virtual void openPopup();
    void showPopup();
    void closePopups();
    bool isPopupShown() const;

    // A choice of the completion list, in the completion model's indexes.
    virtual void setCompletionIndex(const ModelIndex& completionIndex);
    // True when the index is the value now (also when it was already).
    virtual bool setCurrentIndex(const ModelIndex& index);
    virtual void storeCurrentIndex(const ModelIndex& index) { m_currentIndex = index; }
    const ModelIndex& currentIndex() const { return m_currentIndex; }
    virtual void stepValue(int rows);
    // Exact text first, then ignoring case; no match makes the value invalid.
    virtual void setValueText(const String& text);
    virtual void showCompletions(const String& text);
    virtual void enableTabPassThrough(bool on) { m_tabPassThrough = on; }
    // The key entry point of derived pickers' edit fields.
    void handleKey(wxKeyEvent& event);
    void setAcceptFilter(AcceptFilter filter, void* context);

    Panel* contentPanel() const { return m_content; }
    Button* dropDownButton() const { return m_button; }
    TransientWindow* popupWindow() const;
    AbstractModelGrid* grid() const { return m_grid; }
    AutoCompleteHandler& completion() const { return *m_completion; }

    void OnInternalIdle() override;

    Signal<ModelIndex> indexChanged;

protected:
    // Runs when the value changed; emits indexChanged.
    virtual void notifyIndexChanged(const ModelIndex& index);

    void onContextMenu(wxContextMenuEvent& event);
    void onKey(wxKeyEvent& event);
    void onNavigationKey(wxNavigationKeyEvent& event);
    void onMouseWheel(wxMouseEvent& event);

private:
    void onPopupKey(wxKeyEvent& event);
    // The keys of the open drop-down.
    void dropDownKey(wxKeyEvent& event);
    void completeFromGrid();
    void acceptChoice();
    void moveSelection(int rows);
    void dismissDropDown();
    int selectedRow() const;
    bool accepts(const ModelIndex& index);

    Panel* m_content = nullptr;
    Button* m_button = nullptr;
    GuardedPtr<TransientWindow> m_popup;
    AbstractModelGrid* m_grid = nullptr;
    wxWindow* m_gridWindow = nullptr;
    std::unique_ptr<AutoCompleteHandler> m_completion;
    ModelIndex m_currentIndex;
    int m_wheelRemainder = 0;
    AcceptFilter m_acceptFilter = nullptr;
    void* m_acceptContext = nullptr;
    bool m_tabPassThrough = false;

    wxDECLARE_EVENT_TABLE();
};

} // namespace ulvo::gui::wx
