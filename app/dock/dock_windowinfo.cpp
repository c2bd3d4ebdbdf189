/*
 * Holds the records of docked views and the ordered lists that panes and tab strips work on. A
 * record reaches its view through a target and answers with neutral values when it has none. A
 * list shares ownership of its records and marks at most one as active; changes of the active
 * record go through setActive, which unhides it and signals, except in clear. Apart from the
 * lists, records touched at least once form one process-wide chain, most recent first. Saving and
 * loading keep only records that reach a view.
 */
#include "dock_windowinfo.h"

#include "dock_windowtarget.h"

#include "ulvo_archive.h"
#include "ulvo_archivevalues.h"

#include <algorithm>

namespace
{

// One chain for every record of the process; GUI thread only.
DockedWindowInfo* mruHead = nullptr;
// Set whenever the chain changes; the positions are counted anew only when mruIndex is next asked.
bool mruStale = false;

struct AttributeName
{
    unsigned value;
    const wchar_t* name;
};

// Used for writing and for reading, so a new attribute needs just one entry here.
constexpr AttributeName kAttributeNames[] = {
    {DockedWindowNonDestructiveClose, L"DockedWindowNonDestructiveClose"}};

} // namespace

DockedWindowTarget::~DockedWindowTarget() = default;

void DockedWindowTarget::preDelete() {}

// Does not enter the record into the chain of recent use; that happens at the first touch.
DockedWindowInfo::DockedWindowInfo(DockedWindowTargetRef target, const ulvo::String& title,
                                   unsigned attributes, wxSize bestSize)
    : m_target(std::move(target)), m_title(title), m_attributes(attributes), m_bestSize(bestSize)
{
}

// A null view gives a record without a target, which reachesView reports as false.
DockedWindowInfo::DockedWindowInfo(wxWindow* view, const ulvo::String& title, const ulvo::gui::wx::Icon& icon,
                                   unsigned attributes, wxSize bestSize)
    : m_target(view ? new DockedWindowTargetWindow(view) : nullptr), m_title(title), m_icon(icon),
      m_attributes(attributes), m_bestSize(bestSize)
{
}

DockedWindowInfo::~DockedWindowInfo()
{
    // The chain holds plain pointers, so a destroyed record must leave it, or its neighbours would
    // point at freed memory.
    unlink();
}

wxWindow* DockedWindowInfo::window() const
{
    return m_target ? m_target->window() : nullptr;
}

bool DockedWindowInfo::reachesView() const
{
    if (!m_target)
        return false;
    // A window target counts only while its window exists; a target of another kind counts even if
    // it has no window at the moment.
    return m_target->window() || !dynamic_cast<const DockedWindowTargetWindow*>(m_target.get());
}

// One routine for both directions: each call writes the member when saving and fills it when
// loading.
void DockedWindowInfo::serialize(ulvo::Archive& archive)
{
    const bool loading = archive.isLoading();
    archive.namedValue(L"title", m_title);
    archive.namedValue(L"id", m_id);
    // A typed archive keeps the bits as a number, any other gets names joined by a bar.
    if (archive.isTyped())
    {
        archive.namedValue(L"attributes", m_attributes);
    }
    else
    {
        ulvo::String text = dockedWindowAttributesText(m_attributes);
        // The attributes stay as they are when the archive has no such value.
        if (archive.namedValue(L"attributes", text) && loading)
            m_attributes = dockedWindowAttributesFromText(text);
    }
    archive.namedValue(L"hidden", m_hidden);
    serializeTargetOrView(archive);
    archive.serializeObjectChild(L"icon", m_icon);
    // Set up before the attempt to enter, because the child must be left even when entering it
    // fails.
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(L"best_size"))
    {
        archive.serializeSize(m_bestSize);
        // On loading, -1 stays, -7 becomes 0 and 50000 becomes 32767; saving writes the members
        // unchanged.
        if (loading)
        {
            // Layouts come from shared projects: keep sizes on a screen, -1 meaning unset.
            for (int* extent : {&m_bestSize.x, &m_bestSize.y})
                *extent = *extent == -1 ? -1 : std::clamp(*extent, 0, 32767);
        }
    }
}

