#pragma once
// The update message box of the window: UpdateChecker's title and rich text, the download page
// a link. GUI thread.

class QWidget;

// Modal; returns when it is closed.
void showUpdateMessage(QWidget* parent);
