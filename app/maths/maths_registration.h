#pragma once
// The maths manager's entry points into the project, installed once at start-up.
class wxWindow;
class AppMainFrameServices;

// Fills the project's maths hooks: editing a view's maths channel and adopting new units.
void registerMathsManager();
// The "Edit Maths" window, made on first use; null without a project.
wxWindow* showMathsManager();
