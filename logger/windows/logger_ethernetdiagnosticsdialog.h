#pragma once
// Helps find out why an Ethernet logger or ECU is not seen: the computer's IP set-up as the
// system's own tool prints it, and every device whose broadcast reached the program since the
// dialog opened, one row per device. Modeless; GUI thread only.
#include "logger_ethernetbroadcast.h"

#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_refcount.h"

#include <string>

class LoggerDetector;

namespace ulvo
{
class Process;
}

namespace ulvo::gui::wx
{
class Button;
class Label;
class ModelGrid;
class RichTextEdit;
class TabControl;
} // namespace ulvo::gui::wx

// Time, name, version, serial, sender address and port, announced address, file formats.
class EthernetBroadcastTraits : public ulvo::ModelTraits<EthernetBroadcast>
{
public:
    EthernetBroadcastTraits();
};

using EthernetBroadcastModel = ulvo::DequeModel<EthernetBroadcast, EthernetBroadcastTraits>;

class EthernetDiagnosticsDialog : public ulvo::gui::wx::Dialog
{
public:
    EthernetDiagnosticsDialog(wxWindow* parent, LoggerDetector& detector);
    ~EthernetDiagnosticsDialog() override;

    // Runs the IP tool again on an empty page.
    void refreshIpConfig();
    void appendOutput();
    void onBroadcast(const EthernetBroadcast& broadcast);
    // True when a row of the same device took the broadcast.
    bool updateRow(const EthernetBroadcast& broadcast);

    const EthernetBroadcastModel& broadcasts() const { return m_broadcasts; }
    ulvo::gui::wx::RichTextEdit& outputText() const { return *m_output; }
    ulvo::gui::wx::Button& refreshButton() const { return *m_refresh; }
    ulvo::gui::wx::ModelGrid& grid() const { return *m_grid; }
    ulvo::gui::wx::Label& noDevicesText() const { return *m_noDevices; }
    ulvo::gui::wx::TabControl& tabs() const { return *m_tabs; }

    // The tool that prints the IP set-up; the first of /usr/sbin/ip and /sbin/ip that exists.
    static std::string ipToolPath();
    // A program for the process to run instead; empty restores the search.
    static void setIpToolForTest(const std::string& path);

private:
    void build(LoggerDetector& detector);
    wxWindow* buildIpConfigPage();
    wxWindow* buildBroadcastsPage(LoggerDetector& detector);

    EthernetBroadcastModel m_broadcasts;
    ulvo::gui::wx::TabControl* m_tabs = nullptr;
    ulvo::gui::wx::RichTextEdit* m_output = nullptr;
    ulvo::gui::wx::Button* m_refresh = nullptr;
    ulvo::gui::wx::ModelGrid* m_grid = nullptr;
    // Above the grid until the first broadcast arrives.
    ulvo::gui::wx::Label* m_noDevices = nullptr;
    ulvo::RCPtr<ulvo::Process> m_process;
    // Bytes of a character the tool has not finished writing.
    std::string m_pendingBytes;
};
