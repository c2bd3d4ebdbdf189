/*
 * Forwards docking calls to a weakly held view window, and saves or loads targets of different
 * kinds. The forwarding methods read the weak reference anew, so once the view is gone events,
 * focus and geometry changes do nothing. serializeTarget finds a target's kind through a registry
 * of names, which therefore has to be filled before layouts are saved or loaded. Window views go
 * through one installed archiver instead.
 */
#include "dock_windowtarget.h"

#include "dock_events.h"

#include "ulvo_archive.h"
#include "ulvo_classregistry.h"
#include "ulvo_storageerror.h"

namespace
{

// Built on the first call, so a registration made during another file's static initialisation
// still finds it ready.
ulvo::ClassRegistry<DockTargetCreator>& targetRegistry()
{
    static ulvo::ClassRegistry<DockTargetCreator> registry;
    return registry;
}

DockViewArchiver& viewArchiver()
{
    static DockViewArchiver archiver;
    return archiver;
}

// Goes through the window's event handler, so handlers pushed onto the window see the event too.
// The result is dropped; whatever a handler writes into the event reaches the caller by reference.
void passToWindow(wxWindow* window, wxEvent& event)
{
    if (window)
        window->GetEventHandler()->ProcessEvent(event);
}

} // namespace

DockedWindowTargetWindow::DockedWindowTargetWindow(wxWindow* window) : m_window(window) {}

bool DockedWindowTargetWindow::isSameTarget(const DockedWindowTarget& other) const
{
    // A target of another kind makes the cast null and so never matches.
    const auto* windowTarget = dynamic_cast<const DockedWindowTargetWindow*>(&other);
    return windowTarget && windowTarget->m_window.get() == m_window.get();
}

void DockedWindowTargetWindow::setFocus()
{
    if (wxWindow* window = m_window.get())
        window->SetFocus();
}

wxWindow* DockedWindowTargetWindow::window() const
{
    return m_window.get();
}

void DockedWindowTargetWindow::processEvent(wxEvent& event)
{
    passToWindow(m_window.get(), event);
}

void DockedWindowTargetWindow::queryDock(DockQueryEvent& event)
{
    passToWindow(m_window.get(), event);
}

void DockedWindowTargetWindow::querySource(DockSourceQueryEvent& event)
{
    passToWindow(m_window.get(), event);
}

void DockedWindowTargetWindow::insert(DockInsertEvent& event)
{
    passToWindow(m_window.get(), event);
}

void DockedWindowTargetWindow::notifyDocked(NotifyDockedWindowEvent& event)
{
    passToWindow(m_window.get(), event);
}

void DockedWindowTargetWindow::notifyFeatures(DockedWindowFlagsEvent& event)
{
    passToWindow(m_window.get(), event);
}

void DockedWindowTargetWindow::show(bool visible)
{
    if (wxWindow* window = m_window.get())
        window->Show(visible);
}

wxSize DockedWindowTargetWindow::minSize() const
{
    const wxWindow* window = m_window.get();
    return window ? window->GetMinSize() : wxSize(0, 0);
}

wxSize DockedWindowTargetWindow::maxSize() const
{
    const wxWindow* window = m_window.get();
    return window ? window->GetMaxSize() : wxSize(0, 0);
}

wxPoint DockedWindowTargetWindow::position() const
{
    const wxWindow* window = m_window.get();
    return window ? window->GetPosition() : wxPoint(0, 0);
}

wxRect DockedWindowTargetWindow::rect() const
{
    const wxWindow* window = m_window.get();
    return window ? window->GetRect() : wxRect();
}

void DockedWindowTargetWindow::setRect(const wxRect& rect)
{
    if (wxWindow* window = m_window.get())
        window->SetSize(rect, wxSIZE_AUTO);
}

void DockedWindowTargetWindow::serialize(ulvo::Archive& archive)
{
    // The archiver takes the pointer by reference and may replace it, hence the local copy; only
    // loading stores it back.
    wxWindow* window = m_window.get();
    serializeDockView(archive, window);
    if (archive.isLoading())
        m_window = window;
}

void registerDockTargetClass(std::type_index type, const ulvo::String& name, DockTargetCreator creator)
{
    targetRegistry().registerClass(type, name, std::move(creator));
}

void serializeTarget(ulvo::Archive& archive, DockedWindowTargetRef& target)
{
    if (!archive.isLoading() && !target)
        return;
    // Set up before entering the child, so its destructor also runs on the early returns and on
    // the throw.
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"target"))
        return;
    if (!archive.isLoading())
    {
        // typeid of the dereferenced pointer gives the dynamic type, not DockedWindowTarget.
        ulvo::String name = targetRegistry().nameOf(typeid(*target));
        if (name.empty())
            throw ulvo::ArchiveException(
                ulvo::String(ulvo::translate(L"Unrecognized type when writing, '%1'"))
                    .arg(ulvo::String(typeid(*target).name())));
        archive.namedValue(L"class", name);
        target->serialize(archive);
        return;
    }
    // A missing or unknown class name leaves `created` null, and the caller's target is then
    // cleared. An absent child returned earlier and left it untouched.
    ulvo::String name;
    DockedWindowTargetRef created;
    if (archive.namedValue(L"class", name))
    {
        if (const DockTargetCreator* creator = targetRegistry().creatorFor(name))
            created = (*creator)();
    }
    if (created)
        created->serialize(archive);
    target = created;
}

void setDockViewArchiver(DockViewArchiver archiver)
{
    viewArchiver() = std::move(archiver);
}

void serializeDockView(ulvo::Archive& archive, wxWindow*& window)
{
    // Calling an empty std::function would throw, so it is tested first; `window` then stays as
    // passed.
    if (const DockViewArchiver& archiver = viewArchiver())
        archiver(archive, window);
}
