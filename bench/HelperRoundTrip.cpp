// How long the window waits for its helper program: the time from handing a job to
// tarvenix-worker (starting it, writing its input) to reading its answer and reaping it, beside
// the time to start and reap /bin/true, in the same run. Jobs: a scan of a 1-byte file, a scan of
// /usr/include, and a save of a 1-byte report to a new file.
//
//   build/bench/bench_helper_round_trip [ROUNDS] [HELPER]
//
// HELPER defaults to this build's tarvenix-worker; naming another build's helper compares the two
// (on Linux the input of both jobs is the same bytes). Each job runs once to warm the caches, then
// ROUNDS times (default 101), the order rotating from round to round; the table gives the median
// wall time of each and its ratio to /bin/true's.

#include "protocol/WorkerProtocol.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
using tarvenix::WorkerProtocol::Job;

// Starts `program` with `argument`, writes `input` to it, reads its output to the end and reaps
// it; false when anything fails.
bool roundTrip(const std::string &program, const char *argument, const std::string &input)
{
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    if (argument)
        argv.push_back(const_cast<char *>(argument));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    bool ok = spawned == 0;
    for (std::size_t at = 0; ok && at < input.size();) {
        const ssize_t written = ::write(in[1], input.data() + at, input.size() - at);
        ok = written > 0;
        at += written > 0 ? static_cast<std::size_t>(written) : 0;
    }
    ::close(in[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t read; (read = ::read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(read));
    ::close(out[0]);
    int status = 0;
    if (spawned == 0)
        ok = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    return ok && (argument == nullptr || output.ends_with('\n'));
}

struct Task {
    const char *name;
    std::function<bool()> run;
    std::vector<double> milliseconds;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 101;
    const std::string helper = argc > 2 ? argv[2] : TARVENIX_WORKER;
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() /
                            ("tarvenix-bench-helper-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string oneByte = (folder / "one-byte").string();
    std::ofstream(oneByte) << 'x';
    const std::string saved = (folder / "saved.txt").string();
    const std::string scanName(tarvenix::WorkerProtocol::jobName(Job::Scan));
    const std::string saveName(tarvenix::WorkerProtocol::jobName(Job::Save));

    std::vector<Task> tasks = {
        {"/bin/true", [] { return roundTrip("/bin/true", nullptr, {}); }, {}},
        {"scan of a 1-byte file",
         [&] {
             return roundTrip(helper, scanName.c_str(),
                              tarvenix::WorkerProtocol::scanInput({{oneByte}, false}));
         },
         {}},
        {"scan of /usr/include",
         [&] {
             return roundTrip(helper, scanName.c_str(),
                              tarvenix::WorkerProtocol::scanInput({{"/usr/include"}, false}));
         },
         {}},
        {"save of a 1-byte report",
         [&] {
             fs::remove(saved);
             return roundTrip(helper, saveName.c_str(), tarvenix::WorkerProtocol::saveInput({saved, "x"}));
         },
         {}},
    };
    for (Task &task : tasks) {
        if (!task.run()) {
            std::fprintf(stderr, "%s failed (helper %s)\n", task.name, helper.c_str());
            return 1;
        }
    }
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            Task &task = tasks[(i + static_cast<std::size_t>(round)) % tasks.size()];
            const Clock::time_point start = Clock::now();
            task.run();
            task.milliseconds.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    fs::remove_all(folder);

    std::printf("helper %s, %d rounds, median wall time\n", helper.c_str(), rounds);
    const double baseline = median(tasks.front().milliseconds);
    for (const Task &task : tasks) {
        const double ms = median(task.milliseconds);
        std::printf("  %-26s %8.3f ms  %6.2f x /bin/true\n", task.name, ms, ms / baseline);
    }
    return 0;
}
