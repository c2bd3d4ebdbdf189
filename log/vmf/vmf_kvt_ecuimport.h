#pragma once
// The ECU log streams of a KVT setup: the numbered log codes of an ECU definition become ECU log
// stream inputs, the variables inside them channels carved out of those words, each code named
// by its logging-rate band. Also the counter of distinct logged CAN codes.
#include "log_channelinfo.h"
#include "vmf_kvt_lookupcache.h"

#include "ulvo_guarded.h"
#include "ulvo_string.h"
#include "ulvocom_ecucomcode.h"
#include "ulvocom_ecudataref.h"
#include "ulvocom_functiontable.h"
#include "ulvocom_rationalfunction.h"

#include <cstdint>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

namespace ryn
{

class LoggerSetupKvt;

// A log variable of an ECU definition as the import reads it.
struct EcuLogVariable
{
    ulvo::String name;
    ulvocom::EcuDataRef ref;
    bool isSigned = false;
    bool isFloat = false;
    std::uint64_t bitMask = 0;
    // The variable's conversion composed with its linked one.
    ulvocom::RationalFunction scaling;
    // Null unless the variable converts through a function table.
    const ulvocom::FunctionTable* functionTable = nullptr;
    ulvo::String units;
};

// What the import reads of an ECU definition.
class EcuLogDefinition
{
public:
    virtual ~EcuLogDefinition() = default;
    virtual std::size_t objectCount() const = 0;
    virtual ulvo::String objectName(std::size_t index) const = 0;
    // The object's address value as a comm code; none without one.
    virtual std::optional<ulvocom::EcuComCode> objectAddress(std::size_t index) const = 0;
    // The entries of a named property; none when the definition lacks it.
    virtual std::optional<std::vector<ulvo::String>> property(const ulvo::String& name) const = 0;
    virtual std::size_t logVariableCount() const = 0;
    virtual EcuLogVariable logVariable(std::size_t index) const = 0;
};

// The ECU calibration of an ECU logger setup, with the definition it was read for.
class EcuLogCalibration : public ulvo::RefCountedGuardedObject
{
public:
    // Null when the calibration has no definition.
    virtual const EcuLogDefinition* definition() const = 0;
    virtual void bindToDefinition() = 0;
    virtual ulvo::RefCountedGuardedPtr<EcuLogCalibration> clone() const = 0;
};

class EcuLogSetupBuilder
{
public:
    struct LogCode
    {
        std::int32_t index = 0;
        ulvocom::EcuComCode commCode;
        // -1 for an invalid comm code.
        std::int64_t address = -1;
        std::uint32_t byteCount = 1;
        std::uint16_t addressExtension = 0;
        std::vector<EcuLogVariable> variables;
    };

    // 1 linear, 0 normal, 2 the "v0.06" layout, 3 the QZ80 layout, -1 unknown.
    explicit EcuLogSetupBuilder(const EcuLogDefinition& definition);

    std::int32_t logType() const { return m_logType; }
    const std::vector<LogCode>& logCodes() const { return m_codes; }
    // "ECU Fast 3", "ECU Medium 1", "ECU Slow 2" or "ECU Log 4".
    ulvo::String rateName(std::int32_t index) const;
    // Adds one input per log code and a channel per variable, through the setup's add operations.
    void importInto(LoggerSetupKvt& setup) const { add(setup, false); }
    // The same into the container alone, for a new setup whose tables are built afterwards.
    void run(LoggerSetupKvt& setup) const { add(setup, true); }

private:
    void add(LoggerSetupKvt& setup, bool containerOnly) const;
    void addVariable(LoggerSetupKvt& setup, bool containerOnly, const LogCode& code,
                     const LogChannelInfo::Ptr& block, const EcuLogVariable& variable) const;

    std::int32_t m_logType = 0;
    std::int32_t m_fastCount = 0;
    std::int32_t m_mediumCount = 0;
    std::vector<LogCode> m_codes;
};

// The distinct source addresses of the inputs of one or more input tables: of every input, or of
// the logged ones only.
class CanIdCounter
{
public:
    // Which inputs are logged is settled once, from the setup as it is now.
    CanIdCounter(const LoggerSetupKvt& setup, bool loggedOnly);
    template<class Table>
    void add(const Table& table)
    {
        for (const LogChannelInfo::Ptr& row : table.elements())
            if (!m_logged || m_logged->count(row.get()))
                m_codes.insert(row->address);
    }
    unsigned count() const { return static_cast<unsigned>(m_codes.size()); }

private:
    KvtLookupCache::ChannelSet m_scratch;
    // None when every input counts.
    const KvtLookupCache::ChannelSet* m_logged;
    std::set<std::uint32_t> m_codes;
};

} // namespace ryn
