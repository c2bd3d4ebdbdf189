/*
 * Declares a page that is both a setup page and the handler of drags in its own layout view. The
 * selection, the layout and the current page are state shared between its paths: a click, a sweep
 * or a rubber band changes the selection, the change is normalised and shown, and the view is
 * painted again from the layout's boxes. Items are raw handles that can become detached from the
 * setup, so the layout view checks the current page before drawing or hit-testing it.
 */
#pragma once
// The editor of the dash display on a serial port of a schema-based setup: its pages, the default
// page, the display type and the page selector channel, and the current page's gauges laid out
// in their grid cells, selected with the mouse and edited in the property form or their dialogs.
#include "kpspages_pidashlayout.h"

#include "setup_page.h"

#include "ulvo_brindlelistmodel.h"
#include "ulvo_gui_wx_dragdrop.h"

#include <wx/overlay.h>
#include <wx/weakref.h>

#include <wx/bitmap.h>
#include <wx/font.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace ulvo::gui::wx
{
class Button;
class Label;
class ModelComboBox;
class Panel;
class SplitterLayout;
} // namespace ulvo::gui::wx

namespace ryn
{

class KpsPiDashAlarmsDialog;
class KpsPiDashItemEditorDialog;
class KpsPiDashShiftLightsDialog;

namespace kps
{
class InputSelector;
class PropertyComboBox;
class PropertyForm;

// The serial-port item a dash editor is bound to, and a word it only passes on.
struct SerialPort
{
    BL5_Item item = nullptr;
    std::uint32_t word = 0;
};
} // namespace kps

// What the gauge editor is opened on.
struct KpsPiDashItem
{
    BL5_Item item = nullptr;
    BL5_Item gauge = nullptr;
    bool isBit = false;
    bool singleBit = false;
    bool labelledKind = false;
    bool integerValue = false;
    std::uint16_t gaugeKind = 0;
};

// As its own drag handler the page can reach the selection and the layout straight from the
// callbacks; onLeftDown passes it to the drag driver.
class SetupPageKpsPiDash : public SetupPageKps, public ulvo::gui::wx::IDragHandler
{
public:
    using LayoutItem = PiDashLayout::LayoutItem;
    using LayoutCell = PiDashLayout::LayoutCell;

    SetupPageKpsPiDash(SetupEditor* editor, const kps::SerialPort& port);
    ~SetupPageKpsPiDash() override;

    void updateFromSetup() override;

    void addPage();
    void removePage();
    void onPageChosen();
    void onDefaultPageChosen();
    void onDisplayTypeChosen();
    void openAlarms();
    void openShiftLights();
    bool normaliseSelection();
    void showSelection();
    void editSelection();

    // The layout view.
    void collectItems();
    // Points and rectangles of these two lookups are in client coordinates of the view, unlike the
    // rectangle given to onRubberBand, which is in those of the page.
    BL5_Item itemAt(const wxPoint& point) const;
    wxRect itemRect(BL5_Item item) const;
    void onClick(const wxPoint& point, bool control);
    void onRubberBand(const wxRect& rect);
    PiDashLayout::Metrics layoutMetrics() const;
    // The view's picture, on any DC of its size.
    void paint(wxDC& dc);

    void dragStarted(ulvo::gui::wx::DragInfo& info) override;
    void dragMoved(ulvo::gui::wx::DragInfo& info) override;
    bool drop(bool cancelled, ulvo::gui::wx::DragInfo& info) override;
    void finished(bool nothingDropped, ulvo::gui::wx::DragInfo& info) override;
    bool startsAtOnce(ulvo::gui::wx::DragInfo& info) override;
    void clicked(ulvo::gui::wx::DragInfo& info) override;

    const kps::SerialPort& port() const { return m_port; }
    bool isDashPort() const { return m_isDashPort; }
    BL5_Item dashItem() const { return m_dash; }
    BL5_Item displayItem() const { return m_display; }
    BL5_Item currentPage() const { return m_currentPage; }
    const PiDashSelection& selection() const { return m_selection; }
    PiDashSelection& selection() { return m_selection; }
    const PiDashLayout& layout() const { return m_layout; }
    ulvo::BrindleListModel& pageList() { return m_pages; }

