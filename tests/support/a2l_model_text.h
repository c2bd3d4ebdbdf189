#pragma once
// An A2L document built from a text, with a reporter that keeps every diagnostic, for parsing
// and writing model objects in tests.
#include "a2l_context.h"
#include "a2l_object.h"
#include "a2l_token_list_builder.h"
#include "ulvo_parser_diagnostic.h"

#include <string>
#include <vector>

namespace ulvo::testing
{

class A2lModelText
{
public:
    explicit A2lModelText(const std::string& text = {})
    {
        m_document.setReporter(&m_reporter);
        if (!text.empty())
            m_document.sources().addText(text);
        m_built = A2L::buildTokenList(m_document);
        m_document.detectNewline();
    }

    A2L::Document& document() { return m_document; }
    bool built() const { return m_built; }

    // Parses the object from the head of the list; the context's final status.
    std::int32_t parse(A2L::Object& object)
    {
        A2L::Context context(m_document);
        object.parse(context);
        return context.state;
    }

    // Writes the object over the list and renders the root text.
    std::string write(A2L::Object& object)
    {
        A2L::Context context = A2L::Context::forWriting(m_document);
        object.write(context);
        return m_document.render();
    }

    // The codes reported so far, in order.
    std::vector<std::int32_t> codes() const
    {
        std::vector<std::int32_t> codes;
        for (const auto& diagnostic : m_reporter.diagnostics())
            codes.push_back(diagnostic.code);
        return codes;
    }
    const std::deque<A2L::Diagnostic>& diagnostics() const { return m_reporter.diagnostics(); }

private:
    ulvo::parsers::ListReporter m_reporter;
    A2L::Document m_document;
    bool m_built = false;
};

} // namespace ulvo::testing
