/*
 * Leads from a logger type to a new setup through pages that share their results by way of the
 * Wizard. The type page links to the calibration page, the descriptor page or nothing; those two
 * either load a file themselves or link to the download page, which runs the chosen logger's link.
 * Whichever page gets a result stores it with setCalibration or setKpsSetup as it is left. After
 * run() returns true, takeSetup() turns the stored result, or the bare logger type, into the
 * setup.
 */
#include "setup_newsetupwizard.h"

#include "setup_issuereportdialog.h"
#include "setup_loggersetupkps.h"
#include "vmf_kvt_ortlog.h"
#include "vmf_loggersetupkvt.h"

#include "log_filetypes.h"
#include "log_notes.h"
#include "settings_usersettings.h"

#include "ulvocom_calibration.h"
#include "ulvocom_calibrationfile.h"

#include "ulvo_exception.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_filebrowseedit.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_progressbar.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_hsl.h"
#include "ulvo_stringarg.h"

#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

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
        // The separator goes between patterns only, so extensions "a" and "b" give "*.a;*.b".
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

// The order here does not matter for display, since LoggerTypePage sorts its own copy by name.
std::vector<NewLoggerType> newLoggerTypes()
{
    std::vector<NewLoggerType> rows;
    for (const std::uint16_t type : {25, 28, 30, 31, 3, 12, 23, 29, 32})
        rows.push_back({type, loggerTypeName(type)});
    rows.push_back({kGenericLoggerType, ulvo::translate("Generic Logger")});
    return rows;
}

Wizard::Wizard(wxWindow* parent, LoggerAccess loggers)
    : uw::Wizard(parent, ulvo::translate("New Setup")), m_loggers(std::move(loggers))
{
    // The New command reads the setup after the modal run and destroys the wizard itself.
    setDestroyOnClose(false);
    m_typePage = new LoggerTypePage(this);
    m_calibrationPage = new CalibrationPage(this);
    m_kpsLoggerPage = new KpsLoggerPage(this);
    m_downloadPage = new DownloadPage(this);
    for (uw::WizardPage* page : std::initializer_list<uw::WizardPage*>{m_typePage, m_calibrationPage,
                                                                       m_kpsLoggerPage, m_downloadPage})
        addPage(page);
    layoutWizard();
    // The type page chose its default row in its own constructor, before the other pages existed,
    // so its link to the next page is made here.
    m_typePage->updateNextPage();
}

Wizard::~Wizard() = default;

void Wizard::setLoggerType(std::uint16_t type)
{
    m_typePage->selectType(type);
}

bool Wizard::run()
{
    // Only the accept code counts as success; any other way of closing the wizard gives false.
    return uw::Wizard::run() == acceptCode();
}

// Passes ownership of the setup to the caller. A KPS setup that a page stored is moved out, so it
// can be taken only once; otherwise a KVT setup is built for the selected type.
std::unique_ptr<LoggerSetup> Wizard::takeSetup()
{
    if (m_kpsSetup)
        return std::move(m_kpsSetup);
    auto setup = std::make_unique<LoggerSetupKvt>();
    // The calibration is attached before newSetup, so it is already in place when the setup is
    // filled for its type.
    if (m_calibration)
        setup->setEcuCalibration(ulvo::RefCountedGuardedPtr<EcuLogCalibration>(
            new OrtLogCalibration(m_definition, m_calibration)));
    setup->newSetup(selectedLoggerType());
    return setup;
}

// Gives 0 when no row is selected.
std::uint16_t Wizard::selectedLoggerType() const
{
    const NewLoggerType* selected = m_typePage->selectedType();
    return selected != nullptr ? selected->type : 0;
}

ulvo::RCPtr<const LoggerFactory> Wizard::selectedFactory() const
{
    // The generic type chooses its logger on the descriptor page, the others on the calibration
    // page. The cast gives both branches of the conditional a common pointer type.
    const SourceChoicePage* page = selectedLoggerType() == kGenericLoggerType
                                       ? static_cast<const SourceChoicePage*>(m_kpsLoggerPage)
                                       : m_calibrationPage;
    return page->selectedFactory();
}

void Wizard::setKpsSetup(std::unique_ptr<LoggerSetupKps> setup)
{
    m_kpsSetup = std::move(setup);
}

// Definition and calibration are replaced together so that they cannot come from different loads;
// a call with two empty pointers clears them.
void Wizard::setCalibration(const ulvocom::OrtPtr& definition, const ulvocom::ICalibrationPtr& calibration)
{
    m_definition = definition;
    m_calibration = calibration;
}

