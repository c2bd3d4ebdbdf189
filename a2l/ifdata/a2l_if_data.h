#pragma once
// IF_DATA: interface-specific data, held generically or read against the MODULE's A2ML.
#include "a2l_aml_class.h"
#include "a2l_aml_instance.h"

#include <string_view>
#include <vector>

namespace A2L
{

class A2ML;

class IF_DATA : public Block
{
public:
    static constexpr std::uint16_t kTypeCode = Code::IF_DATA;

    enum class ContentState
    {
        Interpreted,
        Generic,
        Ignored,
    };

    explicit IF_DATA(Object* parent) : Block(parent, typeField(kTypeCode)) {}

    // The generic content's members when it holds any, else the interpreted content's.
    Object* member(std::uint32_t index) override;
    void parse(Context& context) override;
    void write(Context& context) override;

    AmlInstance instance{this, AmlKind::Block, nullptr};
    DynamicBlock generic{this};
    ContentState contentState = ContentState::Interpreted;

private:
    void interpret(Context& context);
};

// The A2ML of the enclosing MODULE; null without either.
A2ML* moduleA2ml(const Object& object);
// The first identifier of the generic content, else the tag of the interpreted declaration.
std::string_view ifDataName(const IF_DATA& ifData);
// The MODULE's first IF_DATA of that name; NullOptionalError for an empty entry.
IF_DATA* findIfData(Object& module, std::string_view name);
// The generic content's blocks along the path: the IF_DATA's name ("*" for any), then nested
// block names, split at "/" and "\"; the IF_DATA's content itself for a one-piece path.
std::vector<DynamicBlock*> findIfDataBlocks(IF_DATA& ifData, std::string_view path);

} // namespace A2L
