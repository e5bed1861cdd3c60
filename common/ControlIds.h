#pragma once
// The control identifiers of the program's windows, as the dialogs number
// them. Every window and every part that finds a control by number takes
// the number from here.

// Main dialog: the graph frame and the hidden control that holds the
// instrument's picture at its own size.
constexpr int IDC_GRAPH_FRAME = 1001;
constexpr int IDC_GRAPH_SOURCE = 1003;

// Main dialog: the four read-only edit boxes of the result panels.
constexpr int IDC_PANEL_CONDITIONS = 1500;
constexpr int IDC_PANEL_ITEM = 1501;
constexpr int IDC_PANEL_VALUE_STATE = 1502;
constexpr int IDC_PANEL_RESULTS = 1503;