LoggerTypePage::LoggerTypePage(Wizard* wizard) : Page(wizard), m_rows(newLoggerTypes())
{
    // Sorting has to precede the filling of the list, because selectedType uses a list row
    // directly as an index into m_rows. Letter case is ignored, and rows with equal names keep
    // their order.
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
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, uw::StandardSpacing());
    SetSizer(border);
    selectType(kGenericLoggerType);
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { updateNextPage(); });
    m_list->Bind(wxEVT_LISTBOX_DCLICK,
                 [this](wxCommandEvent&)
                 {
                     if (selectedType() == nullptr)
                         return;
                     // The link is brought up to date before goNext follows it, and a double click
                     // without a selected row has already been turned away.
                     updateNextPage();
                     goNext();
                 });
    SetInitialSize(uw::ScaleSizeForDpi(this, wxSize(400, 300)));
}

// The pointer refers into m_rows, so it is good for as long as the page keeps that vector
// unchanged.
const NewLoggerType* LoggerTypePage::selectedType() const
{
    const int row = m_list->GetSelection();
    return row == wxNOT_FOUND ? nullptr : &m_rows.at(static_cast<std::size_t>(row));
}

// Selects the row of the given type; an unknown type leaves the selection as it was.
void LoggerTypePage::selectType(std::uint16_t type)
{
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].type == type)
        {
            m_list->SetSelection(static_cast<int>(row));
            // SetSelection sends no wxEVT_LISTBOX, so the handler that normally updates the link
            // does not run and it is done here.
            updateNextPage();
        }
}

// Links the page that suits the selected type. The null checks matter while the wizard is still
// creating its pages. Types without a page of their own get no next page, and takeSetup then works
// from the type alone.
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
                                   const ulvo::String& loggerChoice, bool schemaBased)
    : Page(wizard), m_schemaBased(schemaBased)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    const int gap = uw::StandardSpacing();
    column->Add(boldHeading(this, heading), 0, wxEXPAND);
    column->AddSpacer(gap);
    // wxRB_GROUP starts the group, and the logger button created next joins it, so selecting one
    // clears the other.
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
    column->Add(m_loggerList, 1, wxEXPAND);
    // The text is created up front, but refreshLoggers decides whether it is shown.
    m_notFound = new wxStaticText(this, wxID_ANY, noLoggerFoundText(schemaBased));
    column->Add(m_notFound, 0, wxEXPAND | wxTOP, gap);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, gap);
    SetSizer(border);
    m_loggerButton->SetValue(true);
    // Radio events travel up from the buttons to the page, so one handler serves both. Setting a
    // button from code sends no event, which is why chooseFile and the double click of
    // KpsLoggerPage call updateChoice themselves.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { updateChoice(); });
    // Comes last because it reads and fills the list and lays out the page, which needs all the
    // controls in place.
    refreshLoggers();
}

void SourceChoicePage::refreshLoggers()
{
    // Taken before m_found and the list change, since selectedFactory reads both.
    const ulvo::RCPtr<const LoggerFactory> kept = selectedFactory();
    const LoggerAccess& loggers = wizard()->loggers();
    // Without a find function the result is the same as a search that finds nothing.
    m_found = loggers.find ? loggers.find(m_schemaBased) : std::vector<LoggerChoice>();
    m_loggerList->Clear();
    // No row to choose when nothing was found: where the search looked, and how to connect one.
    m_notFound->Show(m_found.empty());
    if (m_found.empty())
    {
        // Wrap puts line breaks into the label, so the full text is set again before each wrap.
        // The list may not have a useful width during construction, hence the lower limit of 300
        // scaled units.
        m_notFound->SetLabel(noLoggerFoundText(m_schemaBased));
        m_notFound->Wrap(std::max(m_loggerList->GetSize().x, FromDIP(300)));
        Layout();
        return;
    }
    Layout();
    int selected = 0;
    for (std::size_t row = 0; row < m_found.size(); ++row)
    {
        m_loggerList->Append(m_found[row].name);
        // The earlier choice is recognised by its factory object, not by name. If it was row 2 and
        // now comes back as row 1, row 1 is selected; if it is gone, row 0 is.
        if (kept && m_found[row].factory.get() == kept.get())
            selected = static_cast<int>(row);
    }
    m_loggerList->SetSelection(selected);
}

