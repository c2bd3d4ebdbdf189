/*
 * Builds a resizable dialog around a single label, which stretches with it inside a border of the
 * standard spacing; the label is a child window that the dialog destroys, so m_label must not be
 * deleted.
 */
#include "trackmap_printprogressdialog.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_layout.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace layout = ulvo::gui::wx::layout;

TrackPrintProgressDialog::TrackPrintProgressDialog(wxWindow* parent)
    : Dialog(parent, ulvo::translate(L"Rendering Track"),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)
{
    m_label = new ulvo::gui::wx::Label(this, ulvo::translate(L"Rendering Track..."));
    layout::Column column;
    column.addWindow(layout::Node(m_label, 1, wxEXPAND));
    layout::setWindowSizerWithBorder(this, ulvo::gui::wx::StandardSpacing(), column.item());
}

} // namespace ryn
