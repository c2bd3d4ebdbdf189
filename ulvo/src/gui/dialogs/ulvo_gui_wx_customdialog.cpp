/*
 * Builds dialogs from a message, an optional icon, rows of controls and a strip of buttons, and
 * runs them modally. The constructor puts the content area above the button panel; rows are made
 * on demand, and additions go to m_row until newRow replaces it. Buttons land in one of three
 * groups of the strip, and a click calls finish with the button's id unless the button keeps the
 * dialog open. showCustomMessage and promptCustomText run these steps on a dialog that lives on
 * the stack for one ShowModal call.
 */
#include "ulvo_gui_wx_customdialog.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_imagewidget.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_placement.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/artprov.h>

#include <wx/stockitem.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

// Both widths are for a scale of 1 and go through ScaleForDpi before use.
constexpr int wrapWidth = 400;
constexpr int messageBoxButtonWidth = 86;

String buttonLabel(int id, const String& text)
{
    if (!text.empty())
        return text;
    return wxGetStockLabel(id, wxSTOCK_WITH_MNEMONIC);
}

String productName()
{
    return wxTheApp != nullptr ? String(wxTheApp->GetAppDisplayName()) : String();
}

} // namespace

// A heading exists only if the very first line break starts a blank line. "Save?\n\nFile changed"
// has both positions at 5 and splits into "Save?" and, from 7 on, "File changed". "a\nb\n\nc" has
// them at 1 and 3, so all of it is body.
std::pair<String, String> splitHeading(const String& message)
{
    const int firstBreak = message.Find('\n');
    const size_t blank = message.find("\n\n");
    if (firstBreak == wxNOT_FOUND || blank == wxString::npos || blank != static_cast<size_t>(firstBreak))
        return {String(), message};
    return {message.Left(blank), message.Mid(blank + 2)};
}

CustomDialog::CustomDialog(wxWindow* parent, const String& title, const String& message)
    : Dialog(parent, title, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL)
{
    m_main = new wxBoxSizer(wxVERTICAL);
    m_content = new wxBoxSizer(wxVERTICAL);
    m_buttonPanel = new Panel(this, wxBORDER_NONE | wxTAB_TRAVERSAL);
    m_buttonPanel->setBackground(SmartColour(wxSYS_COLOUR_BTNFACE));
    m_strip = new wxBoxSizer(wxHORIZONTAL);
    m_left = new wxBoxSizer(wxHORIZONTAL);
    m_centre = new wxBoxSizer(wxHORIZONTAL);
    m_right = new wxBoxSizer(wxHORIZONTAL);
    m_main->Add(m_content, 1, wxEXPAND | wxALL, 5);
    m_main->Add(m_buttonPanel, 0, wxEXPAND);
    m_strip->AddSpacer(10);
    m_strip->Add(m_left, 0, wxEXPAND | wxTOP | wxBOTTOM, 12);
    // The two stretch spacers share the free width, so the left and right groups stay at the edges
    // with the centre group between them.
    m_strip->AddStretchSpacer();
    m_strip->Add(m_centre, 0, wxEXPAND | wxTOP | wxBOTTOM, 12);
    m_strip->AddStretchSpacer();
    m_strip->Add(m_right, 0, wxEXPAND | wxTOP | wxBOTTOM, 12);
    m_buttonPanel->SetSizer(m_strip);
    SetSizer(m_main);
    if (!message.empty())
        addMessage(message);
}

