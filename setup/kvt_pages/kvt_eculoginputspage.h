#pragma once
// The "ECU Log Stream" page of ECU logger setups: the names of the channels the ECU streams to
// the logger, read-only, straight from the setup's own model of them.
#include "setup_page.h"

#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_modelproxytraits.h"

namespace ryn
{

// One column, "Name"; no editor.
class SetupEcuLogInputsModelTraits : public ulvo::FieldTraits<LogChannelInfo::Ptr>
{
public:
    SetupEcuLogInputsModelTraits();
    static ulvo::String nameColumn(const LogChannelInfo::Ptr& row);
};

class SetupEcuLogInputsPage : public SetupPageKvt
{
public:
    using Proxy = ulvo::ModelProxyTraits<LogChannelList, SetupEcuLogInputsModelTraits>;

    explicit SetupEcuLogInputsPage(SetupEditor* editor);
    ~SetupEcuLogInputsPage() override;

    void updateFromSetup() override;
    ulvo::SettingsProperties stateSettings() override;

    Proxy& proxy() { return m_proxy; }
    ulvo::gui::wx::GenericModelEditor& gridEditor() { return m_editor; }

private:
    Proxy m_proxy;
    ulvo::gui::wx::GenericModelEditor m_editor;
};

} // namespace ryn
