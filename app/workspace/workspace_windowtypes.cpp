/*
 * Maps window classes to names and creators, and uses that map to write windows to an archive and
 * to build them again. Saving looks the name up by the window's run-time class; loading reads the
 * name, calls its creator and lets the new window read its own content. The parent of a loaded
 * window comes from the archive's context, where serializeWindowContent puts each window while its
 * content is handled.
 */
#include "workspace_windowtypes.h"

#include "workspace_apppanel.h"
#include "workspace_archivedwindow.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_singleton.h"
#include "workspace_workpage.h"

#include "dock_windowtarget.h"

#include "ulvo_archive.h"
#include "ulvo_archivevalues.h"
#include "ulvo_storageerror.h"
#include "ulvo_variant.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace
{

ulvo::String runTimeTypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return ulvo::String::FromUTF8(status == 0 && demangled ? demangled.get() : type.name());
}

wxWindow* innermostContextWindow(const ulvo::Archive& archive)
{
    const auto& context = archive.context();
    // From the back, since the last entry pushed is the innermost. A Handle entry is cast to a
    // window unchecked, so no other pointer may go on the context as that kind.
    for (auto entry = context.rbegin(); entry != context.rend(); ++entry)
    {
        if (entry->kind() == ulvo::Variant::Kind::Handle)
            return static_cast<wxWindow*>(entry->toPointer());
    }
    return nullptr;
}

} // namespace

WindowTypeRegistry& windowTypeRegistry()
{
    static WindowTypeRegistry registry;
    return registry;
}

void registerWindowType(std::type_index type, const ulvo::String& name, WindowCreator creator)
{
    windowTypeRegistry().registerClass(type, name, std::move(creator));
}

ulvo::String windowTypeName(const wxWindow* window)
{
    // Null is ruled out first because typeid on a dereferenced null pointer throws.
    return window == nullptr ? ulvo::String() : windowTypeRegistry().nameOf(typeid(*window));
}

void serializeWindowContent(ulvo::Archive& archive, wxWindow* window)
{
    auto* view = dynamic_cast<AppPanel*>(window);
    auto* archived = dynamic_cast<IArchivedWindow*>(window);
    // A null window fails both casts and ends here too.
    if (view == nullptr && archived == nullptr)
        throw ulvo::ArchiveException(ulvo::translate(L"Cannot serialize non AppPanel derived windows."));
    ulvo::ArchiveContextScope scope(archive, window);
    if (view != nullptr)
        view->serialize(archive);
    else
        archived->serialize(archive);
}

void serializeWindow(ulvo::Archive& archive, wxWindow*& window, wxWindow* parent)
{
    if (!archive.isLoading())
    {
        if (window == nullptr)
            return;
        ulvo::String name = windowTypeName(window);
        if (name.empty())
            throw ulvo::ArchiveException(
                ulvo::String(ulvo::translate(L"Unrecognized type when writing, '%1'"))
                    .arg(runTimeTypeName(typeid(*window))));
        archive.namedValue(L"class", name);
        serializeWindowContent(archive, window);
        return;
    }
    // Without "class" the window is as unknown as a misspelt one.
    ulvo::String name;
    const WindowCreator* creator =
        archive.namedValue(L"class", name) ? windowTypeRegistry().creatorFor(name) : nullptr;
    window = creator != nullptr ? (*creator)(parent) : nullptr;
    if (window == nullptr)
        return;
    try
    {
        serializeWindowContent(archive, window);
    }
    catch (...)
    {
        // The caller's reference is cleared before Destroy, so it cannot keep a pointer to the
        // dying window.
        wxWindow* failed = window;
        window = nullptr;
        failed->Destroy();
        throw;
    }
}

void serializeWindowElement(ulvo::Archive& archive, wxWindow*& window)
{
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"window"))
        return;
    // Asked for in both directions: saving also throws when the context holds no window.
    wxWindow* parent = innermostContextWindow(archive);
    if (parent == nullptr)
        throw ulvo::Exception(ulvo::translate(L"serialize: invalid Window parent"));
    serializeWindow(archive, window, parent);
}

void registerWorkspaceWindowTypes()
{
    registerWindowType<WorkPage>(L"WorkPage");
    // A layout moves the existing document panel to the new parent; it does not create a second
    // one.
    registerWindowType(typeid(MainDocumentPanel), L"MainDocumentPanel",
                       [](wxWindow* parent)
                       { return moveSharedWindow(MainDocumentPanel::instance(), parent); });
    setDockViewArchiver(&serializeWindowElement);
}
