/*
 * Stores a colour gradient as ordered stops and works out the colour at a position. Copies share
 * one Data until a changing method calls unshare, which gives the gradient its own. Handing out a
 * writable stop colour ends sharing for that Data, because later writes through the reference
 * bypass unshare. Changes of position go through sortStops, and normalise guarantees at least two
 * stops, which colourAt relies on.
 */
#include "ulvo_gradient.h"

#include "ulvo_archive.h"

#include <algorithm>
#include <cmath>

namespace ulvo::gui::wx
{

// `stops` holds the order and positions and points into `storage`, which owns the records. Sorting
// therefore moves only small entries, and a record's address identifies its stop.
struct Gradient::Data
{
    struct Entry
    {
        Stop* stop;
        double position;
    };

    Data() = default;
    // Only the stops in use are copied.
    Data(const Data& other) : invalid(other.invalid)
    {
        // Copied pointers would still lead into the other Data's storage, so each stop is stored
        // anew. `shareable` starts true again, as no reference into the copy has been handed out.
        for (const Entry& entry : other.stops)
            stops.push_back({store(*entry.stop), entry.position});
    }

    Stop* store(const Stop& stop)
    {
        storage.push_back(stop);
        // A std::list never moves its elements, so this address stays good as more stops are
        // stored.
        return &storage.back();
    }

    std::vector<Entry> stops;
    // Records outlive their removal from `stops`, so that colours handed out stay valid.
    std::list<Stop> storage;
    SmartColour invalid;
    bool shareable = true;
};

// `factor` is taken from the clamped member, not the argument, so `midpoint` has to be initialised
// before it. A midpoint of 0.5 gives -1, and 0.25 gives -3.
Gradient::Stop::Stop(const SmartColour& colour, double midpoint)
    : colour(colour), midpoint(clampMidpoint(midpoint)), factor(1.0 - 1.0 / this->midpoint)
{
}

Gradient::Gradient() : m_data(std::make_shared<Data>())
{
    normalise();
}

Gradient::Gradient(const Stop& first, const Stop& last) : m_data(std::make_shared<Data>())
{
    m_data->stops.push_back({m_data->store(first), 0.0});
    m_data->stops.push_back({m_data->store(last), 1.0});
}

// Shares the data unless a writable colour was handed out; then it copies at once, as a later
// write through that reference would show in both gradients.
Gradient::Gradient(const Gradient& other)
    : m_data(other.m_data->shareable ? other.m_data : std::make_shared<Data>(*other.m_data))
{
}

Gradient& Gradient::operator=(const Gradient& other)
{
    if (this != &other)
        m_data = other.m_data->shareable ? other.m_data : std::make_shared<Data>(*other.m_data);
    return *this;
}

Gradient::~Gradient() = default;

bool Gradient::operator==(const Gradient& other) const
{
    if (m_data == other.m_data)
        return true;
    const auto& a = m_data->stops;
    const auto& b = other.m_data->stops;
    if (a.size() != b.size())
        return false;
    // The factor needs no comparison, as it follows from the midpoint. The invalid colour takes no
    // part.
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i].position != b[i].position || !(a[i].stop->colour == b[i].stop->colour) ||
            a[i].stop->midpoint != b[i].stop->midpoint)
            return false;
    }
    return true;
}

int Gradient::stopCount() const
{
    return static_cast<int>(m_data->stops.size());
}

double Gradient::stopPosition(int index) const
{
    // A negative index becomes a huge size_t, so at() throws std::out_of_range for it too. The
    // changing methods below leave the gradient alone on a bad index instead.
    return m_data->stops.at(static_cast<size_t>(index)).position;
}

double Gradient::stopMidpoint(int index) const
{
    return m_data->stops.at(static_cast<size_t>(index)).stop->midpoint;
}

const SmartColour& Gradient::stopColour(int index) const
{
    return m_data->stops.at(static_cast<size_t>(index)).stop->colour;
}

SmartColour& Gradient::stopColour(int index)
{
    // Unsharing comes first, so the mark and the reference belong to this gradient's own data.
    // From then on copies are deep, so unshare does not replace this data and the reference stays
    // valid through later edits.
    unshare();
    m_data->shareable = false;
    return m_data->stops.at(static_cast<size_t>(index)).stop->colour;
}

int Gradient::addStop(const Stop& stop, double position)
{
    if (!std::isfinite(position))
        return -1;
    unshare();
    Stop* const stored = m_data->store(stop);
    m_data->stops.push_back({stored, std::clamp(position, 0.0, 1.0)});
    sortStops();
    // Looked up by address, since position and colour need not be unique. With stops at 0, 0.5 and
    // 1, another added at 0.5 sorts behind the equal one and gets index 2.
    return indexOf(stored);
}

int Gradient::setStopPosition(int index, double position)
{
    if (!std::isfinite(position) || index < 0 || index >= stopCount())
        return -1;
    unshare();
    Data::Entry& entry = m_data->stops[static_cast<size_t>(index)];
    entry.position = std::clamp(position, 0.0, 1.0);
    // Remembered before sorting, because `entry` names a slot that may hold another stop
    // afterwards.
    const Stop* const moved = entry.stop;
    sortStops();
    return indexOf(moved);
}

void Gradient::setStopMidpoint(int index, double midpoint)
{
    if (index < 0 || index >= stopCount())
        return;
    unshare();
    Stop& stop = *m_data->stops[static_cast<size_t>(index)].stop;
    // Rebuilt in place so that the factor follows the new midpoint, while references to the stop's
    // colour stay valid.
    stop = Stop(stop.colour, midpoint);
}

void Gradient::removeStop(int index)
{
    // The first and last stops cannot be removed, so two always remain: of three stops only index
    // 1 can go.
    if (index <= 0 || index >= stopCount() - 1)
        return;
    unshare();
    m_data->stops.erase(m_data->stops.begin() + index);
}