// Returns an empty pointer when no row is selected or the row lies beyond the results, and
// isNextEnabled takes that as nothing chosen.
ulvo::RCPtr<const LoggerFactory> SourceChoicePage::selectedFactory() const
{
    const int row = m_loggerList->GetSelection();
    if (row == wxNOT_FOUND || static_cast<std::size_t>(row) >= m_found.size())
        return {};
    return m_found[static_cast<std::size_t>(row)].factory;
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

// A file is loaded by the page itself, so nothing follows it, whereas a logger leads to the
// download page. During construction that page does not exist yet and the link stays clear until
// onPageEntered calls this again.
void SourceChoicePage::updateChoice()
{
    if (fileChosen() || wizard()->downloadPage() == nullptr)
        clearNextPage();
    else
        setNextPage(wizard()->downloadPage());
}

// Checks only that something is chosen; whether a file can be loaded shows in canGoNext.
bool SourceChoicePage::isNextEnabled()
{
    return fileChosen() ? !path().empty() : bool(selectedFactory());
}

void SourceChoicePage::onPageEntered(uw::WizardPage*)
{
    updateChoice();
    // The search runs in this call, so the busy cursor covers the wait.
    wxBusyCursor busy;
    refreshLoggers();
}

CalibrationPage::CalibrationPage(Wizard* wizard)
    : SourceChoicePage(wizard, ulvo::translate("A calibration file is required to identify source channels"),
                       ulvo::translate("Download calibration from:"), false)
{
    fileEdit()->setWildcard(ulvo::translate("Calibration files (*.cal)") + "|*.cal");
    loggerList()->Bind(wxEVT_LISTBOX_DCLICK,
                       [this](wxCommandEvent&)
                       {
                           if (isNextEnabled())
                               goNext();
                       });
    // Called again here although the base class has the same method, because a virtual call
    // reaches this class's override only once the base constructor is done.
    updateChoice();
}

// Adds to the base class's linking that only the control belonging to the choice can be used.
// KpsLoggerPage leaves both enabled and lets their use switch the choice.
void CalibrationPage::updateChoice()
{
    SourceChoicePage::updateChoice();
    fileEdit()->Enable(fileChosen());
    loggerList()->Enable(!fileChosen());
}

bool CalibrationPage::canGoNext()
{
    // Cleared first, so that a failed load or a change to downloading leaves no calibration from
    // an earlier attempt. For a logger the download page stores the new one.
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
        // Thrown so that a missing result takes the same path to the message box as a load error.
        if (!calibration)
            throw ulvo::Exception(ulvo::translate("No ECU definition was found for the calibration."));
        wizard()->setCalibration(definition, ulvocom::ICalibrationPtr(calibration.get()));
        const ulvo::String folder = fileEdit()->dialogSettings().directory;
        // The folder is remembered only after a successful load, and an empty one does not replace
        // the stored folder.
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
        // The text of a standard exception is read as UTF-8, code page 65001.
        loadFailedBox(this, ulvo::translate("Failed to load calibration: ") +
                                ulvo::fromCodePage(error.what(), 65001));
    }
    return false;
}

KpsLoggerPage::KpsLoggerPage(Wizard* wizard)
    : SourceChoicePage(wizard, ulvo::translate("A setup descriptor (base setup) is required"),
                       ulvo::translate("Create from logger:"), true)
{
    fileEdit()->setWildcard(descriptorWildcard());
    fileEdit()->setHistory(readHistory());
    // A change of path selects the file choice by itself. The connection is made after setHistory,
    // so filling the history cannot switch the page away from its default logger choice.
    fileEdit()->pathChanged.connect(this, [this](const ulvo::String&) { chooseFile(); });
    loggerList()->Bind(wxEVT_LISTBOX_DCLICK,
                       [this](wxCommandEvent&)
                       {
                           // The list stays usable while the file choice is active, so a double
                           // click has to switch to the logger before isNextEnabled judges the
                           // choice.
                           loggerButton()->SetValue(true);
                           updateChoice();
                           if (isNextEnabled())
                               goNext();
                       });
    updateChoice();
}

