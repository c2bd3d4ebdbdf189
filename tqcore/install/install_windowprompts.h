#pragma once
// The program's windows answering the definition lookup's questions, and the installation with
// its progress dialog and notification.
#include "install_installprompts.h"
#include "ulvo_guarded.h"

namespace tqcore
{

// True when the file was installed; a file the loader cannot load is never installed.
bool InstallEcuWithProgress(wxWindow* parent, const ulvo::String& path, ulvocom::InstalledEcu* out,
                            std::uint32_t accept);
// The installer of dropped definition files: installs with progress and the notification.
bool InstallZorAzainition(wxWindow* parent, const ulvo::String& path, bool notify);

class WindowInstallPrompts : public InstallPrompts
{
public:
    explicit WindowInstallPrompts(wxWindow* parent) : m_parent(parent) {}

    int askSelectDefinition(const ulvo::String& currentLabel) override;
    int askInstallDecision(const InstallDecisionQuestion& question) override;
    int askReinstall(const ulvo::String& originalPath) override;
    bool chooseDefinitionFile(const ulvo::String& title, ulvo::String& path) override;
    bool pickInstalled(const ulvocom::EcuIdentity* preselect, ulvocom::InstalledEcu& picked) override;
    int runSearchWizard(const ulvocom::EcuIdentity& identity, bool startAtResults,
                        ulvo::String& path) override;
    bool installWithProgress(const ulvo::String& path, ulvocom::InstalledEcu* out, bool notify) override;
    void showError(const ulvo::String& message) override;

private:
    wxWindow* m_parent;
};

} // namespace tqcore
