#include "logger_progressdialog.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconlabel.h"
#include "ulvo_gui_wx_progressbar.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{

namespace
{

struct ResultLook
{
    const wchar_t* headerIcon;
    const wchar_t* prefix;
    int barState; // 0 leaves the bar as it is
    const wchar_t* buttonIcon;
    const wchar_t* buttonLabel;
};

ResultLook lookOf(LoggerResult::Code code)
{
    using Bar = ulvo::gui::wx::ProgressBar;
    switch (code)
    {
    case LoggerResult::Success:
        return {L"tick.48x48.png", L"Succeeded: ", 0, L"tick.png", L"OK"};
    case LoggerResult::NothingToDownload:
        return {L"tick.48x48.png", L"Nothing to Download: ", 0, L"tick.png", L"OK"};
    case LoggerResult::Aborted:
        return {L"warning.48x48.png", L"Aborted: ", Bar::Paused, L"warning.png", L"Close"};
    default:
        return {L"error.48x48.png", L"Failed: ", Bar::Error, L"cross.png", L"Close"};
    }
}

ulvo::String iconName(const ulvo::gui::wx::Icon& icon)
{
    if (!icon.name().empty() || !icon.source())
        return icon.name();
    return icon.source()->name();
}

} // namespace

LoggerProgressDialog::LoggerProgressDialog(wxWindow* parent, const ulvo::String& title,
                                           const ulvo::gui::wx::Icon& loggerIcon)
    : ProgressDialog(parent, title, LogMode | TopExtension, ulvo::gui::wx::ThemedPngIcon(L"cross.png")),
      m_title(title), m_headerIconName(iconName(loggerIcon)), m_buttonIconName(L"cross.png")
{
    using namespace ulvo::gui::wx;
    m_header = new IconLabel(this, loggerIcon, ulvo::translate(L"In Progress: ") + title);
    wxFont bold = m_header->GetFont();
    bold.SetNumericWeight(wxFONTWEIGHT_BOLD);
    m_header->SetFont(bold);
    const wxSize least = ScaleSizeForDpi(this, wxSize(48, 48));
    const wxSize best = m_header->GetBestSize();
    m_header->SetMinSize(wxSize(std::max(best.x, least.x), std::max(best.y, least.y)));
    GetSizer()->Insert(0, m_header, 0, wxEXPAND | wxALL, StandardSpacing());
    Layout();
    const wxSize size = ScaleSizeForDpi(this, wxSize(500, 600));
    SetSize(size);
    Centre(wxBOTH);
}

void LoggerProgressDialog::onResult(const LoggerResult& result)
{
    using namespace ulvo::gui::wx;
    const ResultLook look = lookOf(result.code());
    m_headerIconName = look.headerIcon;
    m_header->image()->setIcon(ThemedPngIcon(m_headerIconName));
    m_header->label()->SetLabel(ulvo::translate(look.prefix) + m_title);
    if (look.barState != 0)
        progressBar()->setState(look.barState);
    Layout();
    complete();
    m_buttonIconName = look.buttonIcon;
    abortButton()->SetLabel(ulvo::translate(look.buttonLabel));
    Button* button = abortButton();
    button->SetBitmapLabel(ThemedPngIcon(m_buttonIconName).getBitmap(button));
    if (button->GetBitmap().IsOk())
        button->SetBitmapPosition(wxLEFT);
    Layout();
}

} // namespace ryn
