#include "setup_newsetupwizard.h"

#include "setup_loggersetupkps.h"
#include "vmf_kvt_ortlog.h"
#include "vmf_loggersetupkvt.h"

#include "log_filetypes.h"
#include "log_notes.h"
#include "settings_usersettings.h"

#include "ulvocom_calibrationfile.h"

#include "ulvo_exception.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_filebrowseedit.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_stringarg.h"

#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

#include <algorithm>

namespace ryn::NewSetupWizard
{

namespace
{

namespace uw = ulvo::gui::wx;

const wchar_t* const kHistoryKey = L"KpsLoggerPage/history";

uw::Label* boldHeading(wxWindow* parent, const ulvo::String& text)
{
    auto* label = new uw::Label(parent, text);
    wxFont font = label->GetFont();
    font.SetWeight(wxFONTWEIGHT_BOLD);
    label->SetFont(font);
    return label;
}

ulvo::String descriptorWildcard()
{
    ulvo::String patterns;
    for (const ulvo::FileTypeEntry& entry : descriptorFileTypes())
    {
        if (!patterns.empty())
            patterns += ";";
        patterns += ulvo::String("*.") + entry.extension;
    }
    // The file dialog separates a filter's name from its patterns with "|".
    return ulvo::String(ulvo::translate("Setup Descriptors (%0)")).arg(patterns) + "|" + patterns;
}

void loadFailedBox(wxWindow* parent, const ulvo::String& text)
{
    uw::msgbox::AppMessageBox(text, wxOK | wxICON_ERROR, parent);
}

} // namespace

std::vector<NewLoggerType> newLoggerTypes()
{
    std::vector<NewLoggerType> rows;
    for (const std::uint16_t type : {25, 28, 30, 31, 3, 12, 23, 29, 32})
        rows.push_back({type, loggerTypeName(type)});
    rows.push_back({kGenericLoggerType, ulvo::translate("Generic Logger")});
    return rows;
}

Wizard::Wizard(wxWindow* parent) : uw::Wizard(parent, ulvo::translate("New Setup"))
{
    // The New command reads the setup after the modal run and destroys the wizard itself.
    setDestroyOnClose(false);
    m_typePage = new LoggerTypePage(this);
    m_calibrationPage = new CalibrationPage(this);
    m_kpsLoggerPage = new KpsLoggerPage(this);
    for (uw::WizardPage* page :
         std::initializer_list<uw::WizardPage*>{m_typePage, m_calibrationPage, m_kpsLoggerPage})
        addPage(page);
    layoutWizard();
    m_typePage->updateNextPage();
}

Wizard::~Wizard() = default;

void Wizard::setLoggerType(std::uint16_t type)
{
    m_typePage->selectType(type);
}

bool Wizard::run()
{
    return uw::Wizard::run() == acceptCode();
}

std::unique_ptr<LoggerSetup> Wizard::takeSetup()
{
    if (m_kpsSetup)
        return std::move(m_kpsSetup);
    auto setup = std::make_unique<LoggerSetupKvt>();
    if (m_calibration)
        setup->setEcuCalibration(ulvo::RefCountedGuardedPtr<EcuLogCalibration>(
            new OrtLogCalibration(m_definition, m_calibration)));
    setup->newSetup(selectedLoggerType());
    return setup;
}

std::uint16_t Wizard::selectedLoggerType() const
{
    const NewLoggerType* selected = m_typePage->selectedType();
    return selected != nullptr ? selected->type : 0;
}

void Wizard::setKpsSetup(std::unique_ptr<LoggerSetupKps> setup)
{
    m_kpsSetup = std::move(setup);
}

void Wizard::setCalibration(const ulvocom::OrtPtr& definition, const ulvocom::ICalibrationPtr& calibration)
{
    m_definition = definition;
    m_calibration = calibration;
}

LoggerTypePage::LoggerTypePage(Wizard* wizard) : Page(wizard), m_rows(newLoggerTypes())
{
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const NewLoggerType& a, const NewLoggerType& b)
                     { return a.name.CmpNoCase(b.name) < 0; });
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(boldHeading(this, ulvo::translate("Select Logger Type")), 0, wxEXPAND);
    column->AddSpacer(uw::StandardSpacing());
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    for (const NewLoggerType& row : m_rows)
        m_list->Append(row.name);
    column->Add(m_list, 1, wxEXPAND);
    SetSizer(column);
    selectType(kGenericLoggerType);
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { updateNextPage(); });
    m_list->Bind(wxEVT_LISTBOX_DCLICK,
                 [this](wxCommandEvent&)
                 {
                     if (selectedType() == nullptr)
                         return;
                     updateNextPage();
                     goNext();
                 });
    SetInitialSize(uw::ScaleSizeForDpi(this, wxSize(400, 300)));
}

const NewLoggerType* LoggerTypePage::selectedType() const
{
    const int row = m_list->GetSelection();
    return row == wxNOT_FOUND ? nullptr : &m_rows.at(static_cast<std::size_t>(row));
}

void LoggerTypePage::selectType(std::uint16_t type)
{
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].type == type)
        {
            m_list->SetSelection(static_cast<int>(row));
            updateNextPage();
        }
}

void LoggerTypePage::updateNextPage()
{
    const NewLoggerType* selected = selectedType();
    const std::uint16_t type = selected != nullptr ? selected->type : 0;
    if (type == kEcuLoggerType && wizard()->calibrationPage() != nullptr)
        setNextPage(wizard()->calibrationPage());
    else if (type == kGenericLoggerType && wizard()->kpsLoggerPage() != nullptr)
        setNextPage(wizard()->kpsLoggerPage());
    else
        clearNextPage();
}

