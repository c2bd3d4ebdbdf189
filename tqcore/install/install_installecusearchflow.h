#pragma once
// The "Install ECU" wizard: where to search, then the running search with its results; started
// for a connected ECU it opens on the results and closes by itself when the outcome is clear.
#include "install_installecusearch.h"
#include "ulvo_gui_wx_wizard.h"
#include "ulvo_scopedconnection.h"
#include "ulvocom_ecuidentity.h"
#include "ulvocom_ort.h"

#include <memory>
#include <vector>

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class DirBrowseEdit;
class Label;
class ProgressBar;
} // namespace ulvo::gui::wx

namespace tqcore
{

class InstallEcuSearchFlow;
class OrtSearchList;

class InstallEcuPageSearchSettings : public ulvo::gui::wx::TWizardPage<InstallEcuSearchFlow>
{
public:
    explicit InstallEcuPageSearchSettings(InstallEcuSearchFlow* wizard);

    bool isNextEnabled() override;
    bool useDefaultFolders() const;
    bool searchSubFolders() const;
    ulvo::String folder() const;

    ulvo::gui::wx::CheckBox* defaultFoldersBox() const { return m_defaultFolders; }
    ulvo::gui::wx::DirBrowseEdit* folderEdit() const { return m_folder; }

    ulvocom::EcuIdentity targetIdentity;

private:
    void onFolderChanged();
    void onUpdateUI(wxUpdateUIEvent& event);

    ulvo::gui::wx::CheckBox* m_defaultFolders;
    ulvo::gui::wx::DirBrowseEdit* m_folder;
    ulvo::gui::wx::CheckBox* m_subFolders;
};

class InstallEcuPageSearch : public ulvo::gui::wx::TWizardPage<InstallEcuSearchFlow>
{
public:
    explicit InstallEcuPageSearch(InstallEcuSearchFlow* wizard);
    ~InstallEcuPageSearch() override;

    bool isNextEnabled() override;
    void onPageEntered(ulvo::gui::wx::WizardPage* previous) override;
    void onPageLeft(ulvo::gui::wx::WizardPage* next) override;

    void startSearch();
    void stopSearch();
    // One row, or only copies of one file.
    bool allResultsIdentical() const;

    OrtSearchList* list() const { return m_list; }
    // Until the worker's end has reached the page.
    bool isSearching() const { return m_searching; }
    const ulvo::String& errorText() const { return m_errors; }

private:
    void onFileFound(const ulvo::String& path);
    void onSearchError(const ulvo::String& text);
    void onSearchFinished(bool finished);
    void onProgressTick();
    void onResultActivated();
    void selectNewest();
    void showErrors();

    OrtSearchList* m_list;
    ulvo::gui::wx::Label* m_status;
    ulvo::gui::wx::Label* m_currentFile;
    ulvo::gui::wx::ProgressBar* m_progress;
    ulvo::gui::wx::Button* m_refresh;
    bool m_finished = false;
    bool m_searching = false;
    ulvo::String m_errors;
    std::unique_ptr<InstallEcuSearch> m_worker;
    ulvo::ScopedConnection m_tick;
};

class InstallEcuSearchFlow : public ulvo::gui::wx::Wizard
{
public:
    explicit InstallEcuSearchFlow(wxWindow* parent);
    ~InstallEcuSearchFlow() override;

    // The most recently made flow while it lives.
    static InstallEcuSearchFlow* current();

    void setIdentity(const ulvocom::EcuIdentity& identity);
    const ulvocom::EcuIdentity& identity() const { return m_identity; }
    // Opens on the results and searches the default folders; 5100 after "&Install".
    int runForIdentity(const ulvocom::EcuIdentity& identity);
    bool isAutomatic() const { return m_startAtResults; }
    // Empty without a current row.
    ulvo::String selectedPath() const;
    ulvocom::OrtPtr installSelected(wxWindow* parent);

    InstallEcuPageSearchSettings* settingsPage() const { return m_settings; }
    InstallEcuPageSearch* searchPage() const { return m_search; }

    ulvo::gui::wx::WizardPage* getFirstPage() const override;
    ulvo::String finishLabel() const override;

private:
    InstallEcuPageSearchSettings* m_settings;
    InstallEcuPageSearch* m_search;
    ulvocom::EcuIdentity m_identity;
    bool m_startAtResults = false;
};

// The store, the last folder definitions were opened from and the installer's folder, each once.
std::vector<ulvo::String> DefaultOrtSearchFolders();

} // namespace tqcore
