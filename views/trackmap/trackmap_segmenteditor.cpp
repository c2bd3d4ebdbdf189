/*
 * Edits a track's segments as table rows, and adds, names, relabels or generates them. Each change
 * of the table sends the full row list out through segmentsChanged, so a listener follows the
 * edits while the dialog is still open. The rows found at the start are kept in m_opening, and
 * cancelling puts them back through the same path. The generator runs in a second window beside
 * this one, with its own backup of the rows. The track comes from the owning track editor if there
 * is one, otherwise from the project, and may be null.
 */
#include "trackmap_segmenteditor.h"

#include "trackmap_segmentgeneratordialog.h"
#include "trackmap_trackeditor.h"

#include "track_onelap.h"
#include "track_segmentgenerator.h"

#include "project_appproject.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace ryn
{
namespace
{

// What the generator dialog was last set to, for the whole run of the program.
struct GeneratorSettings
{
    double minimumSize = 50.0;
    double turnRadius = 300.0;
    double window = 20.0;
    double step = 2.0;
    bool fromSplits = false;
};

GeneratorSettings& lastGeneratorSettings()
{
    static GeneratorSettings settings;
    return settings;
}

// The trailing digits as an unsigned 64-bit number; false for none or for an overflow.
bool trailingNumber(const ulvo::String& name, std::size_t& start, std::uint64_t& value)
{
    start = name.size();
    while (start > 0 && name[start - 1] >= L'0' && name[start - 1] <= L'9')
        --start;
    // A name of digits alone is refused too, so "12" is followed by "12 01" and not by "13".
    if (start == name.size() || start == 0)
        return false;
    value = 0;
    for (std::size_t i = start; i < name.size(); ++i)
    {
        const std::uint64_t digit = std::uint64_t(name[i] - L'0');
        // Tested before multiplying, because the unsigned product would wrap silently: value * 10
        // + digit fits only while value is at most (max - digit) / 10.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

bool nameTaken(const ulvo::String& name, const std::vector<TrackSegment>& rows)
{
    for (const TrackSegment& row : rows)
        if (row.name == name)
            return true;
    return false;
}

} // namespace

// Counts on from the template's trailing number until a name is free. "Turn 03" gives "Turn 04",
// or "Turn 05" if that is taken; "Hairpin" gives "Hairpin 01". Numbers below 10 get two digits, so
// "Turn 1" leads to "Turn 02".
ulvo::String nextSegmentName(const ulvo::String& templateName, const std::vector<TrackSegment>& rows)
{
    std::size_t start = 0;
    std::uint64_t number = 0;
    ulvo::String base;
    if (trailingNumber(templateName, start, number))
        base = templateName.substr(0, start);
    else
    {
        // An overflowing number leaves a partial value in `number`, hence the reset.
        base = templateName + L" ";
        number = 0;
    }
    // The counter reaches 0 only by wrapping. A template already at the largest number skips the
    // loop and gets the bare base back.
    for (std::uint64_t next = number + 1; next != 0; ++next)
    {
        const ulvo::String candidate = base + ulvo::String::Format(next < 10 ? L"%02llu" : L"%llu",
                                                                   static_cast<unsigned long long>(next));
        if (!nameTaken(candidate, rows))
            return candidate;
    }
    return base;
}

// Straights and turns are counted separately in row order: straight, turn, turn, straight become
// Straight 1, Turn 1, Turn 2, Straight 2. Any kind other than Straight counts as a turn. Only the
// names change.
std::vector<TrackSegment> relabelSegments(std::vector<TrackSegment> segments)
{
    int straights = 0;
    int turns = 0;
    for (TrackSegment& segment : segments)
    {
        const bool straight = segment.kind == TrackSegment::Straight;
        const int number = straight ? ++straights : ++turns;
        segment.name = ulvo::String(
            ulvo::translate(straight ? L"Straight %0" : L"Turn %0").arg(ulvo::String::Format(L"%d", number)));
    }
    return segments;
}

// One segment more than the split times that the track's points reach; without a log file or a
// matching lap that is a single segment. Each split starts a segment at the last point before the
// split time is reached: with points at times 0, 10, 20 and distances 0, 50, 100, a split at 15
// starts at 50.
std::vector<TrackSegment> splitMarkerSegments(const Track& track)
{
    std::vector<TrackSegment> result(1);
    // Negative values cannot index a lap, so they fall back to the first one.
    const std::int32_t lap = std::max<std::int32_t>(track.params.lapOrMode, 0);
    std::vector<std::int64_t> splits;
    if (LogFile* source = track.getSourceLogFile())
        if (const auto info = source->lapInfo(); info && std::size_t(lap) < info->laps.size())
            splits = info->laps[std::size_t(lap)].splits;
    std::size_t next = 0;
    for (std::size_t k = 1; k < track.points.size(); ++k)
        while (next < splits.size() && track.points[k].time.count() >= splits[next])
        {
            TrackSegment segment;
            segment.startDistance = track.points[k - 1].distance;
            result.push_back(segment);
            ++next;
        }
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i].name = ulvo::String(ulvo::translate(L"Split %0").arg(ulvo::String::Format(L"%zu", i + 1)));
    return result;
}

TrackSegmentEditor::TrackSegmentEditor(wxWindow* parent)
    : Dialog(parent, ulvo::translate(L"Track Segment Editor"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_grid(std::make_unique<ulvo::gui::wx::GenericModelEditor>())
{
    using ulvo::gui::wx::Button;
    using ulvo::gui::wx::ThemedPngIcon;
    const int spacing = ulvo::gui::wx::StandardSpacing();
    wxBoxSizer* grid = m_grid->create(this, ulvo::gui::wx::GenericModelEditor::kHeader);
    m_grid->setModel(&m_table);
    m_grid->setCellRenderer(m_table.createRenderer());
    m_grid->stretchLastColumn();
    auto* add = new Button(this, ThemedPngIcon(L"plus.png"), ulvo::String());
    auto* remove = new Button(this, ThemedPngIcon(L"cross.png"), ulvo::String());
    auto* generateButton = new Button(this, ThemedPngIcon(L"calculate.png"), ulvo::String());
    auto* relabelButton = new Button(this, ThemedPngIcon(L"gauge-text.png"), ulvo::String());
    const std::pair<Button*, const wchar_t*> tips[] = {{add, L"Add"},
                                                       {remove, L"Remove"},
                                                       {generateButton, L"Generate..."},
                                                       {relabelButton, L"Re-label segments"}};
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (const auto& [button, tip] : tips)
    {
        button->SetToolTip(ulvo::translate(tip));
        buttons->Add(button, 0, wxBOTTOM, spacing);
    }
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(grid, 1, wxEXPAND | wxRIGHT, spacing);
    body->Add(buttons, 0);
    auto* end = new wxBoxSizer(wxHORIZONTAL);
    end->AddStretchSpacer(1);
    end->Add(ulvo::gui::wx::CreateOkButton(this));
    end->Add(ulvo::gui::wx::CreateCancelButton(this), 0, wxLEFT, spacing);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(body, 1, wxEXPAND | wxALL, spacing);
    column->Add(end, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(column);
    SetSize(wxSize(400, 500));
    Centre();

    add->clicked.connect(this,
                         [this]
                         {
                             const ulvo::ModelSelection& selected = m_grid->selection();
                             addSegment(selected.isEmpty() ? -1 : selected.first().row());
                         });
    remove->clicked.connect(this, [this] { removeSelected(); });
    generateButton->clicked.connect(this, [this] { generate(); });
    relabelButton->clicked.connect(this, [this] { relabel(); });
    m_table.changedSignal().connect(this, [this](auto&&...) { publish(); });
}

TrackSegmentEditor::~TrackSegmentEditor()
{
    // The grid's windows outlive the members of this class, so the grid has to let go of m_table
    // first.
    m_grid->setModel(nullptr);
}

TrackPtr TrackSegmentEditor::workingTrack() const
{
    if (TrackEditor* owner = m_owner.get())
        return owner->track();
    if (AppProject* project = m_project.get())
        return project->getTrack();
    return {};
}

// Takes only the rows to return to and leaves the table alone. setContext fills the table and
// prefers the owner's track, so the owner has to be set before it.
void TrackSegmentEditor::setOwner(TrackEditor* owner)
{
    m_owner = owner;
    if (const TrackPtr track = workingTrack())
        m_opening = track->params.segments;
}

void TrackSegmentEditor::setContext(AppProject* project)
{
    m_project = project;
    const TrackPtr track = workingTrack();
    m_opening = track ? track->params.segments : std::vector<TrackSegment>();
    // Loading the rows is no edit, so listeners are not told of it.
    const ulvo::SignalBlocker quiet(segmentsChanged);
    setRows(m_opening);
}

std::vector<TrackSegment> TrackSegmentEditor::rows() const
{
    return {m_table.elements().begin(), m_table.elements().end()};
}

void TrackSegmentEditor::setRows(const std::vector<TrackSegment>& rows)
{
    m_table.assign(rows);
}

void TrackSegmentEditor::publish()
{
    segmentsChanged(rows());
}

// Inserts before row `current`, copying that row, or appends for -1. The new start lies halfway
// between its neighbours, with 0 and the lap length as outer limits, rounded down: between 100 and
// 301 it is 200.
void TrackSegmentEditor::addSegment(int current)
{
    const TrackPtr track = workingTrack();
    if (!track)
        return;
    m_grid->endEdit();
    const int count = m_table.count();
    const int at = current < 0 || current > count ? count : current;
    TrackSegment segment;
    if (at < count)
        segment = m_table.element(at);
    else if (current >= 0 && count > 0)
        segment = m_table.element(count - 1);
    else
        segment.name = ulvo::translate(L"Untitled");
    const double length = lapLength(*track);
    double distance = 0.0;
    if (count == 0)
        distance = length / 2;
    else if (at == count)
        distance = (m_table.element(count - 1).startDistance + length) / 2;
    else if (at == 0)
        distance = m_table.element(0).startDistance / 2;
    else
        distance = (m_table.element(at - 1).startDistance + m_table.element(at).startDistance) / 2;
    segment.startDistance = std::floor(distance);
    segment.name = nextSegmentName(segment.name, rows());
    segment.workingDistance = 0.0;
    segment.workingFlag = 0;
    m_table.insert(at, segment);
    // The new row becomes the one the next press inserts before. On an empty table and a lap of
    // 4000, the first press gives 2000 and the second 1000.
    m_grid->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(at, 0)));
}

void TrackSegmentEditor::removeSelected()
{
    m_grid->endEdit();
    m_grid->remove();
}

void TrackSegmentEditor::relabel()
{
    setRows(relabelSegments(rows()));
}

void TrackSegmentEditor::generate()
{
    if (!m_generator)
    {
        auto* dialog = new TrackSegmentGeneratorDialog(this);
        m_generator = dialog;
        dialog->settingsChanged.connect(this, [this] { regenerate(); });
        dialog->accepted.connect(this, [this] { regenerate(); });
        // The settled behaviour: a cancelled generation brings the rows back and says so.
        dialog->rejected.connect(this, [this] { setRows(m_backup); });
        dialog->setDestroyOnClose(true);
        // Saved only when the window is created. Pressing the button again while it is open must
        // not replace the backup with generated rows.
        m_backup = rows();
    }
    m_generator->Show();
    regenerate();
}

void TrackSegmentEditor::regenerate()
{
    TrackSegmentGeneratorDialog* dialog = m_generator.get();
    if (!dialog)
        return;
    GeneratorSettings& settings = lastGeneratorSettings();
    settings.minimumSize = dialog->minimumSegmentSize();
    settings.turnRadius = dialog->maximumTurnRadius();
    settings.window = dialog->windowSize();
    settings.step = dialog->stepSize();
    settings.fromSplits = dialog->fromSplitMarkers();
    const TrackPtr track = workingTrack();
    if (!track)
        return;
    const Track lap = oneLap(*track);
    if (settings.fromSplits)
    {
        setRows(splitMarkerSegments(lap));
        return;
    }
    // The generator takes a curvature, so a radius of 300 becomes 1/300, and a radius of 0 becomes
    // 0 instead of a division by zero. Window and step are kept at 0.1 or more. If generation
    // fails, the present rows stay.
    TrackSegmentGenerator generator(lap, settings.minimumSize == 0 ? 1.0 : settings.minimumSize,
                                    settings.turnRadius > 0 ? 1.0 / settings.turnRadius : 0.0,
                                    std::max(settings.window, 0.1), std::max(settings.step, 0.1));
    if (generator.generate())
        setRows(relabelSegments(generator.segments()));
}

void TrackSegmentEditor::accept()
{
    // Ends an open cell edit before the rows are read for the last time.
    m_grid->endEdit();
    publish();
    Dialog::accept();
}

void TrackSegmentEditor::reject()
{
    if (rows() != m_opening &&
        ulvo::gui::wx::msgbox::AppMessageBox(
            ulvo::translate(L"Track has been modified.\n\nAre you sure you want to cancel?"),
            wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxID_YES)
        return;
    // Restoring the table also publishes the opening rows, which takes back what listeners
    // received during editing. It therefore comes before the dialog closes.
    setRows(m_opening);
    Dialog::reject();
}

} // namespace ryn
