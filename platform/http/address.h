#pragma once
// Absolute http and https addresses: parsing, composing, and where requests may go.
#include <cstdint>
#include <string>

namespace platform::http
{

struct Address
{
    // "http" or "https".
    std::string scheme;
    // As written; an IPv6 address keeps its brackets.
    std::string host;
    // The port written in the address, else the scheme's default.
    std::uint16_t port = 0;
    // With its leading "/"; unsafe characters are percent-encoded.
    std::string path;
    // Without its "?"; empty when the address has none.
    std::string query;

    bool secure() const { return scheme == "https"; }
};

// Parses an absolute UTF-8 address: 0, kErrorUnrecognizedScheme when the scheme is missing or is
// neither http nor https, else kErrorInvalidUrl. A user name, password or fragment is dropped.
std::uint32_t parseAddress(const std::string& text, Address& out);

// `reference` (absolute or relative, as a Location header holds it) resolved against the
// absolute `base`; empty when it cannot be resolved.
std::string resolveAddress(const std::string& base, const std::string& reference);

// The absolute address of the parts, port always written.
std::string composeAddress(const Address& address);

// "localhost" and the loopback addresses 127.0.0.0/8 and ::1.
bool isLoopbackHost(const std::string& host);

// Requests go over https to any host; plain http only to this machine.
bool mayRequest(const Address& address);

// A redirect keeps its scheme and leads where a request may go.
bool mayRedirect(const Address& from, const Address& to);

} // namespace platform::http
