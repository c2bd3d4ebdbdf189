#include "logger_ethernetdiagnosticsdialog.h"

#include "logger_detector.h"

#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_logging.h"
#include "ulvo_process.h"
#include "ulvo_stringarg.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

#include <unistd.h>

namespace
{

std::string& ipToolOverride()
{
    static std::string path;
    return path;
}

// The length of the longest prefix that ends on a whole UTF-8 character.
std::size_t wholeCharacters(const std::string& bytes)
{
    std::size_t end = bytes.size();
    std::size_t back = 0;
    while (back < 4 && back < end && (static_cast<unsigned char>(bytes[end - 1 - back]) & 0xC0) == 0x80)
        ++back;
    if (back == end)
        return end;
    const auto lead = static_cast<unsigned char>(bytes[end - 1 - back]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > back + 1 ? end - 1 - back : end;
}

int textWidth(wxWindow* window, const wxFont& font, const wchar_t* text)
{
    wxClientDC dc(window);
    dc.SetFont(font);
    return dc.GetTextExtent(text).GetWidth();
}

} // namespace

EthernetBroadcastTraits::EthernetBroadcastTraits()
{
    using Text = ulvo::String (*)(const EthernetBroadcast&);
    const std::pair<const wchar_t*, Text> columns[] = {
        {L"Time", [](const EthernetBroadcast& b) { return b.timeStamp.format("hh:mm:ss"); }},
        {L"Name", [](const EthernetBroadcast& b) { return b.nameText; }},
        {L"Version", [](const EthernetBroadcast& b) { return b.versionText; }},
        {L"Serial", [](const EthernetBroadcast& b) { return b.serialText; }},
        {L"From IP", [](const EthernetBroadcast& b) { return b.fromIpText; }},
        {L"From Port", [](const EthernetBroadcast& b) { return b.fromPortText; }},
        {L"Device IP", [](const EthernetBroadcast& b) { return b.deviceIpText; }},
        {L"Supported File Formats", [](const EthernetBroadcast& b) { return b.formatsText; }},
    };
    for (const auto& [header, text] : columns)
        addColumn(ulvo::translate(header)).textFunction = text;
}

EthernetDiagnosticsDialog::EthernetDiagnosticsDialog(wxWindow* parent, LoggerDetector& detector)
    : Dialog(parent, ulvo::translate(L"Ethernet Diagnositcs"),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)
{
    build(detector);
}

EthernetDiagnosticsDialog::~EthernetDiagnosticsDialog()
{
    m_process = nullptr;
    m_grid->setModel(nullptr);
}

void EthernetDiagnosticsDialog::build(LoggerDetector& detector)
{
    using namespace ulvo::gui::wx;
    m_tabs = new TabControl(this, TabControl::MinimalTabBar);
    const std::pair<wxWindow*, const wchar_t*> pages[] = {{buildIpConfigPage(), L"IP Config"},
                                                          {buildBroadcastsPage(detector), L"Broadcasts"}};
    for (const auto& [page, title] : pages)
    {
        PageInfo info;
        info.title = ulvo::translate(title);
        m_tabs->addPage(page, info);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tabs, 1, wxEXPAND | wxALL, StandardSpacing());
    SetSizer(sizer);
    detector.broadcastSignal.connect(this,
                                     [this](const EthernetBroadcast& broadcast) { onBroadcast(broadcast); });
    m_refresh->clicked.connect(this, [this] { refreshIpConfig(); });
    refreshIpConfig();
    const int width = 100 * textWidth(m_output, m_output->GetFont(), L"A");
    SetSize(wxDefaultCoord, wxDefaultCoord, width, width * 6 / 5);
    Centre(wxBOTH);
}

wxWindow* EthernetDiagnosticsDialog::buildIpConfigPage()
{
    using namespace ulvo::gui::wx;
    auto* page = new Panel(m_tabs, 0L);
    m_output = new RichTextEdit(page, ulvo::String(), wxTE_MULTILINE | wxTE_READONLY);
    const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_output->SetFont(
        wxFont(gui.GetPointSize(), wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    m_refresh = new Button(page, ulvo::translate(L"Refresh"));
    const int spacing = StandardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_output, 1, wxEXPAND | wxALL, spacing);
    sizer->Add(m_refresh, 0, wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    page->SetSizer(sizer);
    return page;
}

wxWindow* EthernetDiagnosticsDialog::buildBroadcastsPage(LoggerDetector& detector)
{
    using namespace ulvo::gui::wx;
    auto* page = new Panel(m_tabs, 0L);
    m_noDevices =
        new Label(page, ulvo::translate(L"No devices seen.") + L"\n" +
                            ulvo::translate(L"No Ethernet logger or ECU has announced itself on UDP port "
                                            L"%0 since this window opened. Check that it is switched on "
                                            L"and on this computer's network, and that no firewall blocks "
                                            L"the port.")
                                .arg(detector.listener().announcementPort()));
    m_noDevices->setAutoWrap(true);
    // Columns of their own widths, scrolled sideways: shared out over the page, the last one
    // cut its title short.
    m_grid = new ModelGrid(page);
    m_grid->followFontRowHeight();
    m_grid->enableEllipsis();
    m_grid->enableToolTips();
    m_grid->setModel(&m_broadcasts);
    const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const int address = textWidth(m_grid, gui, L"255.255.255.255??");
    m_grid->setDefaultColumnWidth(float(address));
    m_grid->setColWidth(0, float(textWidth(m_grid, gui, L"22:22:22??")));
    // A header wider than its values keeps its whole title.
    for (int column = 1; column < m_broadcasts.columnCount(); ++column)
    {
        const ulvo::String header = m_broadcasts.traits().column(column)->title + L"??";
        m_grid->setColWidth(column, float(std::max(address, textWidth(m_grid, gui, header.wc_str()))));
    }
    AttachHeaderView(*m_grid);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_noDevices, 0, wxEXPAND | wxALL, StandardSpacing());
    sizer->Add(m_grid, 1, wxEXPAND);
    page->SetSizer(sizer);
    return page;
}

std::string EthernetDiagnosticsDialog::ipToolPath()
{
    if (!ipToolOverride().empty())
        return ipToolOverride();
    for (const char* path : {"/usr/sbin/ip", "/sbin/ip"})
        if (::access(path, X_OK) == 0)
            return path;
    return {};
}

void EthernetDiagnosticsDialog::setIpToolForTest(const std::string& path)
{
    ipToolOverride() = path;
}

void EthernetDiagnosticsDialog::refreshIpConfig()
{
    // The previous run is killed and reaped with its object.
    m_process = new ulvo::Process();
    m_pendingBytes.clear();
    m_output->Clear();
    const std::string tool = ipToolPath();
    if (tool.empty())
    {
        m_output->WriteText(ulvo::translate(L"The 'ip' tool is not installed."));
        return;
    }
    m_process->mergeStderr = true;
    m_process->stdoutReader().dataAvailable.connect(this, [this] { appendOutput(); });
    m_process->statusChanged.connect(this, [](int, ulvo::ProcessStatus) {});
    try
    {
        m_process->start(ulvo::fromUtf8(tool.c_str()), {L"address", L"show"});
    }
    catch (const std::exception& e)
    {
        if (ulvo::logging::Logger* log = ulvo::logging::logger())
            log->write(ulvo::logging::Level::Warning, "Ethernet diagnostics: ", e.what());
    }
}

void EthernetDiagnosticsDialog::appendOutput()
{
    if (!m_process)
        return;
    m_pendingBytes += m_process->takeOutput();
    const std::size_t whole = wholeCharacters(m_pendingBytes);
    if (whole == 0)
        return;
    m_output->SetInsertionPointEnd();
    m_output->WriteText(ulvo::fromUtf8(m_pendingBytes.substr(0, whole).c_str()));
    m_pendingBytes.erase(0, whole);
}

void EthernetDiagnosticsDialog::onBroadcast(const EthernetBroadcast& broadcast)
{
    if (!updateRow(broadcast))
        m_broadcasts.append(broadcast);
    if (m_noDevices->IsShown())
    {
        m_noDevices->Hide();
        m_noDevices->GetParent()->Layout();
    }
}

bool EthernetDiagnosticsDialog::updateRow(const EthernetBroadcast& broadcast)
{
    for (int row = 0; row < m_broadcasts.count(); ++row)
    {
        if (!(m_broadcasts.element(row) == broadcast))
            continue;
        m_broadcasts.element(row) = broadcast;
        m_broadcasts.notifyChanged(ulvo::ModelSelection(
            m_broadcasts.index(row, 0), m_broadcasts.index(row, m_broadcasts.columnCount() - 1)));
        return true;
    }
    return false;
}
