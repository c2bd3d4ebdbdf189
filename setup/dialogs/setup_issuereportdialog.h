#pragma once
// The report shown after a base setup was made from a logger's descriptor: whether it was made
// cleanly, with warnings or with errors, the choice to use or discard it, and every issue.
#include "setup_issuelist.h"

#include "ulvo_gui_wx_taskdialog.h"

#include <memory>

namespace ulvo::gui::wx
{
class HtmlView;
}

namespace ryn::kps
{

class DescriptorIssueReportDialog : public ulvo::gui::wx::TaskDialog
{
public:
    // The geometry is kept under settingsKey + "/geometry".
    DescriptorIssueReportDialog(wxWindow* parent, const ulvo::gui::wx::TaskDialogInfo& info,
                                const ulvo::String& page, const ulvo::String& settingsKey);
    ~DescriptorIssueReportDialog() override;

    ulvo::gui::wx::HtmlView* view() const { return m_view; }
    const ulvo::String& page() const { return m_page; }

private:
    ulvo::String m_settingsKey;
    ulvo::String m_page;
    ulvo::gui::wx::HtmlView* m_view = nullptr;
};

// Not yet shown; wxID_OK uses the setup, wxID_CANCEL discards it.
std::unique_ptr<DescriptorIssueReportDialog> makeBaseSetupReport(wxWindow* parent, const IssueList& issues,
                                                                 const ulvo::String& settingsKey);
// The issue texts come from files, so they are escaped.
ulvo::String issueReportHtml(const IssueList& issues);

} // namespace ryn::kps
