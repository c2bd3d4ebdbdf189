#pragma once
// The Cache page of the preferences: peak data on or off, where the cache lives and how large it
// is, the folder in the file manager, and clearing files older than a chosen age with progress.
#include "ulvo_directorywatcherthread.h"
#include "ulvo_foldersizethread.h"
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_panel.h"

#include <memory>

class wxGauge;

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class Label;
class TextEdit;
template<class T>
class DataBoundComboBox;
} // namespace ulvo::gui::wx

namespace ryn
{

class ClearCacheThread;

class CachePropertyPanel : public ulvo::gui::wx::Panel
{
public:
    explicit CachePropertyPanel(wxWindow* parent, const ulvo::String& cacheFolder = {});
    ~CachePropertyPanel() override;

    ulvo::gui::wx::Label* sizeLabel() const { return m_sizeLabel; }
    wxGauge* progressBar() const { return m_progress; }
    ulvo::gui::wx::DataBoundComboBox<unsigned>* ageBox() const { return m_ageBox; }
    bool isClearing() const { return bool(m_clearing); }
    void clearCache();
    void exploreCache();
    void showCacheSize(const ulvo::FolderSizeInfo& info);

private:
    ulvo::gui::wx::CheckBox* m_enableBox = nullptr;
    ulvo::String m_cacheFolder;
    ulvo::gui::wx::TextEdit* m_folderField = nullptr;
    ulvo::gui::wx::Button* m_exploreButton = nullptr;
    ulvo::gui::wx::Label* m_sizeLabel = nullptr;
    ulvo::gui::wx::Button* m_clearButton = nullptr;
    ulvo::gui::wx::DataBoundComboBox<unsigned>* m_ageBox = nullptr;
    wxGauge* m_progress = nullptr;
    std::unique_ptr<ulvo::DirectoryWatcherThread> m_watcher;
    ulvo::DirectoryWatchConnection m_watch;
    ulvo::FolderSizeThread m_sizes;
    ulvo::GuardedPtr<ClearCacheThread> m_clearing;
};

} // namespace ryn
