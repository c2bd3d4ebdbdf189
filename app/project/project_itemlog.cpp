#include "project_itemlog.h"

#include "project_appproject.h"
#include "project_itemviews.h"
#include "project_model.h"

#include "settings_usersettings.h"

#include "log_laps.h"
#include "log_layer.h"
#include "log_valuetexts.h"

#include "ulvo_fs_shell.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

#include <wx/dcmemory.h>
#include <wx/utils.h>

#include <map>

namespace
{

const wchar_t* const kDoubleClickPrimaryKey = L"ProjectExplorer/DoubleClickPrimary";

ulvo::gui::wx::Icon themedLogIcon(const wchar_t* name)
{
    return ulvo::gui::wx::ThemedPngIcon(name);
}

// The entry runs `action` when the slot is filled, else it stays disabled.
void appendLogViewEntry(ulvo::gui::wx::MenuPopup& menu, const wchar_t* label, const wchar_t* help,
                        const wchar_t* icon, bool available, std::function<void()> action)
{
    ulvo::gui::wx::MenuItem* item =
        menu.Append(ulvo::translate(label), ulvo::translate(help), themedLogIcon(icon), std::move(action));
    item->Enable(available);
}

// Up to four swatches in one picture: top-left, right half, bottom half, bottom-right quarter.
wxBitmap combinedLayerSwatches(const std::vector<wxBitmap>& swatches)
{
    wxBitmap result(swatches.front());
    if (!result.IsOk())
        return result;
    result = result.GetSubBitmap(wxRect(0, 0, result.GetWidth(), result.GetHeight()));
    const int w = result.GetWidth();
    const int h = result.GetHeight();
    const wxRect clips[] = {
        {w / 2, 0, w - w / 2, h}, {0, h / 2, w, h - h / 2}, {w / 2, h / 2, w - w / 2, h - h / 2}};
    wxMemoryDC dc(result);
    for (std::size_t k = 1; k < swatches.size() && k < 4; ++k)
    {
        if (!swatches[k].IsOk())
            continue;
        dc.SetClippingRegion(clips[k - 1]);
        dc.DrawBitmap(swatches[k], 0, 0, true);
        dc.DestroyClippingRegion();
    }
    dc.SelectObject(wxNullBitmap);
    return result;
}

} // namespace

bool doubleClickSetsMainLayer()
{
    return UserSettings::instance().valueForKey(kDoubleClickPrimaryKey, ulvo::Variant(false)).toBool();
}

void setDoubleClickSetsMainLayer(bool mainLayer)
{
    UserSettings::instance().setValueForKey(kDoubleClickPrimaryKey, ulvo::Variant(mainLayer));
}

const ulvo::gui::wx::Icon& blankLapIcon(wxWindow* window)
{
    static std::map<unsigned, ulvo::gui::wx::Icon> icons;
    const unsigned scale = window ? ulvo::gui::wx::GetWindowDpi(window) * 100 / 96 : 100;
    auto found = icons.find(scale);
    if (found == icons.end())
    {
        const int side = static_cast<int>(16 * scale / 100);
        wxImage image(side, side);
        image.InitAlpha();
        std::fill_n(image.GetAlpha(), side * side, static_cast<unsigned char>(0));
        found = icons.emplace(scale, ulvo::gui::wx::Icon(wxBitmap(image, 32))).first;
    }
    return found->second;
}

ProjectItemLog::ProjectItemLog(const ulvo::String& name, ryn::LogFile* logFile) : m_logFile(logFile)
{
    AbstractProjectItem::setName(name);
    if (logFile)
        logFile->lapDataChangedSignal().connect(this, [this] { rebuildChildren(); });
    rebuildChildren();
}

ProjectItemLog::ProjectItemLog(const ProjectItemLog& other)
    : AbstractProjectItemFolder(other), ulvo::GuardedObject(), m_logFile(other.m_logFile),
      m_notesWindow(other.m_notesWindow)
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

void ProjectItemLog::showNotes()
{
    if (m_notesWindow)
    {
        m_notesWindow->Show();
        m_notesWindow->Raise();
        return;
    }
    AppProject* project = ownerProject();
    const auto& open = projectItemViews().openNotes;
    if (!m_logFile || !project || !open)
        return;
    ulvo::GuardedPtr<ProjectItemLog> self(this);
    m_notesWindow = open(*project, *m_logFile,
                         [self]
                         {
                             if (self)
                                 self->refreshName();
                         });
}

void ProjectItemLog::showMarkers()
{
    AppProject* project = ownerProject();
    if (m_logFile && project && projectItemViews().showMarkers)
        projectItemViews().showMarkers(*project, *m_logFile);
}

