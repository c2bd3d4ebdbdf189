#pragma once
// The New Setup wizard: the logger type first; an ECU logger then needs a calibration and a
// schema-based logger a setup descriptor, each from a file or from a connected logger.
#include "setup_loggersetup.h"

#include "ulvo_gui_wx_wizard.h"
#include "ulvo_string.h"

#include "ulvocom_icalibration.h"
#include "ulvocom_ort.h"

#include <cstdint>
#include <memory>
#include <vector>

class wxListBox;
class wxRadioButton;

namespace ulvo::gui::wx
{
class FileBrowseEdit;
}

namespace ryn
{

class LoggerSetupKps;

namespace NewSetupWizard
{

class CalibrationPage;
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

class Wizard : public ulvo::gui::wx::Wizard
{
public:
    explicit Wizard(wxWindow* parent);
    ~Wizard() override;

    // Nothing changes when no row has the code.
    void setLoggerType(std::uint16_t type);
    // True when the wizard ended with Finish.
    bool run();
    // After run returned true.
    std::unique_ptr<LoggerSetup> takeSetup();

    // 0 without a selected row.
    std::uint16_t selectedLoggerType() const;
    void setKpsSetup(std::unique_ptr<LoggerSetupKps> setup);
    LoggerSetupKps* kpsSetup() const { return m_kpsSetup.get(); }
    // The calibration goes into the setup with the definition it was read for.
    void setCalibration(const ulvocom::OrtPtr& definition, const ulvocom::ICalibrationPtr& calibration);
    const ulvocom::ICalibrationPtr& calibration() const { return m_calibration; }

    LoggerTypePage* typePage() const { return m_typePage; }
    CalibrationPage* calibrationPage() const { return m_calibrationPage; }
    KpsLoggerPage* kpsLoggerPage() const { return m_kpsLoggerPage; }

private:
    LoggerTypePage* m_typePage = nullptr;
    CalibrationPage* m_calibrationPage = nullptr;
    KpsLoggerPage* m_kpsLoggerPage = nullptr;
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

    ulvo::gui::wx::FileBrowseEdit* fileEdit() const { return m_fileEdit; }
    wxRadioButton* fileButton() const { return m_fileButton; }
    wxRadioButton* loggerButton() const { return m_loggerButton; }
    wxListBox* loggerList() const { return m_loggerList; }

protected:
    SourceChoicePage(Wizard* wizard, const ulvo::String& heading, const ulvo::String& loggerChoice);

private:
    ulvo::gui::wx::FileBrowseEdit* m_fileEdit = nullptr;
    wxRadioButton* m_fileButton = nullptr;
    wxRadioButton* m_loggerButton = nullptr;
    // Lists the connected loggers; none is found while the program has no logger handling.
    wxListBox* m_loggerList = nullptr;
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

} // namespace NewSetupWizard

} // namespace ryn
