#pragma once
// The New Setup wizard: the logger type first; an ECU logger then needs a calibration and a
// schema-based logger a setup descriptor, each from a file or from a connected logger.
#include "logger_loggercomms.h"
#include "setup_issuelist.h"
#include "setup_loggersetup.h"

#include "ulvo_gui_wx_wizard.h"
#include "ulvo_string.h"

#include "ulvocom_icalibration.h"
#include "ulvocom_ort.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/richtext/richtextbuffer.h>

class wxListBox;
class wxRadioButton;
class wxStaticText;

namespace ulvo::gui::wx
{
class FileBrowseEdit;
class Label;
class ProgressBar;
class RichTextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class LoggerSetupKps;

namespace NewSetupWizard
{

class CalibrationPage;
class DownloadPage;
class KpsLoggerPage;
class LoggerTypePage;

inline constexpr std::uint16_t kEcuLoggerType = 32;
inline constexpr std::uint16_t kGenericLoggerType = 33;

struct NewLoggerType
{
    std::uint16_t type = 0;
    ulvo::String name;
};

// The rows of the type page in the order they are made.
std::vector<NewLoggerType> newLoggerTypes();

struct LoggerChoice
{
    ulvo::String name;
    ulvo::RCPtr<const LoggerFactory> factory;
};

// How the pages reach connected loggers; without it no logger is ever found.
struct LoggerAccess
{
    // The loggers within reach; the schema-based ones only when asked for.
    std::function<std::vector<LoggerChoice>(bool schemaBased)> find;
    // Null when the factory makes no link.
    std::function<std::unique_ptr<LoggerComms>(const LoggerFactory&)> createComms;
};

class Wizard : public ulvo::gui::wx::Wizard
{
public:
    explicit Wizard(wxWindow* parent, LoggerAccess loggers = {});
    ~Wizard() override;

    // Nothing changes when no row has the code.
    void setLoggerType(std::uint16_t type);
    // True when the wizard ended with Finish.
    bool run();
    // After run returned true.
    std::unique_ptr<LoggerSetup> takeSetup();

    // 0 without a selected row.
    std::uint16_t selectedLoggerType() const;
    // The logger chosen on the page the selected type leads to; null when none is.
    ulvo::RCPtr<const LoggerFactory> selectedFactory() const;
    const LoggerAccess& loggers() const { return m_loggers; }
    void setKpsSetup(std::unique_ptr<LoggerSetupKps> setup);
    LoggerSetupKps* kpsSetup() const { return m_kpsSetup.get(); }
    // The calibration goes into the setup with the definition it was read for.
    void setCalibration(const ulvocom::OrtPtr& definition, const ulvocom::ICalibrationPtr& calibration);
    const ulvocom::ICalibrationPtr& calibration() const { return m_calibration; }

    LoggerTypePage* typePage() const { return m_typePage; }
    CalibrationPage* calibrationPage() const { return m_calibrationPage; }
    KpsLoggerPage* kpsLoggerPage() const { return m_kpsLoggerPage; }
    DownloadPage* downloadPage() const { return m_downloadPage; }

private:
    LoggerAccess m_loggers;
    LoggerTypePage* m_typePage = nullptr;
    CalibrationPage* m_calibrationPage = nullptr;
    KpsLoggerPage* m_kpsLoggerPage = nullptr;
    DownloadPage* m_downloadPage = nullptr;
    ulvocom::OrtPtr m_definition;
    ulvocom::ICalibrationPtr m_calibration;
    std::unique_ptr<LoggerSetupKps> m_kpsSetup;
};

class Page : public ulvo::gui::wx::TWizardPage<Wizard>
{
public:
    explicit Page(Wizard* wizard) : TWizardPage(wizard) {}
};

class LoggerTypePage : public Page
{
public:
    explicit LoggerTypePage(Wizard* wizard);

    // Null without a selected row.
    const NewLoggerType* selectedType() const;
    void selectType(std::uint16_t type);
    // Links the page that the selected type needs.
    void updateNextPage();
    bool isNextEnabled() override { return selectedType() != nullptr; }

