#pragma once
// A channel's sample format: the cell that shows it with a "..." button, and the modeless dialog
// the button opens, which edits every field and writes them back, with the raw type that follows
// from them, only on OK.
#include "log_channelinfo.h"

#include "ulvo_arithmetic.h"
#include "ulvo_gui_wx_buttonedit.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_signal.h"

namespace ulvo::gui::wx
{
class Label;
class SpinBox;
class TextEdit;
class UIntEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

// " float", " signed" or " unsigned", then the swizzle, the swap, the bit field, the mask and the
// shift when they are set.
ulvo::String sampleFormatText(const SampleFormat& format);

class SampleFormatDialog : public ulvo::gui::wx::Dialog
{
public:
    SampleFormatDialog(wxWindow* parent, LogChannelInfo::Ptr channel);
    ~SampleFormatDialog() override;

    // Nothing is written when the swizzle text does not read: the error is shown and the dialog
    // stays open.
    void accept() override;

    // What tests drive as the user would.
    ulvo::gui::wx::DataBoundComboBox<ulvo::Arithmetic>& arithmeticBox() { return *m_arithmetic; }
    ulvo::gui::wx::DataBoundComboBox<ulvo::EndianSwap>& endianBox() { return *m_endian; }
    ulvo::gui::wx::TextEdit& swizzleEdit() { return *m_swizzle; }
    ulvo::gui::wx::Label& shuffleMaskLabel() { return *m_shuffleMask; }
    ulvo::gui::wx::SpinBox& bitStartSpin() { return *m_bitStart; }
    ulvo::gui::wx::SpinBox& bitLengthSpin() { return *m_bitLength; }
    ulvo::gui::wx::UIntEdit& bitMaskEdit() { return *m_bitMask; }
    ulvo::gui::wx::SpinBox& bitShiftSpin() { return *m_bitShift; }

private:
    void showShuffleMask();

    LogChannelInfo::Ptr m_channel;
    ulvo::gui::wx::DataBoundComboBox<ulvo::Arithmetic>* m_arithmetic = nullptr;
    ulvo::gui::wx::DataBoundComboBox<ulvo::EndianSwap>* m_endian = nullptr;
    ulvo::gui::wx::TextEdit* m_swizzle = nullptr;
    ulvo::gui::wx::Label* m_shuffleMask = nullptr;
    ulvo::gui::wx::SpinBox* m_bitStart = nullptr;
    ulvo::gui::wx::SpinBox* m_bitLength = nullptr;
    ulvo::gui::wx::UIntEdit* m_bitMask = nullptr;
    ulvo::gui::wx::SpinBox* m_bitShift = nullptr;
};

class SampleFormatEditor : public ulvo::gui::wx::ButtonEdit
{
public:
    SampleFormatEditor(wxWindow* parent, LogChannelInfo::Ptr channel);

    // Brings an open dialog to the front instead of opening a second one.
    void openDialog();
    SampleFormatDialog* dialog() const { return m_dialog.get(); }

    // When its dialog finishes, with OK or not.
    ulvo::Signal0 changed;

private:
    void showFormat();

    LogChannelInfo::Ptr m_channel;
    ulvo::GuardedPtr<SampleFormatDialog> m_dialog;
};

} // namespace ryn
