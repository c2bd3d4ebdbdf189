/*
 * Shows two beacon switches and a mask time, and carries them between the controls and the setup's
 * option block. Loading fills the controls from the block under the m_loading flag; a click or a
 * text change runs onChanged, which reads all three controls back and hands the setup a complete
 * block. Without a setup, neither direction touches any option.
 */
#include "kvt_optionsrk3page.h"

#include "kvt_loggerfields.h"

#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"

#include <wx/sizer.h>

namespace ryn
{

SetupOptionsRK3Page::SetupOptionsRK3Page(SetupEditor* editor) : SetupPageKvt(editor)
{
    using namespace ulvo::gui::wx;
    const int spacing = StandardSpacing();
    m_aimBeacon = new CheckBox(this, ulvo::translate("Use AIM beacon"));
    m_gpsCanBeacon = new CheckBox(this, ulvo::translate("Use GPS CAN beacon"));
    m_maskTime = new TextEdit(this, L"5000");
    m_maskTime->setValidator(ulvo::RCPtr<Validator>(new UIntValidator(10)));

    auto* beacons = new wxBoxSizer(wxVERTICAL);
    beacons->Add(m_aimBeacon, 0, wxBOTTOM, spacing);
    beacons->Add(m_gpsCanBeacon);
    auto* maskRow = new wxBoxSizer(wxHORIZONTAL);
    maskRow->Add(m_maskTime, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    maskRow->Add(new Label(this, ulvo::translate("ms")), 0, wxALIGN_CENTER_VERTICAL);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new LabelDivider(this, ulvo::translate("Beacon Input")), 0, wxEXPAND | wxBOTTOM, spacing);
    column->Add(beacons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 2 * spacing);
    column->Add(new LabelDivider(this, ulvo::translate("Beacon Mask Time")), 0, wxEXPAND | wxBOTTOM, spacing);
    column->Add(maskRow, 0, wxLEFT | wxRIGHT, 2 * spacing);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(outer);

    m_aimBeacon->clicked.connect(this, [this] { onChanged(); });
    m_gpsCanBeacon->clicked.connect(this, [this] { onChanged(); });
    m_maskTime->textChanged.connect(this, [this] { onChanged(); });
}

void SetupOptionsRK3Page::updateFromSetup()
{
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup)
        return;
    // A setter below may raise the same change signal as the user. Unguarded, onChanged would then
    // store the controls not yet filled, for example the initial 5000 in place of the setup's own
    // mask time, and mark the setup modified by merely showing it.
    const FlagScope loading(m_loading);
    const LoggerOptions& options = setup->optionBlock();
    // Any nonzero value counts as on, and onChanged writes back 1, so a stored 2 shows as ticked
    // and becomes 1 at the next edit.
    m_aimBeacon->SetValue(options.useAimBeacon != 0);
    m_gpsCanBeacon->SetValue(options.useGpsCanBeacon != 0);
    m_maskTime->setText(ulvo::String::number(static_cast<unsigned int>(options.beaconMaskTime)));
}

void SetupOptionsRK3Page::onChanged()
{
    if (m_loading)
        return;
    markModified();
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup)
        return;
    // Work on a copy of the whole block, so that the options without a control here go back
    // unchanged.
    LoggerOptions options = setup->optionBlock();
    options.useAimBeacon = m_aimBeacon->GetValue() ? 1 : 0;
    options.useGpsCanBeacon = m_gpsCanBeacon->GetValue() ? 1 : 0;
    options.beaconMaskTime = clampedDecimal16(m_maskTime->text());
    setup->setLoggerOptions(options);
}

} // namespace ryn
