/*
 * Describes and edits how a log channel's raw bytes are turned into a value. SampleFormatEditor
 * shows the format as read-only text and opens SampleFormatDialog on the same channel object. The
 * dialog copies the format into its controls once, and the channel stays untouched until accept
 * has parsed the swizzle and writes everything back together with a matching raw type. Whichever
 * way the dialog ends, the editor reads the channel again and announces a change.
 */
#include "setup_sampleformatdialog.h"

#include "log_valuetexts.h"
#include "setup_item.h"

#include "ulvo_exception.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_settingsproperties.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{
namespace
{

const wchar_t* const kGeometryKey = L"SampleFormatDialog/geometry";

const wchar_t* const kSwizzleTip =
    L"Byte vector swizzle: Shuffles bytes from source.\nEach byte is numbered from 0...7, with LSB=0 and "
    L"MSB=7.\n# will insert zeros into the result at the given location.\nLocations are in MSB first "
    L"order.\nInternally the application operates in LSB first mode.\nThe first byte in a CAN frame is "
    L"0.\nA swizzle of 76543210 is effectively a no-op.\nLess than 8 locations may be given, the result "
    L"is always LSB aligned.\nIgnored if empty.";

// Takes four bits at a time from the top, so leading zeros are kept and the width never varies:
// 0x1F gives fourteen zeros followed by 1F.
ulvo::String sixteenHexDigits(std::uint64_t value)
{
    ulvo::String text;
    for (int shift = 60; shift >= 0; shift -= 4)
        text += L"0123456789ABCDEF"[(value >> shift) & 0xF];
    return text;
}

// The enum's values must run from 0 without gaps, and count must be the number of them, as each
// number below it is cast and named. A current value that has no entry selects the first one.
template<class T>
ulvo::gui::wx::DataBoundComboBox<T>* enumBox(wxWindow* parent, int count, std::string_view (*name)(T),
                                             T current)
{
    auto* box = new ulvo::gui::wx::DataBoundComboBox<T>(parent);
    for (int value = 0; value < count; ++value)
        box->Append(ulvo::translate(ulvo::String(std::string(name(static_cast<T>(value))))),
                    static_cast<T>(value));
    if (!box->selectValue(current))
        box->SetSelection(0);
    return box;
}

wxFlexGridSizer* fieldGrid()
{
    const int gap = ulvo::gui::wx::StandardSpacing();
    auto* grid = new wxFlexGridSizer(2, gap, gap);
    grid->AddGrowableCol(1);
    return grid;
}

// The labels of all groups share one width, so that their controls line up.
void addField(wxWindow* parent, wxFlexGridSizer& grid, const wchar_t* label, wxWindow* control,
              const ulvo::String& tip = ulvo::String())
{
    auto* text = new ulvo::gui::wx::Label(parent, ulvo::translate(label));
    // alignFieldLabels finds the labels by this name; one without it would keep its own width.
    text->SetName(L"fieldLabel");
    grid.Add(text, 0, wxALIGN_CENTER_VERTICAL);
    grid.Add(control, 0, wxEXPAND);
    if (!tip.empty())
        control->SetToolTip(tip);
}

// Needs two passes, since the widest label is known only after all have been measured: best widths
// of 60, 95 and 80 all become 95. It looks at direct children only, so the labels of every group
// must have the dialog itself as parent.
void alignFieldLabels(wxWindow* parent)
{
    int widest = 0;
    for (wxWindow* child : parent->GetChildren())
        if (child->GetName() == L"fieldLabel")
            widest = std::max(widest, child->GetBestSize().GetWidth());
    for (wxWindow* child : parent->GetChildren())
        if (child->GetName() == L"fieldLabel")
            child->SetMinSize(wxSize(widest, -1));
}

} // namespace

// Names the arithmetic first and then adds just the parts that have an effect, each bringing its
// own comma. Signed data with bit length 12, bit start 8 and nothing else set gives " signed, 12
// bits, bit offset: 8". The leading space stays for text placed in front; showFormat trims it.
ulvo::String sampleFormatText(const SampleFormat& format)
{
    ulvo::String text = format.arithmetic == ulvo::Arithmetic::Float    ? ulvo::translate(L" float")
                        : format.arithmetic == ulvo::Arithmetic::Signed ? ulvo::translate(L" signed")
                                                                        : ulvo::translate(L" unsigned");
    if (format.swizzle != ulvo::noSwizzle)
        text += ulvo::String(ulvo::translate(L", bytes[%0]").arg(format.swizzleText()));
    if (format.endian == ulvo::EndianSwap::Swap)
        text += ulvo::translate(L", swapped");
    // The bit start is shown only along with a length, because a length of 0 turns this unpacking
    // off.
    if (format.bitLength != 0)
        text += ulvo::String(ulvo::translate(L", %0 bits, bit offset: %1")
                                 .arg(ulvo::String::number(static_cast<unsigned int>(format.bitLength)))
                                 .arg(ulvo::String::number(static_cast<unsigned int>(format.bitStart))));
    // The first two characters of the hex text are dropped, as the pattern already supplies 0x.
    if (format.bitMask != 0)
        text += ulvo::String(ulvo::translate(L", mask: 0x%0").arg(hexText(format.bitMask).Mid(2)));
    // The sign chooses the direction and only the magnitude is printed: -3 reads ">> 3", and 0
    // adds nothing.
    if (format.bitShift > 0)
        text +=
            ulvo::String(ulvo::translate(L", shift: << %0").arg(ulvo::String::number(int(format.bitShift))));
    else if (format.bitShift < 0)
        text +=
            ulvo::String(ulvo::translate(L", shift: >> %0").arg(ulvo::String::number(-int(format.bitShift))));
    return text;
}

