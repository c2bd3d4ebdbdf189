#pragma once
// The window types of the workspace's tools that layouts name; start-up and the test mains call it
// once.
void registerWorkspaceToolTypes();