SourceChoicePage::SourceChoicePage(Wizard* wizard, const ulvo::String& heading,
                                   const ulvo::String& loggerChoice)
    : Page(wizard)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    const int gap = uw::StandardSpacing();
    column->Add(boldHeading(this, heading), 0, wxEXPAND);
    column->AddSpacer(gap);
    m_fileButton = new wxRadioButton(this, wxID_ANY, ulvo::translate("Load from existing file:"),
                                     wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    column->Add(m_fileButton, 0, wxEXPAND);
    column->AddSpacer(gap);
    m_fileEdit = new uw::FileBrowseEdit(this);
    m_fileEdit->setDirectory(UserSettings::instance().calibrationFolder());
    m_fileEdit->setDialogStyle(wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    column->Add(m_fileEdit, 0, wxEXPAND);
    column->AddSpacer(gap);
    m_loggerButton = new wxRadioButton(this, wxID_ANY, loggerChoice);
    column->Add(m_loggerButton, 0, wxEXPAND);
    column->AddSpacer(gap);
    m_loggerList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    m_loggerList->Append(ulvo::translate("Logger Not Detected"));
    column->Add(m_loggerList, 1, wxEXPAND);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, gap);
    SetSizer(border);
    m_loggerButton->SetValue(true);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { updateChoice(); });
}

bool SourceChoicePage::fileChosen() const
{
    return m_fileButton->GetValue();
}

void SourceChoicePage::chooseFile()
{
    m_fileButton->SetValue(true);
    updateChoice();
}

ulvo::String SourceChoicePage::path() const
{
    return m_fileEdit->path();
}

void SourceChoicePage::updateChoice()
{
    // The download page comes with the logger handling; until then the logger choice leads
    // nowhere and keeps Next disabled.
    clearNextPage();
}

bool SourceChoicePage::isNextEnabled()
{
    return fileChosen() && !path().empty();
}

void SourceChoicePage::onPageEntered(uw::WizardPage*)
{
    updateChoice();
}

CalibrationPage::CalibrationPage(Wizard* wizard)
    : SourceChoicePage(wizard, ulvo::translate("A calibration file is required to identify source channels"),
                       ulvo::translate("Download calibration from:"))
{
    fileEdit()->setWildcard(ulvo::translate("Calibration files (*.cal)") + "|*.cal");
    updateChoice();
}

void CalibrationPage::updateChoice()
{
    SourceChoicePage::updateChoice();
    fileEdit()->Enable(fileChosen());
    loggerList()->Enable(!fileChosen());
}

bool CalibrationPage::canGoNext()
{
    wizard()->setCalibration({}, {});
    if (!fileChosen())
        return true;
    if (path().empty())
        return false;
    try
    {
        ulvocom::OrtPtr definition;
        ulvocom::CalibrationMessages messages;
        const ulvocom::CalibrationPtr calibration =
            ulvocom::loadCalibrationFile(path(), definition, messages);
        if (!calibration)
            throw ulvo::Exception(ulvo::translate("No ECU definition was found for the calibration."));
        wizard()->setCalibration(definition, ulvocom::ICalibrationPtr(calibration.get()));
        const ulvo::String folder = fileEdit()->dialogSettings().directory;
        if (!folder.empty())
            UserSettings::instance().setCalibrationFolder(folder);
        return true;
    }
    catch (const ulvo::Exception& error)
    {
        loadFailedBox(this, ulvo::translate("Failed to load calibration: ") + error.message());
    }
    catch (const std::exception& error)
    {
        loadFailedBox(this, ulvo::translate("Failed to load calibration: ") +
                                ulvo::fromCodePage(error.what(), 65001));
    }
    return false;
}

KpsLoggerPage::KpsLoggerPage(Wizard* wizard)
    : SourceChoicePage(wizard, ulvo::translate("A setup descriptor (base setup) is required"),
                       ulvo::translate("Create from logger:"))
{
    fileEdit()->setWildcard(descriptorWildcard());
    fileEdit()->setHistory(readHistory());
    fileEdit()->pathChanged.connect(this, [this](const ulvo::String&) { chooseFile(); });
    updateChoice();
}

bool KpsLoggerPage::canGoNext()
{
    wizard()->setKpsSetup(nullptr);
    if (!fileChosen())
        return true;
    if (path().empty())
        return false;
    addToHistory(path());
    try
    {
        auto setup = std::make_unique<LoggerSetupKps>();
        setup->loadDescriptorFile(path());
        wizard()->setKpsSetup(std::move(setup));
        return true;
    }
    catch (const ulvo::Exception& error)
    {
        loadFailedBox(this, ulvo::translate("Failed to load descriptor\n\n") + error.message());
    }
    catch (const std::exception& error)
    {
        loadFailedBox(this, ulvo::translate("Failed to load descriptor\n\n") +
                                ulvo::fromCodePage(error.what(), 65001));
    }
    return false;
}

std::vector<ulvo::String> KpsLoggerPage::readHistory()
{
    const ulvo::String text =
        UserSettings::instance().valueForKey(kHistoryKey, ulvo::Variant(ulvo::String())).toString();
    std::vector<ulvo::String> paths;
    for (const wxString& part : wxSplit(text, ';', '\0'))
        if (!part.empty())
            paths.push_back(part);
    return paths;
}

void KpsLoggerPage::addToHistory(const ulvo::String& path)
{
    std::vector<ulvo::String> paths = readHistory();
    std::erase(paths, path);
    paths.insert(paths.begin(), path);
    if (paths.size() > kHistoryLength)
        paths.resize(kHistoryLength);
    ulvo::String text;
    for (const ulvo::String& entry : paths)
        text += (text.empty() ? ulvo::String() : ulvo::String(";")) + entry;
    UserSettings::instance().setValueForKey(kHistoryKey, ulvo::Variant(text));
}

} // namespace ryn::NewSetupWizard
