/*
 * Shows the option block's start and stop conditions and loop logging, and writes them back at
 * every change. Loading runs through updateFromSetup with m_loading set, so that the controls it
 * fills do not store half-loaded values. An edit runs through onChanged, which changes a copy of
 * the option block and hands the whole copy to the setup. The boxes are the inverse of the stored
 * flags: a ticked box means that its condition pair is unused and its editor disabled.
 */
#include "kvt_logconditionspage.h"

#include "kvt_loggerfields.h"

#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"

#include <wx/sizer.h>

namespace ryn
{
namespace
{

constexpr int kConditionsPageGap = 5;

} // namespace

SetupLogConditionsPage::SetupLogConditionsPage(SetupEditor* editor) : SetupPageKvt(editor)
{
    using namespace ulvo::gui::wx;
    const int spacing = StandardSpacing();
    const int gap = FromDIP(kConditionsPageGap);
    m_loopLog = new CheckBox(this, ulvo::translate("Loop log"));
    m_alwaysLog = new CheckBox(this, ulvo::translate("Always Log"));
    m_neverStop = new CheckBox(this, ulvo::translate("Never stop logging once started"));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_loopLog, 0, wxEXPAND | wxALL, spacing);
    const auto addGroup = [&](const char* title, CheckBox* box, LoggerConditionPairEditor& pair)
    {
        auto* group = new DivBoxSizer(this, ulvo::translate(title));
        group->Add(box, 0, wxEXPAND | wxALL, gap);
        group->Add(pair.build(this, ulvo::String()), 0, wxEXPAND | wxALL, gap);
        column->Add(group, 0, wxEXPAND | wxALL, spacing);
    };
    addGroup("Log Start Conditions", m_alwaysLog, m_start);
    addGroup("Log Stop Conditions", m_neverStop, m_stop);
    column->AddStretchSpacer();
    SetSizer(column);

    // The start state matches an option block without conditions. It is set before the signals are
    // connected, so it does not reach onChanged and mark the setup as modified.
    m_alwaysLog->SetValue(true);
    m_neverStop->SetValue(true);
    m_start.setEnabled(false);
    m_stop.setEnabled(false);
    for (CheckBox* box : {m_loopLog, m_alwaysLog, m_neverStop})
        box->clicked.connect(this, [this] { onChanged(); });
    m_start.changed.connect(this, [this] { onChanged(); });
    m_stop.changed.connect(this, [this] { onChanged(); });
}

void SetupLogConditionsPage::updateFromSetup()
{
    const FlagScope loading(m_loading);
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup)
    {
        // Without a setup the pairs are detached from the old one; the check boxes keep what they
        // show.
        m_start.load(nullptr, nullptr);
        m_stop.load(nullptr, nullptr);
        return;
    }
    const LoggerOptions& options = setup->optionBlock();
    m_start.load(setup, &options.startConditions);
    m_stop.load(setup, &options.stopConditions);
    m_loopLog->SetValue(options.loopLog != 0);
    m_alwaysLog->SetValue(options.startConditions.used == 0);
    m_neverStop->SetValue(options.stopConditions.used == 0);
    updateEnabled();
}

void SetupLogConditionsPage::updateEnabled()
{
    m_start.setEnabled(!m_alwaysLog->GetValue());
    m_stop.setEnabled(!m_neverStop->GetValue());
}

void SetupLogConditionsPage::onChanged()
{
    if (m_loading)
        return;
    markModified();
    updateEnabled();
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup)
        return;
    // Working on a copy of the whole block keeps the options that this page does not show.
    LoggerOptions options = setup->optionBlock();
    options.loopLog = m_loopLog->GetValue() ? 1 : 0;
    options.startConditions.used = m_alwaysLog->GetValue() ? 0 : 1;
    options.stopConditions.used = m_neverStop->GetValue() ? 0 : 1;
    // Also while disabled, so that conditions entered before "Always Log" stay.
    m_start.store(options.startConditions);
    m_stop.store(options.stopConditions);
    setup->setLoggerOptions(options);
}

} // namespace ryn