void ProjectItemLog::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu)
{
    if (!m_logFile)
        return;
    const ProjectItemViews& views = projectItemViews();
    ulvo::GuardedPtr<ryn::LogFile> log = m_logFile;
    ulvo::GuardedPtr<ProjectItemLog> self(this);
    // Every entry asks again that the log and the item still live.
    const auto withLog = [log, self](std::function<void(ProjectItemLog&, ryn::LogFile&)> action)
    {
        return [log, self, action]
        {
            if (log && self)
                action(*self, *log);
        };
    };
    const auto withProject = [withLog](std::function<void(AppProject&, ryn::LogFile&)> action)
    {
        return withLog(
            [action](ProjectItemLog& item, ryn::LogFile& log)
            {
                if (AppProject* project = item.ownerProject())
                    action(*project, log);
            });
    };
    appendLogViewEntry(menu, L"Add &Line Chart", L"Adds a Trace view to the current tab.", L"line-chart.png",
                       bool(views.addLineChart),
                       withProject([](AppProject& p, ryn::LogFile&) { projectItemViews().addLineChart(p); }));
    appendLogViewEntry(
        menu, L"Add &Overview Chart", L"Adds a Trace view to the current tab.", L"line-chart-overview.png",
        bool(views.addOverviewChart),
        withProject([](AppProject& p, ryn::LogFile&) { projectItemViews().addOverviewChart(p); }));
    appendLogViewEntry(menu, L"Log Markers", L"Configure markers for this log file.", L"marker.png",
                       bool(views.showMarkers),
                       withLog([](ProjectItemLog& item, ryn::LogFile&) { item.showMarkers(); }));
    appendLogViewEntry(menu, L"Log Notes", L"View / Edit Notes.", L"notes.png", bool(views.openNotes),
                       withLog([](ProjectItemLog& item, ryn::LogFile&) { item.showNotes(); }));
    menu.AppendSeparator();
    appendLogViewEntry(
        menu, L"Reload", L"Re-loads the file.", L"refresh.png", true,
        withProject([](AppProject& p, ryn::LogFile& log) { p.openLogFile(log.getFileName()); }));
    appendLogViewEntry(
        menu, L"Edit Setup", L"Edit Setup.", L"logger-setup.png", bool(views.editSetup),
        withProject([](AppProject& p, ryn::LogFile& log) { projectItemViews().editSetup(p, log); }));
    appendLogViewEntry(
        menu, L"Extract Setup to File...", L"Extract Setup to File.", L"logger-setup-extract.png",
        bool(views.extractSetup),
        withProject([](AppProject& p, ryn::LogFile& log) { projectItemViews().extractSetup(p, log); }));
    appendLogViewEntry(
        menu, L"Save Log As...", L"Save log file specific changes.", L"saveas.png", bool(views.saveLogAs),
        withLog([](ProjectItemLog&, ryn::LogFile& log) { projectItemViews().saveLogAs(log); }));
    appendLogViewEntry(
        menu, L"Explore...", L"Show the file in the file manager.", L"folder.png", true,
        withLog([](ProjectItemLog&, ryn::LogFile& log) { ulvo::fs::showInExplorer(log.getFileName()); }));
    appendLogViewEntry(menu, L"Clear all offsets", L"Offset this item relative to others by time/distance.",
                       L"zero-clear.png", true,
                       withLog([](ProjectItemLog&, ryn::LogFile& log) { log.clearLapOffsets(); }));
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
    if (column != 1)
        return {};
    m_timeText.clear();
    if (!m_logFile)
        return m_timeText;
    const ulvo::RCPtr<ryn::LogDataLapInfo> laps = m_logFile->lapInfo();
    if (m_lapIndex == -1)
    {
        const ryn::TimeRange whole = m_logFile->getTimeRange();
        m_timeText = ryn::formatLogTime(ryn::TimeValue(whole.second - whole.first), -1);
    }
    else if (laps && m_lapIndex >= 0 && m_lapIndex < static_cast<int>(laps->laps.size()))
        m_timeText =
            ryn::formatLogTime(ryn::TimeValue(laps->laps[static_cast<std::size_t>(m_lapIndex)].length), -1);
    return m_timeText;
}

std::vector<unsigned> ProjectItemLap::layerPositions() const
{
    std::vector<unsigned> positions;
    ryn::Layers* layers = projectLayers();
    if (!layers)
        return positions;
    for (unsigned position = 0; position < layers->getActiveLayerCount(); ++position)
    {
        const ryn::Layer* layer = layers->getLayer(position);
        if (layer && layer->getLogFile() == m_logFile.get() && layer->getLapIndex() == m_lapIndex)
            positions.push_back(position);
    }
    return positions;
}

