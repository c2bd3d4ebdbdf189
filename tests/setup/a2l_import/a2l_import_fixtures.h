/*
 * Builds A2L text from the inside out: measurements form a body, module() wraps it together with
 * its XCP interface data, and file() adds the version and project around the modules. A2lFolder
 * then writes the text to disk and returns the path to load, while RecordedMessages collects what
 * the importer reports. The pieces are joined without escaping, so a quote in a name would break
 * the syntax.
 */
#pragma once
// Small A2L files for the import tests: one project, modules given as text, written to a private
// folder.
#include "../../fixtures/fixture_folder.h"
#include "a2limport_messages.h"

#include <algorithm>
#include <vector>

#include <fstream>
#include <string>

namespace a2l_import_fixtures
{

// The default for module(). Slave id 0x7E1 ends up in the names of the imported source channels,
// so changing it changes the names that tests expect.
inline const char* const kXcpOnCan = R"(
    /begin IF_DATA XCP
      /begin PROTOCOL_LAYER 0x100 1 2 3 4 5 6 7 8 9 BYTE_ORDER_MSB_LAST ADDRESS_GRANULARITY_WORD /end PROTOCOL_LAYER
      /begin XCP_ON_CAN 0x100 CAN_ID_BROADCAST 0x100 CAN_ID_MASTER 0x7E0 CAN_ID_SLAVE 0x7E1 BAUDRATE 500000 /end XCP_ON_CAN
    /end IF_DATA)";

inline std::string module(const std::string& name, const std::string& body,
                          const std::string& ifData = kXcpOnCan)
{
    return "  /begin MODULE " + name + " \"" + name + " module\"" + ifData + "\n" + body +
           "\n  /end MODULE\n";
}

// A caller's extra text replaces the default address and is not added to it; a measurement that
// needs both has to repeat ECU_ADDRESS.
inline std::string measurement(const std::string& name, const std::string& type, const std::string& method,
                               const std::string& extra = "ECU_ADDRESS 0x1A2B4")
{
    return "    /begin MEASUREMENT " + name + " \"" + name + " long\" " + type + " " + method +
           " 0 0 0 100 " + extra + " /end MEASUREMENT\n";
}

inline std::string file(const std::string& modules)
{
    return "ASAP2_VERSION 1 61\n/begin PROJECT P \"Project\"\n" + modules + "/end PROJECT\n";
}

struct RecordedMessages : IA2LMessageSink
{
    void addMessage(const A2LMessage& message) override { messages.push_back(message); }
    int count(std::int32_t code, const std::string& text) const
    {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                              [&](const A2LMessage& m)
                                              { return m.code == code && m.text == text; }));
    }
    bool has(std::int32_t code, const std::string& text) const { return count(code, text) > 0; }

    std::vector<A2LMessage> messages;
};

class A2lFolder
{
public:
    std::string write(const std::string& text, const std::string& name = "ecu.a2l")
    {
        const std::string path = m_folder.path(name);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned. A second write under the same name replaces the first.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

private:
    ulvo::testing::FixtureFolder m_folder;
};

} // namespace a2l_import_fixtures
