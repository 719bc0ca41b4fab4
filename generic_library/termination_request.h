// Termination_Request: SIGHUP, SIGINT and SIGQUIT turned into a request that the program's own
// waits notice. The handler only sets a flag and writes one byte to a self-pipe; every wait of the
// program (socket receives, pauses) also watches the pipe, and whoever notices the request runs
// the finish action in normal context, where it may send, flush and exit.
#pragma once

class Termination_Request {
public:
    using Finish_Action = void (*)();

    // Opens the self-pipe (once) and installs the handler for SIGHUP, SIGINT and SIGQUIT, in that
    // order. finish runs when a request is noticed; it is expected not to return (when it does,
    // the waits simply end early). False, with errno set, when the pipe or a handler fails.
    static bool install(Finish_Action finish);

    // A signal has arrived since the last reset.
    static bool requested();
    // The read end of the self-pipe, readable once a request is pending; -1 before install.
    static int descriptor();

    // Runs the finish action when a request is pending (normal context only).
    static void honour();
    // Sleeps up to usec microseconds; a request ends the pause at once and is honoured.
    static void pause_usec(long long usec);

    // Back to no request and no finish action (the handlers stay), for tests.
    static void reset();
};
