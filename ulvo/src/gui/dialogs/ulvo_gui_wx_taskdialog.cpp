/*
 * Builds the whole dialog in the constructor: a header with image, texts and command buttons, then
 * an optional band and an optional footer with check box and ordinary buttons. Both kinds of
 * button pass through makeButton, which connects the click to the end of the dialog, so the result
 * is the id of the button pressed. The panels carry their own sizers and are stacked in a column
 * at the very end, a step that the info can turn off. Band, footer and check box pointers stay
 * null when their part is not wanted, and later code tests them for that.
 */
#include "ulvo_gui_wx_taskdialog.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_imagewidget.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_taskbutton.h"

#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stockitem.h>
#include <wx/weakref.h>

namespace ulvo::gui::wx
{

namespace
{

// Darkens a system colour by scaling only its HSV value to 80 percent, which keeps hue and
// saturation. A grey of 240, 240, 240 has the value 0.94, becomes 0.75 and comes back as about 192
// in each channel.
wxColour bandColour()
{
    const wxColour base = SystemColour(App::themeMode() == 1 ? wxSYS_COLOUR_BTNSHADOW : wxSYS_COLOUR_BTNFACE);
    wxImage::HSVValue hsv = wxImage::RGBtoHSV(wxImage::RGBValue(base.Red(), base.Green(), base.Blue()));
    hsv.value *= 0.8;
    const wxImage::RGBValue rgb = wxImage::HSVtoRGB(hsv);
    return wxColour(rgb.red, rgb.green, rgb.blue);
}

} // namespace

// The constructor gives this one colour to the dialog, the header and the image, so that no edge
// shows between them.
wxColour taskDialogHeaderColour()
{
    return App::themeMode() == 1 ? SystemColour(wxSYS_COLOUR_APPWORKSPACE) : *wxWHITE;
}

// A text given by the caller wins. The id is tested before its label is asked for, so only stock
// ids reach wxGetStockLabel: wxID_OK without a text gets the toolkit's label, an id of 7 without a
// text gets "_".
String taskButtonTitle(int id, const String& text)
{
    if (!text.empty())
        return text;
    if (!wxIsStockID(id))
        return "_";
    return wxGetStockLabel(id, wxSTOCK_NOFLAGS);
}

TaskDialog::TaskDialog(wxWindow* parent, const TaskDialogInfo& info)
    : Dialog(parent, info.caption, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxRESIZE_BORDER)
{
    // The unit of all margins below, 5 scaled for the window's DPI; the cast drops any fraction.
    const int d = static_cast<int>(ScaleForDpi(this, 5));
    const wxColour headerColour = taskDialogHeaderColour();
    m_header = new Panel(this, 0L);
    m_header->SetBackgroundColour(headerColour);
    SetBackgroundColour(headerColour);
    if (info.separator)
    {
        m_band = new Panel(this, 0L);
        m_band->SetBackgroundColour(bandColour());
        // Equal minimum and maximum heights hold the band at one pixel whatever the sizer does,
        // while -1 leaves its width free.
        m_band->SetMinSize(wxSize(-1, 1));
        m_band->SetMaxSize(wxSize(-1, 1));
    }
    // Without a footer neither the ordinary buttons nor the check box are created, even if the
    // info describes them.
    if (info.footer)
        m_footer = new Panel(this, 0L);

    auto* image = new ImageWidget(m_header, info.icon);
    image->SetBackgroundColour(headerColour);
    m_instruction = new Label(m_header, info.instruction);
    m_instruction->SetFont(taskDialogInstructionFont(m_instruction, GetFont()));
    m_instruction->SetForegroundColour(taskDialogInstructionColour());
    m_content = new Label(m_header, info.content);
    if (info.wrapWidth >= 0)
        m_content->Wrap(info.wrapWidth);
    m_content->setAutoWrap(info.wrapToFit);

    auto* commands = new wxBoxSizer(wxVERTICAL);
    for (const TaskDialogButton& description : info.commandButtons)
    {
        // The button's text becomes the large title. The description line of the command button
        // stays empty and only the note is passed on.
        TaskButtonContent content{description.icon, taskButtonTitle(description.id, description.text),
                                  String(), description.note};
        auto* button = new TaskButton(m_header, description.id, content);
        commands->Add(button, 0, wxEXPAND);
        commands->AddSpacer(5);
        makeButton(button, description);
    }
    // Only a footer takes the sizer: one made without it would be nobody's to free.
    wxBoxSizer* buttons = nullptr;
    if (m_footer != nullptr)
    {
        buttons = new wxBoxSizer(wxHORIZONTAL);
        bool first = true;
        for (const TaskDialogButton& description : info.buttons)
        {
            if (!first)
                buttons->AddSpacer(5);
            first = false;
            // Unlike the command titles, this stock label is taken with the default flags and so
            // keeps its mnemonic.
            const String label =
                description.text.empty() ? String(wxGetStockLabel(description.id)) : description.text;
            auto* button = description.icon.isEmpty()
                               ? new Button(m_footer, label, 0, description.id)
                               : new Button(m_footer, description.icon, label, 0, description.id);
            buttons->Add(button, 0, wxEXPAND);
            makeButton(button, description);
        }
    }

    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(m_instruction, 0, wxEXPAND | wxBOTTOM, d);
    texts->Add(m_content, 0, wxEXPAND);
    auto* imageColumn = new wxBoxSizer(wxVERTICAL);
    imageColumn->Add(image);
    // Takes up the height left under the image, which keeps the image at the top beside long
    // texts.
    imageColumn->AddStretchSpacer();
    auto* headerRow = new wxBoxSizer(wxHORIZONTAL);
    headerRow->AddSpacer(d);
    headerRow->Add(imageColumn, 0, wxEXPAND);
    headerRow->AddSpacer(d);
    headerRow->Add(texts, 1, wxEXPAND);
    headerRow->AddSpacer(d);
    auto* commandRow = new wxBoxSizer(wxHORIZONTAL);
    commandRow->AddSpacer(2 * d);
    commandRow->Add(commands, 1, wxEXPAND);
    commandRow->AddSpacer(2 * d);
    auto* headerColumn = new wxBoxSizer(wxVERTICAL);
    headerColumn->Add(headerRow, 0, wxEXPAND);
    headerColumn->AddSpacer(2 * d);
    headerColumn->Add(commandRow, 1, wxEXPAND);
    auto* headerSizer = new wxBoxSizer(wxVERTICAL);
    headerSizer->Add(headerColumn, 1, wxEXPAND | wxALL, d);
    m_header->SetSizer(headerSizer);

    if (m_footer != nullptr)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        if (!info.checkBoxText.empty())
        {
            m_checkBox = new wxCheckBox(m_footer, wxID_ANY, info.checkBoxText);
            m_checkBox->SetValue(info.checkBoxValue);
            m_checkBox->SetToolTip(info.checkBoxToolTip);
            row->Add(m_checkBox, 0, wxALIGN_CENTER_VERTICAL);
        }
        // Pushes the buttons to the right edge, with or without a check box on the left.
        row->AddStretchSpacer();
        // From here the footer's sizer tree owns the button sizer made above.
        row->Add(buttons, 0, wxEXPAND);
        auto* footerSizer = new wxBoxSizer(wxVERTICAL);
        footerSizer->Add(row, 1, wxEXPAND | wxALL, d);
        m_footer->SetSizer(footerSizer);
    }

