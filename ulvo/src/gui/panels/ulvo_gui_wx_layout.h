#pragma once
// The layout builder: dialogs and panels describe rows, columns and grids of windows once, and
// each box makes its sizer only when its first child arrives, so empty branches make nothing.
//
//   layout::Column column;
//   layout::Row row;
//   row.addWindow(layout::label(this, "Name:"));
//   row.addWindow(layout::Node(edit, 1));
//   column.addWindow(layout::Node(row));
//   layout::setWindowSizerWithBorder(this, StandardSpacing(), column.item());
#include "ulvo_gui_wx_boxsizer.h"
#include "ulvo_string.h"

#include <wx/sizer.h>

#include <variant>

namespace ulvo::gui::wx::layout
{

class Box;

// One child of a box: a window, a sizer, a fixed-size spacer or another box.
class Node
{
public:
    Node(wxWindow* window, int proportion = 0, int flag = wxEXPAND, int border = 0,
         wxObject* userData = nullptr, wxSizerItem** out = nullptr);
    Node(wxSizer* sizer, int proportion = 0, int flag = wxEXPAND, int border = 0,
         wxObject* userData = nullptr, wxSizerItem** out = nullptr);
    Node(const wxSize& spacer, int proportion = 0, int flag = wxEXPAND, int border = 0,
         wxObject* userData = nullptr, wxSizerItem** out = nullptr);
    // The box's item takes these options.
    Node(Box& box, int proportion = 0, int flag = wxEXPAND, int border = 0, wxObject* userData = nullptr,
         wxSizerItem** out = nullptr);

    int flag() const { return m_flag; }
    void setFlag(int flag) { m_flag = flag; }

    // Appends the child's item at the end of the sizer; a null window makes no item.
    void appendTo(wxSizer& sizer) const;

private:
    wxSizerItem* makeItem() const;

    std::variant<wxWindow*, wxSizer*, wxSize, Box*> m_content;
    int m_proportion;
    int m_flag;
    int m_border;
    wxObject* m_userData;
    wxSizerItem** m_out;
};

// A new label with the text, centred vertically rather than stretched.
Node label(wxWindow* parent, const String& text, int proportion = 0, int flag = wxALIGN_CENTER_VERTICAL,
           int border = 0);

class Box
{
public:
    virtual ~Box() = default;
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    // The box's own item in its parent, made with the sizer on first use.
    wxSizerItem* item();
    wxSizer* sizer() const { return m_sizer; }

    virtual Box& addWindow(Node child);

protected:
    Box() = default;
    virtual wxSizer* makeSizer() = 0;

private:
    wxSizer* m_sizer = nullptr;
    wxSizerItem* m_item = nullptr;
};

// A horizontal box sizer keeping a gap between its items; -1 takes the standard spacing.
class Row : public Box
{
public:
    explicit Row(int gap = -1, BoxSizer** sizerOut = nullptr) : m_gap(gap), m_sizerOut(sizerOut) {}

    int gap() const { return m_gap; }

protected:
    Row(int orientation, int gap, BoxSizer** sizerOut)
        : m_orientation(orientation), m_gap(gap), m_sizerOut(sizerOut)
    {
    }
    wxSizer* makeSizer() override;

private:
    int m_orientation = wxHORIZONTAL;
    int m_gap;
    BoxSizer** m_sizerOut;
};

// A vertical row; vertical centring of a child means nothing here and is dropped.
class Column : public Row
{
public:
    explicit Column(int gap = -1, BoxSizer** sizerOut = nullptr) : Row(wxVERTICAL, gap, sizerOut) {}

    Box& addWindow(Node child) override;
};

// A flexible grid; gaps of -1 take the standard spacing, a growable row or column of -1 is none.
class Grid : public Box
{
public:
    Grid(int rows, int columns, int verticalGap = -1, int horizontalGap = -1, int growableColumn = -1,
         int growableRow = -1, wxFlexGridSizer** sizerOut = nullptr);

protected:
    wxSizer* makeSizer() override;

private:
    int m_rows;
    int m_columns;
    int m_verticalGap;
    int m_horizontalGap;
    int m_growableColumn;
    int m_growableRow;
    wxFlexGridSizer** m_sizerOut;
};

// The top item fills the window inside a border; the window is fitted and that size becomes its
// minimum.
void setWindowSizerWithBorder(wxWindow* window, int border, wxSizerItem* item);
void setWindowSizer(wxWindow* window, wxSizerItem* item);

} // namespace ulvo::gui::wx::layout
