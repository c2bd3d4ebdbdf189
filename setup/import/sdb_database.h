#pragma once
// The CAN signal database: networks, their frames, signals and nodes, and attribute definitions.
#include "sdb_network.h"

namespace sdb
{

class Database
{
public:
    static std::unique_ptr<Database> create();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& comment() const { return m_comment; }
    void setComment(const std::string& comment) { m_comment = comment; }
    const AttributeList& attributes() const { return m_attributes; }
    AttributeList& attributes() { return m_attributes; }

    Network* createNetwork();
    Network* network(std::size_t index) const { return m_networks[index].get(); }
    std::size_t networkCount() const { return m_networks.size(); }

    // Takes ownership; a definition of the same name is not looked for.
    AttributeDefinition* addAttributeDefinition(std::unique_ptr<AttributeDefinition> definition);
    AttributeDefinition* attributeDefinition(std::size_t index) const { return m_definitions[index].get(); }
    std::size_t attributeDefinitionCount() const { return m_definitions.size(); }
    AttributeDefinition* findAttributeDefinition(std::string_view name) const;

    void setSignalValueType(std::uint32_t frameId, std::string_view signalName, std::uint8_t valueType);

private:
    Database() = default;

    std::string m_comment;
    std::vector<std::unique_ptr<Network>> m_networks;
    std::vector<std::unique_ptr<AttributeDefinition>> m_definitions;
    AttributeList m_attributes;
};

} // namespace sdb
