/*
 * Moves a session's copy data to and from the system clipboard as one block of bytes in the
 * caller's format. Copying saves the session into a data object, hands that to the clipboard and
 * raises a flag; pasting fetches the bytes, checks their size and opens them in the session. At
 * program exit the module reads the flag and flushes the clipboard only if a copy succeeded.
 */
#include "ulvo_gui_brindleclipboard.h"

#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <wx/clipbrd.h>
#include <wx/module.h>

#include <atomic>
#include <vector>

namespace
{

std::atomic<bool> brindleClipboardWasSet{false};

void logClipboardError(const char* text)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Error, ulvo::translate(text));
}

// An X11 selection lives only as long as its owner: at exit the copy data still on the clipboard
// goes to the clipboard manager, before the toolkit's clipboard itself is destroyed.
class BrindleClipboardFlushModule : public wxModule
{
public:
    // Modules are cleaned up in reverse order of initialisation, so this dependency makes OnExit
    // run while wxTheClipboard still exists.
    BrindleClipboardFlushModule() { AddDependency("wxClipboardModule"); }
    bool OnInit() override { return true; }
    void OnExit() override
    {
        if (brindleClipboardWasSet.exchange(false))
            wxTheClipboard->Flush();
    }

private:
    wxDECLARE_DYNAMIC_CLASS(BrindleClipboardFlushModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(BrindleClipboardFlushModule, wxModule);

} // namespace

namespace Brindle5
{

wxCustomDataObject* toDataObject(Session& session, const wxDataFormat& format)
{
    // Saving comes before the allocation, so an exception from it leaks no object.
    const std::vector<unsigned char> image = saveCopyData(session);
    auto* object = new wxCustomDataObject(format);
    object->SetData(image.size(), image.data());
    return object;
}

bool copyToClipboard(Session& session, const wxDataFormat& format)
{
    wxCustomDataObject* object = toDataObject(session, format);
    if (!wxTheClipboard->Open())
    {
        // SetData was not reached, so the object still belongs to this function.
        delete object;
        return false;
    }
    // The clipboard owns the object from here on.
    const bool set = wxTheClipboard->SetData(object);
    wxTheClipboard->Close();
    if (set)
        brindleClipboardWasSet = true;
    return set;
}

bool fromDataObject(Session& session, const wxDataObject& data, const wxDataFormat& format)
{
    if (!data.IsSupported(format, wxDataObject::Get))
        return false;
    const std::size_t size = data.GetDataSize(format);
    // Checked before the buffer is allocated, so an oversized offer costs no memory; a size equal
    // to the limit passes.
    if (size > kMaxCopyDataImageSize)
    {
        logClipboardError("Brindle data object is too large");
        return false;
    }
    std::vector<unsigned char> image(size);
    // An offer of zero bytes counts as unreadable and never reaches openCopyData.
    if (image.empty() || !data.GetDataHere(format, image.data()))
    {
        logClipboardError("Could not read buffer from data object");
        return false;
    }
    return openCopyData(session, image.data(), image.size());
}

bool pasteFromClipboard(Session& session, const wxDataFormat& format)
{
    if (!wxTheClipboard->Open())
        return false;
    bool pasted = false;
    if (wxTheClipboard->IsSupported(format))
    {
        wxCustomDataObject object(format);
        pasted = wxTheClipboard->GetData(object) && fromDataObject(session, object, format);
    }
    wxTheClipboard->Close();
    return pasted;
}

} // namespace Brindle5