    // The caller gets finished panels but a dialog without sizer, fitted size or position, and has
    // to arrange them through the panel accessors.
    if (!info.layout)
        return;
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_header, 1, wxEXPAND);
    if (m_band != nullptr)
        column->Add(m_band, 0, wxEXPAND);
    if (m_footer != nullptr)
        column->Add(m_footer, 0, wxEXPAND);
    SetSizer(column);
    Fit();
    CentreOnParent(wxBOTH);
}

TaskDialog::~TaskDialog() = default;

// Called once for each button after its creation. The window has to be a Button unless KeepsOpen
// is set, because the cast result is used directly.
void TaskDialog::makeButton(wxWindow* button, const TaskDialogButton& description)
{
    const int id = description.id;
    // A KeepsOpen button gets no connection here, so its click does not end the dialog through
    // this code.
    if ((description.flags & TaskDialogButton::KeepsOpen) == 0)
    {
        auto* asButton = dynamic_cast<Button*>(button);
        asButton->clicked.connect(this,
                                  [this, id]
                                  {
                                      // Accepting or rejecting can destroy the dialog. The weak
                                      // reference turns null then, and the members are not touched
                                      // again.
                                      const wxWeakRef<TaskDialog> self(this);
                                      bool ended = false;
                                      if (id == GetAffirmativeId())
                                      {
                                          accept();
                                          // Remembers that the dialog was already accepted or
                                          // rejected, so that finish is not called on top of it
                                          // for a modeless dialog.
                                          ended = true;
                                      }
                                      else if (id == GetEscapeId() ||
                                               (GetEscapeId() == wxID_ANY && id == wxID_CANCEL))
                                      {
                                          // An escape id of wxID_ANY means that none was chosen,
                                          // in which case wxID_CANCEL plays that part.
                                          reject();
                                          ended = true;
                                      }
                                      else if (id == wxID_APPLY && Validate())
                                          TransferDataFromWindow();
                                      // The routing may have ended the loop already; the result is still the
                                      // button's.
                                      if (!self)
                                          return;
                                      // Apply gets here too: after handing over its values, or
                                      // failing validation, it ends the dialog with its own id.
                                      if (IsModal())
                                          EndModal(id);
                                      else if (!ended)
                                          finish(id);
                                  });
    }
    if (description.flags == TaskDialogButton::Default)
    {
        button->SetFocus();
        // SetDefault exists only on wxButton, hence the cast; SetDefaultItem accepts a window of
        // another class as well.
        if (auto* asButton = dynamic_cast<wxButton*>(button))
            asButton->SetDefault();
        SetDefaultItem(button);
    }
}

// Answers false for a dialog that was built without a check box.
bool TaskDialog::isCheckBoxChecked() const
{
    return m_checkBox != nullptr && m_checkBox->GetValue();
}

} // namespace ulvo::gui::wx
