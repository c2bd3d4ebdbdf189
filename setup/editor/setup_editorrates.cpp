// The status line's texts and the checks of a KVT setup's logging rates.
#include "setup_editor.h"

#include "setup_ratetext.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace uw = ulvo::gui::wx;

ulvo::String SetupEditor::loggingRateText() const
{
    const LoggerSetup* attached = setup();
    if (attached == nullptr)
        return ulvo::String();
    // The namespace has to be spelled out: inside this member function the plain name would find
    // the member itself, not the free function.
    return ryn::loggingRateText(attached->loggerType(), attached->loggingDataRate(),
                                attached->loggingMemorySize());
}

ulvo::String SetupEditor::setupErrorText() const
{
    const LoggerSetupKvt* kvt = kvtSetup();
    const ulvo::String message = kvt != nullptr ? kvt->checkMessage() : ulvo::String();
    return message.empty() ? message : ulvo::translate("ERROR: ") + message;
}

// The result speaks only of the binary tables; a check message or a declined rate fix does not
// make it false. Setups other than KVT pass unchecked.
bool SetupEditor::runSetupChecks()
{
    LoggerSetupKvt* kvt = kvtSetup();
    if (kvt == nullptr)
        return true;
    showSetupCheckMessage(*kvt);
    // Starts from the current flag, so a declined fix cannot clear earlier changes. An accepted
    // one marks even a freshly loaded setup as modified.
    bool changed = m_modified;
    offerRateFix(*kvt, &changed);
    if (changed)
        setModified(true);
    const ulvo::String tables = binaryTablesProblem();
    if (!tables.empty())
        uw::msgbox::AppWarningBox(tables, wxOK, this);
    return tables.empty();
}

bool SetupEditor::showSetupCheckMessage(LoggerSetupKvt& setup)
{
    const ulvo::String message = setup.checkMessage();
    if (!message.empty())
        uw::msgbox::AppMessageBox(message, wxOK | wxICON_INFORMATION);
    return true;
}

// False only when the user declines the fix. Otherwise there was nothing to fix, or the slow rates
// were raised and the flag set.
bool SetupEditor::offerRateFix(LoggerSetupKvt& setup, bool* changed)
{
    const LogRateRange range = setup.rateRange();
    // Periods: the slowest rate has the longest one.
    if (setup.acceptsRateRange(range) || range.maximum <= range.minimum)
        return true;
    const LogRate allowed = setup.slowestAllowedRate(range);
    const ulvo::String question =
        ulvo::String(
            ulvo::translate("There are channels logged at %0.\n\nThe slowest rate that you can log with "
                            "is %1.\n\nFix the recording rates?"))
            .arg(LogRate::fromNanoseconds(range.maximum).describe())
            .arg(allowed.describe());
    if (uw::msgbox::AppMessageBox(question, wxYES_NO | wxICON_QUESTION) != wxID_YES)
        return false;
    setup.raiseSlowRates(allowed);
    if (changed != nullptr)
        *changed = true;
    return true;
}

// True lets the caller continue: there is no setup, no warning text, or the user pressed OK.
bool SetupEditor::confirmLowLoggingRate()
{
    const LoggerSetup* attached = setup();
    if (attached == nullptr)
        return true;
    const ulvo::String warning =
        lowLoggingRateText(attached->loggingDataRate(), attached->loggingMemorySize());
    if (warning.empty())
        return true;
    return uw::msgbox::AppMessageBox(warning, wxOK | wxCANCEL | wxICON_INFORMATION) == wxID_OK;
}

} // namespace ryn
