/*
 * Builds the window that edits one bitmap gauge and keeps the two in step. The constructor makes
 * the controls, arranges them, fills them from the gauge and only then connects them, so the first
 * fill does not run the handlers that write to the gauge. Later edits go straight to the gauge's
 * setters, and updateFromGauge carries values the other way. The gauge is held by plain reference,
 * so it has to exist for as long as the dialog is in use.
 */
#include "gauges_bitmapconfigdialog.h"

#include "gauges_bitmapgauge.h"
#include "gauges_imagefilter.h"
#include "gauges_viewwiring.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_filebrowseedit.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

namespace ryn
{

namespace
{

using ulvo::gui::wx::CheckBox;

ulvo::gui::wx::Label* bitmapCaption(wxWindow* parent, const wchar_t* text)
{
    return new ulvo::gui::wx::Label(parent, ulvo::translate(text));
}

// Both axes use the same three values: the vertical list pairs "Top" with Alignment::Left and
// "Bottom" with Alignment::Right, so only the outer labels differ.
void fillAlignmentChoice(BitmapViewConfigDialog::AlignmentChoice& choice, const wchar_t* nearLabel,
                         const wchar_t* farLabel)
{
    choice.Append(ulvo::translate(nearLabel), Alignment::Left);
    choice.Append(ulvo::translate(L"Center"), Alignment::Centre);
    choice.Append(ulvo::translate(farLabel), Alignment::Right);
}

} // namespace

BitmapViewConfigDialog::BitmapViewConfigDialog(wxWindow* parent, BitmapGauge& gauge)
    : Dialog(parent, ulvo::translate(L"Bitmap View Configuration"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_gauge(gauge)
{
    createControls();
    layOut();
    m_background->setColour(gauge.backgroundColour());
    updateFromGauge();
    connectControls();
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(300, 200)));
}

// Must run before layOut, which uses the pointers set here. The controls are children of the
// dialog, which destroys them, so the members own nothing. wxWidgets takes the Tab order from the
// order of creation: it follows the layout from top to bottom, and OK, made later in layOut, comes
// last.
void BitmapViewConfigDialog::createControls()
{
    m_title = new ulvo::gui::wx::TextEdit(this, m_gauge.title());
    m_file = new ulvo::gui::wx::FileBrowseEdit(this);
    m_file->setWildcard(gaugeImageFileWildcard());
    m_file->setMessage(ulvo::translate(L"Select Image"));
    // These flags bind the browse dialog only; the gauge checks for the file itself when it loads
    // a path.
    m_file->setDialogStyle(wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    m_stretch = new CheckBox(this, ulvo::translate(L"Size to fit"));
    m_fixedAspect = new CheckBox(this, ulvo::translate(L"Fixed aspect ratio"));
    m_horizontal = new AlignmentChoice(this);
    fillAlignmentChoice(*m_horizontal, L"Left", L"Right");
    m_vertical = new AlignmentChoice(this);
    fillAlignmentChoice(*m_vertical, L"Top", L"Bottom");
    m_background = new ulvo::gui::wx::ColourPicker(this, wxBORDER_THEME);
}

void BitmapViewConfigDialog::layOut()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Wraps the content in a headed division that takes no share of spare height, which is left to
    // the spacer above the OK button.
    const auto section = [&](const wchar_t* heading, wxSizer* content)
    {
        auto* division = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(heading));
        division->Add(content, 1, wxEXPAND | wxALL, spacing);
        column->Add(division, 0, wxEXPAND | wxTOP, spacing);
    };

    auto* title = new wxBoxSizer(wxHORIZONTAL);
    title->Add(bitmapCaption(this, L"Title"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    title->Add(m_title, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(title, 0, wxEXPAND);

    auto* file = new wxFlexGridSizer(2, spacing, spacing);
    // Columns count from zero, so the field widens with the dialog and the caption keeps its
    // natural width.
    file->AddGrowableCol(1, 1);
    file->Add(bitmapCaption(this, L"File"), 0, wxALIGN_CENTER_VERTICAL);
    file->Add(m_file, 1, wxEXPAND);
    section(L"Bitmap", file);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(m_stretch, 0, wxBOTTOM, spacing);
    layout->Add(m_fixedAspect, 0, wxBOTTOM, spacing);
    auto* align = new wxBoxSizer(wxHORIZONTAL);
    align->Add(bitmapCaption(this, L"X Align"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    align->Add(m_horizontal, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * spacing);
    align->Add(bitmapCaption(this, L"Y Align"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    align->Add(m_vertical, 0, wxALIGN_CENTER_VERTICAL);
    layout->Add(align, 0);
    section(L"Layout", layout);

    auto* colours = new wxFlexGridSizer(2, spacing, spacing);
    colours->AddGrowableCol(1, 1);
    colours->Add(bitmapCaption(this, L"Background"), 0, wxALIGN_CENTER_VERTICAL);
    colours->Add(m_background, 1, wxEXPAND);
    section(L"Colours", colours);

    column->AddStretchSpacer(1);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    ulvo::gui::wx::Button* ok = ulvo::gui::wx::CreateOkButton(this);
    buttons->Add(ok);
    column->Add(buttons, 0, wxEXPAND | wxTOP, spacing);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    // The dialog now owns this sizer and, through it, the nested ones.
    SetSizer(border);
}

// The handlers capture the gauge, not the dialog, except the one that writes a new title back into
// the edit, since a title can also change outside this window.
void BitmapViewConfigDialog::connectControls()
{
    BitmapGauge& gauge = m_gauge;
    connectTitleEdit(m_title->valueChanged, gauge);
    gauge.titleChanged.connect(this, [this](const ulvo::String& title) { m_title->setText(title); });
    m_file->pathChanged.connect(&gauge, [&gauge](const ulvo::String& path) { gauge.setImageFilename(path); });
    m_background->colourChanged.connect(&gauge, [&gauge](const ulvo::gui::wx::SmartColour& colour)
                                        { gauge.setBackgroundColour(colour); });
    m_stretch->clicked.connect(&gauge, [&gauge](bool on) { gauge.setStretch(on); });
    m_fixedAspect->clicked.connect(&gauge, [&gauge](bool on) { gauge.setFixedAspect(on); });
    m_horizontal->dataChanged.connect(&gauge, [&gauge](Alignment::Value value)
                                      { gauge.setHorizontalAlignment(value); });
    m_vertical->dataChanged.connect(&gauge,
                                    [&gauge](Alignment::Value value) { gauge.setVerticalAlignment(value); });
}

// The guard drops a nested call: if filling a control made the gauge report a bad image,
// refreshConfigDialog would lead back here in the middle of the fill.
void BitmapViewConfigDialog::updateFromGauge()
{
    m_reload.reload([this] { loadControls(); });
}

void BitmapViewConfigDialog::loadControls()
{
    m_title->setText(m_gauge.title());
    m_file->setPath(m_gauge.imageFilename());
    m_background->setColour(m_gauge.backgroundColour());
    m_stretch->SetValue(m_gauge.stretch());
    m_fixedAspect->SetValue(m_gauge.fixedAspect());
    // The gauge packs both alignments into one byte, so each list is given its own part.
    m_horizontal->selectValue(Alignment::horizontal(m_gauge.alignment()));
    m_vertical->selectValue(Alignment::vertical(m_gauge.alignment()));
}

} // namespace ryn
