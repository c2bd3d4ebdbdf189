#pragma once
// The windows the log and lap items open that belong to higher areas: notes, markers, the setup
// editor, layer offsets, charts and the main frame's save-as. The program fills the slots at
// start-up; an empty slot leaves its menu entry disabled.
#include "ulvo_string.h"

#include <functional>

class AppProject;
class wxWindow;

namespace ryn
{
class LogFile;
}

struct ProjectItemViews
{
    // Opens a notes window for the log; `notesChanged` runs whenever its notes change.
    std::function<wxWindow*(AppProject& project, ryn::LogFile& log, std::function<void()> notesChanged)>
        openNotes;
    // Shows the program's one markers window, pointed at the log.
    std::function<void(AppProject& project, ryn::LogFile& log)> showMarkers;
    std::function<void(AppProject& project, ryn::LogFile& log)> editSetup;
    std::function<void(AppProject& project, ryn::LogFile& log)> extractSetup;
    std::function<void(AppProject& project, unsigned layerIndex)> editLayerOffset;
    std::function<void(AppProject& project)> addLineChart;
    std::function<void(AppProject& project)> addOverviewChart;
    std::function<void(ryn::LogFile& log)> saveLogAs;
};

ProjectItemViews& projectItemViews();
