#pragma once
// Seams through which later parts of the program serve the frame's commands: the project's
// playback clock, track files and the single-instance tool windows. A command whose
// seam is empty stops at its program-log line.
#include "ulvo_string.h"

#include <functional>
#include <map>
#include <string>

class AppMainFrame;
class AppProject;
class wxMenu;
class wxWindow;

namespace ryn
{
class Track;
}

struct FrameHooks
{
    std::function<bool(AppProject&)> playbackRunning;
    std::function<void(AppProject&, bool run)> runPlayback;
    // Rate, loop or range changed.
    std::function<void(AppProject&)> playbackSettingsChanged;
    // False when the file could not be written or read.
    std::function<bool(const ryn::Track&, const ulvo::String& path)> saveTrack;
    std::function<bool(ryn::Track&, const ulvo::String& path)> loadTrack;
    // By the command's logged name ("displayPreferences", "setupSnap", ...): makes the window,
    // unshown; the frame shows it modeless and raises it on later runs while it lives.
    std::map<std::string, std::function<wxWindow*(AppMainFrame&)>> toolWindows;
    // The engine history log window after the user chose to download or to open a file; null
    // when there is none to show.
    std::function<wxWindow*(AppMainFrame&, bool download)> engineHistoryLog;
    // The setup editor's commands ("newLoggerSetup", "loadLoggerSetup", "loadLoggerSetupF" with
    // its path).
    std::function<void(AppMainFrame&, const std::string& command, const ulvo::String& path)> setupEditor;
    // The navigator over the focused window, one view forward (+1) or back (-1).
    std::function<void(AppMainFrame&, int step)> navigator;
    // Which item of a drop-down tool's menu the user chose: its index, or -1. Empty: the menu pops up.
    std::function<int(wxMenu& menu)> choosePopupItem;
    // The address the tool bar's web link opens; its host is the link's text. Empty: no link.
    ulvo::String webLinkAddress;
};

FrameHooks& frameHooks();
