#pragma once
// The "Edit PI Dash" frame: the dash display page of one serial port in a window of its own,
// refreshed with the ports page and closed once its port is gone from the setup.
#include "kpspages_pidashpage.h"

#include "ulvo_gui_wx_frame.h"

namespace ryn
{

class KpsPiDashDialog : public ulvo::gui::wx::Frame, public ISetupPage
{
public:
    KpsPiDashDialog(SetupEditor* editor, const kps::SerialPort& port);
    ~KpsPiDashDialog() override;

    void updateFromSetup() override;

    SetupPageKpsPiDash* page() const { return m_page; }

private:
    SetupPageKpsPiDash* m_page = nullptr;
};

} // namespace ryn
