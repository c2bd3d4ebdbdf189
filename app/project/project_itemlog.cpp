#include "project_itemlog.h"

#include "project_appproject.h"
#include "project_model.h"

#include "log_laps.h"
#include "log_layer.h"
#include "log_valuetexts.h"

#include "ulvo_fs_path.h"

ProjectItemLog::ProjectItemLog(const ulvo::String& name, ryn::LogFile* logFile) : m_logFile(logFile)
{
    AbstractProjectItem::setName(name);
    if (logFile)
        logFile->lapDataChangedSignal().connect(this, [this] { rebuildChildren(); });
    rebuildChildren();
}

ProjectItemLog::ProjectItemLog(const ProjectItemLog& other)
    : AbstractProjectItemFolder(other), ulvo::GuardedObject(), m_logFile(other.m_logFile)
{
}

ulvo::String ProjectItemLog::toolTip() const
{
    return m_logFile ? m_logFile->getFileName() : ulvo::String();
}

void ProjectItemLog::closeLog()
{
    if (ProjectModel* model = ownerModel(); model && m_logFile)
        model->closeLogFile(m_logFile.get());
}

void ProjectItemLog::refreshName()
{
    if (ProjectModel* model = ownerModel(); model && m_logFile)
        setName(model->logDisplayName(*m_logFile));
}

void ProjectItemLog::rebuildChildren()
{
    std::vector<ProjectItemPtr> children;
    if (!m_logFile)
        children.push_back(new ProjectItemLoading(ProjectItemLoading::State::FileNotFound));
    else if (m_logFile->getDataSource())
    {
        const unsigned laps = m_logFile->getLapCount();
        for (int lap = -1; lap < static_cast<int>(laps); ++lap)
            children.push_back(new ProjectItemLap(lap, m_logFile.get()));
    }
    else
        children.push_back(new ProjectItemLoading(ProjectItemLoading::State::Loading));
    replaceChildren(children);
}

void ProjectItemLog::showLoadFailed(const ulvo::String& failure)
{
    replaceChildren({new ProjectItemLoading(ProjectItemLoading::State::LoadFailed, failure)});
}

void ProjectItemLog::replaceChildren(const std::vector<ProjectItemPtr>& children)
{
    clearChildren();
    for (const ProjectItemPtr& child : children)
        appendChild(child);
    if (ProjectModel* model = ownerModel())
        model->notifyAllChanged();
}

ProjectItemLap::ProjectItemLap(int lapIndex, ryn::LogFile* logFile) : m_lapIndex(lapIndex), m_logFile(logFile)
{
    AbstractProjectItem::setName(ryn::lapName(lapIndex, logFile ? logFile->getLapCount() : 0));
    if (logFile)
    {
        const ryn::TimeRange range = lapIndex < 0 ? logFile->getTimeRange() : logFile->getLapRange(lapIndex);
        m_range = {ryn::TimeValue(range.first), ryn::TimeValue(range.second)};
    }
}

ulvo::String ProjectItemLap::displayText(int column) const
{
    if (column == 0)
        return name();
    if (column != 1 || !m_logFile)
        return {};
    const ulvo::RCPtr<ryn::LogDataLapInfo> laps = m_logFile->lapInfo();
    if (m_lapIndex == -1)
    {
        const ryn::TimeRange whole = m_logFile->getTimeRange();
        return ryn::formatLogTime(ryn::TimeValue(whole.second - whole.first), -1);
    }
    if (!laps || m_lapIndex < 0 || m_lapIndex >= static_cast<int>(laps->laps.size()))
        return {};
    return ryn::formatLogTime(ryn::TimeValue(laps->laps[static_cast<std::size_t>(m_lapIndex)].length), -1);
}

bool ProjectItemLap::cellColour(int column, int role, std::uint32_t& colour) const
{
    if (role != ulvo::RoleTextColour && role != ulvo::RoleBackgroundColour)
        return false;
    if (!m_logFile || m_lapIndex < 0)
        return false;
    const ulvo::RCPtr<ryn::LogDataLapInfo> laps = m_logFile->lapInfo();
    if (!laps || laps->fastestLap() != m_lapIndex)
        return false;
    // Red in the low byte, then green, blue and alpha.
    colour = role == ulvo::RoleTextColour ? 0xFFFFFFFFu : 0xFF00AA00u;
    return true;
}

ryn::Layers* ProjectItemLap::projectLayers() const
{
    AppProject* project = ownerProject();
    return project && m_logFile ? &project->getLayers() : nullptr;
}

void ProjectItemLap::setAsMainLayer()
{
    if (ryn::Layers* layers = projectLayers())
        layers->setMainLayer(m_logFile.get(), m_lapIndex);
}

void ProjectItemLap::toggleLayer()
{
    if (ryn::Layers* layers = projectLayers())
        layers->toggleLayer(m_logFile.get(), m_lapIndex);
}

void ProjectItemLap::addLayer()
{
    if (ryn::Layers* layers = projectLayers())
        layers->addLayer(m_logFile.get(), m_lapIndex);
}

void ProjectItemLap::removeLayer()
{
    if (ryn::Layers* layers = projectLayers())
        layers->removeLayer(m_logFile.get(), m_lapIndex);
}

void ProjectItemLap::zoomToItem()
{
    if (AppProject* project = ownerProject())
        project->setViewTimeRange(m_range);
}
