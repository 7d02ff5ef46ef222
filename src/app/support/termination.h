#pragma once
// Ending the program on SIGTERM and SIGHUP as on a window close.
//
// A logout sends SIGHUP, `kill` and the session manager SIGTERM. Left to
// their default the process dies at once: the database is never closed, so
// its "-wal" and "-shm" stay beside it (and commits only in the log depend on
// a later open to be folded in). Here the signal only writes a byte to a
// pipe; the event loop reads it and quits, so aboutToQuit runs and the root
// closes the database as on any other exit.

class QCoreApplication;

namespace tarnel::app {

/// Installs the handlers for the life of `app`; call once, after the
/// application object exists.
void quitOnTerminationSignals(QCoreApplication& app);

}  // namespace tarnel::app
