/*
 * Declares MOD_PAR and the keywords it holds, most of them generated by a macro as a name with one
 * typed value. The classes written out in full pair their fields with a static layout(), so fields
 * and layout have to change together.
 */
#pragma once
// The management data of a module: identification texts, the EPROM identifier and where it is
// stored, system constants, calibration methods and the memory layout.
#include "a2l_memory.h"
#include "a2l_mod_common.h"

namespace A2L
{

// The value type sets the range: the address is unsigned, while ECU_CALIBRATION_OFFSET is signed
// and can be negative.
A2L_SINGLE_VALUE_KEYWORD(ADDR_EPK, Integer<unsigned int>)
A2L_SINGLE_VALUE_KEYWORD(CPU_TYPE, String)
A2L_SINGLE_VALUE_KEYWORD(CUSTOMER, String)
A2L_SINGLE_VALUE_KEYWORD(CUSTOMER_NO, String)
A2L_SINGLE_VALUE_KEYWORD(ECU, String)
A2L_SINGLE_VALUE_KEYWORD(ECU_CALIBRATION_OFFSET, Integer<int>)
A2L_SINGLE_VALUE_KEYWORD(EPK, String)
A2L_SINGLE_VALUE_KEYWORD(NO_OF_INTERFACES, Integer<unsigned short>)
A2L_SINGLE_VALUE_KEYWORD(PHONE_NO, String)
A2L_SINGLE_VALUE_KEYWORD(SUPPLIER, String)
A2L_SINGLE_VALUE_KEYWORD(USER, String)
// Also the version of a project's HEADER.
A2L_SINGLE_VALUE_KEYWORD(VERSION, String)

class SYSTEM_CONSTANT : public LaidOut<SYSTEM_CONSTANT, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::SYSTEM_CONSTANT;

    explicit SYSTEM_CONSTANT(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    // The base class is constructed before the fields, so `this` already converts to a constructed
    // base when they receive it.
    String name{this};
    String value{this};
};

class MOD_PAR : public LaidOut<MOD_PAR, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::MOD_PAR;

    explicit MOD_PAR(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    String comment{this};
    // A List takes a keyword that may occur several times, a Ptr one that is held at most once.
    List<ADDR_EPK> addrEpk{this};
    List<CALIBRATION_METHOD> calibrationMethods{this};
    Ptr<CPU_TYPE> cpuType{this};
    Ptr<CUSTOMER> customer{this};
    Ptr<CUSTOMER_NO> customerNo{this};
    Ptr<ECU> ecu{this};
    Ptr<ECU_CALIBRATION_OFFSET> ecuCalibrationOffset{this};
    Ptr<EPK> epk{this};
    List<MEMORY_LAYOUT> memoryLayouts{this};
    List<MEMORY_SEGMENT> memorySegments{this};
    Ptr<NO_OF_INTERFACES> noOfInterfaces{this};
    Ptr<PHONE_NO> phoneNo{this};
    Ptr<SUPPLIER> supplier{this};
    List<SYSTEM_CONSTANT> systemConstants{this};
    Ptr<USER> user{this};
    Ptr<VERSION> version{this};
};

} // namespace A2L
