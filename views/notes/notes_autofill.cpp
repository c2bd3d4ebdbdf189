/*
 * Carries note values from one log to the next through a settings store. Constructing a
 * NotesAutoFill loads its options once; after that, store() copies linked note fields into the
 * store and apply() copies remembered values back into the notes. Both walk the same item list,
 * and each item's link type picks the key prefix, so a value is found again only under the link it
 * was remembered with. ItemTraits presents those items as a two-column table whose second column
 * edits the link.
 */
#include "notes_autofill.h"

#include "log_notes.h"
#include "settings_usersettings.h"

#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_modeleditor.h"
#include "ulvo_textfit.h"

namespace
{

// The names stay untranslated here and are translated when a Settings object is built.
struct AutoFillDefault
{
    const wchar_t* path;
    const wchar_t* name;
    NotesAutoFill::LinkType link;
};

// A path serves both as the note's address below kNotesMainPrefix and as the tail of its settings
// keys. Changing one therefore leaves the link type and the values already stored under the old
// path unread.
constexpr AutoFillDefault kAutoFillDefaults[] = {
    {L"details/team", L"Team", NotesAutoFill::LoggerSerial},
    {L"details/car", L"Car", NotesAutoFill::LoggerSerial},
    {L"details/driver", L"Driver", NotesAutoFill::LoggerSerial},
    {L"details/country", L"Country", NotesAutoFill::CurrentUser},
    {L"details/track", L"Track", NotesAutoFill::CurrentUser},
    {L"details/season", L"Season", NotesAutoFill::CurrentUser},
    {L"details/session", L"Session", NotesAutoFill::CurrentUser},
    {L"details/outing", L"Outing", NotesAutoFill::Disabled},
    {L"details/tyre_type", L"Tyre Type", NotesAutoFill::Disabled},
    {L"details/engine", L"Engine", NotesAutoFill::Disabled},
    {L"details/lap", L"Lap", NotesAutoFill::Disabled},
    {L"details/type", L"Type", NotesAutoFill::Disabled},
    {L"details/other", L"Other", NotesAutoFill::Disabled},
    {L"weather/conditions", L"Conditions", NotesAutoFill::Disabled},
    {L"weather/air_temp", L"Air Temperature", NotesAutoFill::Disabled},
    {L"weather/track_temp", L"Track Temperature", NotesAutoFill::Disabled},
    {L"weather/baro", L"Barometric Pressure", NotesAutoFill::Disabled},
    {L"weather/humidity", L"Relative Humidity", NotesAutoFill::Disabled},
    {L"weather/wind_speed", L"Wind Speed", NotesAutoFill::Disabled},
    {L"weather/wind_direction", L"Wind Direction", NotesAutoFill::Disabled},
    {L"weather/altitude", L"Altitude", NotesAutoFill::Disabled},
    {L"weather/other", L"Other", NotesAutoFill::Disabled},
};

// Put before an item's path to reach the note itself; store keys use the path without it.
const wchar_t* const kNotesMainPrefix = L"notes/main/";

// Keyed by path rather than by the translated name, so a change of language keeps the choice.
// Team's link type, for example, is stored at "autofill/notes/opt/t/details/team".
ulvo::String linkTypeKey(const NotesAutoFill::Item& item)
{
    return ulvo::String(NotesAutoFill::kOptionsPrefix) + L"t/" + item.path;
}

ulvo::String optionKey(const wchar_t* name)
{
    return ulvo::String(NotesAutoFill::kOptionsPrefix) + name;
}

void readFlag(ulvo::ISettings& store, const wchar_t* name, bool& flag)
{
    // The empty default marks an absent key. It is tested apart from the conversion below, so that
    // a missing entry leaves the flag as it was.
    const ulvo::Variant value = store.valueForKey(optionKey(name), ulvo::Variant());
    bool ok = false;
    const bool read = value.toBool(&ok);
    if (ok && value.kind() != ulvo::Variant::Kind::Empty)
        flag = read;
}

ulvo::String encodedKeyPart(const ulvo::String& text)
{
    // Encoding turns a "/" in a logger name into "%2F", so the text stays a single level of the
    // key.
    ulvo::String encoded = NotesAutoFill::percentEncode(text.Strip(wxString::both));
    if (encoded.length() <= NotesAutoFill::kMaxEncodedPart)
        return encoded;
    // The encoding is ASCII: never cut inside one "%XX".
    std::size_t cut = NotesAutoFill::kMaxEncodedPart;
    // With the limit at 200, a "%" at index 199 moves the cut to 199 and one at index 198 moves it
    // to 198. A "%" at 197 ends its triple at 199, so that triple is kept whole.
    for (std::size_t back = 1; back <= 2; ++back)
    {
        if (encoded[cut - back] == L'%')
            cut -= back;
    }
    return encoded.Left(cut);
}

} // namespace

