#pragma once
// A calibration aspect: a named selection of a definition's options, tables and maps, each
// picked by name, stored in a calibration document below its section item. The conversion
// between definitions takes over only the items each side's selection holds.
#include "brindle5/brindle5.h"
#include "ulvo_guarded.h"
#include "ulvo_string.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ulvocom
{

class Calibration;
class OrtItem;
class CalibrationAspectItem;

// Children of one item kind by their names (UTF-8 keys on both sides, as the build's narrow
// code page is UTF-8). Only `primary` entries are stored.
struct AspectKindEntry
{
    std::map<std::string, std::shared_ptr<CalibrationAspectItem>> primary;
    std::map<std::string, std::shared_ptr<CalibrationAspectItem>> secondary;
};

// By item kind code (7 option, 9 table, 10 map).
using AspectChildren = std::map<std::int32_t, AspectKindEntry>;

class CalibrationAspectItem
{
public:
    CalibrationAspectItem() = default;
    explicit CalibrationAspectItem(const ulvo::String& itemName) : name(itemName) {}

    ulvo::String name;
    AspectChildren children;
};

inline constexpr std::uint16_t kTidAspectSection = 113;

// Not owned by the caller; null when the item's kind has no entry or the name is not selected.
CalibrationAspectItem* findAspectItem(const AspectChildren& children, const OrtItem& item);
inline bool hasAspectItem(const AspectChildren& children, const OrtItem& item)
{
    return findAspectItem(children, item) != nullptr;
}
// 179, 128 or 129 for options, tables and maps; 0 for a kind that is not stored.
std::uint16_t aspectTagOfKind(std::int32_t kind);
void saveAspectChildren(const AspectChildren& children, BL5_Item section);
// Adds to what `children` holds; a later child of the same name replaces an earlier one.
void loadAspectChildren(AspectChildren& children, BL5_Item section);

// The selection a calibration refers to: it sets the calibration's aspect when attached and
// clears it again when it goes, while the calibration lives. The calibration's files store it.
class CalibrationAspect : public ulvo::GuardedObject, public CalibrationAspectItem
{
public:
    explicit CalibrationAspect(const ulvo::String& aspectName = {}) : CalibrationAspectItem(aspectName) {}
    CalibrationAspect(const CalibrationAspect&) = delete;
    CalibrationAspect& operator=(const CalibrationAspect&) = delete;
    ~CalibrationAspect() override;

    // Null detaches.
    void attach(Calibration* calibration);
    void select(std::int32_t kind, const ulvo::String& itemName);
    void save(BL5_Item section) const { saveAspectChildren(children, section); }
    void load(BL5_Item section) { loadAspectChildren(children, section); }

private:
    ulvo::GuardedPtr<Calibration> m_calibration;
};

} // namespace ulvocom
