/*
 * Keeps a pending flag and a self-pipe in file-local state shared by the signal handler and the
 * normal-context functions. install() opens the pipe and hooks the handler; the handler sets the
 * flag and writes one byte so that a select() on the read end wakes. pause_usec() waits on that
 * end against a monotonic deadline and passes a pending request to honour(), which runs the finish
 * action; reset() clears the flag, the action and the pipe's bytes.
 */
#include "generic_library/termination_request.h"

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <initializer_list>

namespace {
// Written by the handler, read by everyone else: nothing but these two may be touched there.
volatile std::sig_atomic_t pending = 0;
// [0] is the read end, [1] the write end; -1 until install() opens them.
int pipe_ends[2] = {-1, -1};

Termination_Request::Finish_Action finish_action = nullptr;

extern "C" void on_terminate_signal(int)
{
    // The write may change errno under the interrupted code, so errno is restored on the way out.
    const int saved = errno;
    pending = 1;
    if (pipe_ends[1] != -1) {
        const char byte = 1;
        // A full pipe already says everything: the result does not matter.
        [[maybe_unused]] const ssize_t n = ::write(pipe_ends[1], &byte, 1);
    }
    errno = saved;
}

bool open_pipe()
{
    if (pipe_ends[0] != -1) {
        return true;
    }
    int ends[2];
    // Non-blocking, so the handler's write never stalls on a full pipe and drain_pipe's read loop
    // ends once the pipe is empty; close-on-exec keeps the ends out of executed programs.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    pipe_ends[0] = ends[0];
    pipe_ends[1] = ends[1];
    return true;
}

void drain_pipe()
{
    if (pipe_ends[0] == -1) {
        return;
    }
    char buffer[64];
    while (::read(pipe_ends[0], buffer, sizeof buffer) > 0) {
    }
}
}  // namespace

bool Termination_Request::install(Finish_Action finish)
{
    if (!open_pipe()) {
        return false;
    }
    finish_action = finish;
    // sa_flags stays zero: without SA_RESTART, blocking calls in progress return early with EINTR.
    struct sigaction action {};
    action.sa_handler = on_terminate_signal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT}) {
        if (::sigaction(sig, &action, nullptr) != 0) {
            return false;
        }
    }
    return true;
}

bool Termination_Request::requested()
{
    return pending != 0;
}

int Termination_Request::descriptor()
{
    return pipe_ends[0];
}

void Termination_Request::honour()
{
    if (pending != 0 && finish_action != nullptr) {
        finish_action();
    }
}

void Termination_Request::pause_usec(long long usec)
{
    if (usec <= 0) {
        honour();
        return;
    }
    timespec deadline{};
    ::clock_gettime(CLOCK_MONOTONIC, &deadline);
    // Example: 2,500,000 usec at tv_nsec 800,000,000 adds 2 s and 500,000,000 ns; the carry then
    // gives tv_sec + 3 and tv_nsec 300,000,000.
    deadline.tv_sec += static_cast<time_t>(usec / 1000000);
    deadline.tv_nsec += static_cast<long>(usec % 1000000) * 1000;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_nsec -= 1000000000L;
        deadline.tv_sec += 1;
    }
    for (;;) {
        if (pending != 0) {
            honour();
            return;
        }
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        long long left = (static_cast<long long>(deadline.tv_sec) - now.tv_sec) * 1000000LL +
                         (deadline.tv_nsec - now.tv_nsec) / 1000;
        if (left <= 0) {
            return;
        }
        timeval tv{static_cast<time_t>(left / 1000000), static_cast<suseconds_t>(left % 1000000)};
        const int fd = pipe_ends[0];
        fd_set readable;
        FD_ZERO(&readable);
        if (fd != -1) {
            FD_SET(fd, &readable);
        }
        // Interrupted or woken by the pipe: the loop looks at the flag again.
        (void)::select(fd + 1, fd != -1 ? &readable : nullptr, nullptr, nullptr, &tv);
    }
}

void Termination_Request::reset()
{
    pending = 0;
    finish_action = nullptr;
    drain_pipe();
}
