#include "setup_sourceselector.h"

#include "ulvo_stringarg.h"

namespace ryn
{

SetupSourceSelector::SetupSourceSelector(wxWindow* parent, int style) : TypedObjectSelector(parent, style) {}

SetupSourceSelector::~SetupSourceSelector() = default;

void SetupSourceSelector::setModels(const std::vector<LogChannelList*>& pages,
                                    const std::vector<LogChannelList*>& parts,
                                    const std::vector<ulvo::String>& titles)
{
    setLists(pages, parts, titles);
}

void SetupSourceSelector::setSetup(LoggerSetupKvt& setup)
{
    std::vector<LogChannelList*> pages{&setup.inputs(), &setup.outputs()};
    std::vector<ulvo::String> titles{ulvo::translate("Sources"), ulvo::translate("Outputs")};
    const std::pair<LogChannelList*, const char*> categories[] = {
        {&setup.canInputs(), "CAN"},           {&setup.ccpInputs(), "CCP"},
        {&setup.xcpInputs(), "XCP"},           {&setup.serialInputs(), "Serial"},
        {&setup.analogueInputs(), "Analogue"}, {&setup.speedInputs(), "Speed"},
        {&setup.internalInputs(), "Internal"},
    };
    for (const auto& [list, title] : categories)
    {
        if (list->rowCount() > 0)
        {
            pages.push_back(list);
            titles.push_back(ulvo::translate(title));
        }
    }
    setModels(pages, {&setup.inputs(), &setup.outputs()}, titles);
}

} // namespace ryn
