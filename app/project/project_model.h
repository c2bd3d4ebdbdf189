#pragma once
// The project's list of log files as a tree model: one log item per file under an invisible
// root, with the laps below. It creates and closes the files for the project and keeps the log
// list, with each file's markers, lap start beacon and local maths, in the project document.
#include "project_itemlog.h"

#include "log_file.h"
#include "log_marker.h"

#include "ulvo_model.h"

#include <memory>
#include <vector>

class AppProject;

struct ProjectLogEntry
{
    bool replaced = false;
    ryn::LogFilePtr logFile;
    // From the start of its loader until its LogLoaded, whether the load worked, failed or was cut.
    bool loading = false;
    ulvo::RCPtr<ProjectItemLog> item;
    bool hasMarkers = false;
    std::deque<ryn::Marker> markers;
    std::int32_t lapStartBeacon = -1;
    bool isPrimary = false;
    bool expanded = false;
};

class ProjectModel : public ulvo::Model
{
public:
    explicit ProjectModel(AppProject* project);
    ~ProjectModel() override;

    AppProject* project() const { return m_project; }
    ProjectItemRoot& root() const { return *m_root; }
    const std::vector<std::unique_ptr<ProjectLogEntry>>& entries() const { return m_entries; }

    // A new file of the log file model with the user's two per-file options; not loading yet.
    ryn::LogFilePtr createLogFile(const ulvo::String& path);
    // Creates the file, starts its loader, hands it the user's options and adds its item.
    ryn::LogFilePtr addLogFile(const ulvo::String& path);
    void addLogItem(ProjectLogEntry& entry);
    // By file identity: first the files' current paths, then the paths they were opened from.
    ryn::LogFile* findLogFile(const ulvo::String& path) const;
    // The entry goes when the file's LogClosed arrives.
    void closeLogFile(ryn::LogFile* logFile);
    void closeAll();
    void onLogLoaded(const ryn::events::LogLoaded& event);
    void onLogClosed(ryn::LogFile* logFile);
    void refreshItems();
    void refreshLogItem(ryn::LogFile* logFile);
    // "car / driver / track : file name" from the log's notes, else the file name.
    ulvo::String logDisplayName(ryn::LogFile& logFile) const;
    int indexOfLogFile(const ryn::LogFile* logFile) const;
    ProjectItemLog* itemOfLogFile(const ryn::LogFile* logFile) const;
    AbstractProjectItem* findLapItem(const ryn::LogFile* logFile, int lapIndex) const;
    ulvo::ModelIndex indexOf(const AbstractProjectItem* item) const;
    // The item a row index shows, or null.
    AbstractProjectItem* itemAt(const ulvo::ModelIndex& index) const;

    void serialize(ulvo::Archive& archive, bool withLogs);
    // The stored path's file in the user's log folders or beside the project, else the user's
    // choice; empty to skip this and every later missing file.
    virtual ulvo::String locateMissingLogFile(const ulvo::String& storedPath);

    ulvo::Variant data(const ulvo::ModelIndex& index, int role) const override;
    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    bool setData(const ulvo::ModelIndex& index, int role, const ulvo::Variant& value) override;
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String columnHeaderText(int column,
                                  const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::ItemFlags flags(const ulvo::ModelIndex& index) const override;
    bool roleValue(const ulvo::ModelIndex& index, int role, std::uint32_t& colour) const override;
    bool hasChildren(const ulvo::ModelIndex& index) const override;
    int columnSpan(const ulvo::ModelIndex& index) const override;
    ulvo::ModelIndex index(int row, int column,
                           const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::ModelIndex parent(const ulvo::ModelIndex& index) const override;
    bool isExpanded(const ulvo::ModelIndex& index) const override;
    void setExpanded(const ulvo::ModelIndex& index, bool expanded) override;

private:
    void applyUserSettings(ryn::LogFile& logFile);
    void startLoader(ryn::LogFile& logFile);
    ProjectLogEntry* entryOf(const ryn::LogFile* logFile) const;
    void writeFiles(ulvo::Archive& archive);
    void readFiles(ulvo::Archive& archive, int version);
    bool readFile(ulvo::Archive& archive, int version, bool& ask);
    AbstractProjectItem* parentItemOf(const ulvo::ModelIndex& parent) const;

    AppProject* m_project;
    ulvo::RCPtr<ProjectItemRoot> m_root;
    std::vector<std::unique_ptr<ProjectLogEntry>> m_entries;
};
