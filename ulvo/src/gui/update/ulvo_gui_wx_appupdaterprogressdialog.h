#pragma once
// The window that follows an accepted update: release notes, the download's progress and outcome,
// and Install, which starts the checked installer and closes the program's top window.
#include "ulvo_appupdatechecker.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_installerstart.h"
#include "ulvo_settingsproperty.h"

#include <memory>

namespace ulvo::gui::wx
{

class Button;
class HtmlView;
class Label;
class ProgressBar;

// "%0 of %1" with both sizes as download sizes.
String downloadProgressText(std::uint64_t received, std::uint64_t total);

class AppUpdaterProgressDialog : public Dialog
{
public:
    static constexpr int kBarRange = 1000;

    AppUpdaterProgressDialog(wxWindow* parent, const AppUpdateItem& item,
                             std::shared_ptr<AppUpdateProgressShared> progress, PublisherKeys keys);
    ~AppUpdaterProgressDialog() override;

    // Install: starts the installer after the current event, then closes the top window.
    void accept() override;

    // Tests put their own starter in; returns the one before.
    static InstallerLauncher setLauncher(InstallerLauncher launcher);

    void refresh();
    void onFinished(const AppUpdateItem& item);

    const AppUpdateItem& item() const { return m_item; }
    HtmlView* htmlView() const { return m_html; }
    ProgressBar* progressBar() const { return m_bar; }
    Label* statusLabel() const { return m_status; }
    Label* detailLabel() const { return m_detail; }
    Button* installButton() const { return m_install; }
    Button* cancelButton() const { return m_cancel; }

private:
    AppUpdateItem m_item;
    std::shared_ptr<AppUpdateProgressShared> m_progress;
    PublisherKeys m_keys;
    Label* m_notes = nullptr;
    HtmlView* m_html = nullptr;
    ProgressBar* m_bar = nullptr;
    Label* m_status = nullptr;
    Label* m_detail = nullptr;
    Button* m_install = nullptr;
    Button* m_cancel = nullptr;
    std::shared_ptr<SettingsProperty> m_geometry;
};

} // namespace ulvo::gui::wx
