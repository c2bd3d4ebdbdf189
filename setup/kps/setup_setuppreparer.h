#pragma once
// Turns a loaded setup into the image a logger loads.
#include "setup_issuelist.h"
#include "setup_setupfile.h"

#include "ulvo_string.h"

#include <cstdint>
#include <vector>

namespace ryn::kps
{

class ISetupPreparer
{
public:
    virtual ~ISetupPreparer() = default;
    // False with the problems in the list when the setup cannot be prepared.
    virtual bool prepare(SetupFile& setup, const ulvo::String& path, std::vector<std::uint8_t>& image,
                         IssueList& issues) = 0;
};

// Prepares the setup for the logger and wraps its document in the setup image container.
class SetupImagePreparer : public ISetupPreparer
{
public:
    bool prepare(SetupFile& setup, const ulvo::String& path, std::vector<std::uint8_t>& image,
                 IssueList& issues) override;
};

} // namespace ryn::kps
