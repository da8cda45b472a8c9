#pragma once

class NSButtonWithHandCursor;
class QWidget;

// The quick-access panel's header: the product name and the button that opens the main window
// (given, so its owner connects it).
QWidget *makeQAUIPanelHeader(NSButtonWithHandCursor *maximizeButton);
