#pragma once
// The three kinds of rows of the import tree: the project, its modules and their measurements.
#include "a2limport_model.h"

namespace A2LImport
{

class ProjectNode : public ModelNode
{
public:
    ProjectNode(A2L::PROJECT& project, const ulvo::String& path);

    bool importInto(ImportContext&) override { return true; }
    bool validate(Model&) override { return true; }
    ulvo::String detail() const override { return m_path; }

private:
    ulvo::String m_path;
};

class ModuleNode : public ModelNode
{
public:
    explicit ModuleNode(A2L::MODULE& module);

    // Whether the module carries an XCP or CCP description.
    bool validate(Model& model) override;
    // Makes and fills the module record.
    bool importInto(ImportContext& context) override;
    ulvo::String detail() const override;

    bool detectXcp(ModuleImport& record) const;
    bool detectCcp(ModuleImport& record) const;
    static void readAddressGranularity(A2L::DynamicBlock& protocolLayer, ModuleImport& record);

private:
    A2L::MODULE& module() const { return static_cast<A2L::MODULE&>(*object); }
};

class MeasurementNode : public ModelNode
{
public:
    explicit MeasurementNode(A2L::MEASUREMENT& measurement);

    bool validate(Model& model) override;
    bool hasUnresolvedDependency(const ImportContext& context) const override;
    bool importInto(ImportContext& context) override;
    ulvo::String detail() const override;

    // The channel and the key it is kept under.
    std::pair<std::string, ChannelEntry> makeSourceChannel(const ImportContext& context) const;
    ChannelEntry* addSourceChannel(ImportContext& context) const;
    ChannelEntry* findAliasedChannel(ImportContext& context) const;
    std::pair<std::string, ChannelEntry>
    makeNamedChannel(const ImportContext& context, const ChannelEntry& base, const SensorEntry& sensor) const;
    void addNamedChannel(ImportContext& context, const ChannelEntry& base, const SensorEntry& sensor) const;
    bool makeBridgeChannel(ImportContext& context) const;

    A2L::MEASUREMENT& measurement() const { return static_cast<A2L::MEASUREMENT&>(*object); }

private:
    // ECU_ADDRESS and its extension, or what the first KP_BLOB says.
    std::pair<std::uint32_t, std::uint32_t> ecuAddress() const;
    bool bridgeGainAndOffset(BridgeChannel& channel) const;
};

// An A2ML integer item of any width; false (out unchanged) when the item is no integer, and
// A2L::bad_numeric_cast when the value does not fit.
bool toUInt32(const A2L::DynamicBlock& block, std::size_t index, std::uint32_t& out);
bool toUInt16(const A2L::DynamicBlock& block, std::size_t index, std::uint16_t& out);
// The integer after the identifier item equal to the keyword.
bool readIfDataUInt(const A2L::DynamicBlock& block, std::string_view keyword, std::uint32_t& out);

// The value type code of an A2L data type (size in the low four bits); 0 when not importable.
std::uint32_t dataTypeCode(const A2L::DataType& type);

} // namespace A2LImport
