#pragma once
// The proof that someone typed a group's password in this program run. It opens every file with a
// group of the same password record, for the same user; it is kept in memory only.
#include <string>

namespace ryn
{

struct SetupAclToken
{
    // 16 characters, new for every token.
    std::string id;
    // The group the token was issued for.
    std::string group;
    // id + group + 32-character hash; empty in an empty token.
    std::string signature;

    bool empty() const { return signature.empty(); }
    friend bool operator==(const SetupAclToken&, const SetupAclToken&) = default;
};

} // namespace ryn