void DockedWindowInfo::serializeTargetOrView(ulvo::Archive& archive)
{
    if (!archive.isLoading())
    {
        // A window target writes itself straight into the record's element; other targets, and
        // none, go through serializeTarget.
        if (auto* windowTarget = dynamic_cast<DockedWindowTargetWindow*>(m_target.get()))
            windowTarget->serialize(archive);
        else
            serializeTarget(archive, m_target);
        return;
    }
    // The child's presence tells the two forms apart, so it is asked before anything is read.
    if (archive.hasChild(L"target"))
    {
        serializeTarget(archive, m_target);
        return;
    }
    wxWindow* view = nullptr;
    serializeDockView(archive, view);
    // A view that could not be found leaves the record without a target, and loadInfos then drops
    // it.
    m_target = view ? new DockedWindowTargetWindow(view) : nullptr;
}

void DockedWindowInfo::setFocus()
{
    if (m_target)
        m_target->setFocus();
}

void DockedWindowInfo::show(bool visible)
{
    if (m_target)
        m_target->show(visible);
}

wxSize DockedWindowInfo::minSize() const
{
    return m_target ? m_target->minSize() : wxSize(0, 0);
}

wxSize DockedWindowInfo::maxSize() const
{
    return m_target ? m_target->maxSize() : wxSize(0, 0);
}

wxPoint DockedWindowInfo::position() const
{
    return m_target ? m_target->position() : wxPoint(0, 0);
}

wxRect DockedWindowInfo::rect() const
{
    return m_target ? m_target->rect() : wxRect();
}

void DockedWindowInfo::setRect(const wxRect& rect)
{
    if (m_target)
        m_target->setRect(rect);
}

// With a best size of (300, -1) and a minimum of (100, 50), the horizontal best, size and
// auto-hide extents become 300 and the minimum 100. Vertically only the minimum of 50 is set
// besides best = -1; size and auto-hide keep their defaults.
DockGeometry DockedWindowInfo::initialGeometry() const
{
    DockGeometry geometry;
    geometry.horz.best = m_bestSize.x;
    geometry.vert.best = m_bestSize.y;
    if (m_bestSize.x >= 0)
        geometry.horz.size = geometry.horz.autohide = m_bestSize.x;
    if (m_bestSize.y >= 0)
        geometry.vert.size = geometry.vert.autohide = m_bestSize.y;
    // The view's own minimum is a minimum of the geometry too.
    const wxSize minimum = minSize();
    if (minimum.x >= 0)
        geometry.horz.min = minimum.x;
    if (minimum.y >= 0)
        geometry.vert.min = minimum.y;
    return geometry;
}

void DockedWindowInfo::touch()
{
    // Leaves the record with null links, as a head needs. Without this, touching the current head
    // would link it to itself.
    unlink();
    m_mruNext = mruHead;
    if (mruHead)
        mruHead->m_mruPrev = this;
    mruHead = this;
    mruStale = true;
}

int DockedWindowInfo::mruIndex() const
{
    // Counts the whole chain once from 0 at the head, so further calls cost nothing until it
    // changes. Records outside keep kNotInChain.
    if (mruStale)
    {
        int index = 0;
        for (DockedWindowInfo* info = mruHead; info; info = info->m_mruNext)
            info->m_mruIndex = index++;
        mruStale = false;
    }
    return m_mruIndex;
}

void DockedWindowInfo::unlink()
{
    // A record that is neither the head nor has a predecessor is not in the chain, so repeated
    // calls do no harm. Taking B out of A, B, C links A and C, and C's index falls from 2 to 1 at
    // the next count.
    if (mruHead != this && !m_mruPrev)
        return;
    if (m_mruPrev)
        m_mruPrev->m_mruNext = m_mruNext;
    else
        mruHead = m_mruNext;
    if (m_mruNext)
        m_mruNext->m_mruPrev = m_mruPrev;
    m_mruPrev = m_mruNext = nullptr;
    m_mruIndex = kNotInChain;
    mruStale = true;
}

// Bits without an entry in the table are left out of the text.
ulvo::String dockedWindowAttributesText(unsigned attributes)
{
    std::vector<ulvo::String> names;
    for (const AttributeName& attribute : kAttributeNames)
    {
        if (attributes & attribute.value)
            names.push_back(attribute.name);
    }
    return ulvo::String::join(names, L"|");
}

unsigned dockedWindowAttributesFromText(const ulvo::String& text)
{
    unsigned attributes = 0;
    std::vector<ulvo::String> names;
    ulvo::String::split(names, text, L'|');
    for (ulvo::String& name : names)
    {
        // Blanks around a name are allowed; a name not in the table adds no bit.
        name.trimLeft();
        name.trimRight();
        for (const AttributeName& attribute : kAttributeNames)
        {
            if (name == attribute.name)
                attributes |= attribute.value;
        }
    }
    return attributes;
}

