/*
 * Builds the cache page and keeps its size label current while the cache changes. A folder watcher
 * asks the size thread for a new total on each change, and the thread's answer is posted to the
 * main thread, where showCacheSize writes the label. Clearing runs on a ClearCacheThread of its
 * own, which drives the progress bar and asks for one more measurement when it finishes. The
 * enable box writes straight to the user settings and follows the settings broadcast, so it also
 * shows changes made elsewhere.
 */
#include "shell_cachepropertypanel.h"

#include "shell_identity.h"
#include "shell_peakcache.h"

#include "settings_usersettings.h"

#include "ulvo_datetime.h"
#include "ulvo_fs_shell.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_settings.h"

#include <wx/gauge.h>
#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{

// An empty folder stands for the program's own peak data folder. Another one can be passed to show
// and clear a different cache.
CachePropertyPanel::CachePropertyPanel(wxWindow* parent, const ulvo::String& cacheFolder)
    : Panel(parent, 0), m_cacheFolder(cacheFolder.empty() ? peakDataCacheFolder() : cacheFolder)
{
    m_enableBox = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Enable peak data cache"));
    m_folderField = new ulvo::gui::wx::TextEdit(this, m_cacheFolder, wxTE_READONLY);
    m_exploreButton = new ulvo::gui::wx::Button(this, ulvo::translate(L"Explore..."));
    m_sizeLabel = new ulvo::gui::wx::Label(this, ulvo::translate(L"getting cache size..."));
    m_clearButton = new ulvo::gui::wx::Button(this, ulvo::translate(L"Clear Cache"));
    m_ageBox = new ulvo::gui::wx::DataBoundComboBox<unsigned>(this);
    // The position of each label is also its value in the box, and clearCache passes that value to
    // cacheAgeTicks. Reordering or inserting a label therefore changes which age is cleared.
    const wchar_t* ages[] = {L"All Items", L"One Day", L"One Week", L"One Month", L"One Year"};
    int widest = 0;
    for (unsigned i = 0; i < 5; ++i)
    {
        m_ageBox->Append(ulvo::translate(ages[i]), i);
        widest = std::max(widest, m_ageBox->GetTextExtent(ulvo::translate(ages[i])).x);
    }
    // Room for the longest choice beside the drop-down button.
    m_ageBox->SetMinSize(wxSize(widest + static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 48)), -1));
    // Starts on the last choice, One Year, which removes the least of the dated choices.
    m_ageBox->selectValue(4);
    m_progress = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize,
                             wxGA_HORIZONTAL | wxGA_SMOOTH, wxDefaultValidator, "gauge");
    m_progress->SetMinSize(wxSize(-1, 22));
    m_progress->SetValue(0);

    const int gap = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 5));
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Takes windows and sizers alike. They share only wxObject as a base, so the cast decides
    // which overload of Add is used, and whatever is not a window is taken to be a sizer.
    const auto add = [&](wxObject* item, int proportion = 0)
    {
        if (auto* window = dynamic_cast<wxWindow*>(item))
            column->Add(window, proportion, wxEXPAND | wxALL, gap);
        else
            column->Add(static_cast<wxSizer*>(item), proportion, wxEXPAND | wxALL, gap);
    };
    add(m_enableBox);
    add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Cache Folder:")));
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(m_folderField, 1, wxALIGN_CENTRE_VERTICAL | wxRIGHT, gap);
    folderRow->Add(m_exploreButton, 0, wxALIGN_CENTRE_VERTICAL);
    add(folderRow);
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Cache Size:")), 0, wxRIGHT, gap);
    sizeRow->Add(m_sizeLabel, 1);
    add(sizeRow);
    add(new ulvo::gui::wx::LabelDivider(this, {}));
    auto* clearRow = new wxBoxSizer(wxHORIZONTAL);
    clearRow->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Clear Files Older Than")), 0,
                  wxALIGN_CENTRE_VERTICAL | wxRIGHT, gap);
    clearRow->Add(m_ageBox, 0, wxALIGN_CENTRE_VERTICAL);
    clearRow->AddStretchSpacer();
    clearRow->Add(m_clearButton, 0, wxALIGN_CENTRE_VERTICAL);
    add(clearRow);
    add(m_progress);
    add(new ulvo::gui::wx::LabelDivider(this, {}));
    SetSizer(column);

    m_clearButton->clicked.connect(this, [this] { clearCache(); });
    m_exploreButton->clicked.connect(this, [this] { exploreCache(); });
    // The total arrives on the worker thread.
    const ulvo::GuardedPtr<CachePropertyPanel> self(this);
    m_sizes.resultSignal().connect(
        [self](const ulvo::FolderSizeInfo& info)
        {
            ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
                [self, info]
                {
                    if (self)
                        self->showCacheSize(info);
                }));
        });
    m_watch = ulvo::watch(
        m_watcher, m_cacheFolder, [this](const ulvo::String&) { m_sizes.requestSize(m_cacheFolder); }, *this);
    // Connected first and started second, so that the first total finds its receiver. The label
    // reads "getting cache size..." until then.
    m_sizes.start();
    m_sizes.requestSize(m_cacheFolder);

    m_enableBox->SetToolTip(
        ulvo::translate(L"[Recommended: Yes]\nEnables use of peak data to accelerate log trace "
                        L"rendering,\nparticularly for large files."));
    m_enableBox->SetValue(UserSettings::instance().peakDataEnabled());
    m_enableBox->clicked.connect(this,
                                 [](bool on)
                                 {
                                     // Stored and saved at once, without waiting for the dialog to
                                     // be confirmed. The broadcast then tells the other parts, and
                                     // this panel's own handler below sets the box to the same
                                     // value again.
                                     UserSettings::instance().setPeakDataEnabled(on);
                                     UserSettings::instance().save();
                                     ulvo::gui::wx::SettingsChangedEvent::broadcastDeferred();
                                 });
    ulvo::gui::wx::SettingsChangedEvent::broadcast().connect(
        this, [this] { m_enableBox->SetValue(UserSettings::instance().peakDataEnabled()); });
}

