#pragma once
// An A2L document built from a text, with a reporter that keeps every diagnostic, for parsing
// and writing model objects in tests.
#include "a2l_context.h"
#include "a2l_object.h"
#include "a2l_token_list_builder.h"
#include "ulvo_parser_diagnostic.h"

#include <gtest/gtest.h>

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

// A text, the codes parsing it reports and the summary of the object read from it.
struct A2lParseCase
{
    std::string text;
    std::vector<std::int32_t> codes;
    std::string summary;
};

template<class T, class Summary>
void expectA2lParses(const A2lParseCase& c, Summary summarise)
{
    A2lModelText model(c.text);
    T object(nullptr);
    model.parse(object);
    std::string reports;
    for (const auto& report : model.diagnostics())
        reports += std::to_string(report.code) + " " + report.message + "\n";
    EXPECT_EQ(model.codes(), c.codes) << c.text << "\n" << reports;
    EXPECT_EQ(summarise(object), c.summary) << c.text;
}

// Parses the text without a report and writes it back unchanged.
template<class T>
void expectA2lWritesBack(const std::string& text)
{
    A2lModelText model(text);
    T object(nullptr);
    model.parse(object);
    EXPECT_EQ(model.codes(), std::vector<std::int32_t>{}) << text;
    EXPECT_EQ(model.write(object), text);
}

} // namespace ulvo::testing