void CustomDialog::addMessage(const String& message)
{
    const auto [heading, body] = splitHeading(message);
    const int width = static_cast<int>(ScaleForDpi(this, wrapWidth));
    auto* bodyLabel = new Label(this, body);
    bodyLabel->Wrap(width);
    if (heading.empty())
    {
        currentRow()->Add(bodyLabel, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        return;
    }
    auto* headingLabel = new Label(this, heading);
    // The font is set before Wrap, which measures the text in the label's current font.
    headingLabel->SetFont(taskDialogInstructionFont(headingLabel, headingLabel->GetFont()));
    headingLabel->SetForegroundColour(taskDialogInstructionColour());
    headingLabel->Wrap(width);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(headingLabel, 0, wxEXPAND);
    column->AddSpacer(StandardSpacing());
    column->Add(bodyLabel, 0, wxEXPAND);
    currentRow()->Add(column, 1, wxALL, 5);
}

// The icon stands on the dialog's own background, which the message-box look changes.
void CustomDialog::addIcon(const Icon& icon)
{
    auto* widget = new ImageWidget(this, icon);
    widget->setInheritColours(true);
    // Position 0 puts the icon first even when the message is already in the row.
    currentRow()->Insert(0, widget, 0, wxALL, 5);
}

wxBoxSizer* CustomDialog::currentRow()
{
    return m_row != nullptr ? m_row : newRow(0, wxEXPAND | wxALL);
}

// Later additions go to the new row, so whatever belongs beside earlier items must be added before
// this call.
wxBoxSizer* CustomDialog::newRow(int proportion, int flags)
{
    m_row = new wxBoxSizer(wxHORIZONTAL);
    m_content->Add(m_row, proportion, flags, 0);
    return m_row;
}

wxWindow* CustomDialog::addToRow(wxWindow* window, int proportion, int flags, int border)
{
    currentRow()->Add(window, proportion, flags, border);
    return window;
}

void CustomDialog::addStretch()
{
    currentRow()->AddStretchSpacer(1);
}

void CustomDialog::addButtons(const TaskDialogButtons& buttons)
{
    for (const TaskDialogButton& button : buttons)
        addButton(button.id, button.text, button.flags, button.style, button.icon);
}

wxBoxSizer* CustomDialog::groupFor(int style) const
{
    if (m_messageBoxLook)
        return m_right;
    // Only bits 8 to 11 choose the group: a style of 0x00F masks to 0 and goes left. A masked
    // value other than 0 or RightPlacement goes to the centre.
    switch (style & 0xF00)
    {
    case 0:
        return m_left;
    case TaskDialogButton::RightPlacement:
        return m_right;
    default:
        return m_centre;
    }
}

Button* CustomDialog::addButton(int id, const String& text, int flags, int style, const Icon& icon)
{
    const String label = buttonLabel(id, text);
    auto* button = icon.isEmpty() ? new Button(m_buttonPanel, label, 0, id)
                                  : new Button(m_buttonPanel, icon, label, 0, id);
    int border = static_cast<int>(ScaleForDpi(this, 5));
    if (m_messageBoxLook)
    {
        // The width the label needs, at least the message box's own; an unset minimum would
        // narrow a long label to the message box's width.
        const int least = static_cast<int>(ScaleForDpi(this, messageBoxButtonWidth));
        const wxSize best = button->GetBestSize();
        if (best.x < least)
            button->SetMinSize(wxSize(least, best.y));
        border = static_cast<int>(ScaleForDpi(this, 10));
    }
    groupFor(style)->Add(button, 0, wxRIGHT, border);
    // The button sits in the panel, but command events travel up to the dialog, where the id
    // selects the handler. A KeepsOpen button gets no handler here, so its caller has to react to
    // it.
    if ((flags & TaskDialogButton::KeepsOpen) == 0)
        Bind(
            wxEVT_BUTTON, [this, id](wxCommandEvent&) { finish(id); }, id);
    if (flags == TaskDialogButton::Default)
    {
        button->SetDefault();
        button->SetFocus();
        SetDefaultItem(button);
    }
    return button;
}

// Call it before adding buttons: addButton and groupFor read the flag, and buttons already placed
// are neither moved nor widened.
void CustomDialog::useMessageBoxLook()
{
    m_messageBoxLook = true;
    SetBackgroundColour(SystemColour(wxSYS_COLOUR_WINDOW));
    if (wxSizerItem* item = m_main->GetItem(m_content))
        item->SetBorder(20);
}

int CustomDialog::ShowModal()
{
    // Fitting comes before placing, which needs the final size.
    if (m_fitOnShow)
        m_main->SetSizeHints(this);
    wxWindow* top = windowInUse();
    if (GetParent() != nullptr || top == nullptr || top == this)
        Centre(wxBOTH);
    else
    {
        // Without a parent, Centre would use the screen, so the dialog is placed over the window
        // in use. Over a window at 100, 100 of 800 by 600, a dialog of 400 by 200 lands at 300,
        // 300.
        const wxRect over = top->GetScreenRect();
        SetPosition(over.GetPosition() +
                    wxPoint((over.width - GetSize().x) / 2, (over.height - GetSize().y) / 2));
    }
    return Dialog::ShowModal();
}

void CustomDialog::accept()
{
    finish(wxID_OK);
}

void CustomDialog::reject()
{
    finish(wxID_CANCEL);
}

String messageBoxIconName(int kind)
{
    // The value is compared whole, so a kind combined with other flags, such as wxICON_QUESTION |
    // wxYES_NO, gets the warning icon.
    switch (kind)
    {
    case wxICON_ERROR:
        return wxART_ERROR;
    case wxICON_QUESTION:
        return wxART_QUESTION;
    case wxICON_INFORMATION:
        return wxART_INFORMATION;
    default:
        return wxART_WARNING;
    }
}

Icon messageBoxIcon(int kind)
{
    return Icon(wxArtProvider::GetBitmap(messageBoxIconName(kind), wxART_MESSAGE_BOX));
}

int showCustomMessage(const String& message, const Icon& icon, const TaskDialogButtons& buttons)
{
    CustomDialog dialog(windowInUse(), productName(), message);
    if (!icon.isEmpty())
        dialog.addIcon(icon);
    dialog.addButtons(buttons);
    return dialog.ShowModal();
}

int askCustomQuestion(const String& message, const TaskDialogButtons& buttons)
{
    return showCustomMessage(message, messageBoxIcon(wxICON_QUESTION), buttons);
}

int promptCustomText(const String& title, const String& message, String& text, const Icon& icon,
                     const TaskDialogButtons& buttons)
{
    CustomDialog dialog(windowInUse(), title, message);
    if (!icon.isEmpty())
        dialog.addIcon(icon);
    // The icon is added before this row so that it stands beside the message; the field goes
    // below.
    dialog.newRow(0, wxEXPAND | wxALL);
    auto* edit = new TextEdit(&dialog, text);
    edit->SelectAll();
    dialog.addToRow(edit, 1, wxEXPAND | wxALL, 5);
    dialog.addButtons(buttons);
    edit->enterPressed.connect(&dialog, [&dialog] { dialog.accept(); });
    // Comes after addButtons, because a default button takes the focus there.
    edit->SetFocus();
    const int result = dialog.ShowModal();
    // Written back for every result, a cancel included, so callers have to check the result before
    // using the text.
    text = edit->GetValue();
    return result;
}

} // namespace ulvo::gui::wx
