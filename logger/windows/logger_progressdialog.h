#pragma once
// Follows one logger operation: the logger's icon over the operation's title, the status line,
// the bar and the log lines; Abort while it runs, then the result in the heading with OK or
// Close. Shown modeless on the GUI thread; the handler connects the link's signals to it.
#include "logger_loggerresult.h"

#include "ulvo_gui_wx_progressdialog.h"

namespace ulvo::gui::wx
{
class IconLabel;
}

namespace ryn
{

class LoggerProgressDialog : public ulvo::gui::wx::ProgressDialog
{
public:
    LoggerProgressDialog(wxWindow* parent, const ulvo::String& title, const ulvo::gui::wx::Icon& loggerIcon);

    void onResult(const LoggerResult& result);

    const ulvo::String& operationTitle() const { return m_title; }
    ulvo::gui::wx::IconLabel* header() const { return m_header; }
    // The picture the heading shows, by name; the logger's own icon until the result.
    const ulvo::String& headerIconName() const { return m_headerIconName; }
    const ulvo::String& buttonIconName() const { return m_buttonIconName; }

private:
    ulvo::String m_title;
    ulvo::gui::wx::IconLabel* m_header = nullptr;
    ulvo::String m_headerIconName;
    ulvo::String m_buttonIconName;
};

} // namespace ryn
