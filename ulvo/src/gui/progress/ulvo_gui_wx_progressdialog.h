#pragma once
// The progress of a long operation: a heading, a message line or a coloured log, a detail line,
// the bar and an Abort button that becomes OK once the operation completed. Return never aborts;
// once completed it presses OK unless a control of a caller's takes it. Driven from outside on
// the GUI thread.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_icon.h"
#include "ulvo_logging.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/richtext/richtextbuffer.h>

class wxBoxSizer;

namespace ulvo::gui::wx
{

class Button;
class Label;
class ProgressBar;
class RichTextEdit;

class ProgressDialog : public Dialog
{
public:
    enum Flags
    {
        LogMode = 1,
        TopExtension = 2,
        NoHeading = 4,
    };

    ProgressDialog(wxWindow* parent, const String& title, int flags = 0, const Icon& abortIcon = Icon());

    virtual void complete();
    virtual void abort();
    bool Show(bool show = true) override;

    // In log mode the level picks the colour of the appended line.
    void setMessage(const String& text, logging::Level level = logging::Level::Info);
    // A negative or undefined fraction makes the bar pulse; others are held to [0, 1].
    void setProgress(double fraction);
    void setValue(int value);
    void setDetail(const String& text);
    void showErrorState();
    void showPausedState();

    bool completed() const { return m_completed; }
    // -1 while the bar pulses.
    int barValue() const { return m_barValue; }
    wxBoxSizer* topExtension() const { return m_topExtension; }
    wxBoxSizer* bottomExtension() const { return m_bottomExtension; }
    RichTextEdit* log() const { return m_log; }
    Label* messageLabel() const { return m_messageLabel; }
    ProgressBar* progressBar() const { return m_bar; }
    Button* abortButton() const { return m_button; }

    Signal0 aborted;

protected:
    void onCharHook(wxKeyEvent& event) override;

private:
    void appendToLog(const String& text, const wxRichTextAttr& style);
    void onButton();
    bool focusInLogOrNowhere() const;

    wxBoxSizer* m_topExtension = nullptr;
    RichTextEdit* m_log = nullptr;
    Label* m_messageLabel = nullptr;
    Label* m_detailLabel = nullptr;
    ProgressBar* m_bar = nullptr;
    wxBoxSizer* m_bottomExtension = nullptr;
    Button* m_button = nullptr;
    bool m_completed = false;
    int m_barValue = 0;
    wxRichTextAttr m_plainStyle;
    wxRichTextAttr m_errorStyle;
    wxRichTextAttr m_warningStyle;
};

// The progress value for a fraction of the range: held to [0, range]; -1 for a fraction that is
// negative or not a number, which makes the bar pulse.
int progressValue(double fraction, int range);

} // namespace ulvo::gui::wx
