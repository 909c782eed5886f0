/*
 * Starts a program with posix_spawnp, waits for it with wait4 and turns what the kernel counted
 * for that child into ProcessFigures. Arguments and environment are first copied into strings that
 * stay alive through the call, and the redirections are prepared before the clock starts. Wall
 * time therefore covers the spawn, the run and the wait. A program that cannot be started leaves
 * the figures at their defaults.
 */
#include "measured_process_posix.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <ctime>

extern char** environ;

namespace kavorn::bench {

namespace {

double monotonicSeconds()
{
    // Setting the system's date during a run does not move this clock; only differences between
    // two readings mean anything.
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// posix_spawn wants writable, null-terminated arrays of C strings.
std::vector<char*> cStrings(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    // The pointers lead into `strings` itself, which must outlive the result and stay unchanged
    // while it is used.
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

std::vector<std::string> environmentWithout(std::initializer_list<const char*> names)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool dropped = false;
        // The '=' belongs to the match: "DISPLAY" drops "DISPLAY=:0" but keeps "DISPLAY_X=1" and
        // "WAYLAND_DISPLAY=w".
        for (const char* name : names)
            dropped = dropped || entry.rfind(std::string(name) + '=', 0) == 0;
        if (!dropped)
            env.push_back(entry);
    }
    return env;
}

ProcessFigures runMeasured(const std::vector<std::string>& args, const std::vector<std::string>& env,
                           const std::string& outputPath, const std::string& errorPath)
{
    std::vector<std::string> argStrings = args;
    std::vector<std::string> envStrings = env;
    const std::vector<char*> argv = cStrings(argStrings);
    const std::vector<char*> envp = cStrings(envStrings);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The actions run in the order added, so standard error copies the output already redirected
    // above. Both then share one open file and append to it without overwriting each other.
    if (errorPath.empty())
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);

    ProcessFigures figures;
    const double start = monotonicSeconds();
    pid_t pid = 0;
    // argv[0] is the program, so `args` needs at least one entry.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return figures;
    }
    int status = 0;
    rusage usage{};
    // wait4 reports this child with the descendants it waited for; RUSAGE_CHILDREN would add up
    // the earlier runs too.
    wait4(pid, &status, 0, &usage);
    figures.wallSeconds = monotonicSeconds() - start;
    posix_spawn_file_actions_destroy(&actions);
    // An end by a signal also gives -1, but with the times and memory filled in, unlike a failed
    // start.
    figures.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Seconds and microseconds are summed apart: 1.2 s user and 0.3 s system give 1 + 500000 / 1e6
    // = 1.5.
    figures.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                         + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    figures.peakKiB = usage.ru_maxrss;  // kibibytes on Linux
    return figures;
}

}  // namespace kavorn::bench
