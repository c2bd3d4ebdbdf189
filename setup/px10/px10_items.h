#pragma once
// The item types and value ids of display-logger setup documents, and the few value reads and
// writes the setup code needs on a storage item.
#include "brindle5/brindle5.h"
#include "ulvo_string.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ryn::px10
{

enum Tid : std::uint16_t
{
    kTidComms = 9,
    kTidConfig = 23,
    kTidInput = 100,
    kTidSensor = 101,
    kTidFunction = 102,
    kTidCondition = 103,
    kTidScreen = 105,
    kTidChannel = 107,
    kTidPoint = 108,
    kTidElement = 109,
    kTidAlarmCondition = 110,
    kTidReference = 112,
    kTidAlarm = 131,
    kTidNotes = 138,
    kTidKey = 152,
    kTidSourceKind1 = 161,
    kTidSettings = 178,
    kTidGear = 200,
    kTidSourceKind2 = 205,
    kTidSerialRecord = 222,
    kTidCanRecord = 224,
    kTidAuxRecord = 225,
    kTidSourceRecord = 226,
};

enum Vid : std::uint16_t
{
    kVidName = 1002,
    kVidRpmMin = 1005,
    kVidRpmMax = 1006,
    kVidText = 1007,
    kVidGain = 1011,
    kVidOffset = 1012,
    kVidFormat = 1016,
    kVidKind = 1019,
    kVidWidth = 1020,
    kVidHeight = 1021,
    kVidX = 1022,
    kVidY = 1023,
    kVidPointInput = 1025,
    kVidId = 1029,
    kVidPointOutput = 1031,
    kVidFont = 1037,
    kVidOutput = 1040,
    kVidCount = 1041,
    kVidShiftStart = 1045,
    kVidShiftEnd = 1046,
    kVidRate = 1050,
    kVidReferenceId = 1052,
    kVidKeyZero = 1054,
    kVidThreshold = 1056,
    kVidComparison = 1057,
    kVidConditionFlag = 1058,
    kVidData = 1063,
    kVidDataLength = 1066,
    kVidMode = 1089,
    kVidByteMask = 1090,
    kVidLogged = 1097,
    kVidGauge = 1104,
    kVidFrame1 = 1105,
    kVidFrame2 = 1106,
    kVidValueFlag = 1107,
    kVidCanId = 1124,
    kVidNotes = 1135,
    kVidAction = 1138,
    kVidKeyNumber = 1139,
    kVidTextFlag = 1141,
    kVidCanId32 = 1144,
    kVidLogIndex = 6006,
    kVidFlag = 6013,
    kVidFontSize = 8001,
    kVidColour1 = 10001,
    kVidColour2 = 10002,
    kVidColour3 = 10003,
    kVidColour4 = 10004,
    kVidColour5 = 10005,
    kVidColour6 = 10006,
    kVidZero = 10012,
    kVidCircumference = 12000,
};

// Absent values answer nothing; integers of any stored width come back unsigned.
std::optional<double> getDouble(BL5_Item item, std::uint16_t vid);
std::optional<std::uint32_t> getUnsigned(BL5_Item item, std::uint16_t vid);
bool hasValue(BL5_Item item, std::uint16_t vid);
ulvo::String getText(BL5_Item item, std::uint16_t vid = kVidName);
void setDouble(BL5_Item item, std::uint16_t vid, double value);
void set8(BL5_Item item, std::uint16_t vid, std::uint8_t value);
void set16(BL5_Item item, std::uint16_t vid, std::uint16_t value);
void set32(BL5_Item item, std::uint16_t vid, std::uint32_t value);
void setText(BL5_Item item, std::uint16_t vid, const ulvo::String& text);

// The new last child; null when the library refused it.
BL5_Item appendChild(BL5_Item parent, std::uint16_t tid);
std::vector<BL5_Item> children(BL5_Item parent, std::uint16_t tid);
// The first configuration item under the root; null when there is none.
BL5_Item configItem(BL5_Item root);
// The configuration item, or the root itself when there is none.
BL5_Item configOrRoot(BL5_Item root);
// A reference keyed by the target's name; false when the target has none.
bool linkTo(BL5_Item from, std::uint16_t slot, BL5_Item target);
// Screens answer their 1029; none when absent.
std::optional<std::uint32_t> screenId(BL5_Item screen);
BL5_Item findScreen(BL5_Item config, std::uint32_t id);
// The first child of that type named exactly so.
BL5_Item findNamed(BL5_Item parent, std::uint16_t tid, const ulvo::String& name);
// First channel item under the parent with that name ignoring case; null when none.
BL5_Item findChannelItem(BL5_Item parent, const ulvo::String& name);
bool equalsNoCase(const ulvo::String& a, const ulvo::String& b);

} // namespace ryn::px10
