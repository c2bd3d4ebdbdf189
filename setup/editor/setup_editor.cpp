#include "setup_editor.h"

#include "setup_loggersetupkps.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_stringarg.h"

namespace ryn
{

SetupEditor::SetupEditor(wxWindow* parent, SetupEditorHost* host, const ulvo::String& path, bool logFileMode)
    : ulvo::gui::wx::Frame(parent, ulvo::translate("Setup Editor")), m_host(host), m_logFileMode(logFileMode),
      m_history(std::make_unique<ulvo::CommandHistory>())
{
    m_history->addListener(this);
    if (!path.empty())
        loadSetup(path);
}

SetupEditor::~SetupEditor()
{
    m_history->removeListener(this);
}

bool SetupEditor::loadSetup(const ulvo::String&)
{
    return false;
}
bool SetupEditor::openSetupDialog()
{
    return false;
}
bool SetupEditor::showNewSetupWizard()
{
    return false;
}
bool SetupEditor::setSetup(std::unique_ptr<LoggerSetup>)
{
    return false;
}
bool SetupEditor::attachSetup(LoggerSetup*)
{
    return false;
}
bool SetupEditor::askSaveChanges()
{
    return !m_modified;
}
bool SetupEditor::saveSetup()
{
    return false;
}
bool SetupEditor::saveSetupAs()
{
    return false;
}
bool SetupEditor::saveSetupTo(const ulvo::String&)
{
    return false;
}
void SetupEditor::extractSetup() {}
bool SetupEditor::extractSetupFromLog(LogFile&)
{
    return true;
}
void SetupEditor::updateRecentSetupMenu() {}
LoggerSetupKps* SetupEditor::kpsSetup() const
{
    return dynamic_cast<LoggerSetupKps*>(m_setup.get());
}
LoggerSetupKvt* SetupEditor::kvtSetup() const
{
    return dynamic_cast<LoggerSetupKvt*>(m_setup.get());
}
LoggerSetup* SetupEditor::setup() const
{
    return m_setup.get();
}
std::uint16_t SetupEditor::loggerType() const
{
    return m_setup ? m_setup->loggerType() : 0;
}
void SetupEditor::setModified(bool modified)
{
    m_modified = modified;
}
void SetupEditor::updateStatusText() {}
void SetupEditor::updateTitle() {}
SetupPage* SetupEditor::currentPage() const
{
    return nullptr;
}
void SetupEditor::refreshPages()
{
    m_pagesNeedRefresh = false;
}
void SetupEditor::loadSettings() {}
void SetupEditor::saveSettings() {}
void SetupEditor::loadPageSettingsLater(SetupPage*) {}
void SetupEditor::undo() {}
void SetupEditor::redo() {}
void SetupEditor::setupUpdateBegins() {}
void SetupEditor::setupUpdateEnds() {}
void SetupEditor::onNotifyScopeBegin() {}
void SetupEditor::onNotifyScopeEnd() {}

bool runCommandReportingErrors(const std::function<void()>& command)
{
    command();
    return false;
}

} // namespace ryn
