#pragma once
// The title bar of a pane: the active view's title and icon, and a row of small buttons at the
// right end. It draws itself active while the focus is inside its pane, starts dragging the
// pane when pressed outside a button and selects the pane on a Ctrl-click. A drag frame shows
// one without a pane.
#include "dock_button.h"

#include "ulvo_guarded.h"
#include "ulvo_icon.h"
#include "ulvo_smartcolour.h"
#include "ulvo_string.h"

#include <wx/window.h>

class DockComponent;

class DockCaption : public wxWindow, public ulvo::GuardedObject
{
public:
    // `dockedWindow` is the pane, or none in a drag frame.
    DockCaption(wxWindow* parent, const ulvo::String& title, DockComponent* dockedWindow);
    ~DockCaption() override;

    DockButton* addButton(const ulvo::gui::wx::Icon& icon, DockButton::ClickAction action,
                          const ulvo::String& toolTip);
    DockButton* addToggleButton(const ulvo::gui::wx::Icon& icon, const ulvo::gui::wx::Icon& toggledIcon,
                                DockButton::ToggleAction action, const ulvo::String& toolTip);
    // The active view's buttons, replacing the previous ones.
    void setButtons(const DockButtonList& buttons);
    // Shown flags take effect here; a button's changed signal only repaints.
    void rebuildButtons();
    void setIcon(const ulvo::gui::wx::Icon& icon);
    void setTitle(const ulvo::String& title);
    // Active while `window` is the caption's parent or lies inside it.
    void updateActive(wxWindow* window);
    void setActive(bool active);
    void updateHeight();
    void fitWidthToTitle();

    const ulvo::String& title() const { return m_title; }
    bool isActive() const { return m_active; }
    const std::vector<DockButton*>& visibleButtons() const { return m_visibleButtons; }
    DockButton* hotButton() const { return m_hotButton; }
    DockComponent* dockedWindow() const { return m_dockedWindow.get(); }

    bool SetFont(const wxFont& font) override;
    void paintCaption(wxDC& dc);

    // Text, inactive text, background, inactive background; shared by every caption.
    static ulvo::gui::wx::SmartColour& textColour();
    static ulvo::gui::wx::SmartColour& inactiveTextColour();
    static ulvo::gui::wx::SmartColour& backgroundColour();
    static ulvo::gui::wx::SmartColour& inactiveBackgroundColour();

private:
    static void bindColoursToPreferences();
    DockButton* buttonAt(const wxPoint& point) const;
    void connectButton(DockButton* button);
    void clearHot();

    void onEraseBackground(wxEraseEvent& event);
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);

    ulvo::String m_title;
    bool m_active = false;
    ulvo::gui::wx::Icon m_icon;
    ulvo::GuardedPtr<DockComponent> m_dockedWindow;
    DockButtonList m_ownButtons;
    DockButtonList m_extraButtons;
    std::vector<DockButton*> m_visibleButtons;
    // Button rectangles are only real once a paint has placed them.
    bool m_buttonsPlaced = false;
    DockButton* m_hotButton = nullptr;
};
