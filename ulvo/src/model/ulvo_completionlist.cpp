#include "ulvo_completionlist.h"

#include "ulvo_charclass.h"

#include <algorithm>
#include <limits>

namespace ulvo
{

namespace
{

std::size_t commonPrefixLength(const std::wstring& a, const std::wstring& b)
{
    const auto [end, unused] = std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin());
    return static_cast<std::size_t>(end - a.begin());
}

} // namespace

void foldCompletionText(const String& text, std::wstring& out)
{
    const wchar_t* characters = text.wx_str();
    const std::size_t length = text.length();
    out.resize(length);
    for (std::size_t i = 0; i < length; ++i)
        out[i] = ToLower(characters[i]);
}

std::wstring foldCompletionText(const String& text)
{
    std::wstring folded;
    foldCompletionText(text, folded);
    return folded;
}

int longestPrefixRow(int count, const FoldedTextOfRow& foldedText, const std::wstring& query, int current)
{
    int best = -1;
    std::size_t longest = 0;
    if (current >= 0 && current < count)
    {
        const std::wstring& text = foldedText(current);
        if (!text.empty() && !query.empty())
        {
            best = current;
            longest = commonPrefixLength(text, query);
        }
    }
    bool exact = false;
    for (int row = 0; row < count; ++row)
    {
        const std::wstring& text = foldedText(row);
        if (!text.empty() && text == query)
        {
            best = row;
            exact = true;
        }
        // Once a prefix covers the whole query only exact matches count.
        if (longest < std::min(text.size(), query.size()))
        {
            const std::size_t prefix = commonPrefixLength(text, query);
            if (prefix >= longest)
            {
                longest = prefix;
                if (!exact)
                    best = row;
            }
        }
    }
    return best;
}

int nearestRow(int count, const FoldedTextOfRow& foldedText, const std::wstring& query)
{
    int best = -1;
    int smallest = std::numeric_limits<int>::max();
    const String typed(query);
    for (int row = 0; row < count; ++row)
    {
        const int distance = String(foldedText(row)).editDistance(typed);
        if (distance < smallest)
        {
            smallest = distance;
            best = row;
        }
    }
    return best;
}

CompletionList::CompletionList()
{
    m_order.setSortPolicy(this);
    m_order.setSourceModel(&m_matches);
    m_order.setSort(0, ModelSortMode::Ascending);
}

CompletionList::~CompletionList()
{
    m_order.setSourceModel(nullptr);
}

void CompletionList::setModel(Model* model)
{
    if (Model* old = m_model.get())
    {
        old->changedSignal().disconnectReceiver(this);
        old->rowsInsertedSignal().disconnectReceiver(this);
        old->rowsRemovedSignal().disconnectReceiver(this);
        old->resetSignal().disconnectReceiver(this);
    }
    m_candidates.reset();
    m_matched.clear();
    m_matches.setSource(model);
    m_matches.notifyAllChanged();
    m_model = model;
    forgetCandidates();
    if (model)
        connectModel(*model);
}

void CompletionList::connectModel(Model& model)
{
    model.changedSignal().connect(this, [this] { forgetCandidates(); });
    model.rowsInsertedSignal().connect(this, [this] { forgetCandidates(); });
    model.rowsRemovedSignal().connect(this, [this] { forgetCandidates(); });
    model.resetSignal().connect(this, [this] { forgetCandidates(); });
}

void CompletionList::collectCandidates()
{
    Model* model = m_model.get();
    if (!m_candidates)
    {
        m_candidates = std::make_unique<ModelProxyTree>();
        m_candidates->setSourceModel(model);
        m_candidates->expandAll(true);
    }
    const int count = m_candidates->rowCount();
    m_sortedCandidates.assign(static_cast<std::size_t>(std::max(count, 0)), Candidate{});
    for (int row = 0; row < count; ++row)
    {
        Candidate& candidate = m_sortedCandidates[static_cast<std::size_t>(row)];
        candidate.item = m_candidates->mapToSource(m_candidates->index(row, 0));
        foldCompletionText(model->text(candidate.item, RoleText), candidate.folded);
    }
    std::stable_sort(m_sortedCandidates.begin(), m_sortedCandidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.folded < b.folded; });
    m_candidatesValid = true;
}

bool CompletionList::matches(const Candidate& candidate, const String& text, const std::wstring& query) const
{
    if (m_match)
        return m_match(text, candidate.item);
    return !candidate.folded.empty() && candidate.folded.find(query) != std::wstring::npos;
}

bool CompletionList::filter(const String& text)
{
    if (m_filterMode == kContaining && text.empty())
        return false;
    m_matches.setSource(m_model.get());
    m_matched.clear();
    if (m_model.get())
    {
        if (!m_candidatesValid)
            collectCandidates();
        const std::wstring query = foldCompletionText(text);
        const bool everything =
            m_filterMode == kEverything || (m_filterMode == kContainingOrAll && text.empty());
        std::vector<ModelIndex>& entries = m_matches.entries();
        for (std::size_t i = 0; i < m_sortedCandidates.size(); ++i)
        {
            const Candidate& candidate = m_sortedCandidates[i];
            if (m_exclude && m_exclude(candidate.item))
                continue;
            if (everything || matches(candidate, text, query))
            {
                m_matched.push_back(i);
                entries.push_back(candidate.item);
            }
        }
    }
    m_matches.notifyAllChanged();
    return true;
}

int CompletionList::matchCount() const
{
    return static_cast<int>(m_matched.size());
}

// The matches were collected in listing order already.
void CompletionList::sort(Model*, ModelRowMap& rows, int, ModelSortMode)
{
    for (std::size_t position = 0; position < rows.size(); ++position)
        rows[position] = static_cast<ModelRowMap::value_type>(position);
}

const CompletionList::Candidate& CompletionList::candidateAt(int orderedRow) const
{
    const int row = m_order.mapToSource(m_order.index(orderedRow, 0)).row();
    return m_sortedCandidates[m_matched[static_cast<std::size_t>(row)]];
}

ModelIndex CompletionList::itemAt(int orderedRow) const
{
    if (orderedRow < 0 || orderedRow >= matchCount())
        return ModelIndex::invalid;
    return candidateAt(orderedRow).item;
}

int CompletionList::bestRow(const String& text, int currentRow) const
{
    if (m_exact)
        for (int row = 0; row < matchCount(); ++row)
            if (m_exact(text, itemAt(row)))
                return row;
    const std::wstring query = foldCompletionText(text);
    const FoldedTextOfRow folded = [this](int row) -> const std::wstring& { return candidateAt(row).folded; };
    if (m_selectMode == kLongestPrefix)
        return longestPrefixRow(matchCount(), folded, query, currentRow);
    if (m_selectMode == kNearest)
        return nearestRow(matchCount(), folded, query);
    return -1;
}

} // namespace ulvo
