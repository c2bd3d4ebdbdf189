#pragma once
// The undo history: records steps, moves back and forth through them, and is at the same time an
// item model whose rows are "Original State" followed by one row per recorded step.
#include "ulvo_model.h"
#include "ulvo_undohandler.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ulvo
{

class CommandHistory : public Model, public UndoHandler
{
public:
    using CurrentRowSignal = Signal<const ModelSelection&>;

    CommandHistory();
    ~CommandHistory() override;
    CommandHistory(const CommandHistory&) = delete;
    CommandHistory& operator=(const CommandHistory&) = delete;

    void addListener(UndoHandlerListener* listener) override;
    void removeListener(UndoHandlerListener* listener) override;
    bool clear() override;
    void undo() override;
    void redo() override;
    void addCommand(std::unique_ptr<Command> command) override;
    MacroCommand* beginMacro(std::unique_ptr<MacroCommand> macro) override;
    MacroCommand* beginMacro(const String& name) override;
    void endMacro(const String& name) override;
    void endMacro() override;
    bool isMacroOpen() const override { return !m_macros.empty(); }
    bool isExecuting() const override { return m_executing; }
    bool openPriorUndoMacro() override;
    // Indexes outside 0 to the number of entries are clamped.
    void setIndex(int index) override;
    int index() const override { return m_position; }
    using Model::index;
    void discardRedo() override;
    void combineUndo(int start, const String& name) override;
    std::uint64_t getRevision() const override;

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    int columnCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    String text(const ModelIndex& index, int role) const override;
    ItemFlags flags(const ModelIndex& index) const override;

    void beginNotifyScope();
    void endNotifyScope();
    void onSelectionChanged(const ModelSelection& selection);
    void emitCurrentRow();
    bool canUndo() const { return m_position > 0; }
    bool canRedo() const { return m_position < count(); }
    ModelIndex currentIndex() const;
    int count() const { return static_cast<int>(m_entries.size()); }
    CurrentRowSignal& currentRowSignal() { return m_currentRow; }

private:
    struct Entry
    {
        std::unique_ptr<Command> command;
        std::uint64_t revision;
    };
    class NotifyScope;

    void runStep(int position, int entry, void (Command::*step)());
    void callListeners(void (UndoHandlerListener::*call)());
    void announceChange();
    void destroyEntriesFrom(int first);
    void requireNoOpenMacro() const;

    std::vector<Entry> m_entries;
    std::uint64_t m_revisionCounter = 0;
    std::uint64_t m_baseRevision = 0;
    std::vector<std::unique_ptr<MacroCommand>> m_macros;
    int m_position = 0;
    bool m_executing = false;
    bool m_resetting = false;
    CurrentRowSignal m_currentRow;
    int m_notifyDepth = 0;
    int m_listenerCalls = 0;
    std::vector<UndoHandlerListener*> m_listeners;
    String m_originalStateText;
};

// The program's one undo history, made on first use (safely from any thread), gone at exit.
CommandHistory& applicationCommandHistory();

} // namespace ulvo
