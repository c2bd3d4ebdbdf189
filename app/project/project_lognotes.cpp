#include "project_lognotes.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_logging.h"

#include <exception>

namespace
{

constexpr std::uint16_t kNotesItem = 138;
constexpr std::uint16_t kNotesText = 1135;
constexpr std::uint16_t kNotesMeta = 4008;
constexpr int kOpenFlags = 34;
constexpr int kSaveFlags = 2;

BL5_Location notesLocation(int flags, const std::u16string& path)
{
    BL5_Location location{};
    location.kind = flags;
    location.data = const_cast<char16_t*>(path.c_str());
    return location;
}

bool notesAttached(BL5_Item item)
{
    return item != nullptr && BL5_isItemDetached(item) == 0;
}

bool hasValue(BL5_Item item, std::uint16_t vid)
{
    std::u16string stored;
    return Brindle5::Item::getUtf16(item, vid, stored);
}

// Sets the text unless it is already stored; true when it was written.
bool updateText(BL5_Item item, std::uint16_t vid, const ulvo::String& text)
{
    std::u16string stored;
    const bool present = Brindle5::Item::getUtf16(item, vid, stored);
    const std::u16string wanted = Brindle5::toUtf16(text);
    if (present && stored == wanted)
        return false;
    BL5_setUtf16(item, vid, wanted.c_str());
    return true;
}

void warnNotes(const char* what, const ulvo::String& path)
{
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(ulvo::logging::Level::Warning, what, path.utf8_string());
}

} // namespace

void readLogNotes(const ulvo::String& path, ulvo::String& text, ulvo::String& meta)
{
    text.clear();
    meta.clear();
    try
    {
        Brindle5::Session session;
        const std::u16string file = Brindle5::toUtf16(path);
        if (session.open(notesLocation(kOpenFlags, file)) != 0)
            return;
        BL5_Item notes = BL5_getItem(BL5_getRoot(session.handle()), kNotesItem, 0);
        if (!notesAttached(notes))
            return;
        Brindle5::Item::readUtf16(notes, kNotesText, text);
        Brindle5::Item::readUtf16(notes, kNotesMeta, meta);
        if (BL5_Item nested = BL5_getItem(notes, kNotesItem, 0); notesAttached(nested))
        {
            meta.clear();
            Brindle5::Item::readUtf16(nested, kNotesText, meta);
        }
    }
    catch (const std::exception&)
    {
    }
}

bool writeLogNotes(const ulvo::String& path, const ulvo::String& text, const ulvo::String& meta)
{
    Brindle5::Session session;
    const std::u16string file = Brindle5::toUtf16(path);
    if (session.open(notesLocation(kOpenFlags, file)) != 0)
    {
        warnNotes("Could not open the log for its notes: ", path);
        return false;
    }
    BL5_Item root = BL5_getRoot(session.handle());
    BL5_Item notes = BL5_getItem(root, kNotesItem, 0);
    if (notes == nullptr)
        notes = Brindle5::Item::appendItem(root, kNotesItem);
    if (!notesAttached(notes))
    {
        warnNotes("The notes of the log cannot be written: ", path);
        return false;
    }
    bool changed = updateText(notes, kNotesText, text);
    if (hasValue(notes, kNotesMeta))
        changed = updateText(notes, kNotesMeta, meta) || changed;
    else
    {
        BL5_Item nested = BL5_getItem(notes, kNotesItem, 0);
        if (nested == nullptr)
            nested = Brindle5::Item::appendItem(notes, kNotesItem);
        if (notesAttached(nested))
            changed = updateText(nested, kNotesText, meta) || changed;
    }
    if (changed && session.save(notesLocation(kSaveFlags, file)) != 0)
    {
        warnNotes("The notes could not be saved into the log: ", path);
        return false;
    }
    return true;
}