CachePropertyPanel::~CachePropertyPanel()
{
    // The broadcast outlives the panel, and its handler uses the enable box.
    ulvo::gui::wx::SettingsChangedEvent::broadcast().disconnectReceiver(this);
    m_sizes.stop();
    ulvo::releaseWatcher(m_watcher);
    // A clearing under way ends itself through its completion.
    if (ClearCacheThread* worker = m_clearing.get())
        worker->progress.disconnectReceiver(this);
}

void CachePropertyPanel::showCacheSize(const ulvo::FolderSizeInfo& info)
{
    m_sizeLabel->SetLabel(cacheSizeText(info.totalBytes, info.fileCount));
}

void CachePropertyPanel::exploreCache()
{
    ulvo::fs::shellExplore(m_cacheFolder);
}

void CachePropertyPanel::clearCache()
{
    // Only one clearing runs at a time. The guarded pointer is empty again once the worker has
    // gone, which is also what isClearing reports.
    if (m_clearing)
    {
        ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(L"Cache is already being cleared"), kDisplayName,
                                             wxOK | wxICON_INFORMATION, this);
        return;
    }
    // A negative age means that the choice gives no usable age, and nothing is cleared.
    const std::int64_t age = cacheAgeTicks(m_ageBox->value());
    if (age < 0)
        return;
    // The cutoff is a point in time, not an age: the present file time less the chosen span. With
    // One Day it lies one day back, and a span of zero puts it at the present moment.
    auto* worker = new ClearCacheThread(ulvo::currentFileTime() - std::uint64_t(age), m_cacheFolder);
    m_clearing = worker;
    worker->progress.connect(this, [this](double fraction)
                             { m_progress->SetValue(static_cast<int>(m_progress->GetRange() * fraction)); });
    // The watcher misses nothing, but a cache that went altogether is measured here.
    worker->finished.connect(this, [this] { m_sizes.requestSize(m_cacheFolder); });
    // Started only after both connections are made, so that a very short clearing cannot finish
    // unheard.
    worker->start();
}

} // namespace ryn
