#pragma once
// The project tree's rows of a log file and of its segments: the whole log and each lap, with the
// lap times, the fastest lap, the layers that show a segment and the menus of both.
#include "project_items.h"

#include "log_file.h"
#include "log_layers.h"

#include "ulvo_guarded.h"

#include <wx/weakref.h>

class ProjectItemLog : public AbstractProjectItemFolder, public ulvo::GuardedObject
{
public:
    ProjectItemLog(const ulvo::String& name, ryn::LogFile* logFile);
    ProjectItemLog(const ProjectItemLog& other);
    ProjectItemPtr clone() const override { return new ProjectItemLog(*this); }

    ulvo::String toolTip() const override;
    ryn::LogFile* logFile() const override { return m_logFile.get(); }
    void closeLog() override;
    void refreshName() override;
    void showNotes() override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu) override;

    // The laps of a loaded log, else a placeholder saying why there are none.
    void rebuildChildren();
    void showLoadFailed(const ulvo::String& failure);
    // The program's one markers window, pointed at this log.
    void showMarkers();

private:
    void replaceChildren(const std::vector<ProjectItemPtr>& children);

    ulvo::GuardedPtr<ryn::LogFile> m_logFile;
    wxWeakRef<wxWindow> m_notesWindow;
};

class ProjectItemLap : public AbstractProjectItem
{
public:
    // -1 is the whole log.
    ProjectItemLap(int lapIndex, ryn::LogFile* logFile);
    ProjectItemPtr clone() const override { return new ProjectItemLap(*this); }

    // Column 1 is the segment's time.
    ulvo::String displayText(int column) const override;
    int columnSpan(int column) const override { return 1; }
    // The layers that show this segment: blank, one layer's icon, or up to four swatches.
    ulvo::gui::wx::Icon icon(int column, wxWindow* window) const override;
    ulvo::gui::wx::Icon defaultIcon() const override;
    // The fastest lap shows white on green.
    bool cellColour(int column, int role, std::uint32_t& colour) const override;
    ulvo::String toolTip() const override;
    ryn::TRange<ryn::TimeValue> timeRange() const override { return m_range; }
    int lapIndex() const override { return m_lapIndex; }
    ryn::LogFile* logFile() const override { return m_logFile.get(); }
    void setAsMainLayer() override;
    void toggleLayer() override;
    void addLayer() override;
    void removeLayer() override;
    void zoomToItem() override;
    void showNotes() override;
    void closeLog() override;
    void onDoubleClick() override;
    // Alt inverts the user's choice between setting the main layer and toggling an overlay.
    void onDoubleClick(bool altDown);
    void activate() override { toggleLayer(); }
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu) override;

    // The positions in the project's active layers that show this segment, in layer order.
    std::vector<unsigned> layerPositions() const;
    // Replaces the layer at the position, or appends at the end.
    void setAsLayer(unsigned position);

private:
    ryn::Layers* projectLayers() const;
    ProjectItemLog* parentLog() const;
    void notifyModel() const;

    int m_lapIndex;
    ryn::TRange<ryn::TimeValue> m_range;
    ulvo::GuardedPtr<ryn::LogFile> m_logFile;
    mutable ulvo::String m_timeText;
};

// "ProjectExplorer/DoubleClickPrimary": a double click on a lap sets the main layer.
bool doubleClickSetsMainLayer();
void setDoubleClickSetsMainLayer(bool mainLayer);
// A fully transparent square of 16 pixels at the window's scale, one per scale.
const ulvo::gui::wx::Icon& blankLapIcon(wxWindow* window);
