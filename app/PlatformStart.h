#pragma once
// Qt's messages while the application object is built are held, and passed on once it
// stands. When Qt's platform start fails, it ends the program with its own fatal message
// (and advice to reinstall); the program reports the cause instead, from what Qt said before,
// and ends with status 1 like any start-up failure, without the abort and its core file.

// From here on Qt's messages are held (and a failed platform start is reported and ends the
// program with status 1).
void HoldQtMessages();
// Passes the held messages on, and Qt's messages go where they went before.
void PassOnHeldMessages();
