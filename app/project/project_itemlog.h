#pragma once
// The project tree's rows of a log file and of its segments: the whole log and each lap.
#include "project_items.h"

#include "log_file.h"
#include "log_layers.h"

#include "ulvo_guarded.h"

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

    // The laps of a loaded log, else a placeholder saying why there are none.
    void rebuildChildren();
    void showLoadFailed(const ulvo::String& failure);

private:
    void replaceChildren(const std::vector<ProjectItemPtr>& children);

    ulvo::GuardedPtr<ryn::LogFile> m_logFile;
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
    // The fastest lap shows white on green.
    bool cellColour(int column, int role, std::uint32_t& colour) const override;
    ryn::TRange<ryn::TimeValue> timeRange() const override { return m_range; }
    int lapIndex() const override { return m_lapIndex; }
    ryn::LogFile* logFile() const override { return m_logFile.get(); }
    void setAsMainLayer() override;
    void toggleLayer() override;
    void addLayer() override;
    void removeLayer() override;
    void zoomToItem() override;
    void activate() override { toggleLayer(); }

private:
    ryn::Layers* projectLayers() const;

    int m_lapIndex;
    ryn::TRange<ryn::TimeValue> m_range;
    ulvo::GuardedPtr<ryn::LogFile> m_logFile;
};