bool KpsLoggerPage::canGoNext()
{
    // Drops a setup from an earlier attempt; if loading throws below, the wizard is left without
    // one.
    wizard()->setKpsSetup(nullptr);
    if (!fileChosen())
        return true;
    if (path().empty())
        return false;
    // Stored before loading, so a path whose load fails is still offered next time.
    addToHistory(path());
    try
    {
        // Loaded into a local object first, so the wizard receives it only when it is complete.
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
    // The zero turns off wxSplit's escape character. With the default backslash, a path ending in
    // one would join with the path after the separator. Empty parts are dropped, so an empty
    // setting gives an empty list.
    for (const wxString& part : wxSplit(text, ';', '\0'))
        if (!part.empty())
            paths.push_back(part);
    return paths;
}

void KpsLoggerPage::addToHistory(const ulvo::String& path)
{
    std::vector<ulvo::String> paths = readHistory();
    // Erasing first moves a known path to the front instead of listing it twice: adding B to
    // "A;B;C" gives "B;A;C". The cut to kHistoryLength then drops the oldest entries.
    std::erase(paths, path);
    paths.insert(paths.begin(), path);
    if (paths.size() > kHistoryLength)
        paths.resize(kHistoryLength);
    ulvo::String text;
    for (const ulvo::String& entry : paths)
        text += (text.empty() ? ulvo::String() : ulvo::String(";")) + entry;
    UserSettings::instance().setValueForKey(kHistoryKey, ulvo::Variant(text));
}

DownloadPage::DownloadPage(Wizard* wizard) : Page(wizard)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    const int gap = uw::StandardSpacing();
    column->Add(new uw::Label(this, ulvo::translate("Downloading...")), 0, wxEXPAND);
    column->AddSpacer(gap);
    // Empty rather than one blank, which would indent the first line.
    m_log = new uw::RichTextEdit(this, "", wxRE_MULTILINE | wxRE_READONLY);
    column->Add(m_log, 1, wxEXPAND);
    column->AddSpacer(gap);
    m_progress = new uw::ProgressBar(this, wxID_ANY, kRange);
    column->Add(m_progress, 0, wxEXPAND);
    column->AddSpacer(gap);
    m_status = new uw::Label(this, " ");
    column->Add(m_status, 0, wxEXPAND);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, gap);
    SetSizer(border);
    m_baseStyle = m_log->GetDefaultStyle();
    uw::Rgba8 error{170, 0, 0, 255};
    uw::Rgba8 warning{170, 170, 0, 255};
    if (UserSettings::isDarkTheme())
    {
        error = uw::invertLightness(error);
        warning = uw::invertLightness(warning);
    }
    // The error and warning styles are copies of the log's default style, so they differ from it
    // in text colour alone.
    m_errorStyle = m_baseStyle;
    m_errorStyle.SetTextColour(wxColour(error.red, error.green, error.blue));
    m_warningStyle = m_baseStyle;
    m_warningStyle.SetTextColour(wxColour(warning.red, warning.green, warning.blue));
}

DownloadPage::~DownloadPage()
{
    // The link goes first, while the page's controls and m_issues still exist, because its signal
    // handlers write to them.
    m_comms.reset();
}

// Each entry starts a new download, also on a return after Back. The log is not cleared, so output
// from earlier attempts stays above the new lines.
void DownloadPage::onPageEntered(uw::WizardPage*)
{
    m_progress->SetValue(0);
    m_progress->setState(uw::ProgressBar::Normal);
    if (!startDownload())
        m_progress->setState(uw::ProgressBar::Error);
}

// Sets up the link, connects it and starts it. Returns false with the reason in the log when there
// is no link or the logger cannot deliver what the type needs.
bool DownloadPage::startDownload()
{
    // Reset for each attempt, so that onResult judges only the messages of this download.
    m_issues = kps::SetupIssueList();
    m_done = false;
    // Its destruction stops and joins the worker and drops its connections.
    m_comms.reset();
    const ulvo::RCPtr<const LoggerFactory> factory = wizard()->selectedFactory();
    if (factory && wizard()->loggers().createComms)
        m_comms = wizard()->loggers().createComms(*factory);
    if (!m_comms)
    {
        appendText(ulvo::translate("Invalid logger"), m_errorStyle);
        return false;
    }
    // The signals are connected before start(), so nothing the worker reports early is missed.
    m_comms->resultSignal.connect(this, [this](const LoggerResult& result) { onResult(result); });
    m_comms->logSignal.connect(this, [this](const ulvo::String& text, ulvo::logging::Level level)
                               { onLog(text, level); });
    m_comms->messageSignal.connect(this, [this](const ulvo::String& text, ulvo::logging::Level level)
                                   { setStatus(text, level); });
    m_comms->progressSignal.connect(this, [this](double fraction) { onProgress(fraction); });
    const bool descriptor = wizard()->selectedLoggerType() == kGenericLoggerType;
    // The generic type needs a descriptor, any other type a calibration. The worker starts only if
    // the link accepts the request.
    if (descriptor ? m_comms->downloadDescriptor() : m_comms->downloadCalibration())
    {
        m_comms->start();
        return true;
    }
    if (descriptor)
        appendText(ulvo::translate("Can't download setup descriptor from the selected logger/ECU"),
                   m_errorStyle);
    else
    {
        appendText(ulvo::translate("Can't download a calibration from the selected logger/ECU"),
                   m_errorStyle);
        appendText(ulvo::translate("Go Back and load the calibration from a calibration file (*.cal)."),
                   m_baseStyle);
    }
    return false;
}

