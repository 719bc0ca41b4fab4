// Child_Process: runs a program of the build with its standard output and error captured, with a
// bounded wait, for end-to-end tests of the executables.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class Child_Process {
public:
    // Starts path with the arguments (argv[0] is path). With own_group the child leads a process
    // group of its own, as a shell's foreground job does: signal_group() then reaches it and
    // everything it started in that group, as Ctrl-C in a terminal does.
    Child_Process(const std::string& path, const std::vector<std::string>& args, bool own_group = false);
    ~Child_Process();  // kills the child if it is still running
    Child_Process(const Child_Process&) = delete;
    Child_Process& operator=(const Child_Process&) = delete;

    void signal(int sig) const;
    void signal_group(int sig) const;
    // Waits at most timeout_ms; true when the child ended (status then valid). A child that does
    // not end in time is killed (with its group, when it has its own) and false is returned.
    bool wait(int timeout_ms);
    bool exited() const { return exited_; }
    int exit_status() const { return exit_status_; }  // -1 unless it exited normally
    double elapsed_ms() const { return elapsed_ms_; }
    // What the child wrote so far.
    std::string out() const;
    std::string err() const;

private:
    pid_t pid_ = -1;
    std::string out_path_;
    std::string err_path_;
    bool own_group_ = false;
    bool exited_ = false;
    int exit_status_ = -1;
    double elapsed_ms_ = 0.0;
    double start_ms_ = 0.0;
};

// The path of a program of the build (build/bin/<name>).
std::string program_path(const std::string& name);
