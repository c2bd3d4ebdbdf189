#pragma once
// Texts that describe controls and commands, looked up by a path-like help id ("area/form/
// control"): the program's built-in help file, extended by an installed "help.xml".
#include "ulvo_exception.h"
#include "ulvo_string.h"

#include <wx/event.h>

#include <map>
#include <string>

class wxWindow;

namespace ulvo
{

namespace gui::wx
{
class Action;
}

struct HelpIdData
{
    std::string id;
    String title;
    String tip;
    String status;
    // Kept as XML markup.
    String help;
    int context = -1;
};

// Ordered byte-wise by id.
using HelpMap = std::map<std::string, HelpIdData>;

class HelpIdNotFoundException : public Exception
{
public:
    explicit HelpIdNotFoundException(const std::string& id);
};

// Asks a window for its help id.
class GetHelpIdEvent : public wxEvent
{
public:
    explicit GetHelpIdEvent(int id = 0);
    wxEvent* Clone() const override { return new GetHelpIdEvent(*this); }

    std::string helpId;
};
wxDECLARE_EVENT(ulvoEVT_GET_HELP_ID, GetHelpIdEvent);

// The process-wide map; GUI thread only.
HelpMap& helpMap();

// Merges the items of one help file (UTF-8). A file that does not parse, lacks its "resources"
// element or has an item without id throws Exception and leaves the map as it was.
void loadHelpXml(HelpMap& map, const std::string& bytes);
// The built-in help first, then "help.xml" from the folder of the program file. A broken
// installed file is logged and the built-in help stays.
void loadProgramHelp(HelpMap& map, const std::string& builtIn, const String& programFile);

// Throws HelpIdNotFoundException.
HelpIdData& findHelpId(const std::string& id);
// Declares an id: the entry, made empty when missing.
HelpIdData& helpIdData(const std::string& id);

// Tool tip, label (when the title is set) and the answer to GetHelpIdEvent.
void AssignHelpId(const HelpIdData& data, wxWindow* window);
// Throws HelpIdNotFoundException for an unknown id.
void AssignHelpId(const std::string& id, wxWindow* window);
void applyHelpToAction(const HelpIdData& data, gui::wx::Action& action);

} // namespace ulvo
