#include "ulvolog_session.h"

#include "setup_item.h"

#include "log_notes.h"
#include "log_storagesave.h"

#include "ulvo_brindleitem.h"
#include "ulvo_datetime.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

constexpr std::uint16_t kTidEquipment = 33;
constexpr std::uint16_t kTidNotes = 138;
constexpr std::uint16_t kTidRunGroup = 272;
constexpr std::uint16_t kVidFormatVersion = 10057;
constexpr std::uint16_t kVidNotesXml = 4008;
constexpr std::uint32_t kNewestFormatVersion = 3;
constexpr std::int32_t kOpenMode = 0x22;
constexpr std::int32_t kSaveMode = 2;

BL5_Location sessionLocation(std::int32_t mode, const std::u16string& path, const BL5_Options* options)
{
    BL5_Location location{};
    location.kind = mode;
    location.data = const_cast<char16_t*>(path.c_str());
    location.options = options;
    return location;
}

} // namespace

UlvoLogSession::UlvoLogSession() = default;

UlvoLogSession::~UlvoLogSession() = default;

bool UlvoLogSession::fail(const ulvo::String& text)
{
    m_errorText = text;
    return false;
}

bool UlvoLogSession::open(const ulvo::String& path)
{
    m_runs.clear();
    const std::u16string path16 = Brindle5::toUtf16(path);
    if (Brindle5::Session::open(sessionLocation(kOpenMode, path16, nullptr)) != 0)
        return fail(ulvo::String(BL5_lastErrorString(handle())));
    m_protected = BL5_fileType(handle()) == BL5_FILE_TYPE_PROTECTED;
    m_path = path;
    const BL5_Item root = BL5_getRoot(handle());
    if (kps::Item::valueOr<std::uint32_t>(root, kVidFormatVersion, 0) > kNewestFormatVersion)
        return fail(ulvo::translate("File is not compatible with this version of %0").arg(L"Ulvo Ryndesk"));
    return buildRuns(root);
}

bool UlvoLogSession::buildRuns(BL5_Item root)
{
    const BL5_Item globalEquipment = BL5_getItem(root, kTidEquipment, 0);
    const BL5_Group group = BL5_getGroup(root, kTidRunGroup);
    const int count = group ? BL5_groupItemCount(group) : 0;
    if (count <= 0)
        return fail(ulvo::translate("File does not contain any log runs"));
    try
    {
        for (int i = 0; i < count; ++i)
            m_runs.push_back(std::make_unique<UlvoLogRun>(BL5_groupItem(group, i), globalEquipment));
    }
    catch (const ulvo::Exception& e)
    {
        return fail(e.message());
    }
    catch (const std::exception& e)
    {
        return fail(ulvo::String(e.what()));
    }
    return true;
}

void UlvoLogSession::close()
{
    m_path.clear();
    m_runs.clear();
    Brindle5::Session::close();
}

bool UlvoLogSession::runsShareLogger() const
{
    for (std::size_t i = 1; i < m_runs.size(); ++i)
    {
        const BL5_Item previous = m_runs[i - 1]->equipment();
        if (kps::Item::isAttached(previous) && previous != m_runs[i]->equipment())
            return false;
    }
    return true;
}

BL5_Item UlvoLogSession::notesItem() const
{
    const BL5_Item notes = handle() ? BL5_getItem(BL5_getRoot(handle()), kTidNotes, 0) : nullptr;
    return kps::Item::isAttached(notes) ? notes : nullptr;
}

BL5_Item UlvoLogSession::notesItemOrCreate()
{
    if (const BL5_Item notes = notesItem())
        return notes;
    return Brindle5::Item::appendItem(BL5_getRoot(handle()), kTidNotes);
}

void UlvoLogSession::setNotesValue(const ulvo::String& keyPath, const ulvo::String& text)
{
    const BL5_Item item = notesItemOrCreate();
    ulvo::String xml;
    Brindle5::Item::readUtf16(item, kVidNotesXml, xml);
    LogNotes notes;
    if (!notes.loadXml(xml))
        notes.createDefault();
    notes.setValueAt(keyPath, text);
    notes.toXml(xml);
    BL5_setUtf16(item, kVidNotesXml, Brindle5::toUtf16(xml).c_str());
}

bool UlvoLogSession::save(const ulvo::String& path)
{
    setNotesValue(L"notes/main/dates/modified", ulvo::nowUtcText());
    const BL5_Options options = processedLogSaveOptions(m_protected);
    const std::u16string path16 = Brindle5::toUtf16(path);
    return Brindle5::Session::save(sessionLocation(kSaveMode, path16, &options)) == 0;
}

} // namespace ryn