ulvo::gui::wx::Icon ProjectItemLap::icon(int column, wxWindow* window) const
{
    if (column != 0)
        return {};
    const std::vector<unsigned> positions = layerPositions();
    if (positions.empty())
        return blankLapIcon(window);
    ryn::Layers& layers = *projectLayers();
    if (positions.size() == 1)
    {
        const ulvo::gui::wx::Icon icon = layers.getLayerIcons(positions.front()).numbered;
        return icon.isEmpty() ? blankLapIcon(window) : ulvo::gui::wx::Icon(icon.getBitmap(window));
    }
    std::vector<wxBitmap> swatches;
    for (unsigned position : positions)
    {
        const ulvo::gui::wx::Icon swatch = layers.getLayerIcons(position).swatch;
        swatches.push_back(swatch.isEmpty() ? wxBitmap() : swatch.getBitmap(window));
    }
    const wxBitmap combined = combinedLayerSwatches(swatches);
    return combined.IsOk() ? ulvo::gui::wx::Icon(combined) : blankLapIcon(window);
}

ulvo::gui::wx::Icon ProjectItemLap::defaultIcon() const
{
    return ownIcon().isEmpty() ? ulvo::gui::wx::ThemedPngIcon(L"icon_lap_time.png") : ownIcon();
}

bool ProjectItemLap::cellColour(int column, int role, std::uint32_t& colour) const
{
    if (role != ulvo::RoleTextColour && role != ulvo::RoleBackgroundColour)
        return false;
    if (!m_logFile || !m_logFile->isLoaded() || m_lapIndex < 0)
        return false;
    const ulvo::RCPtr<ryn::LogDataLapInfo> laps = m_logFile->lapInfo();
    if (!laps || laps->fastestLap() != m_lapIndex)
        return false;
    // Red in the low byte, then green, blue and alpha.
    colour = role == ulvo::RoleTextColour ? 0xFFFFFFFFu : 0xFF00AA00u;
    return true;
}

ulvo::String ProjectItemLap::toolTip() const
{
    return doubleClickSetsMainLayer()
               ? ulvo::translate(L"Double click to set main layer.\nAlt-double click to toggle overlay.")
               : ulvo::translate(L"Double click to toggle overlay.\nAlt-double click to set main layer.");
}

ryn::Layers* ProjectItemLap::projectLayers() const
{
    AppProject* project = ownerProject();
    return project && m_logFile ? &project->getLayers() : nullptr;
}

ProjectItemLog* ProjectItemLap::parentLog() const
{
    return dynamic_cast<ProjectItemLog*>(parentItem());
}

