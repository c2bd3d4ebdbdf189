/*
 * Turns an issue list into an HTML report and shows it in a dialog that lets the user accept or
 * discard a newly made base setup. makeBaseSetupReport() picks the wording, icon and buttons from
 * the issue counts, has issueReportHtml() render the page, and passes both to the dialog's
 * constructor. The dialog keeps the finished page rather than the list, so the issues are needed
 * only during creation. Window geometry is restored at the end of construction and stored on
 * destruction, both times under the same settings key.
 */
#include "setup_issuereportdialog.h"

#include "ulvo_entities.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_settingsproperties.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_htmlview.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_hsl.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <cstdio>

namespace ryn::kps
{

namespace
{

using ulvo::gui::wx::Rgba8;

// The buffer fits "#RRGGBB" and its terminating null exactly. Alpha has no place in the result:
// {0xF9, 0x86, 0x00, 255} gives "#F98600".
ulvo::String reportColourText(const Rgba8& colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return ulvo::fromUtf8(text);
}

ulvo::String reportSystemColour(int number)
{
    const wxColour colour = ulvo::gui::wx::SystemColour(number);
    return reportColourText({colour.Red(), colour.Green(), colour.Blue(), 255});
}

// Works on the channels directly and turns them into text last. Only theme mode 1 inverts the
// lightness; the system colours are not sent through here.
ulvo::String reportStatusColour(const Rgba8& colour)
{
    return reportColourText(ulvo::gui::wx::App::themeMode() == 1 ? ulvo::gui::wx::invertLightness(colour)
                                                                 : colour);
}

// The issue text is escaped so that markup characters in it are displayed, not interpreted. The
// colour is inserted unescaped and is expected in the form reportColourText() produces.
void reportIssue(ulvo::String& page, const Issue& issue, const ulvo::String& colour)
{
    page +=
        L"<div><font color=\"" + colour + L"\"><br>" + ulvo::escapeEntities(issue.text) + L"</font></div>\n";
}

ulvo::gui::wx::TaskDialogButton reportButton(int id, const ulvo::String& text, const ulvo::String& note,
                                             const wchar_t* icon)
{
    ulvo::gui::wx::TaskDialogButton button;
    button.id = id;
    button.text = text;
    button.note = note;
    button.icon = ulvo::gui::wx::ThemedPngIcon(icon);
    button.flags = 0;
    button.style = ulvo::gui::wx::TaskDialogButton::CentrePlacement;
    return button;
}

} // namespace

// The colours are written into the page while it is built, so the result reflects the theme at the
// time of the call. An empty list still gives a complete page, with both counts at zero in the
// normal text colour and no entries under the last heading.
ulvo::String issueReportHtml(const IssueList& issues)
{
    using ulvo::logging::Level;
    const ulvo::String background = reportSystemColour(wxSYS_COLOUR_WINDOW);
    const ulvo::String text = reportSystemColour(wxSYS_COLOUR_WINDOWTEXT);
    const ulvo::String link = reportSystemColour(wxSYS_COLOUR_HIGHLIGHT);
    const ulvo::String red = reportStatusColour({0xE9, 0x2C, 0x2C, 255});
    const ulvo::String orange = reportStatusColour({0xF9, 0x86, 0x00, 255});
    const std::uint32_t errors = issues.errorCount();
    const std::uint32_t warnings = issues.warningCount();

    ulvo::String page =
        L"<html>\n<head><style type=\"text/css\">\n*{font-family:sans-serif;}\n</style></head>\n";
    page += L"<body bgcolor=\"" + background + L"\" text=\"" + text + L"\" link=\"" + link + L"\">\n";
    page += L"<h3>" + ulvo::translate("Issue Report") + L"</h3>\n";
    page += L"<font color=\"" + (errors > 0 ? red : text) + L"\"><b>" +
            ulvo::translate("%0 Errors").arg(errors) + L"</b></font>, ";
    page += L"<font color=\"" + (warnings > 0 ? orange : text) + L"\"><b>" +
            ulvo::translate("%0 Warnings").arg(warnings) + L"</b><br></font>";
    // The counts decide whether a section appears, and the loop then picks its entries by
    // severity, keeping the list's order.
    if (errors > 0)
    {
        page += L"<h4>" + ulvo::translate("Errors") + L"</h4>\n";
        for (const Issue& issue : issues.issues())
            if (issue.severity == Level::Error)
                reportIssue(page, issue, red);
    }
    if (warnings > 0)
    {
        page += L"<h4>" + ulvo::translate("Warnings") + L"</h4>\n";
        for (const Issue& issue : issues.issues())
            if (issue.severity == Level::Warning)
                reportIssue(page, issue, orange);
    }
    // Repeats the errors and warnings among the other messages, so their place in the sequence of
    // events stays visible. With two errors and one information message, the errors section has
    // two entries and this one three.
    page += L"<h4>" + ulvo::translate("All Messages") + L"</h4>\n";
    for (const Issue& issue : issues.issues())
        reportIssue(page, issue,
                    issue.severity == Level::Error     ? red
                    : issue.severity == Level::Warning ? orange
                                                       : text);
    page += L"</body>\n</html>\n";
    return page;
}

// Errors take precedence over warnings: one error and three warnings give the error wording and
// icon, while three warnings alone change only the instruction and keep the question icon and
// plain Continue button.
std::unique_ptr<DescriptorIssueReportDialog> makeBaseSetupReport(wxWindow* parent, const IssueList& issues,
                                                                 const ulvo::String& settingsKey)
{
    const bool errors = issues.errorCount() > 0;
    ulvo::gui::wx::TaskDialogInfo info;
    info.caption = ulvo::translate("Issue Report");
    info.instruction = errors                      ? ulvo::translate("Errors Making Base Setup")
                       : issues.warningCount() > 0 ? ulvo::translate("Warnings Making Base Setup")
                                                   : ulvo::translate("Created Base Setup");
    info.icon = ulvo::gui::wx::ThemedPngIcon(errors ? L"error.48x48.png" : L"question.48x48.png");
    info.content = ulvo::translate("See report below");
    // Errors do not block the user. Both variants use wxID_OK, so a caller cannot tell from the
    // button's id whether errors were accepted; it has to look at the issue list for that.
    if (errors)
        info.commandButtons.push_back(
            reportButton(wxID_OK, ulvo::translate("Continue Anyway"),
                         ulvo::translate("Use the setup even though there are errors.  Not recommended."),
                         L"warning.png"));
    else
        info.commandButtons.push_back(reportButton(wxID_OK, ulvo::translate("Continue"),
                                                   ulvo::translate("Accept the reported issues."),
                                                   L"tick.png"));
    info.commandButtons.push_back(reportButton(wxID_CANCEL, ulvo::translate("Cancel"),
                                               ulvo::translate("Discard setup."), L"cross.png"));
    info.footer = false;
    return std::make_unique<DescriptorIssueReportDialog>(parent, info, issueReportHtml(issues), settingsKey);
}

DescriptorIssueReportDialog::DescriptorIssueReportDialog(wxWindow* parent,
                                                         const ulvo::gui::wx::TaskDialogInfo& info,
                                                         const ulvo::String& page,
                                                         const ulvo::String& settingsKey)
    : TaskDialog(parent, info), m_settingsKey(settingsKey), m_page(page)
{
    // The panel is a child of the dialog and the view a child of the panel, so wxWidgets deletes
    // both with the dialog.
    auto* panel = new ulvo::gui::wx::Panel(this, 0L);
    panel->SetBackgroundColour(GetBackgroundColour());
    m_view = new ulvo::gui::wx::HtmlView(panel);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    panelSizer->Add(m_view, 1, wxEXPAND);
    panel->SetSizer(panelSizer);
    // The report takes the height the header does not need.
    if (wxSizerItem* header = GetSizer()->GetItem(headerPanel()))
        header->SetProportion(0);
    GetSizer()->Add(panel, 1, wxEXPAND);
    m_view->SetPage(page);
    // The default of 500 by 500 is scaled for the display's DPI. It has to be set before the
    // settings are loaded, or it would replace the restored geometry.
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(500, 500)));
    Centre(wxBOTH);
    ulvo::loadSettingsProperties({ulvo::gui::wx::GeometrySetting(m_settingsKey + L"/geometry", this)});
}

// Saving belongs in this destructor: the settings key and the window are both still alive here,
// and both are gone once the base classes have been destroyed.
DescriptorIssueReportDialog::~DescriptorIssueReportDialog()
{
    ulvo::saveSettingsProperties({ulvo::gui::wx::GeometrySetting(m_settingsKey + L"/geometry", this)});
}

} // namespace ryn::kps
