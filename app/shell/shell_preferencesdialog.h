#pragma once
// The program's preferences: General, Folders, Colours, Gauges and Cache pages beside a column of
// page icons, edited live over a snapshot that Cancel puts back; Apply saves and takes a new one.
// One dialog per run, hidden between uses.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_propertygrid.h"
#include "ulvo_propertymodel.h"
#include "ulvo_settingsproperty.h"

#include <array>
#include <vector>

class SettingsMemento;
class wxImageList;
class wxListView;

namespace ulvo::gui::wx
{
class Button;
class PageContainer;
} // namespace ulvo::gui::wx

namespace ryn
{

class CachePropertyPanel;
class ColourPreferencesPanel;
class GaugePropertyPanel;

// A property grid page with a model of its own, which the owner fills.
class SimplePropertyPanel : public ulvo::gui::wx::PropertyGridPanel
{
public:
    explicit SimplePropertyPanel(wxWindow* parent);
    ~SimplePropertyPanel() override;

    ulvo::PropertyModel& model() { return *m_model; }
    // Shows the model once it has been filled.
    void attachModel();

private:
    ulvo::RCPtr<ulvo::PropertyModel> m_model;
};

class PreferencesDialog : public ulvo::gui::wx::Dialog
{
public:
    static constexpr int kPageCount = 5;

    PreferencesDialog(wxWindow* parent, const ulvo::String& title);
    ~PreferencesDialog() override;

    // -1 is the page last left.
    void selectPage(int index);
    int currentPage() const;
    bool Show(bool show = true) override;
    void accept() override;
    void reject() override;
    void onApply();
    ulvo::gui::wx::Button* applyButton() const { return m_applyButton; }
    SimplePropertyPanel* generalPage() const { return m_general; }
    SimplePropertyPanel* foldersPage() const { return m_folders; }
    ColourPreferencesPanel* coloursPage() const { return m_colours; }
    GaugePropertyPanel* gaugesPage() const { return m_gauges; }

private:
    ulvo::SettingsProperties settings();
    // An open cell edit: kept for Apply, dropped for Cancel, before the settings are touched.
    void closeEditors(ulvo::CloseEditorAction action);
    void onSettingsChanged();
    void onPageSelected();
    // The grids the settings broadcast refreshes and Apply and Cancel end edits on.
    std::vector<SimplePropertyPanel*> settingsGrids() const;

    wxImageList* m_images = nullptr;
    SimplePropertyPanel* m_general = nullptr;
    SimplePropertyPanel* m_folders = nullptr;
    ColourPreferencesPanel* m_colours = nullptr;
    GaugePropertyPanel* m_gauges = nullptr;
    CachePropertyPanel* m_cache = nullptr;
    ulvo::RCPtr<SettingsMemento> m_memento;
    wxListView* m_pageList = nullptr;
    ulvo::gui::wx::PageContainer* m_pages = nullptr;
    ulvo::gui::wx::Button* m_applyButton = nullptr;
    // Broadcasts the dialog's own Apply queued and that have not arrived yet.
    int m_ownBroadcasts = 0;
};

} // namespace ryn
