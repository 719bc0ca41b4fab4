/*
 * Runs a program of the build as a forked child whose standard output and error go to two mkstemp
 * files under /tmp, which out() and err() read back whole whenever asked. wait() polls waitpid
 * every 5 ms until its deadline, and kills and reaps a child that is still running when the
 * deadline passes. The exited_ flag is shared by every method: once it is set, signal(),
 * signal_group() and the destructor no longer send anything to that pid. The destructor kills a
 * child that was never reaped and deletes both files.
 */
#include "child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {
double now_ms()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::string temp_path(const char* what)
{
    std::string t = std::string("/tmp/mirl_child_") + what + "_XXXXXX";
    // mkstemp creates the file, so the child's later open without O_CREAT finds it in place.
    const int fd = ::mkstemp(t.data());
    if (fd < 0) {
        throw std::runtime_error("mkstemp");
    }
    ::close(fd);
    return t;
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

std::string program_path(const std::string& name)
{
    return std::string(MIRL_BIN_DIR) + "/" + name;
}

Child_Process::Child_Process(const std::string& path, const std::vector<std::string>& args, bool own_group)
    : out_path_(temp_path("out")), err_path_(temp_path("err"))
{
    // Everything the child needs is made before the fork: in a process with other threads (a
    // stand-in server's), the child may not allocate, since another thread can hold the allocator's
    // lock at the fork (the sanitizer build's child then hangs before its exec).
    std::vector<std::string> words{path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    // Taken before the fork, so elapsed_ms() includes the child's exec and start-up.
    start_ms_ = now_ms();
    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork");
    }
    if (own_group && pid_ > 0) {
        // Both sides set the group, so that it stands before either goes on.
        ::setpgid(pid_, pid_);
        own_group_ = true;
    }
    if (pid_ == 0) {
        if (own_group) {
            ::setpgid(0, 0);
        }
        const int out = ::open(out_path_.c_str(), O_WRONLY | O_TRUNC);
        const int err = ::open(err_path_.c_str(), O_WRONLY | O_TRUNC);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
}

Child_Process::~Child_Process()
{
    if (pid_ > 0 && !exited_) {
        ::kill(own_group_ ? -pid_ : pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::unlink(out_path_.c_str());
    ::unlink(err_path_.c_str());
}

void Child_Process::signal(int sig) const
{
    if (pid_ > 0 && !exited_) {
        ::kill(pid_, sig);
    }
}

void Child_Process::signal_group(int sig) const
{
    if (pid_ > 0 && !exited_) {
        ::kill(-pid_, sig);
    }
}

bool Child_Process::wait(int timeout_ms)
{
    if (exited_) {
        return true;
    }
    const double deadline = now_ms() + timeout_ms;
    while (now_ms() < deadline) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            exited_ = true;
            elapsed_ms_ = now_ms() - start_ms_;
            // A child ended by a signal is not WIFEXITED and reports -1.
            exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(own_group_ ? -pid_ : pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    exited_ = true;
    exit_status_ = -1;
    return false;
}

std::string Child_Process::out() const { return slurp(out_path_); }
std::string Child_Process::err() const { return slurp(err_path_); }
