/*
 * Turns a description made of boxes and nodes into wx sizers. A node carries one child with its
 * sizer options until a box appends it; the box then creates its own sizer, if it has none yet,
 * and adds the child's item. A nested box hands over the item it already holds, so a tree can be
 * filled from the inside out, and the top item is finally installed in a window. Sizers own the
 * items added to them, so boxes may be locals that end once the window is set up.
 */
#include "ulvo_gui_wx_layout.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"

namespace ulvo::gui::wx::layout
{
namespace
{

int gapOrStandard(int gap)
{
    return gap < 0 ? StandardSpacing() : gap;
}

void installTopItem(wxWindow* window, wxSizerItem* item, int flag, int border)
{
    item->SetProportion(1);
    item->SetFlag(flag);
    item->SetBorder(border);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(item);
    window->SetSizer(sizer, true);
    sizer->SetSizeHints(window);
}

} // namespace

Node::Node(wxWindow* window, int proportion, int flag, int border, wxObject* userData, wxSizerItem** out)
    : m_content(window), m_proportion(proportion), m_flag(flag), m_border(border), m_userData(userData),
      m_out(out)
{
}

Node::Node(wxSizer* sizer, int proportion, int flag, int border, wxObject* userData, wxSizerItem** out)
    : m_content(sizer), m_proportion(proportion), m_flag(flag), m_border(border), m_userData(userData),
      m_out(out)
{
}

Node::Node(const wxSize& spacer, int proportion, int flag, int border, wxObject* userData, wxSizerItem** out)
    : m_content(spacer), m_proportion(proportion), m_flag(flag), m_border(border), m_userData(userData),
      m_out(out)
{
}

Node::Node(Box& box, int proportion, int flag, int border, wxObject* userData, wxSizerItem** out)
    : m_content(&box), m_proportion(proportion), m_flag(flag), m_border(border), m_userData(userData),
      m_out(out)
{
}

wxSizerItem* Node::makeItem() const
{
    if (const auto* window = std::get_if<wxWindow*>(&m_content))
        return *window ? new wxSizerItem(*window, m_proportion, m_flag, m_border, m_userData) : nullptr;
    if (const auto* sizer = std::get_if<wxSizer*>(&m_content))
        return *sizer ? new wxSizerItem(*sizer, m_proportion, m_flag, m_border, m_userData) : nullptr;
    if (const auto* spacer = std::get_if<wxSize>(&m_content))
        return new wxSizerItem(spacer->x, spacer->y, m_proportion, m_flag, m_border, m_userData);
    // A box has a single item, whose default options are overwritten here. The sizer that receives
    // it will delete it, so a box belongs in one parent only.
    wxSizerItem* item = std::get<Box*>(m_content)->item();
    item->SetProportion(m_proportion);
    item->SetFlag(m_flag);
    item->SetBorder(m_border);
    item->SetUserData(m_userData);
    return item;
}

void Node::appendTo(wxSizer& sizer) const
{
    wxSizerItem* item = makeItem();
    // Written for a null window or sizer too, so the caller then reads null instead of a stale
    // pointer.
    if (m_out)
        *m_out = item;
    if (item)
        sizer.Add(item);
}

Node label(wxWindow* parent, const String& text, int proportion, int flag, int border)
{
    return Node(new Label(parent, text), proportion, flag, border);
}

wxSizerItem* Box::item()
{
    // Sizer and item are made together, once; until then sizer() answers null. The box deletes
    // neither, as both pass to the sizer that takes the item.
    if (!m_item)
    {
        m_sizer = makeSizer();
        m_item = new wxSizerItem(m_sizer, 0, wxEXPAND, 0, nullptr);
    }
    return m_item;
}

Box& Box::addWindow(Node child)
{
    item();
    child.appendTo(*m_sizer);
    return *this;
}

wxSizer* Row::makeSizer()
{
    // The resolved gap is stored back, so gap() answers -1 for a default row until its sizer is
    // made and the real spacing afterwards.
    m_gap = gapOrStandard(m_gap);
    auto* sizer = new BoxSizer(m_orientation, m_gap);
    if (m_sizerOut)
        *m_sizerOut = sizer;
    return sizer;
}

Box& Column::addWindow(Node child)
{
    // A node from label() arrives with wxALIGN_CENTER_VERTICAL as its only flag and leaves with 0:
    // it keeps its own width and is not stretched.
    child.setFlag(child.flag() & ~wxALIGN_CENTER_VERTICAL);
    return Row::addWindow(std::move(child));
}

Grid::Grid(int rows, int columns, int verticalGap, int horizontalGap, int growableColumn, int growableRow,
           wxFlexGridSizer** sizerOut)
    : m_rows(rows), m_columns(columns), m_verticalGap(verticalGap), m_horizontalGap(horizontalGap),
      m_growableColumn(growableColumn), m_growableRow(growableRow), m_sizerOut(sizerOut)
{
}

// Growable rows and columns only take effect at layout, so they are set with the sizer.
wxSizer* Grid::makeSizer()
{
    auto* sizer =
        new wxFlexGridSizer(m_rows, m_columns, gapOrStandard(m_verticalGap), gapOrStandard(m_horizontalGap));
    // Indices count from 0, so 1 makes the second column take the spare width, and a negative
    // value skips the call.
    if (m_growableColumn >= 0)
        sizer->AddGrowableCol(static_cast<size_t>(m_growableColumn));
    if (m_growableRow >= 0)
        sizer->AddGrowableRow(static_cast<size_t>(m_growableRow));
    if (m_sizerOut)
        *m_sizerOut = sizer;
    return sizer;
}

void setWindowSizerWithBorder(wxWindow* window, int border, wxSizerItem* item)
{
    // wxALL puts the border on all four sides; without a side flag its width would have no effect.
    installTopItem(window, item, wxEXPAND | wxALL, border);
}

void setWindowSizer(wxWindow* window, wxSizerItem* item)
{
    installTopItem(window, item, wxEXPAND, 0);
}

} // namespace ulvo::gui::wx::layout
