#pragma once
// The matching behind completion pop-ups, without windows: which items of a model match the
// typed text, in what order they are listed, and which one is highlighted. Texts are compared
// case-insensitively in any script.
#include "ulvo_guarded.h"
#include "ulvo_model.h"
#include "ulvo_modelproxyindexlist.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_modelproxytree.h"
#include "ulvo_modelsortpolicy.h"
#include "ulvo_string.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ulvo
{

// Lower case of every character.
std::wstring foldCompletionText(const String& text);
void foldCompletionText(const String& text, std::wstring& out);

// The row of texts to highlight for a folded query, -1 for none: an exact match wins (the last
// one), else the first row holding the longest common prefix, with a later row winning a tie on
// a prefix shorter than both texts; `current` (-1 for none) is the first candidate. `foldedText`
// answers the folded text of a row.
using FoldedTextOfRow = std::function<const std::wstring&(int row)>;
int longestPrefixRow(int count, const FoldedTextOfRow& foldedText, const std::wstring& query, int current);
// The first row with the smallest edit distance to the query; -1 when there are no rows.
int nearestRow(int count, const FoldedTextOfRow& foldedText, const std::wstring& query);

// Every candidate's text is read and folded once and kept in listing order until the model
// reports a change, so that each typed character only scans the folded texts.
class CompletionList : public GuardedObject, private ModelSortPolicy
{
public:
    enum FilterMode
    {
        // Items containing the text; an empty text lists nothing.
        kContaining = 0,
        // The same, but an empty text lists every item.
        kContainingOrAll = 1,
        kEverything = 2,
    };
    enum SelectMode
    {
        kLongestPrefix = 0,
        kNearest = 1,
    };
    // True leaves the item out.
    using ExcludeFunction = std::function<bool(const ModelIndex& item)>;
    // Replaces the text match.
    using MatchFunction = std::function<bool(const String& typed, const ModelIndex& item)>;
    // True when the typed text names the item exactly: the first such match is highlighted.
    using ExactFunction = std::function<bool(const String& typed, const ModelIndex& item)>;

    CompletionList();
    ~CompletionList() override;
    CompletionList(const CompletionList&) = delete;
    CompletionList& operator=(const CompletionList&) = delete;

    // Not owned; a model that dies gives no matches.
    void setModel(Model* model);
    Model* model() const { return m_model.get(); }
    void setFilterMode(int mode) { m_filterMode = mode; }
    int filterMode() const { return m_filterMode; }
    // Any value other than the two modes highlights nothing.
    void setSelectMode(int mode) { m_selectMode = mode; }
    int selectMode() const { return m_selectMode; }
    void setExcludeFunction(ExcludeFunction exclude) { m_exclude = std::move(exclude); }
    void setMatchFunction(MatchFunction match) { m_match = std::move(match); }
    void setExactFunction(ExactFunction exact) { m_exact = std::move(exact); }

    // Whether the text lists anything at all (an empty text in the containing mode does not);
    // when it does, the matches are rebuilt and their views told.
    bool filter(const String& text);
    int matchCount() const;
    // The matches in listing order: by their text, ascending.
    Model& ordered() { return m_order; }
    // The row of `ordered` to highlight for the text, -1 for none: the first the text names exactly,
    // else the one the select mode chooses.
    int bestRow(const String& text, int currentRow) const;
    // The completion model's item shown in a row of `ordered`.
    ModelIndex itemAt(int orderedRow) const;

private:
    struct Candidate
    {
        ModelIndex item;
        std::wstring folded;
    };

    void sort(Model* viewModel, ModelRowMap& rows, int column, ModelSortMode mode) override;
    void connectModel(Model& model);
    void forgetCandidates() { m_candidatesValid = false; }
    void collectCandidates();
    bool matches(const Candidate& candidate, const String& text, const std::wstring& query) const;
    const Candidate& candidateAt(int orderedRow) const;

    GuardedPtr<Model> m_model;
    std::unique_ptr<ModelProxyTree> m_candidates;
    ModelProxyIndexList m_matches;
    ModelProxySort m_order;
    int m_filterMode = kContaining;
    int m_selectMode = kLongestPrefix;
    ExcludeFunction m_exclude;
    MatchFunction m_match;
    ExactFunction m_exact;
    // Ascending by folded text, depth-first among equals.
    std::vector<Candidate> m_sortedCandidates;
    bool m_candidatesValid = false;
    // The candidate of each match.
    std::vector<std::size_t> m_matched;
};

} // namespace ulvo