void ProjectItemLap::notifyModel() const
{
    if (ProjectModel* model = ownerModel())
        model->notifyAllChanged();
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

void ProjectItemLap::setAsLayer(unsigned position)
{
    if (ryn::Layers* layers = projectLayers())
        layers->setLayerAt(m_logFile.get(), m_lapIndex, position);
}

void ProjectItemLap::zoomToItem()
{
    if (AppProject* project = ownerProject())
        project->setViewTimeRange(m_range);
}

void ProjectItemLap::showNotes()
{
    if (ProjectItemLog* log = parentLog())
        log->showNotes();
}

void ProjectItemLap::closeLog()
{
    if (ProjectItemLog* log = parentLog())
        log->closeLog();
}

void ProjectItemLap::onDoubleClick()
{
    onDoubleClick(wxGetKeyState(WXK_ALT));
}

void ProjectItemLap::onDoubleClick(bool altDown)
{
    const std::vector<unsigned> positions = layerPositions();
    if (!positions.empty() && positions.front() == 0)
    {
        zoomToItem();
        return;
    }
    if (doubleClickSetsMainLayer() != altDown)
        setAsMainLayer();
    else
        toggleLayer();
    notifyModel();
}

void ProjectItemLap::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu)
{
    ryn::Layers* layers = projectLayers();
    ProjectItemPtr self(this);
    const auto notifying = [self](void (ProjectItemLap::*step)())
    {
        return [self, step]
        {
            auto* lap = static_cast<ProjectItemLap*>(self.get());
            (lap->*step)();
            lap->notifyModel();
        };
    };
    menu.Append(ulvo::translate(L"Set As Main Layer"),
                ulvo::translate(L"Set this time segment as the main layer."), ryn::Layers::genericLayerIcon(),
                notifying(&ProjectItemLap::setAsMainLayer));
    ulvo::gui::wx::MenuPopup* setAs = menu.AppendSubMenu(ulvo::translate(L"Set As"), ulvo::gui::wx::Icon());
    const unsigned count = layers ? layers->getActiveLayerCount() : 0;
    for (unsigned position = 0; layers && position <= count; ++position)
    {
        const ulvo::String label = position == 0
                                       ? ulvo::translate(L"Main Layer")
                                       : ulvo::translate(L"Layer %0").arg(ulvo::String::number(position + 1));
        setAs->Append(label, wxString(), layers->getLayerIcons(position).numbered,
                      [self, position]
                      {
                          auto* lap = static_cast<ProjectItemLap*>(self.get());
                          lap->setAsLayer(position);
                          lap->notifyModel();
                      });
    }
    menu.Append(ulvo::translate(L"Toggle Layer"),
                ulvo::translate(L"Toggle this time segment as a view layer."), themedLogIcon(L"layers.png"),
                notifying(&ProjectItemLap::toggleLayer));
    menu.Append(ulvo::translate(L"Add Layer"), ulvo::translate(L"Toggle this time segment as a view layer."),
                themedLogIcon(L"layer-add.png"), notifying(&ProjectItemLap::addLayer));
    menu.Append(ulvo::translate(L"Remove Layer"),
                ulvo::translate(L"Toggle this time segment as a view layer."),
                themedLogIcon(L"layer-remove.png"), notifying(&ProjectItemLap::removeLayer));
    menu.AppendSeparator();
    const bool primary = doubleClickSetsMainLayer();
    // Menus here show no pictures, so the tick is a check mark as well.
    auto* primaryItem = new ulvo::gui::wx::MenuItem(
        &menu, wxID_ANY, ulvo::translate(L"Double Click Sets Main Layer"),
        ulvo::translate(
            L"Alt key inverts this.  Changes the double-click behaviour for setting the main layer."));
    primaryItem->SetCheckable(true);
    primaryItem->setCheckedIcon(themedLogIcon(L"tick.png"));
    primaryItem->setClosure([primary] { setDoubleClickSetsMainLayer(!primary); });
    menu.wxMenu::Append(primaryItem);
    primaryItem->Check(primary);
    menu.AppendSeparator();
    menu.Append(ulvo::translate(L"Zoom to '%0'").arg(name()),
                ulvo::translate(L"Set views to show the time range of this lap."),
                themedLogIcon(L"zoom-in.png"), [self] { self->zoomToItem(); });
    const std::vector<unsigned> positions = layerPositions();
    if (!positions.empty())
        menu.AppendSeparator();
    for (unsigned position : positions)
    {
        ulvo::gui::wx::MenuPopup* layerMenu =
            menu.AppendSubMenu(ulvo::translate(L"Layer %0").arg(ulvo::String::number(position + 1)),
                               layers->getLayerIcons(position).numbered);
        AppProject* project = ownerProject();
        ulvo::GuardedPtr<AppProject> guardedProject(project);
        ulvo::gui::wx::MenuItem* offset = layerMenu->Append(
            ulvo::translate(L"Set Offset"),
            ulvo::translate(L"Offset this item relative to others by time/distance."),
            themedLogIcon(L"ruler-offset.png"),
            [guardedProject, position]
            {
                if (guardedProject && position < guardedProject->getLayers().getActiveLayerCount() &&
                    projectItemViews().editLayerOffset)
                    projectItemViews().editLayerOffset(*guardedProject, position);
            });
        offset->Enable(bool(projectItemViews().editLayerOffset));
        layerMenu->Append(ulvo::translate(L"Clear Offset"), ulvo::translate(L"Clear offset for this range."),
                          themedLogIcon(L"zero-clear.png"),
                          [guardedProject, position]
                          {
                              if (!guardedProject)
                                  return;
                              if (ryn::Layer* layer = guardedProject->getLayers().getLayer(position))
                                  layer->setUserOffset(0, 0.0);
                          });
    }
    menu.AppendSeparator();
    ProjectItemLog* log = parentLog();
    ulvo::GuardedPtr<ProjectItemLog> guardedLog(log);
    ulvo::gui::wx::MenuItem* markers =
        menu.Append(ulvo::translate(L"Log Markers"), ulvo::translate(L"Configure markers for this log file."),
                    themedLogIcon(L"marker.png"),
                    [guardedLog]
                    {
                        if (guardedLog)
                            guardedLog->showMarkers();
                    });
    markers->Enable(log && bool(projectItemViews().showMarkers));
    ulvo::gui::wx::MenuItem* notes =
        menu.Append(ulvo::translate(L"Log Notes"), ulvo::translate(L"View / Edit Notes."),
                    themedLogIcon(L"notes.png"), [self] { self->showNotes(); });
    notes->Enable(log && bool(projectItemViews().openNotes));
}
