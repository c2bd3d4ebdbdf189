// The New command: the wizard makes the setup that replaces the editor's.
#include "setup_editor.h"

#include "setup_editorhost.h"
#include "setup_newsetupwizard.h"

namespace ryn
{

// Without a host both functions stay empty. Otherwise find captures the host pointer and not the
// editor, so the host must outlive the returned object.
NewSetupWizard::LoggerAccess SetupEditor::newSetupLoggers() const
{
    NewSetupWizard::LoggerAccess loggers;
    if (m_host == nullptr)
        return loggers;
    loggers.find = [host = m_host](bool schemaBased)
    {
        std::vector<NewSetupWizard::LoggerChoice> choices;
        for (const ulvo::RCPtr<const LoggerFactory>& factory : host->newSetupLoggers(schemaBased))
            choices.push_back({factory->name(), factory});
        return choices;
    };
    loggers.createComms = [](const LoggerFactory& factory) { return factory.createComms(); };
    return loggers;
}

// True only when the wizard finished and setSetup attached its result; a cancelled save question
// ends the command before the wizard exists.
bool SetupEditor::showNewSetupWizard()
{
    if (!askSaveChanges())
        return false;
    auto* wizard = new NewSetupWizard::Wizard(this, newSetupLoggers());
    const std::uint16_t type = loggerType();
    // A logger type of 0 is replaced by 25, while any other type is preselected as it is.
    wizard->setLoggerType(type == 0 ? std::uint16_t(25) : type);
    bool created = false;
    if (wizard->run())
        created = setSetup(wizard->takeSetup());
    wizard->Destroy();
    return created;
}

} // namespace ryn