void fillEnumLabels(ulvo::EnumLabelTable<NotesAutoFill::LinkType>& table)
{
    table.add(L"Disabled", NotesAutoFill::Disabled);
    table.add(L"Logger Serial", NotesAutoFill::LoggerSerial);
    table.add(L"Current User", NotesAutoFill::CurrentUser);
    table.setFallback(NotesAutoFill::Disabled);
}

NotesAutoFill::Settings::Settings()
{
    for (const AutoFillDefault& entry : kAutoFillDefaults)
        items.push_back({ulvo::translate(entry.name), entry.path, entry.link});
}

void NotesAutoFill::Settings::loadOptions(ulvo::ISettings& store)
{
    readFlag(store, L"enabled", enabled);
    readFlag(store, L"overwrite", overwrite);
    loadLinkTypes(store);
}

void NotesAutoFill::Settings::storeOptions(ulvo::ISettings& store) const
{
    store.setValueForKey(optionKey(L"enabled"), ulvo::Variant(enabled));
    store.setValueForKey(optionKey(L"overwrite"), ulvo::Variant(overwrite));
    saveLinkTypes(store);
}

void NotesAutoFill::Settings::loadLinkTypes(ulvo::ISettings& store)
{
    for (Item& item : items)
    {
        // As with the flags, an absent or non-numeric entry keeps the item's default link.
        const ulvo::Variant value = store.valueForKey(linkTypeKey(item), ulvo::Variant());
        bool ok = false;
        const int link = value.toInt(&ok);
        if (ok && value.kind() != ulvo::Variant::Kind::Empty)
            item.linkTo = static_cast<LinkType>(link);
    }
}

void NotesAutoFill::Settings::saveLinkTypes(ulvo::ISettings& store) const
{
    for (const Item& item : items)
        store.setValueForKey(linkTypeKey(item), ulvo::Variant(static_cast<int>(item.linkTo)));
}

NotesAutoFill::ItemTraits::ItemTraits()
{
    Column& name = addColumn(ulvo::translate(L"Name"));
    name.textFunction = [](const Item& item) { return item.name; };
    name.flagsFunction = [](const Item&) { return ulvo::ItemSelectable | ulvo::ItemDefaultBit; };
    Column& link = addColumn(ulvo::translate(L"Link To"));
    link.textFunction = [](const Item& item) { return linkTypeNames().label(item.linkTo); };
    // Captures this traits object, so owner is read when an editor is created, not when the column
    // is set up.
    link.editorFunction = [this](Item& item, const ulvo::FieldTraitsEditorParams& params)
    { return createLinkEditor(item, params.parent); };
}

ulvo::String NotesAutoFill::ItemTraits::getDisplayText(const Item& item, int column) const
{
    return column == 0 ? item.name : column == 1 ? linkTypeNames().label(item.linkTo) : ulvo::String();
}

wxWindow* NotesAutoFill::ItemTraits::createLinkEditor(Item& item, wxWindow* parent)
{
    auto* combo = new ulvo::gui::wx::EnumComboBox<LinkType>(parent);
    // The selection is set before the handler is connected, so showing the current link doesn't
    // write to the item.
    if (combo->GetSelection() < 0 || combo->value() != item.linkTo)
        combo->selectValue(item.linkTo);
    // The handler keeps its own guarded copy of owner and checks it before writing through the
    // plain row pointer. Owner must be set before an editor is made; with a null owner the choice
    // is dropped.
    ulvo::GuardedPtr<ulvo::GuardedObject> window = owner;
    Item* row = &item;
    combo->dataChanged.connect(combo,
                               [window, row](LinkType chosen)
                               {
                                   if (window)
                                       row->linkTo = chosen;
                               });
    return combo;
}

