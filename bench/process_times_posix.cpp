/*
 * Takes processor times from getrusage for this process and from /proc for another one. xServerOf
 * finds the server's process number by program name and display argument, and processorSecondsOf
 * then reads the times of that number. The times are totals since each process began, so the cost
 * of a span is the difference of two readings. A /proc entry that cannot be read gives an empty
 * result.
 */
#include "process_times_posix.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace kavorn::bench {

namespace {

std::vector<std::string> commandLineOf(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> args;
    std::string arg;
    // The kernel ends each argument with a null byte, so spaces inside one do not split it. A
    // process without a command line gives an empty list, which xServerOf skips.
    while (std::getline(in, arg, '\0'))
        args.push_back(arg);
    return args;
}

bool isXServer(const std::string& program)
{
    // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
    const std::string name = program.substr(program.find_last_of('/') + 1);
    return name == "Xvfb" || name == "Xorg" || name == "Xvnc" || name == "Xwayland" || name == "X";
}

}  // namespace

double ownProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::optional<long> xServerOf(const std::string& display)
{
    // ":99.0" is screen 0 of display 99; the server was started with ":99".
    const std::string::size_type colon = display.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    // Without a dot the length is larger than what remains and substr stops at the end: ":99"
    // stays ":99", and "host:0.0" gives ":0".
    const std::string wanted = display.substr(colon, display.find('.', colon) - colon);
    DIR* proc = opendir("/proc");
    if (!proc)
        return std::nullopt;
    std::optional<long> found;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Only names made wholly of digits are processes; "self" leaves `end` on a letter and is
        // passed over.
        if (*end != '\0' || pid <= 0)
            continue;
        const std::vector<std::string> args = commandLineOf(pid);
        if (args.empty() || !isXServer(args[0]))
            continue;
        for (const std::string& arg : args)
            if (arg == wanted)
                found = pid;
    }
    closedir(proc);
    return found;
}

std::optional<double> processorSecondsOf(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return std::nullopt;
    // The program's name, in parentheses, may hold spaces: count from after it.
    const std::string::size_type close = stat.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    // Skips the parenthesis and the space: "7 (a b) S 1" leaves "S 1", so the first word read is
    // field 3. The loop then drops eleven words, fields 3 to 13.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // After the name: state is field 3; user and system times are 14 and 15.
    for (int k = 3; k < 14 && fields >> field; ++k) {
    }
    unsigned long long user = 0, system = 0;
    if (!(fields >> user >> system))
        return std::nullopt;
    // The kernel counts in clock ticks: at 100 a second, 150 user and 50 system ticks make 2.0 s.
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace kavorn::bench