void Gradient::setInvalidColour(const SmartColour& colour)
{
    unshare();
    m_data->invalid = colour;
}

const SmartColour& Gradient::invalidColour() const
{
    return m_data->invalid;
}

void Gradient::reset()
{
    unshare();
    // The invalid colour is kept; normalise then supplies two default stops.
    m_data->stops.clear();
    normalise();
}

Colour Gradient::colourAt(double x) const
{
    if (std::isnan(x))
        return m_data->invalid.colour();
    const auto& stops = m_data->stops;
    // Finds the first stop at or after x. Where two stops share a position, x exactly there gives
    // the earlier one's colour and anything just above blends from the later one, which makes a
    // hard edge.
    const auto found =
        std::lower_bound(stops.begin(), stops.end(), x,
                         [](const Data::Entry& entry, double value) { return entry.position < value; });
    if (found == stops.begin())
        return found->stop->colour.colour();
    if (found == stops.end())
        return stops.back().stop->colour.colour();
    const Data::Entry& a = *(found - 1);
    const Data::Entry& b = *found;
    const double span = b.position - a.position;
    const double f = span > 0 ? (x - a.position) / span : 0.0;
    // Bends the even blend f by the left stop's midpoint. With midpoint 0.25 the factor is -3, so
    // f = 0.5 gives 0.5 / (1.5 + 0.5) = 0.25; with 0.5 the divisor is 1 and g equals f. The ends
    // stay at 0 and 1.
    const double g = f / ((f - 1) * a.stop->factor + f);
    const Colour& from = a.stop->colour.colour();
    const Colour& to = b.stop->colour.colour();
    const auto mix = [g](unsigned char p, unsigned char q)
    { return static_cast<unsigned char>(p + (q - p) * g); };
    return Colour{mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue),
                  mix(from.alpha, to.alpha)};
}

bool Gradient::serialize(Archive& archive)
{
    if (archive.isLoading())
        return load(archive);
    save(archive);
    return true;
}

double Gradient::clampMidpoint(double midpoint)
{
    if (!std::isfinite(midpoint))
        return 0.5;
    // Keeping away from 0 avoids a division by zero in the factor; keeping below 1 keeps the
    // factor negative, so the divisor in colourAt stays above zero.
    return std::clamp(midpoint, 0.01, 0.99);
}

void Gradient::unshare()
{
    // Call it before taking a reference or pointer to a stop: it may swap m_data, and older ones
    // would then lead into the data the other gradients keep. Indices stay the same.
    if (m_data.use_count() > 1)
        m_data = std::make_shared<Data>(*m_data);
}

void Gradient::normalise()
{
    unshare();
    auto& stops = m_data->stops;
    if (stops.empty())
        stops.push_back({m_data->store(Stop()), 0.0});
    if (stops.size() < 2)
        stops.push_back({m_data->store(Stop()), 1.0});
    for (Data::Entry& entry : stops)
        entry.position = std::clamp(entry.position, 0.0, 1.0);
    // Expects sorted stops, as it moves whichever are first and last to the ends: 0.2 and 0.7
    // become 0 and 1.
    stops.front().position = 0.0;
    stops.back().position = 1.0;
}

void Gradient::sortStops()
{
    // Stable, so stops at the same position keep their order, which decides the colour on each
    // side of a hard edge. The data must already be unshared.
    std::stable_sort(m_data->stops.begin(), m_data->stops.end(),
                     [](const Data::Entry& a, const Data::Entry& b) { return a.position < b.position; });
}

int Gradient::indexOf(const Stop* stop) const
{
    const auto& stops = m_data->stops;
    for (size_t i = 0; i < stops.size(); ++i)
    {
        if (stops[i].stop == stop)
            return static_cast<int>(i);
    }
    return -1;
}

bool Gradient::load(Archive& archive)
{
    // Read into fresh data, so gradients sharing the old one keep their stops.
    auto data = std::make_shared<Data>();
    // Older documents keep the invalid colour on the element itself.
    if (archive.hasNamedValue(L"value"))
        data->invalid.serialize(archive);
    archive.serializeObjectChild(L"invalid", data->invalid);
    bool understood = true;
    for (Archive::ChildIterator node(archive, L"node"); node.next();)
    {
        double x = 0;
        double t = 0.5;
        String text;
        archive.namedValue(L"x", x);
        archive.namedValue(L"colour", text);
        archive.namedValue(L"t", t);
        SmartColour colour;
        // An unset stop colour is written as the empty text, so that text reads back as one.
        understood = (text.empty() || SmartColour::parse(text, colour)) && understood;
        // A position that is no number has no place in the order of the stops.
        if (!std::isfinite(x))
        {
            understood = false;
            continue;
        }
        data->stops.push_back({data->store(Stop(colour, t)), x});
    }
    m_data = data;
    // Sorted first, since normalise pins the front and back entries. The stops that were read are
    // taken over even when the result is false.
    sortStops();
    normalise();
    return understood;
}

void Gradient::save(Archive& archive) const
{
    {
        // The guard leaves the child at the end of the block, so the nodes that follow become its
        // siblings, not its children.
        Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"invalid");
        m_data->invalid.serialize(archive);
    }
    for (const Data::Entry& entry : m_data->stops)
    {
        Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"node");
        // namedValue serves loading too and may write to its argument, so it gets local copies.
        double x = entry.position;
        double t = entry.stop->midpoint;
        String text;
        entry.stop->colour.getReferenceText(text);
        archive.namedValue(L"x", x);
        archive.namedValue(L"colour", text);
        archive.namedValue(L"t", t);
    }
}

} // namespace ulvo::gui::wx
