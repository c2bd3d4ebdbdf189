#include "sdb_database.h"

namespace sdb
{

std::unique_ptr<Database> Database::create()
{
    return std::unique_ptr<Database>(new Database());
}

Network* Database::createNetwork()
{
    m_networks.push_back(std::make_unique<Network>(this));
    return m_networks.back().get();
}

AttributeDefinition* Database::addAttributeDefinition(std::unique_ptr<AttributeDefinition> definition)
{
    m_definitions.push_back(std::move(definition));
    return m_definitions.back().get();
}

AttributeDefinition* Database::findAttributeDefinition(std::string_view name) const
{
    for (const auto& definition : m_definitions)
        if (definition->name() == name)
            return definition.get();
    return nullptr;
}

void Database::setSignalValueType(std::uint32_t frameId, std::string_view signalName, std::uint8_t valueType)
{
    for (const auto& network : m_networks)
        network->setSignalValueType(frameId, signalName, valueType);
}

} // namespace sdb
