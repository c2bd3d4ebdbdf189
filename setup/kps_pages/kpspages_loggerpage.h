#pragma once
// The "Logger" page of a schema-based setup: the logger item's own properties above the summary
// of its descriptor. The summary is built once; a refresh rereads only the property rows.
#include "setup_page.h"
#include "setup_propertyformgroup.h"

#include <memory>

namespace ulvo::gui::wx
{
class HtmlView;
}

namespace ryn
{

class SetupPageKpsLogger : public SetupPageKps
{
public:
    // Throws std::invalid_argument for other setups and ulvo::Exception without a schema.
    explicit SetupPageKpsLogger(SetupEditor* editor);

    void updateFromSetup() override;

    // Null when the logger's class has no properties.
    const kps::PropertyFormGroup* properties() const { return m_properties.get(); }
    ulvo::gui::wx::HtmlView* summary() const { return m_summary; }

private:
    std::unique_ptr<kps::PropertyFormGroup> m_properties;
    ulvo::gui::wx::HtmlView* m_summary = nullptr;
};

} // namespace ryn
