#include "ulvo_gui_wx_appupdaterprogressdialog.h"

#include "ulvo_animtimer.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_htmlcolours.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_htmlview.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_progressbar.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_settings.h"
#include "ulvo_settingsproperty.h"
#include "ulvo_stringarg.h"

#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>

namespace ulvo::gui::wx
{

namespace
{

InstallerLauncher& dialogLauncher()
{
    static InstallerLauncher launcher = systemInstallerLauncher();
    return launcher;
}

String applicationName()
{
    return wxTheApp ? String(wxTheApp->GetAppDisplayName()) : String();
}

// Starts the checked installer; on success the program closes so that it can be replaced.
void startInstallerAndClose(const AppUpdateItem& item, const PublisherKeys& keys)
{
    try
    {
        startVerifiedInstaller(item, keys, dialogLauncher());
    }
    catch (const Exception& error)
    {
        msgbox::AppErrorBox(error.message());
        return;
    }
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
        top->Close(false);
}

} // namespace

String downloadProgressText(std::uint64_t received, std::uint64_t total)
{
    return translate("%0 of %1").arg(formatDownloadSize(received)).arg(formatDownloadSize(total));
}

InstallerLauncher AppUpdaterProgressDialog::setLauncher(InstallerLauncher launcher)
{
    InstallerLauncher previous = std::move(dialogLauncher());
    dialogLauncher() = std::move(launcher);
    return previous;
}

AppUpdaterProgressDialog::AppUpdaterProgressDialog(wxWindow* parent, const AppUpdateItem& item,
                                                   std::shared_ptr<AppUpdateProgressShared> progress,
                                                   PublisherKeys keys)
    : Dialog(parent, translate("Update %0").arg(applicationName()),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_item(item), m_progress(std::move(progress)), m_keys(std::move(keys))
{
    m_notes = new Label(this, translate("Whats new in %0").arg(m_item.version));
    m_html =
        new HtmlView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO, "htmlWindow");
    // Release notes come from outside: they may reach nothing of this machine.
    m_html->setRemoteContent(true);
    m_bar = new ProgressBar(this, wxID_ANY, kBarRange);
    m_status = new Label(this, translate("Updating to %0").arg(m_item.version));
    m_detail = new Label(this, translate("Connecting..."));
    m_install = okButtonIcon().isEmpty() ? new Button(this, translate("Install"), 0, wxID_OK)
                                         : new Button(this, okButtonIcon(), translate("Install"), 0, wxID_OK);
    m_install->Disable();
    m_cancel = CreateCancelButton(this);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_notes, 0, wxEXPAND);
    column->Add(m_html, 1, wxEXPAND);
    column->Add(m_bar, 0, wxEXPAND);
    column->Add(m_status, 0, wxEXPAND);
    column->Add(m_detail, 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(m_install);
    row->Add(m_cancel);
    column->Add(row, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxALL | wxEXPAND, StandardSpacing());
    SetSizer(outer);

    AnimTimer::instance().tick.connect(this, [this] { refresh(); });
    m_progress->finishedSignal.connect(this, [this](const AppUpdateItem& finished) { onFinished(finished); });
    m_progress->statusSignal.connect(this, [this](const String& status) { m_status->SetLabel(status); });

    const wxColour text = App::themeMode() == 1 ? wxColour(200, 200, 200) : GetForegroundColour();
    m_html->SetPage("<html><body bgcolor=\"" + htmlColourText(SystemColour(wxSYS_COLOUR_WINDOW)) +
                    "\" text=\"" + htmlColourText(text) + "\">" + m_item.whats_new + "</body></html>");
    SetSize(ScaleSizeForDpi(this, wxSize(480, 480)));
    const int display = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    const wxRect area =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    SetPosition(area.GetPosition() + (area.GetSize() - GetSize()) / 2);
    m_geometry = GeometrySetting("AppUpdaterProgressDialog/geometry", this);
    if (App* app = App::current(); app && app->settings())
        m_geometry->load(*app->settings());
}

AppUpdaterProgressDialog::~AppUpdaterProgressDialog()
{
    if (App* app = App::current(); app && app->settings())
        m_geometry->save(*app->settings());
    cancelDownload(m_progress);
    AnimTimer::instance().tick.disconnectReceiver(this);
}

void AppUpdaterProgressDialog::refresh()
{
    const AppUpdateProgressSnapshot snapshot = progressSnapshot(m_progress);
    if (snapshot.finished)
    {
        m_bar->setState(ProgressBar::Normal);
        if (m_bar->GetValue() != m_bar->GetRange())
            m_bar->SetValue(m_bar->GetRange());
        return;
    }
    if (snapshot.total > 0)
    {
        m_bar->setState(ProgressBar::Normal);
        const int value = static_cast<int>(static_cast<std::uint64_t>(m_bar->GetRange()) * snapshot.received /
                                           snapshot.total);
        if (value != m_bar->GetValue())
            m_bar->SetValue(value);
        const String detail = downloadProgressText(snapshot.received, snapshot.total);
        if (detail != String(m_detail->GetLabel()))
            m_detail->SetLabel(detail);
        return;
    }
    m_bar->Pulse();
}

void AppUpdaterProgressDialog::onFinished(const AppUpdateItem& item)
{
    if (!item.error.empty())
    {
        m_status->SetLabel(translate("Download Failed"));
        m_detail->SetLabel(item.error);
        m_detail->SetToolTip(item.error);
        m_cancel->SetLabel(translate("Close"));
        m_install->Disable();
        Layout();
        return;
    }
    m_item = item;
    const AppUpdateProgressSnapshot snapshot = progressSnapshot(m_progress);
    m_status->SetLabel(snapshot.alreadyDownloaded ? translate("Installer was already downloaded")
                                                  : translate("Download completed"));
    m_detail->SetLabel(translate("%0 %1 is ready to install").arg(m_item.name).arg(m_item.version));
    // Only an installer that passed every check may be started.
    m_install->Enable(snapshot.verified);
    m_install->Show();
    Layout();
    // GTK's request needs a running event loop.
    if (IsShownOnScreen() && wxEventLoopBase::GetActive())
        RequestUserAttention(wxUSER_ATTENTION_INFO);
}

void AppUpdaterProgressDialog::accept()
{
    if (!m_item.file_path.empty() && progressSnapshot(m_progress).verified)
    {
        const AppUpdateItem item = m_item;
        const PublisherKeys keys = m_keys;
        MessageDelegateServer::instance().post(
            new MessageDelegate0([item, keys] { startInstallerAndClose(item, keys); }));
    }
    finish(m_acceptCode);
}

} // namespace ulvo::gui::wx
