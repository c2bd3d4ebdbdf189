#pragma once
// The engine history log window: the log's settings in a property grid, its histograms as charts
// and its report, with reading from and writing to the ECU, files, clearing and export.
#include "tqcore_ehldelegate.h"
#include "tqcore_enginehistorylog.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_frame.h"
#include "ulvo_settingsproperty.h"

#include <wx/choice.h>

#include <vector>

class wxHtmlWindow;

namespace ulvo::gui::wx
{
class PageContainer;
class PropertyGridPanel;
class Splitter;
} // namespace ulvo::gui::wx

namespace tqcore
{

class EHLHistogramView;

class EngineHistoryLogDialog : public ulvo::gui::wx::Frame
{
public:
    // Task dialog answers.
    static constexpr int kClearModified = 5100;
    static constexpr int kWrite = 5100;
    static constexpr int kCancel = 5101;
    static constexpr int kClearAll = 5111;
    static constexpr int kVersion1 = 6000;
    static constexpr int kVersion2 = 6001;

    EngineHistoryLogDialog(wxWindow* parent, ulvo::RCPtr<EngineHistoryLogDelegate> delegate);
    ~EngineHistoryLogDialog() override;

    bool openFile();
    bool showFile(const ulvo::String& path);
    void saveFileAs();
    // False when the user declined or the save failed (the failure was shown).
    bool saveFileTo(const ulvo::String& path);
    void writeEngineHistoryLog();
    void clearEngineHistoryLog();
    void exportImageAndCalibration();
    bool confirmCalibrationChange();
    // How the ECU write ended; the dialog and its log stay either way.
    void onWriteFinished(bool succeeded);

    EngineHistoryLog& log() { return log_; }
    const ulvo::String& currentFile() const { return currentFile_; }
    const std::vector<EHLHistogramView*>& views() const { return views_; }
    wxHtmlWindow* htmlView() const { return html_; }
    wxChoice* histogramChoice() const { return choice_; }

private:
    void buildWindows();
    // Position and size, and both splitters' sashes.
    ulvo::SettingsProperties windowSettings();
    wxWindow* buildHistogramPanel(wxWindow* parent);
    wxWindow* buildButtons(wxWindow* parent);
    void showLog();
    void clearViews();
    void refreshHistograms();
    void startWrite();
    void rememberFile(const ulvo::String& path);
    // Empty when the user cancelled.
    ulvo::String choosePath(bool save, const ulvo::String& wildcard);
    ulvo::String defaultFolder() const;
    bool hasData() const { return !log_.container()->image().empty(); }

    ulvo::RCPtr<EngineHistoryLogDelegate> delegate_;
    EngineHistoryLog log_;
    ulvo::String currentFile_;
    ulvo::gui::wx::Splitter* mainSplitter_ = nullptr;
    ulvo::gui::wx::Splitter* valuesSplitter_ = nullptr;
    ulvo::gui::wx::PropertyGridPanel* grid_ = nullptr;
    wxHtmlWindow* html_ = nullptr;
    wxChoice* choice_ = nullptr;
    ulvo::gui::wx::PageContainer* pages_ = nullptr;
    std::vector<EHLHistogramView*> views_;
};

} // namespace tqcore