NotesAutoFill::NotesAutoFill(ryn::LogNotes& notes) : NotesAutoFill(notes, userSettings()) {}

// The options are read only here, so later changes to them in the store reach a newly built
// object, not this one. Notes and store are held by reference and must outlive it.
NotesAutoFill::NotesAutoFill(ryn::LogNotes& notes, ulvo::ISettings& store) : m_notes(notes), m_store(store)
{
    m_settings.loadOptions(m_store);
}

ulvo::ISettings& NotesAutoFill::userSettings()
{
    return UserSettings::instance();
}

ulvo::EnumLabelTable<NotesAutoFill::LinkType>& NotesAutoFill::linkTypeNames()
{
    return ulvo::EnumLabelTable<LinkType>::instance();
}

ulvo::String NotesAutoFill::percentEncode(const ulvo::String& text)
{
    return ulvo::urlEncode(text);
}

ulvo::String NotesAutoFill::userPrefix()
{
    return ulvo::String(kDataPrefix) + L"u/";
}

// A logger "AB 1" with serial "77" gives "autofill/notes/data/ns/AB%201/77/".
ulvo::String NotesAutoFill::loggerPrefix() const
{
    return ulvo::String(kDataPrefix) + L"ns/" + encodedKeyPart(m_notes.loggerName()) + L"/" +
           encodedKeyPart(m_notes.loggerSerial()) + L"/";
}

ulvo::String NotesAutoFill::fieldValue(const Item& item) const
{
    return m_notes.valueAt(ulvo::String(kNotesMainPrefix) + item.path);
}

// Clearing the key for an empty field keeps a later apply() from bringing back a value the user
// has removed.
void NotesAutoFill::remember(const Item& item, const ulvo::String& prefix)
{
    const ulvo::String value = fieldValue(item);
    if (value.empty())
        m_store.clearValueForKey(prefix + item.path);
    else
        m_store.setValueForKey(prefix + item.path, ulvo::Variant(value));
}

// Doesn't look at the enabled flag: values are remembered even while filling is switched off.
void NotesAutoFill::store()
{
    const ulvo::String serial = m_notes.loggerSerial();
    // An empty or "0" serial can't tell loggers apart, so nothing is remembered for it; the
    // user-linked items below are still stored.
    if (!serial.empty() && serial != L"0")
    {
        const ulvo::String prefix = loggerPrefix();
        for (const Item& item : m_settings.items)
        {
            if (item.linkTo == LoggerSerial)
                remember(item, prefix);
        }
    }
    for (const Item& item : m_settings.items)
    {
        if (item.linkTo == CurrentUser)
            remember(item, userPrefix());
    }
    // The store is known only by its interface, so the cast finds out whether it is one that can
    // be saved.
    if (auto* saved = dynamic_cast<ulvo::Settings*>(&m_store))
        saved->save();
}

// Even with overwrite on, a field keeps its text when nothing is remembered for it. The change
// flag is set only if the notes accept the new value.
void NotesAutoFill::fillItem(const Item& item, const ulvo::String& prefix)
{
    const ulvo::String current = fieldValue(item);
    if (!m_settings.overwrite && !current.empty())
        return;
    const ulvo::String remembered = m_store.valueForKey(prefix + item.path, ulvo::Variant()).toString();
    // Writing the same text again is no change to announce.
    if (!remembered.empty() && remembered != current &&
        m_notes.setValueAt(ulvo::String(kNotesMainPrefix) + item.path, remembered))
        m_changed = true;
}

bool NotesAutoFill::apply()
{
    // Reset first, so that the result describes this call alone, also when filling is disabled.
    m_changed = false;
    if (!m_settings.enabled)
        return false;
    const ulvo::String prefix = loggerPrefix();
    for (const Item& item : m_settings.items)
    {
        if (item.linkTo == LoggerSerial)
            fillItem(item, prefix);
    }
    for (const Item& item : m_settings.items)
    {
        if (item.linkTo == CurrentUser)
            fillItem(item, userPrefix());
    }
    return m_changed;
}
