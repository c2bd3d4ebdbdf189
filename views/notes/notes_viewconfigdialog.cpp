/*
 * Builds the controls, connects them to the view and fills them from it. An edit goes straight to
 * the view's setter, so there is nothing to apply on OK, and a title changed elsewhere comes back
 * through the view's signal. While updateFromView fills the controls, m_updating stops the size
 * and colour handlers from writing the same values back. The handlers hold a guarded pointer to
 * the view and do nothing once it is gone.
 */
#include "notes_viewconfigdialog.h"

#include "notes_view.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

NotesViewConfigDialog::NotesViewConfigDialog(wxWindow* parent, NotesViewBase* view)
    : Dialog(parent, ulvo::translate(L"Notes View Configuration"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_view(view)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_title = new ulvo::gui::wx::TextEdit(this, view->getTitle());
    // The box allows 0 to 100, more than the font size property does. A 0 entered here reaches the
    // view as 1 point, because setFontSize raises it.
    m_size = new ulvo::gui::wx::SpinBox(this, 0, 100, static_cast<int>(view->fontSize()));
    m_background = new ulvo::gui::wx::ColourPicker(this, wxBORDER_THEME);
    m_text = new ulvo::gui::wx::ColourPicker(this, wxBORDER_THEME);

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    titleRow->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Title")), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    titleRow->Add(m_title, 1, wxEXPAND);
    column->Add(titleRow, 0, wxEXPAND | wxBOTTOM, spacing);
    // Adds a titled box with one row per pair, label on the left and control on the right. The
    // controls must exist before the call.
    const auto group =
        [&](const wchar_t* title, std::initializer_list<std::pair<const wchar_t*, wxWindow*>> rows)
    {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, ulvo::translate(title));
        auto* grid = new wxFlexGridSizer(2, spacing, spacing);
        // The second column takes the spare width, so the controls grow with the dialog and the
        // labels do not.
        grid->AddGrowableCol(1, 1);
        for (const auto& [label, control] : rows)
        {
            grid->Add(new ulvo::gui::wx::Label(box->GetStaticBox(), ulvo::translate(label)), 0,
                      wxALIGN_CENTER_VERTICAL);
            // The controls were created as children of the dialog. Moving them under the static
            // box gives them the same parent as their labels, as wxWidgets advises for windows
            // laid out inside a wxStaticBoxSizer.
            control->Reparent(box->GetStaticBox());
            grid->Add(control, 1, wxEXPAND);
        }
        box->Add(grid, 0, wxEXPAND | wxALL, spacing);
        column->Add(box, 0, wxEXPAND | wxBOTTOM, spacing);
    };
    group(L"Font", {{L"Size", m_size}});
    group(L"Colours", {{L"Background", m_background}, {L"Text", m_text}});
    column->AddStretchSpacer(1);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    column->Add(buttons, 0, wxEXPAND);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(border);

    // Copied into the handlers below, which test it before use.
    ulvo::GuardedPtr<NotesViewBase> target(view);
    m_title->valueChanged.connect(this,
                                  [target](const ulvo::String& text)
                                  {
                                      if (target)
                                          target->setTitle(text);
                                  });
    m_titleChanged = view->titleChanged.connect(this,
                                                [this](const ulvo::String& title)
                                                {
                                                    if (!m_updating)
                                                        m_title->setText(title);
                                                });
    m_size->valueChanged.connect(this,
                                 [this, target](int size)
                                 {
                                     // A negative size would wrap in the cast: -1 would become
                                     // 4294967295 and setFontSize would cut that to 1000. Raised
                                     // to 0 first, it ends as 1 point.
                                     if (target && !m_updating)
                                         target->setFontSize(static_cast<unsigned>(std::max(size, 0)));
                                 });
    m_background->colourChanged.connect(this,
                                        [this, target](const ulvo::gui::wx::SmartColour& colour)
                                        {
                                            if (target && !m_updating)
                                                target->setBackgroundColour(colour);
                                        });
    m_text->colourChanged.connect(this,
                                  [this, target](const ulvo::gui::wx::SmartColour& colour)
                                  {
                                      if (target && !m_updating)
                                          target->setTextColour(colour);
                                  });
    // The pickers were created without a colour and get their first one here.
    updateFromView();
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(300, 200)));
    // The best size is taken last, when the sizers hold their controls, so the dialog cannot be
    // shrunk below what they need.
    SetMinSize(GetBestSize());
}

// Needs a live view: it reads m_view directly, not through the guarded pointer that the handlers
// use.
void NotesViewConfigDialog::updateFromView()
{
    if (m_updating)
        return;
    // Without the flag, a signal raised by filling a control would call the view's setter, and the
    // layout would count as modified though nobody had edited it.
    m_updating = true;
    m_title->setText(m_view->getTitle());
    m_size->SetValue(static_cast<int>(m_view->fontSize()));
    m_background->setColour(m_view->backgroundColour());
    m_text->setColour(m_view->textColour());
    m_updating = false;
}
