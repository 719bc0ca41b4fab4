/*
 * Runs a recorded practice match for end-to-end tests. The constructor starts practice_server on a
 * temporary record file (and scene file, when a scene is given) and reads its port from the
 * server's output. Players are then started one after another with "-p PORT", so the port must be
 * known before any player starts. finish or finish_after wait for everyone to end. The destructor
 * destroys the players before the field and then removes the files.
 */
#include "practice_field.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <thread>

namespace {

int next_serial()
{
    static int n = 0;
    return n++;
}

}  // namespace

Practice_Field::Practice_Field(const std::string& scene, const std::vector<std::string>& options)
{
    // The process id and a per-process serial keep file names apart, both between test processes
    // running at once and between several fields in one process.
    const std::string base = "/tmp/mirl_practice_field_" + std::to_string(::getpid()) + "_" + std::to_string(next_serial());
    record_path_ = base + ".record";
    std::vector<std::string> args = {"--match", "--port", "0", "--record", record_path_};
    if (!scene.empty()) {
        scene_path_ = base + ".scene";
        std::ofstream(scene_path_) << scene;
        args.push_back("--scene");
        args.push_back(scene_path_);
    }
    args.insert(args.end(), options.begin(), options.end());
    field_ = std::make_unique<Child_Process>(program_path("practice_server"), args);
    const std::string key = "listening on port ";
    // Polls at most 500 times at 10 ms, about 5 s. The port is read only once a newline follows
    // the key, so a half-written number is never parsed. port_ stays 0 when the line never comes.
    for (int i = 0; i < 500 && port_ == 0; ++i) {
        const std::string out = field_->out();
        const std::size_t at = out.find(key);
        if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
            port_ = std::stoi(out.substr(at + key.size()));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

Practice_Field::~Practice_Field()
{
    // The players are destroyed before the field they are connected to.
    players_.clear();
    field_.reset();
    if (!scene_path_.empty()) {
        ::unlink(scene_path_.c_str());
    }
    if (std::getenv("MIRL_KEEP_RECORDS") != nullptr) {
        std::fprintf(stderr, "record kept: %s\n", record_path_.c_str());
        return;
    }
    ::unlink(record_path_.c_str());
}

Child_Process& Practice_Field::drill(const std::vector<std::string>& args, int pause_ms)
{
    return start("mirl_drill", args, pause_ms);
}

Child_Process& Practice_Field::team_player(const std::vector<std::string>& args, int pause_ms)
{
    return start("mirl_player", args, pause_ms);
}

Child_Process& Practice_Field::start(const char* program, const std::vector<std::string>& args, int pause_ms)
{
    std::vector<std::string> all = {"-p", std::to_string(port_)};
    all.insert(all.end(), args.begin(), args.end());
    players_.push_back(std::make_unique<Child_Process>(program_path(program), all));
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    return *players_.back();
}

bool Practice_Field::finish(int timeout_ms)
{
    bool ok = field_->wait(timeout_ms);
    for (auto& p : players_) {
        // Every player gets 10 s whatever timeout_ms is. The wait comes before "&& ok", so it
        // still runs after an earlier failure.
        ok = p->wait(10000) && ok;
    }
    return ok;
}

bool Practice_Field::finish_after(std::size_t i, int timeout_ms)
{
    // at() throws std::out_of_range when i is not the index of a started player.
    bool ok = players_.at(i)->wait(timeout_ms);
    for (auto& p : players_) {
        if (!p->exited()) {
            p->signal(SIGINT);
        }
    }
    for (auto& p : players_) {
        ok = p->wait(10000) && ok;
    }
    field_->signal(SIGINT);
    return field_->wait(20000) && ok;
}