void DownloadPage::onResult(const LoggerResult& result)
{
    // An attempt the user went Back from does not move the wizard on from another page.
    if (wizard()->currentPage() != this)
        return;
    if (result.code() != LoggerResult::Success)
    {
        m_progress->setState(uw::ProgressBar::Error);
        return;
    }
    // A successful download can still have logged errors or warnings. They are shown in a report
    // first, and anything but OK there ends the attempt as an error, with m_done still false.
    if (m_issues.errorCount() + m_issues.warningCount() != 0)
    {
        const auto report = kps::makeBaseSetupReport(this, m_issues, "NewSetupWizard/issues");
        if (report->ShowModal() != wxID_OK)
        {
            m_progress->setState(uw::ProgressBar::Error);
            return;
        }
    }
    m_done = true;
    goNext();
}

// The message is kept twice: in m_issues for the report in onResult, and in the visible log.
void DownloadPage::onLog(const ulvo::String& text, ulvo::logging::Level level)
{
    m_issues.add(level, text);
    appendMessage(text, level);
}

void DownloadPage::setStatus(const ulvo::String& text, ulvo::logging::Level)
{
    m_status->SetLabel(text);
}

void DownloadPage::onProgress(double fraction)
{
    // A negative fraction means the extent is unknown, so the bar pulses; otherwise 0.25 sets it
    // to a quarter of kRange, rounded down.
    if (fraction < 0)
        m_progress->Pulse();
    else
        m_progress->SetValue(static_cast<int>(kRange * fraction));
}

void DownloadPage::appendText(const ulvo::String& text, const wxRichTextAttr& style)
{
    // The end is noted before writing, as it marks where the new text begins for SetStyle and
    // whether the reader was at the bottom. Someone who has scrolled up is not pulled back down.
    const long end = m_log->GetLastPosition();
    const bool following = m_log->IsPositionVisible(end);
    m_log->SetInsertionPointEnd();
    m_log->WriteText(text + "\r\n");
    m_log->SetStyle(end, m_log->GetLastPosition(), style);
    if (following)
        m_log->ShowPosition(m_log->GetLastPosition());
}

void DownloadPage::appendMessage(const ulvo::String& text, ulvo::logging::Level level)
{
    if (level == ulvo::logging::Level::Error)
        appendText(text, m_errorStyle);
    else if (level == ulvo::logging::Level::Warning)
        appendText(text, m_warningStyle);
    else
        appendText(text, m_baseStyle);
    // Repaints at once, so that the line shows even if further messages follow closely.
    m_log->Update();
}

// Collects the result from the link and stores it in the wizard.
bool DownloadPage::canGoNext()
{
    if (!m_comms)
        return false;
    // The link is stopped before its results are read, so the worker is not still changing them.
    m_comms->stop();
    if (wizard()->selectedLoggerType() != kGenericLoggerType)
    {
        // The link holds the calibration it read; the setup keeps a copy of its own.
        ulvocom::ICalibration* read = m_comms->calibration();
        const ulvocom::CalibrationPtr copy = read ? ulvocom::Calibration::makeCalibration(*read) : nullptr;
        // If the link has read no calibration, both pointers are passed on empty and takeSetup
        // builds the setup without one.
        wizard()->setCalibration(copy ? ulvocom::OrtPtr(copy->definition()) : ulvocom::OrtPtr(), copy);
        return true;
    }
    std::unique_ptr<LoggerSetup> setup = m_comms->takeSetup();
    // The cast comes before release, so a null or a setup of another kind stays with the
    // unique_ptr, which cleans it up on return. Once the type is known, ownership moves to a
    // pointer of that type.
    auto* kps = dynamic_cast<LoggerSetupKps*>(setup.get());
    if (kps == nullptr)
        return false;
    setup.release();
    wizard()->setKpsSetup(std::unique_ptr<LoggerSetupKps>(kps));
    return true;
}

} // namespace ryn::NewSetupWizard