    // The rows as shown: sorted by name, ignoring case.
    const std::vector<NewLoggerType>& rows() const { return m_rows; }
    wxListBox* list() const { return m_list; }

private:
    std::vector<NewLoggerType> m_rows;
    wxListBox* m_list = nullptr;
};

// A page that takes what the new setup needs from a file or from a connected logger.
class SourceChoicePage : public Page
{
public:
    bool fileChosen() const;
    void chooseFile();
    ulvo::String path() const;
    // Links the download page for the logger choice, nothing for the file choice.
    virtual void updateChoice();
    bool isNextEnabled() override;
    void onPageEntered(ulvo::gui::wx::WizardPage* previous) override;
    // Scans again, keeping the chosen logger while it is still there.
    void refreshLoggers();
    // Null when no row with a logger is selected.
    ulvo::RCPtr<const LoggerFactory> selectedFactory() const;

    ulvo::gui::wx::FileBrowseEdit* fileEdit() const { return m_fileEdit; }
    wxRadioButton* fileButton() const { return m_fileButton; }
    wxRadioButton* loggerButton() const { return m_loggerButton; }
    wxListBox* loggerList() const { return m_loggerList; }
    // Shown in place of any row when the search found no logger.
    wxStaticText* notFoundNote() const { return m_notFound; }

protected:
    SourceChoicePage(Wizard* wizard, const ulvo::String& heading, const ulvo::String& loggerChoice,
                     bool schemaBased);

private:
    bool m_schemaBased;
    std::vector<LoggerChoice> m_found;
    ulvo::gui::wx::FileBrowseEdit* m_fileEdit = nullptr;
    wxRadioButton* m_fileButton = nullptr;
    wxRadioButton* m_loggerButton = nullptr;
    wxListBox* m_loggerList = nullptr;
    wxStaticText* m_notFound = nullptr;
};

class CalibrationPage : public SourceChoicePage
{
public:
    explicit CalibrationPage(Wizard* wizard);

    void updateChoice() override;
    bool canGoNext() override;
};

class KpsLoggerPage : public SourceChoicePage
{
public:
    static constexpr std::size_t kHistoryLength = 10;

    explicit KpsLoggerPage(Wizard* wizard);

    bool canGoNext() override;

    // The descriptor files used lately, the latest first.
    static std::vector<ulvo::String> readHistory();
    static void addToHistory(const ulvo::String& path);
};

// Downloads the calibration or the descriptor from the chosen logger and finishes the wizard
// once it has it. Each entry is a new attempt; a result of an earlier one is dropped.
class DownloadPage : public Page
{
public:
    static constexpr int kRange = 1000;

    explicit DownloadPage(Wizard* wizard);
    ~DownloadPage() override;

    void onPageEntered(ulvo::gui::wx::WizardPage* previous) override;
    bool isNextEnabled() override { return m_done && m_comms; }
    bool canGoNext() override;

    bool startDownload();
    void onResult(const LoggerResult& result);
    void onLog(const ulvo::String& text, ulvo::logging::Level level);
    void setStatus(const ulvo::String& text, ulvo::logging::Level level);
    void onProgress(double fraction);
    void appendText(const ulvo::String& text, const wxRichTextAttr& style);
    void appendMessage(const ulvo::String& text, ulvo::logging::Level level);

    const kps::SetupIssueList& issues() const { return m_issues; }
    ulvo::gui::wx::RichTextEdit* log() const { return m_log; }
    ulvo::gui::wx::ProgressBar* progressBar() const { return m_progress; }
    ulvo::gui::wx::Label* statusLabel() const { return m_status; }
    LoggerComms* comms() const { return m_comms.get(); }
    const wxRichTextAttr& errorStyle() const { return m_errorStyle; }
    const wxRichTextAttr& warningStyle() const { return m_warningStyle; }

private:
    ulvo::gui::wx::RichTextEdit* m_log = nullptr;
    ulvo::gui::wx::ProgressBar* m_progress = nullptr;
    ulvo::gui::wx::Label* m_status = nullptr;
    wxRichTextAttr m_baseStyle;
    wxRichTextAttr m_errorStyle;
    wxRichTextAttr m_warningStyle;
    kps::SetupIssueList m_issues;
    bool m_done = false;
    std::unique_ptr<LoggerComms> m_comms;
};

} // namespace NewSetupWizard

} // namespace ryn
