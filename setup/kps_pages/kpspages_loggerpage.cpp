/*
 * Stacks the property rows of the logger's class above an HTML summary of the logger. The
 * constructor builds both and then calls updateFromSetup, which gives the rows their item.
 */
#include "kpspages_loggerpage.h"

#include "kpspages_loggersummary.h"

#include "setup_class.h"
#include "setup_loggersetupkps.h"
#include "setup_setupfile.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_htmlview.h"

#include <wx/gbsizer.h>
#include <wx/sizer.h>

namespace ryn
{

SetupPageKpsLogger::SetupPageKpsLogger(SetupEditor* editor) : SetupPageKps(editor)
{
    LoggerSetupKps* setup = kpsSetup();
    // Called for its exception: without a schema the page fails here, before any control is made.
    setup->setupFile()->schema();
    const kps::Item logger(setup->loggerItem());
    const kps::Class* loggerClass = logger.schemaClass();
    const int gap = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 5));
    auto* inner = new wxBoxSizer(wxVERTICAL);
    // Without a class or properties m_properties stays null, and the summary fills the page alone.
    if (loggerClass != nullptr && loggerClass->properties && !loggerClass->properties->empty())
    {
        m_properties = std::make_unique<kps::PropertyFormGroup>();
        inner->Add(m_properties->createGridSizer(this, *loggerClass->properties), 0, wxEXPAND);
        inner->AddSpacer(gap);
    }
    m_summary = new ulvo::gui::wx::HtmlView(this);
    inner->Add(m_summary, 1, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(inner, 1, wxEXPAND | wxALL, gap);
    SetSizer(outer);
    m_summary->SetPage(loggerSummaryHtml(logger.handle()));
    updateFromSetup();
}

// A null m_properties means there is nothing to reread. If the setup is gone, the rows get a null
// item instead of keeping the old one.
void SetupPageKpsLogger::updateFromSetup()
{
    if (!m_properties)
        return;
    LoggerSetupKps* setup = kpsSetup();
    m_properties->setItem(setup != nullptr ? setup->loggerItem() : nullptr);
}

} // namespace ryn
