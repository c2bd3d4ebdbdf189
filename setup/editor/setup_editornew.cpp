// The New command: the wizard makes the setup that replaces the editor's.
#include "setup_editor.h"

#include "setup_newsetupwizard.h"

namespace ryn
{

bool SetupEditor::showNewSetupWizard()
{
    if (!askSaveChanges())
        return false;
    auto* wizard = new NewSetupWizard::Wizard(this);
    const std::uint16_t type = loggerType();
    wizard->setLoggerType(type == 0 ? std::uint16_t(25) : type);
    bool created = false;
    if (wizard->run())
        created = setSetup(wizard->takeSetup());
    wizard->Destroy();
    return created;
}

} // namespace ryn
