#pragma once
// Every question the definition lookup and installation roads ask the user, and the installation
// the user watches, behind one interface: the windows answer them, tests script them.
#include "ulvo_string.h"
#include "ulvocom_ecuidentity.h"
#include "ulvocom_installedecu.h"

#include <cstdint>

class wxWindow;

namespace tqcore
{

// Answers of the questions; the values the task dialogs return.
enum InstallAnswer : int
{
    kAnswerLoadFile = 5000,
    kAnswerSearch = 5035,
    kAnswerOk = 5100,
    kAnswerCancel = 5101,
    kAnswerDoNotAskAgain = 5115,
    kAnswerUseBase = 5117,
    kAnswerChooseInstalled = 5125,
    kAnswerUseCurrent = 5148,
};

struct InstallDecisionQuestion
{
    ulvo::String content;
    ulvo::String searchLabel;
    // Empty when no base definition is offered.
    ulvo::String baseLabel;
};

class InstallPrompts
{
public:
    virtual ~InstallPrompts() = default;

    // "Select ECU Definition File": 5125, 5000, 5148 (only with `currentLabel`) or 5101.
    virtual int askSelectDefinition(const ulvo::String& currentLabel) = 0;
    // "Install ECU Definition File": 5000, 5035, 5117 (only with a base label) or 5101.
    virtual int askInstallDecision(const InstallDecisionQuestion& question) = 0;
    // "Re-install ECU definition file?": 5100, 5101 or 5115.
    virtual int askReinstall(const ulvo::String& originalPath) = 0;
    // The file dialog for definition files; false when cancelled.
    virtual bool chooseDefinitionFile(const ulvo::String& title, ulvo::String& path) = 0;
    // The installed-definition picker; false when cancelled. The picked row may not be installed.
    virtual bool pickInstalled(const ulvocom::EcuIdentity* preselect, ulvocom::InstalledEcu& picked) = 0;
    // The search wizard; `startAtResults` opens it on its results. 5100 with the chosen path.
    virtual int runSearchWizard(const ulvocom::EcuIdentity& identity, bool startAtResults,
                                ulvo::String& path) = 0;
    // Installs with the progress the user watches; false when it failed. `notify` asks for the
    // completion notification.
    virtual bool installWithProgress(const ulvo::String& path, ulvocom::InstalledEcu* out, bool notify) = 0;
    virtual void showError(const ulvo::String& message) = 0;
};

struct InstallContext
{
    wxWindow* parent = nullptr;
    // Where archive entries are extracted; the private temporary folder when empty.
    ulvo::String extractionFolder;
    bool checkForUpdates = true;
    InstallPrompts* prompts = nullptr;
};

} // namespace tqcore
