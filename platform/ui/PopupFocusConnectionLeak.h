#pragma once
// A leak in Qt 6.4 and our way around it.
//
// Qt ties the window that takes the focus to the application with a connection of the window's
// focusObjectChanged signal to the application's private slot that follows the focus object,
// and lets go of it when another window takes the focus. A focused popup that hides as a key
// closes it is forgotten as the focus window without that connection being let go, so each such
// closing left one more connection behind (and the popup's focus changes were passed on once
// more each time), for as long as the program ran.
class QWidget;

namespace plat {

// To be called as a popup window is about to show: while the popup is not the focus window its
// tie to the application is stale, and is cut. Qt makes it again as the popup takes the focus.
// Any other connection to the application on that signal is left alone.
void ForgetStaleFocusConnections(QWidget* popup);

}  // namespace plat
