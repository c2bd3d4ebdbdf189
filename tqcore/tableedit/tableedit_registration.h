#pragma once
// Makes the table grid a window type of saved layouts and the lookup-table dialog the editor
// the maths manager opens. Start-up calls it once.
void registerTableEditorServices();
