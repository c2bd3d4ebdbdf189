/*
 * Connects a setup page to the editor it was built for: setup, logger type, modified flag and
 * refresh requests go to the editor on each call, so a page keeps no setup pointer that could go
 * stale. Control state travels between stateSettings and the user settings. The schema-based and
 * KVT bases check the kind of setup once, on construction.
 */
#include "setup_page.h"

#include "setup_editor.h"
#include "setup_loggersetupkps.h"
#include "vmf_loggersetupkvt.h"

#include "settings_usersettings.h"

#include "ulvo_gui_wx_textedit.h"
#include "ulvo_settings.h"

#include <stdexcept>

namespace ryn
{

SetupPage::SetupPage(SetupEditor* editor) : Panel(editor->pagePanel(), wxTAB_TRAVERSAL), m_editor(editor)
{
    ulvo::gui::wx::SettingsChangedEvent::broadcast().connect(this, [this] { onSettingsChanged(); });
}

SetupPage::~SetupPage()
{
    // The slot captured this, so a broadcast after the page is gone must not reach it.
    ulvo::gui::wx::SettingsChangedEvent::broadcast().disconnectReceiver(this);
}

void SetupPage::loadState()
{
    ulvo::loadSettingsProperties(stateSettings(), UserSettings::instance());
}

void SetupPage::saveState()
{
    ulvo::saveSettingsProperties(stateSettings(), UserSettings::instance());
}

LoggerSetup* SetupPage::setup() const
{
    return m_editor->setup();
}

std::uint16_t SetupPage::loggerType() const
{
    return m_editor->loggerType();
}

ulvo::CanIdStyle SetupPage::canIdFormat() const
{
    std::uint8_t flags = 0;
    UserSettings::instance().getCanIdFormat(flags);
    return flags;
}

ulvo::String SetupPage::formatCanId(ulvo::CanId id) const
{
    return ulvo::formatCanId(id, canIdFormat());
}

void SetupPage::markModified()
{
    m_editor->setModified(true);
}

void SetupPage::requestRefresh()
{
    m_editor->requestRefresh();
}

SetupPageKps::SetupPageKps(SetupEditor* editor) : SetupPage(editor)
{
    // The SetupPage base is complete here, so the editor can be asked, and a throw runs its
    // destructor, which drops the settings connection.
    if (kpsSetup() == nullptr)
        throw std::invalid_argument("Setup page type can only be used with KPS based setup");
}

LoggerSetupKps* SetupPageKps::kpsSetup() const
{
    return editor()->kpsSetup();
}

SetupPageKvt::SetupPageKvt(SetupEditor* editor) : SetupPage(editor)
{
    if (kvtSetup() == nullptr)
        throw std::invalid_argument("Setup page type can only be used with KVT based setup");
}

LoggerSetupKvt* SetupPageKvt::kvtSetup() const
{
    return editor()->kvtSetup();
}

ulvo::gui::wx::TextEdit* createCellTextEdit(wxWindow* parent, const ulvo::String& text)
{
    auto* edit = new ulvo::gui::wx::TextEdit(parent, text, wxBORDER_NONE);
    edit->SelectAll();
    return edit;
}

} // namespace ryn