SampleFormatDialog::SampleFormatDialog(wxWindow* parent, LogChannelInfo::Ptr channel)
    : Dialog(parent, ulvo::translate(L"Sample Format"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_channel(std::move(channel))
{
    namespace uw = ulvo::gui::wx;
    // A reference into the channel, used just for the controls' starting values. Edits stay in the
    // controls, so Cancel has nothing to undo.
    const SampleFormat& format = m_channel->sampleFormat;
    const int gap = uw::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new uw::Label(this, ulvo::translate(L"Size: %0 bytes, %1")
                                        .arg(ulvo::String::number(m_channel->rawSize()))
                                        .arg(dataTypeName(static_cast<std::uint16_t>(m_channel->rawType())))),
                0, wxEXPAND | wxALL, gap);

    m_arithmetic = enumBox(this, 4, &ulvo::arithmeticName, format.arithmetic);
    wxFlexGridSizer* top = fieldGrid();
    addField(this, *top, L"Arithmetic", m_arithmetic,
             ulvo::translate(L"Signed values will result in sign extension when unpacked & masked"));
    column->Add(top, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);

    m_endian = enumBox(this, 3, &ulvo::endianSwapName, format.endian);
    m_swizzle = new uw::TextEdit(this, format.swizzleText());
    m_shuffleMask = new uw::Label(this, L" ");
    // Room for a whole 64-bit mask, which would otherwise run past the dialog's right edge.
    m_shuffleMask->SetMinSize(wxSize(m_shuffleMask->GetTextExtent(L"0xFFFFFFFFFFFFFFFF").GetWidth(), -1));
    m_bitStart = new uw::SpinBox(this, 0, 63, format.bitStart);
    m_bitLength = new uw::SpinBox(this, 0, 64, format.bitLength);
    auto* packing = new uw::DivBoxSizer(this, ulvo::translate(L"Packing"));
    wxFlexGridSizer* packed = fieldGrid();
    addField(this, *packed, L"Endian", m_endian,
             ulvo::translate(L"Swap byte order of data.  %0 operates in Little Endian mode internally.")
                 .arg(wxTheApp ? wxTheApp->GetAppDisplayName() : wxString()));
    addField(this, *packed, L"Byte Swizzle", m_swizzle, ulvo::translate(kSwizzleTip));
    addField(this, *packed, L"Shuffle Mask", m_shuffleMask);
    addField(
        this, *packed, L"DBC Bit Start", m_bitStart,
        ulvo::translate(L"DBC style start bit.\nThis is the bit offset from the first byte in the frame."));
    addField(
        this, *packed, L"DBC Bit Length", m_bitLength,
        ulvo::translate(L"DBC style bit length, a value of 0 disables DBC unpack.\nIf Endian=Swap, bytes are "
                        L"spanned in Big Endian (Mototorla) order."));
    packing->Add(packed, 0, wxEXPAND);
    column->Add(packing, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);

    m_bitMask = new uw::UIntEdit(this, format.bitMask, 16);
    m_bitShift = new uw::SpinBox(this, -63, 63, format.bitShift);
    auto* bits = new uw::DivBoxSizer(this, ulvo::translate(L"Bit Operations"));
    wxFlexGridSizer* bitFields = fieldGrid();
    addField(this, *bitFields, L"Bit Mask (hex)", m_bitMask,
             ulvo::translate(L"Bit mask to apply following any DBC style bit unpacking.  Value is implicitly "
                             L"shifted to the lsb of the mask"));
    addField(
        this, *bitFields, L"Bit Shift", m_bitShift,
        ulvo::translate(L"Bit shift: +ve values shift left, -ve values shift right, applied after bit mask "
                        L"(following implicit shift)"));
    bits->Add(bitFields, 0, wxEXPAND);
    column->Add(bits, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);

    column->AddStretchSpacer(1);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(uw::CreateOkButton(this));
    buttons->Add(uw::CreateCancelButton(this), 0, wxLEFT, gap);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    // Must follow the last addField, or later labels would be missed, and precede GetBestSize,
    // which has to count the widened labels.
    alignFieldLabels(this);
    SetSizer(column);

    m_swizzle->textChanged.connect(this, [this](const ulvo::String&) { showShuffleMask(); });
    // The text was set before the signal was connected, so the first mask has to be shown by hand.
    showShuffleMask();
    // Each side takes the larger of the scaled preset and what the controls need. At normal scale,
    // a best size of 310 by 350 gives 310 by 380.
    const wxSize preset = uw::ScaleSizeForDpi(this, wxSize(240, 380));
    const wxSize fits = GetBestSize();
    SetSize(wxSize(std::max(preset.x, fits.x), std::max(preset.y, fits.y)));
    Centre();
    // Comes last so that a stored placement overrides the default size and the centring.
    ulvo::loadSettingsProperties({uw::GeometrySetting(kGeometryKey, this)});
}

SampleFormatDialog::~SampleFormatDialog()
{
    // A destructor cannot report; the placement is only a convenience.
    try
    {
        ulvo::saveSettingsProperties({ulvo::gui::wx::GeometrySetting(kGeometryKey, this)});
    }
    catch (const std::exception&)
    {
    }
}

// Parses into a scratch format, so half-typed text never touches the channel. It runs on each
// change of the text, which is why an error appears in the label and not in a message box as in
// accept.
void SampleFormatDialog::showShuffleMask()
{
    SampleFormat parsed;
    try
    {
        parsed.setSwizzleText(m_swizzle->text());
        m_shuffleMask->SetLabel(L"0x" + sixteenHexDigits(parsed.swizzle));
    }
    catch (const ulvo::Exception& error)
    {
        m_shuffleMask->SetLabel(error.message());
    }
}

// Works on a copy of the channel's format. A swizzle that does not parse is reported and the
// method returns with the dialog still open and the channel unchanged; nothing is stored until
// every field has been read.
void SampleFormatDialog::accept()
{
    SampleFormat format = m_channel->sampleFormat;
    try
    {
        format.setSwizzleText(m_swizzle->text());
    }
    catch (const ulvo::Exception& error)
    {
        ulvo::gui::wx::msgbox::AppMessageBox(error.message(), wxOK | wxICON_ERROR, this);
        return;
    }
    // The casts lose nothing: the spin boxes hold the start to 0 to 63, the length to 0 to 64 and
    // the shift to -63 to 63.
    format.bitStart = static_cast<std::uint8_t>(m_bitStart->GetValue());
    format.bitLength = static_cast<std::uint8_t>(m_bitLength->GetValue());
    format.arithmetic = m_arithmetic->value();
    format.endian = m_endian->value();
    format.bitMask = m_bitMask->number();
    format.bitShift = static_cast<std::int16_t>(m_bitShift->GetValue());
    // The raw type depends on these four fields and the raw size. Byte order, mask and shift play
    // no part in it.
    kps::ItemBitField fields;
    fields.swizzle = format.swizzle;
    fields.bitStart = format.bitStart;
    fields.bitLength = format.bitLength;
    fields.arithmetic = format.arithmetic;
    const std::int32_t rawType = kps::normaliseRawType(fields, m_channel->rawSize());
    // Format and raw type change together, and before the base accept ends the dialog, because the
    // editor's handler then rereads the channel.
    m_channel->sampleFormat = format;
    m_channel->setRawType(rawType);
    Dialog::accept();
}

SampleFormatEditor::SampleFormatEditor(wxWindow* parent, LogChannelInfo::Ptr channel)
    : ButtonEdit(parent, ulvo::String(), L"..."), m_channel(std::move(channel))
{
    // Typing is blocked; the text is only a description and is not parsed back, so changes go
    // through the dialog.
    edit()->SetEditable(false);
    showFormat();
    button()->clicked.connect(this, [this] { openDialog(); });
}

void SampleFormatEditor::openDialog()
{
    // While a dialog is still there it is brought to the front, so two of them cannot edit the
    // same channel from this field.
    if (SampleFormatDialog* open = m_dialog.get())
    {
        open->Show();
        open->Raise();
        return;
    }
    auto* dialog = new SampleFormatDialog(this, m_channel);
    // The dialog is shown without blocking and nothing here deletes it, so it has to destroy
    // itself once closed.
    dialog->setDestroyOnClose(true);
    m_dialog = dialog;
    // Serves OK and Cancel alike. After Cancel the text comes out as before, since the channel was
    // not written.
    const auto finished = [this]
    {
        showFormat();
        changed();
    };
    dialog->accepted.connect(this, finished);
    dialog->rejected.connect(this, finished);
    dialog->Show();
}

void SampleFormatEditor::showFormat()
{
    ulvo::String text = sampleFormatText(m_channel->sampleFormat);
    // Removes the space that sampleFormatText puts in front, so " signed" is shown as "signed".
    setValue(text.trimLeft());
}

} // namespace ryn