    ulvo::gui::wx::ModelComboBox* pageCombo() const { return m_pageCombo; }
    ulvo::gui::wx::ModelComboBox* defaultPageCombo() const { return m_defaultCombo; }
    kps::PropertyComboBox* displayTypeCombo() const { return m_displayType; }
    kps::InputSelector* pageSelector() const { return m_pageSelector; }
    kps::PropertyForm* form() const { return m_form; }
    ulvo::gui::wx::Panel* view() const { return m_view; }
    ulvo::gui::wx::Button* addButton() const { return m_add; }
    ulvo::gui::wx::Button* removeButton() const { return m_remove; }
    ulvo::gui::wx::Button* alarmsButton() const { return m_alarmsButton; }
    ulvo::gui::wx::Button* shiftLightsButton() const { return m_shiftButton; }
    KpsPiDashItemEditorDialog* itemEditor() const { return m_itemEditor.get(); }
    KpsPiDashAlarmsDialog* alarmsDialog() const { return m_alarms.get(); }
    KpsPiDashShiftLightsDialog* shiftLightsDialog() const { return m_shiftLights.get(); }

private:
    wxSizer* buildTopRow();
    wxSizer* buildPageRow();
    void bindView();
    void assignHelpIds();
    void refreshDash();
    void clearDash();
    void showDisplayType();
    void rereadPages();
    BL5_Item pageAtRow(const ulvo::gui::wx::ModelComboBox* combo) const;
    void showPage(BL5_Item page);
    void closeDialogs();
    void updateDialogs();
    void selectionChangedByView();

    struct PaintStyle;
    // A label's measured size with what it was measured for. A new label or a switch between bold
    // and plain makes the stored size stale.
    struct LabelExtent
    {
        wxString label;
        bool bold = false;
        // A negative width marks an entry that has not been measured yet.
        wxSize size{-1, -1};
    };
    void paintNoPage(wxDC& dc);
    void paintItem(wxDC& dc, const LayoutItem& box, PaintStyle& style);
    wxSize labelExtent(wxDC& dc, BL5_Item item, const wxString& label, bool bold);
    void onMotion(wxMouseEvent& event);
    void onLeftDown(wxMouseEvent& event);
    // Takes the band's moving corner in screen coordinates and gives the rectangle in client
    // coordinates of the page.
    wxRect bandRect(const wxPoint& screen) const;
    void drawBand(const wxPoint& screen);
    void endBand();
    const wxBitmap& gaugeIcon(const char* name);

    kps::SerialPort m_port;
    bool m_isDashPort = false;
    bool m_updating = false;
    // While this is set, endBand drops the band without asking the view for a repaint.
    bool m_closing = false;
    BL5_Item m_display = nullptr;
    BL5_Item m_dash = nullptr;
    // The handle may be left over from a page that is no longer in the setup: test it with
    // isAttached before use. collectItems sets it back to null in that case.
    BL5_Item m_currentPage = nullptr;
    ulvo::BrindleListModel m_pages;
    PiDashSelection m_selection;
    PiDashLayout m_layout;

    kps::PropertyComboBox* m_displayType = nullptr;
    ulvo::gui::wx::Label* m_displayTypeLabel = nullptr;
    kps::InputSelector* m_pageSelector = nullptr;
    ulvo::gui::wx::Label* m_pageSelectorLabel = nullptr;
    ulvo::gui::wx::ModelComboBox* m_defaultCombo = nullptr;
    ulvo::gui::wx::Label* m_defaultLabel = nullptr;
    ulvo::gui::wx::ModelComboBox* m_pageCombo = nullptr;
    ulvo::gui::wx::Label* m_pageLabel = nullptr;
    ulvo::gui::wx::Button* m_add = nullptr;
    ulvo::gui::wx::Button* m_remove = nullptr;
    ulvo::gui::wx::Button* m_alarmsButton = nullptr;
    ulvo::gui::wx::Button* m_shiftButton = nullptr;
    ulvo::gui::wx::Panel* m_view = nullptr;
    kps::PropertyForm* m_form = nullptr;
    ulvo::gui::wx::SplitterLayout* m_splitter = nullptr;

    ulvo::GuardedPtr<KpsPiDashItemEditorDialog> m_itemEditor;
    ulvo::GuardedPtr<KpsPiDashAlarmsDialog> m_alarms;
    ulvo::GuardedPtr<KpsPiDashShiftLightsDialog> m_shiftLights;

    // Set by dragStarted and cleared by endBand; dragMoved and drop look at it to tell whether a
    // band is being drawn.
    bool m_bandActive = false;
    // The Control key as it was at the press, kept because the click is handled later without the
    // mouse event.
    bool m_pressControl = false;
    // In screen coordinates, so bandRect converts it anew for each rectangle.
    wxPoint m_bandStart;
    wxOverlay m_overlay;
    // Bitmaps by file name, loaded on first use. A std::map keeps the references returned by
    // gaugeIcon valid when further icons are added.
    std::map<std::string, wxBitmap> m_icons;
    // Sizes by item, valid just for m_extentFont: paint empties the map when the view's font
    // differs from it.
    std::unordered_map<BL5_Item, LabelExtent> m_labelExtents;
    wxFont m_extentFont;
    // The view size seen by the last size event that led to a layout.
    wxSize m_laidOutSize;
};

} // namespace ryn