void DockedWindowInfoList::add(DockedWindowInfo* info)
{
    // Appended before it is activated, so that listeners to the signal already find it in the
    // list.
    m_infos.push_back(info);
    setActive(info);
}

bool DockedWindowInfoList::activate(DockedWindowInfo* info)
{
    if (!holds(info))
        return false;
    setActive(info);
    return true;
}

bool DockedWindowInfoList::activateByWindow(wxWindow* window)
{
    for (const DockedWindowInfoRef& info : m_infos)
    {
        if (info->target() && info->target()->window() == window)
        {
            // A hidden record is found too, and activating it shows it again.
            setActive(info.get());
            return true;
        }
    }
    return false;
}

void DockedWindowInfoList::hide(DockedWindowInfo* info)
{
    if (!holds(info))
        return;
    // Kept alive: activating the neighbour may release the last other reference.
    const DockedWindowInfoRef keep(info);
    // Hiding the last visible record gives null here and leaves the list without an active one.
    DockedWindowInfo* neighbour = nearestVisibleNeighbour(info);
    info->setHidden(true);
    setActive(neighbour);
}

void DockedWindowInfoList::remove(DockedWindowInfo* info)
{
    if (!holds(info))
        return;
    const DockedWindowInfoRef keep(info);
    // Looked up before the erase, since the search starts from the record's place in the list.
    // Removing an inactive record leaves the active one alone and sends no signal.
    DockedWindowInfo* neighbour = m_active.get() == info ? nearestVisibleNeighbour(info) : m_active.get();
    std::erase_if(m_infos, [info](const DockedWindowInfoRef& held) { return held.get() == info; });
    if (m_active.get() == info)
        setActive(neighbour);
}

int DockedWindowInfoList::visibleCount() const
{
    return static_cast<int>(std::count_if(m_infos.begin(), m_infos.end(),
                                          [](const DockedWindowInfoRef& info) { return !info->hidden(); }));
}

// The larger extent wins on each axis: (100, 50) and (80, 70) give (100, 70). A size with a zero
// on either axis is passed over whole, and -1 remains where nothing counted.
wxSize DockedWindowInfoList::minSize() const
{
    wxSize aggregate(-1, -1);
    for (const DockedWindowInfoRef& info : m_infos)
    {
        if (!info->target())
            continue;
        const wxSize size = info->target()->minSize();
        if (size.x == 0 || size.y == 0)
            continue;
        aggregate.x = std::max(aggregate.x, size.x);
        aggregate.y = std::max(aggregate.y, size.y);
    }
    return aggregate;
}

// The smaller limit wins, and a negative extent means no limit: (400, -1) and (300, 200) give
// (300, 200).
wxSize DockedWindowInfoList::maxSize() const
{
    wxSize aggregate(-1, -1);
    for (const DockedWindowInfoRef& info : m_infos)
    {
        if (!info->target())
            continue;
        const wxSize size = info->target()->maxSize();
        if (size.x == 0 || size.y == 0)
            continue;
        if (size.x >= 0)
            aggregate.x = aggregate.x < 0 ? size.x : std::min(aggregate.x, size.x);
        if (size.y >= 0)
            aggregate.y = aggregate.y < 0 ? size.y : std::min(aggregate.y, size.y);
    }
    return aggregate;
}

// The largest wish on each axis, ignoring unset ones: (200, -1) and (150, 90) give (200, 90).
wxSize DockedWindowInfoList::bestSize() const
{
    wxSize aggregate(-1, -1);
    for (const DockedWindowInfoRef& info : m_infos)
    {
        if (!info->target())
            continue;
        const wxSize best = info->bestSize();
        if (best.x >= 0)
            aggregate.x = std::max(aggregate.x, best.x);
        if (best.y >= 0)
            aggregate.y = std::max(aggregate.y, best.y);
    }
    return aggregate;
}

void DockedWindowInfoList::moveAllTo(DockedWindowInfoList& other)
{
    // Moving a list into itself would end in the clear below and lose every record.
    if (&other == this)
        return;
    for (const DockedWindowInfoRef& info : m_infos)
        info->setHidden(false);
    // Records the other list already holds are dropped here first, so that none appears there
    // twice.
    for (const DockedWindowInfoRef& info : other.m_infos)
        std::erase_if(m_infos, [&info](const DockedWindowInfoRef& held) { return held == info; });
    other.m_infos.insert(other.m_infos.end(), m_infos.begin(), m_infos.end());
    // The other list keeps its own active record if it has one.
    if (!other.m_active && m_active)
        other.setActive(m_active.get());
    m_infos.clear();
    // After the clear, so that listeners find the list already empty.
    setActive(nullptr);
}

