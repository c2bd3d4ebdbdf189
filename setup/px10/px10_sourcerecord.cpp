// The source record of a built document: the fragment documents it was composed from, each as a
// compressed image, and every setting, so that an opened file restores the setup exactly.
#include "px10_legacysetup.h"

#include "px10_items.h"

#include "ulvo_brindleitem.h"
#include "ulvo_deflate.h"
#include "ulvo_zip.h"

#include <algorithm>

namespace ryn
{

using namespace px10;

namespace
{

// A fragment image never comes near this; a record that claims more is not read.
constexpr std::uint64_t kMaxFragmentImage = 64u * 1024u * 1024u;
// Auxiliary CAN sources a record may bring back; the display has far fewer buses.
constexpr int kMaxAuxSlots = 16;

// Sensor records share one type id and are told apart by name alone, so the literals used here and
// in writeSettings() must stay the same.
BL5_Item namedSensor(BL5_Item settings, const wchar_t* name)
{
    return findNamed(settings, kTidSensor, name);
}

// Leaves the field alone when the item lacks the value, so a setting that was never written keeps
// its current number instead of turning into zero.
void readUnsigned(BL5_Item item, std::uint16_t vid, std::uint32_t& field)
{
    if (const auto value = getUnsigned(item, vid))
        field = *value;
}

void readDouble(BL5_Item item, std::uint16_t vid, double& field)
{
    if (const auto value = getDouble(item, vid))
        field = *value;
}

// The name is what findNamed() matches on reading. A null result means the child could not be
// appended, and callers test for it before they write values.
BL5_Item appendNamed(BL5_Item parent, std::uint16_t tid, const wchar_t* name)
{
    BL5_Item item = appendChild(parent, tid);
    if (item)
        setText(item, kVidName, name);
    return item;
}

} // namespace

// Saves the slot's document to memory, deflates it and keeps the packed bytes in the slot, so that
// a later save skips both steps while the cache is there. With nothing cached the slot must have a
// session; both callers check hasDocument() first.
bool LegacySetup::storeImage(BL5_Item record, const FragmentSlot& slot)
{
    if (!slot.cachedImage())
    {
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        // The size is asked for first because the library writes into a buffer the caller
        // supplies. The cap of 67108864 bytes also keeps the cast to int in the deflate call
        // within range.
        const std::uint64_t size = BL5_saveSize(slot.session()->handle(), &location);
        if (size == 0 || size > kMaxFragmentImage)
            return false;
        std::vector<std::uint8_t> image(static_cast<std::size_t>(size));
        location.size = size;
        location.data = image.data();
        if (BL5_save(slot.session()->handle(), &location) != BL5_OK)
            return false;
        ulvo::cbuffer<unsigned char> packed;
        if (!ulvo::deflateToBuffer(image.data(), static_cast<int>(image.size()), packed))
            return false;
        slot.cacheImage(std::vector<std::uint8_t>(packed.data(), packed.data() + packed.size()));
    }
    // Set in either case by now: it was there on entry, or the block above has just filled it.
    const std::vector<std::uint8_t>& packed = *slot.cachedImage();
    return Brindle5::Item(record).insertData(static_cast<std::uint32_t>(packed.size()), packed.data()) ==
           BL5_OK;
}

// Fills the slot from the record at that index and tells whether its document opened. The path is
// cleared and a new session attached before anything is read, so the slot does not carry on with
// its former document whichever way the load ends.
bool LegacySetup::loadEmbedded(FragmentSlot& slot, BL5_Item container, std::uint16_t tid, int index)
{
    slot.path.clear();
    slot.attach(std::make_unique<Brindle5::LegacySession>());
    // The slot counts as closed until the session has really opened the image; only the last step
    // of this method turns the flag on.
    slot.setOpen(false);
    BL5_Item record = BL5_getItem(container, tid, index);
    if (!record)
    {
        slot.drop();
        return false;
    }
    slot.name = getText(record);
    // The record of an empty auxiliary slot is written without data, so its length falls back to 0
    // and the slot ends up as not opened.
    const std::uint32_t length = getUnsigned(record, kVidDataLength).value_or(0);
    bool opened = false;
    // A length that is not the data's own is a damaged record, not a smaller image.
    if (length != 0 && length == BL5_getValueSize(record, kVidData))
    {
        const std::vector<std::uint8_t> packed = Brindle5::Item(record).dataBytes();
        ulvo::cbuffer<unsigned char> image;
        // The bytes copied out are measured once more against the stored length, and the inflater
        // gets the same size cap that storeImage() applies, since a small packed record can unfold
        // to a huge image.
        if (packed.size() == length &&
            ulvo::inflateToBuffer(packed.data(), packed.size(), image, kMaxFragmentImage))
        {
            BL5_Location location{};
            location.kind = BL5_LOCATION_MEMORY;
            location.size = image.size();
            location.data = image.data();
            opened = slot.session()->open(location) == BL5_OK;
        }
    }
    // Each check that fails above, from a missing length to a refused open, arrives here with the
    // flag still false, so this is the one place that has to drop the slot.
    if (!opened)
    {
        slot.drop();
        return false;
    }
    slot.setOpen(true);
    return true;
}

// Appends one container with the fragments and the settings to the root of the build. If the
// container cannot be created nothing is written, the notes included.
void LegacySetup::writeSourceRecord(Build& build)
{
    BL5_Item container = appendChild(build.root, kTidSourceRecord);
    if (!container)
        return;
    // A slot without a document gets no record at all. For the base this absence has a meaning:
    // readSourceRecord() takes it as a file saved without one.
    const auto writeRecord = [container](std::uint16_t tid, const FragmentSlot& slot)
    {
        if (!slot.hasDocument())
            return;
        if (BL5_Item record = appendChild(container, tid))
        {
            setText(record, kVidName, slot.name);
            storeImage(record, slot);
        }
    };
    // The container and the base record inside it use the same type id and differ only in their
    // level, so a lookup has to start from the right parent.
    writeRecord(kTidSourceRecord, m_main);
    writeRecord(kTidSerialRecord, m_serial);
    writeRecord(kTidCanRecord, m_can);
    // One record per slot, empty or not, so that positions stay the slot indexes.
    for (const FragmentSlot& slot : m_aux)
    {
        // With slots A, empty, C the records 0, 1 and 2 are written, the middle one bare, and C
        // comes back as slot 2.
        BL5_Item record = appendChild(container, kTidAuxRecord);
        if (record && slot.hasDocument())
        {
            setText(record, kVidName, slot.name);
            storeImage(record, slot);
        }
    }
    if (BL5_Item settings = appendChild(container, kTidSettings))
        writeSettings(settings);
    // The notes sit at the root beside the container, which is where the reader looks for them.
    if (BL5_Item notesItem = appendChild(build.root, kTidNotes))
        setText(notesItem, kVidNotes, notes);
}

// Elements, sensors, alarms and channels are found again by name, but screens, conditions and gear
// positions by their order, so both the literals and the sequence of the appends belong to the
// file format. Values cast to 16 bits must lie within 0 to 65535 to come back unchanged.
void LegacySetup::writeSettings(BL5_Item settings) const
{
    if (BL5_Item rpm = appendNamed(settings, kTidElement, L"rpm"))
    {
        setDouble(rpm, kVidRpmMin, rpmMin);
        setDouble(rpm, kVidRpmMax, rpmMax);
        set8(rpm, kVidFlag, rpmWarning ? 1 : 0);
        setDouble(rpm, kVidShiftStart, shiftStart);
        setDouble(rpm, kVidShiftEnd, shiftEnd);
    }
    // A negative id stands for an empty place: its item is written without an id, and reading
    // turns that into -1 again. So 130, -1, 140 gives three items and returns as the same three
    // entries.
    for (int id : selectedScreens)
        if (BL5_Item screen = appendChild(settings, kTidScreen); screen && id >= 0)
            set16(screen, kVidId, static_cast<std::uint16_t>(id));
    for (const Alarm& alarm : m_alarms)
        if (BL5_Item item = appendChild(settings, kTidAlarm))
        {
            setText(item, kVidName, alarm.name);
            setDouble(item, kVidThreshold, alarmThreshold(alarm.name));
        }
    // The three conditions are told apart by position only: single, start, stop. Each is written
    // even when its text is empty, because leaving one out would shift those behind it. The first
    // also carries the logging mode.
    if (BL5_Item first = appendChild(settings, kTidCondition))
    {
        set16(first, kVidMode, static_cast<std::uint16_t>(loggingMode));
        setText(first, kVidName, singleCondition);
    }
    if (BL5_Item second = appendChild(settings, kTidCondition))
        setText(second, kVidName, startCondition);
    if (BL5_Item third = appendChild(settings, kTidCondition))
        setText(third, kVidName, stopCondition);
    if (BL5_Item throttle = appendNamed(settings, kTidSensor, L"throttle"))
    {
        set16(throttle, kVidX, static_cast<std::uint16_t>(throttleMin));
        set16(throttle, kVidY, static_cast<std::uint16_t>(throttleMax));
    }
    if (BL5_Item steer = appendNamed(settings, kTidSensor, L"steer"))
    {
        set16(steer, kVidX, static_cast<std::uint16_t>(steerCentre));
        set16(steer, kVidY, static_cast<std::uint16_t>(steerFullLock));
    }
    if (BL5_Item rpm = appendNamed(settings, kTidSensor, L"rpm"))
        set16(rpm, kVidCount, static_cast<std::uint16_t>(rpmPulses));
    if (BL5_Item front = appendNamed(settings, kTidSensor, L"wheelf"))
    {
        set16(front, kVidCount, static_cast<std::uint16_t>(frontPulses));
        setDouble(front, kVidCircumference, frontCircumference);
    }
    if (BL5_Item rear = appendNamed(settings, kTidSensor, L"wheelr"))
    {
        set16(rear, kVidCount, static_cast<std::uint16_t>(rearPulses));
        setDouble(rear, kVidCircumference, rearCircumference);
    }
    // The outer item holds the gauge switch and the source; nested items of the same type id
    // follow, one per gear, with the position giving the gear index.
    if (BL5_Item gear = appendChild(settings, kTidGear))
    {
        set8(gear, kVidLogged, showGearGauges ? 1 : 0);
        setText(gear, kVidName, m_gearSource);
        for (std::size_t i = 0; i < kGears; ++i)
            if (BL5_Item position = appendChild(gear, kTidGear))
            {
                set16(position, kVidMode, static_cast<std::uint16_t>(gearRaw[i]));
                set8(position, kVidFlag, gearEnabled[i] ? 1 : 0);
            }
    }
    // Both marks are written even when they are off, so that the reader can tell a mark switched
    // off from one not recorded.
    for (const Px10Channel& channel : m_channels)
        if (BL5_Item item = appendChild(settings, kTidChannel))
        {
            setText(item, kVidName, channel.fullName);
            set8(item, kVidGauge, channel.usedByGauges ? 1 : 0);
            set8(item, kVidLogged, channel.logged ? 1 : 0);
        }
}

// Restores the fragments first, then rescans the base, and reads the settings after that, because
// readSettings() looks up channels and both lists were emptied at the start. False means only that
// the container is absent; a fragment that fails to load shows in the embedded flag of its slot.
bool LegacySetup::readSourceRecord(Brindle5::LegacySession& holder)
{
    m_alarms.clear();
    m_channels.clear();
    BL5_Item container = BL5_getItem(holder.root(), kTidSourceRecord, 0);
    if (!container)
        return false;
    // A file saved without a base keeps the library's newest, once there is one.
    const bool savedBase = BL5_getItem(container, kTidSourceRecord, 0) != nullptr;
    // The presence of the record decides, not its condition: a damaged base ends in drop(), while
    // an absent one leaves m_main untouched.
    if (savedBase)
        m_main.embedded = loadEmbedded(m_main, container, kTidSourceRecord, 0);
    m_serial.embedded = loadEmbedded(m_serial, container, kTidSerialRecord, 0);
    m_can.embedded = loadEmbedded(m_can, container, kTidCanRecord, 0);
    // Without a saved base the remembered slot is empty, since what m_main holds then did not come
    // from this file.
    m_savedMain.assign(savedBase ? m_main : FragmentSlot());
    m_savedSerial.assign(m_serial);
    m_savedCan.assign(m_can);
    // The count comes from the file, so it is bounded before it sizes two vectors: a negative
    // count becomes 0 and 500 becomes 16, with the records beyond that left unread.
    const int auxCount = std::clamp(BL5_getItemCount(container, kTidAuxRecord), 0, kMaxAuxSlots);
    m_aux.assign(static_cast<std::size_t>(auxCount), FragmentSlot());
    m_savedAux.assign(static_cast<std::size_t>(auxCount), FragmentSlot());
    for (int i = 0; i < auxCount; ++i)
    {
        // Both vectors already have their final size, so this reference stays valid through the
        // loop body.
        FragmentSlot& slot = m_aux[static_cast<std::size_t>(i)];
        slot.embedded = loadEmbedded(slot, container, kTidAuxRecord, i);
        m_savedAux[static_cast<std::size_t>(i)].assign(slot);
    }
    rescanMainFragment();
    if (BL5_Item settings = BL5_getItem(container, kTidSettings, 0))
        readSettings(settings);
    if (BL5_Item notesItem = BL5_getItem(holder.root(), kTidNotes, 0))
        notes = getText(notesItem, kVidNotes);
    return true;
}

// A missing item mostly leaves its setting as it is. The screens are the exception: the list is
// emptied first, so a file without screen items yields an empty selection.
void LegacySetup::readSettings(BL5_Item settings)
{
    if (BL5_Item rpm = findNamed(settings, kTidElement, L"rpm"))
    {
        readDouble(rpm, kVidRpmMin, rpmMin);
        readDouble(rpm, kVidRpmMax, rpmMax);
        readDouble(rpm, kVidShiftStart, shiftStart);
        readDouble(rpm, kVidShiftEnd, shiftEnd);
        if (const auto warning = getUnsigned(rpm, kVidFlag))
            rpmWarning = *warning != 0;
    }
    selectedScreens.clear();
    for (BL5_Item screen : children(settings, kTidScreen))
    {
        // Only selectable screens can be placed; any other id is a damaged entry.
        const auto id = screenId(screen);
        // An item without an id is an empty place and keeps its position as -1, whereas an id such
        // as 127 or 253 adds no entry at all.
        if (!id)
            selectedScreens.push_back(-1);
        else if (*id >= 128 && *id <= 252)
            selectedScreens.push_back(static_cast<int>(*id));
    }
    for (BL5_Item alarm : children(settings, kTidAlarm))
    {
        const ulvo::String name = getText(alarm);
        // Since C++17 the right side of an assignment is evaluated first, so the fallback
        // alarmThreshold() runs before operator[] can add an entry for this name.
        m_thresholds[name] = getDouble(alarm, kVidThreshold).value_or(alarmThreshold(name));
    }
    const std::vector<BL5_Item> conditions = children(settings, kTidCondition);
    // Matched by position, as written. With a single record present, the start and stop conditions
    // keep their values.
    if (!conditions.empty())
    {
        loggingMode = getUnsigned(conditions[0], kVidMode).value_or(0);
        singleCondition = getText(conditions[0]);
    }
    if (conditions.size() > 1)
        startCondition = getText(conditions[1]);
    if (conditions.size() > 2)
        stopCondition = getText(conditions[2]);
    if (BL5_Item throttle = namedSensor(settings, L"throttle"))
    {
        readUnsigned(throttle, kVidX, throttleMin);
        readUnsigned(throttle, kVidY, throttleMax);
    }
    if (BL5_Item steer = namedSensor(settings, L"steer"))
    {
        readUnsigned(steer, kVidX, steerCentre);
        readUnsigned(steer, kVidY, steerFullLock);
    }
    if (BL5_Item rpm = namedSensor(settings, L"rpm"))
        readUnsigned(rpm, kVidCount, rpmPulses);
    if (BL5_Item front = namedSensor(settings, L"wheelf"))
    {
        readUnsigned(front, kVidCount, frontPulses);
        readDouble(front, kVidCircumference, frontCircumference);
    }
    if (BL5_Item rear = namedSensor(settings, L"wheelr"))
    {
        readUnsigned(rear, kVidCount, rearPulses);
        readDouble(rear, kVidCircumference, rearCircumference);
    }
    if (BL5_Item gear = BL5_getItem(settings, kTidGear, 0))
    {
        showGearGauges = getUnsigned(gear, kVidLogged).value_or(0) != 0;
        m_gearSource = getText(gear);
        const std::vector<BL5_Item> positions = children(gear, kTidGear);
        // Ends at the shorter of the two: surplus positions are ignored, and gears without a
        // record keep what they have.
        for (std::size_t i = 0; i < positions.size() && i < kGears; ++i)
        {
            gearRaw[i] = getUnsigned(positions[i], kVidMode).value_or(0);
            gearEnabled[i] = getUnsigned(positions[i], kVidFlag).value_or(0) != 0;
        }
    }
    // The marks apply only to channels the restored setup has; a record whose name is not found
    // there is skipped.
    for (BL5_Item item : children(settings, kTidChannel))
    {
        Px10Channel* channel = findChannel(getText(item));
        if (!channel)
            continue;
        if (const auto gauge = getUnsigned(item, kVidGauge))
            channel->usedByGauges = *gauge != 0;
        if (const auto logged = getUnsigned(item, kVidLogged))
            channel->logged = *logged != 0;
        if (!channel->usedByGauges)
            continue;
        // One display name takes its gauge value from one source, so the other channels with the
        // same short name lose the mark. If the file marks two of them, the one read later wins.
        // An entry with the same full name is the same channel and is left alone.
        for (Px10Channel& other : m_channels)
            if (&other != channel && other.shortName == channel->shortName &&
                other.fullName != channel->fullName)
                other.usedByGauges = false;
    }
}

} // namespace ryn
