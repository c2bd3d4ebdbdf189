#pragma once
// The properties and undo history panels as layouts name them; start-up calls it once.
void registerToolPanelWindowTypes();
