#pragma once
// Reads the declarations of an A2ML block into a tree of AmlClass nodes.
#include "a2l_aml_class.h"
#include "a2l_context.h"

#include <memory>
#include <string_view>

namespace A2L
{

// Declarations nested deeper than this are refused with a syntax error.
inline constexpr int kMaxAmlNesting = 256;

class AmlParser
{
public:
    AmlParser(Context& context, AmlClass& root) : m_context(context), m_scope(&root) {}

    // Reads declarations until one fails; false when not even the first was read.
    bool parseDeclarations();

private:
    enum class Outcome
    {
        None,
        Read,
        Failed,
    };

    // Makes the node the scope while alive; refuses nesting too deep.
    class Nested
    {
    public:
        Nested(AmlParser& parser, AmlClass& node);
        ~Nested();
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
        bool tooDeep() const { return m_tooDeep; }

    private:
        AmlParser& m_parser;
        AmlClass* m_saved;
        bool m_tooDeep;
    };

    bool declaration();
    Outcome type();
    Outcome composite(std::string_view keyword, std::unique_ptr<AmlClass> node);
    void structBody();
    void taggedBody();
    Outcome enumeration();
    bool enumerators(AmlEnumerator& node);
    Outcome predefined();
    Outcome blockDefinition();
    Outcome member();
    void arraySuffixes();
    Outcome taggedMember();
    Outcome taggedElement();
    void resolve(AmlClass& reference);

    bool atWord(std::string_view text);
    bool atSymbol(Symbol kind);
    Token* take();
    AmlClass& appendNode(std::unique_ptr<AmlClass> node, Token* first);
    void reportUnexpected();

    Context& m_context;
    AmlClass* m_scope;
    int m_depth = 0;
};

} // namespace A2L