// Sends no signal, unlike setActive(nullptr); load relies on setActive to announce the new active
// record afterwards.
void DockedWindowInfoList::clear()
{
    m_infos.clear();
    m_active.reset();
}

void DockedWindowInfoList::setActive(DockedWindowInfo* info)
{
    // Comes before the comparison, so that a hidden record becomes visible even when it is already
    // the active one.
    if (info)
        info->setHidden(false);
    if (m_active.get() == info)
        return;
    // Keeps the former record alive until the listeners have seen it, even if the list no longer
    // holds it.
    const DockedWindowInfoRef previous = m_active;
    m_active = info;
    m_activeChanged(previous.get(), info);
}

bool DockedWindowInfoList::holds(const DockedWindowInfo* info) const
{
    return info && std::any_of(m_infos.begin(), m_infos.end(),
                               [info](const DockedWindowInfoRef& held) { return held.get() == info; });
}

// Looks to the right first, then to the left: in A, B, C, D the search from C tries D, then B,
// then A. The reverse iterator made from a position starts at the element before it.
DockedWindowInfo* DockedWindowInfoList::nearestVisibleNeighbour(const DockedWindowInfo* info) const
{
    const auto at = std::find_if(m_infos.begin(), m_infos.end(),
                                 [info](const DockedWindowInfoRef& held) { return held.get() == info; });
    for (auto it = at; it != m_infos.end(); ++it)
    {
        if (it->get() != info && !(*it)->hidden())
            return it->get();
    }
    for (auto it = std::make_reverse_iterator(at); it != m_infos.rend(); ++it)
    {
        if (it->get() != info && !(*it)->hidden())
            return it->get();
    }
    return nullptr;
}

void DockedWindowInfoList::serialize(ulvo::Archive& archive)
{
    if (archive.isLoading())
    {
        load(archive);
        return;
    }
    DockedWindowInfoRefs saved;
    std::copy_if(m_infos.begin(), m_infos.end(), std::back_inserter(saved),
                 [](const DockedWindowInfoRef& info) { return info->reachesView(); });
    // A lone record is written without the surrounding element and without an active mark, since
    // loading activates the first record anyway.
    if (saved.size() == 1)
    {
        archive.serializeObjectChild(L"info", *saved.front());
        return;
    }
    if (saved.empty())
        return;
    ulvo::Archive::LeaveChildGuard leaveWindows(archive);
    archive.enterChild(L"windows");
    for (const DockedWindowInfoRef& info : saved)
    {
        // Left at the end of each pass, so that the next record is entered beside this one and not
        // inside it.
        ulvo::Archive::LeaveChildGuard leaveInfo(archive);
        archive.enterChild(L"info");
        if (info == m_active)
        {
            int active = 1;
            archive.namedValue(L"active", active);
        }
        info->serialize(archive);
    }
}

void DockedWindowInfoList::load(ulvo::Archive& archive)
{
    clear();
    // A failed enter leaves the archive on a missing element until it is left, so the form of
    // one record is told apart before anything is entered.
    if (!archive.hasChild(L"windows"))
    {
        loadInfos(archive, false);
        return;
    }
    ulvo::Archive::LeaveChildGuard leaveWindows(archive);
    archive.enterChild(L"windows");
    loadInfos(archive, true);
}

// Reads the first record only, or all of them, and keeps those whose view is reached. The mark is
// a plain pointer, valid because the list holds the record.
void DockedWindowInfoList::loadInfos(ulvo::Archive& archive, bool all)
{
    DockedWindowInfo* marked = nullptr;
    ulvo::Archive::ChildIterator infos(archive, L"info");
    while (infos.next())
    {
        int active = 0;
        archive.namedValue(L"active", active);
        DockedWindowInfoRef info(new DockedWindowInfo(DockedWindowTargetRef(), ulvo::String()));
        info->serialize(archive);
        if (info->reachesView())
        {
            m_infos.push_back(info);
            if (active != 0)
                marked = info.get();
        }
        if (!all)
            break;
    }
    // If the marked record was dropped or none was marked, the first one kept becomes active;
    // setActive also clears a hidden flag it was saved with.
    if (!marked && !m_infos.empty())
        marked = m_infos.front().get();
    if (marked)
        setActive(marked);
}
