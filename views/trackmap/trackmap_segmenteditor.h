#pragma once
// "Track Segment Editor": the edited track divided into named straights and turns by hand, by
// the automatic generator or at the lap's split markers. The whole list is published after every
// change; the owner applies it to its track.
#include "track_segmenttable.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_signal.h"

#include <memory>
#include <vector>

class AppProject;

namespace ulvo::gui::wx
{
class Button;
}

namespace ryn
{

class TrackEditor;
class TrackSegmentGeneratorDialog;

// The next free name after `templateName`: its trailing number plus one, two digits at least.
ulvo::String nextSegmentName(const ulvo::String& templateName, const std::vector<TrackSegment>& rows);
// "Straight n" and "Turn n", each kind counted on its own.
std::vector<TrackSegment> relabelSegments(std::vector<TrackSegment> segments);
// A segment at 0, then one where the track passes each split time of its lap, named "Split n".
std::vector<TrackSegment> splitMarkerSegments(const Track& track);

class TrackSegmentEditor : public ulvo::gui::wx::Dialog
{
public:
    explicit TrackSegmentEditor(wxWindow* parent);
    ~TrackSegmentEditor() override;

    void setOwner(TrackEditor* owner);
    void setContext(AppProject* project);
    std::vector<TrackSegment> rows() const;
    // `current` -1 appends.
    void addSegment(int current);
    void removeSelected();
    void relabel();
    void generate();
    void regenerate();

    void accept() override;
    void reject() override;

    TrackSegmentTable& table() { return m_table; }
    ulvo::gui::wx::GenericModelEditor& grid() { return *m_grid; }
    TrackSegmentGeneratorDialog* generatorDialog() const { return m_generator.get(); }

    ulvo::Signal<const std::vector<TrackSegment>&> segmentsChanged;

private:
    TrackPtr workingTrack() const;
    void setRows(const std::vector<TrackSegment>& rows);
    void publish();

    TrackSegmentTable m_table;
    std::unique_ptr<ulvo::gui::wx::GenericModelEditor> m_grid;
    ulvo::GuardedPtr<TrackEditor> m_owner;
    ulvo::GuardedPtr<AppProject> m_project;
    std::vector<TrackSegment> m_opening;
    std::vector<TrackSegment> m_backup;
    ulvo::GuardedPtr<TrackSegmentGeneratorDialog> m_generator;
};

} // namespace ryn
