/*
 * Shows the test window for the setup being edited, creating it through the factory if there is
 * none yet. The setup is bound before the window appears, and a window that does not implement
 * ISetupTestWindow is not shown.
 */
#include "setup_editor.h"

#include "setup_testwindow.h"

#include "ulvo_gui_wx_dialog.h"

namespace ryn
{

void SetupEditor::testSetup()
{
    if (!m_testWindow && setupTestWindowFactory())
        m_testWindow = setupTestWindowFactory()(*this);
    if (!dynamic_cast<ISetupTestWindow*>(m_testWindow.get()))
        return;
    bindTestWindow(setup());
    m_testWindow->Show();
    m_testWindow->Raise();
}

void SetupEditor::bindTestWindow(LoggerSetup* setup)
{
    if (auto* tester = dynamic_cast<ISetupTestWindow*>(m_testWindow.get()))
        tester->bindSetup(ulvo::GuardedPtr<LoggerSetup>(setup));
}

} // namespace ryn
