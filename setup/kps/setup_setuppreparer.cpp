#include "setup_setuppreparer.h"

namespace ryn::kps
{

bool SetupImagePreparer::prepare(SetupFile& setup, const ulvo::String&, std::vector<std::uint8_t>& image,
                                 IssueList& issues)
{
    return setup.writeImage(image, issues);
}

} // namespace ryn::kps
