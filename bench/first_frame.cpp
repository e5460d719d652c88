// The window's first frame against a bare SDL window's, side by side: each program is
// started in turn, ROUNDS times at each size, and timed from its start to the moment it
// says it has presented its first frame (the bare window after one cleared frame,
// `novel` with NOVEL_WINDOW_MEASURE=0 when its first frame is shown). Prints the
// medians and their ratio (budget: at most 2x at 1920x1080 and 1280x720). Run under a
// display as large as the largest size:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bin/bench_first_frame [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from starting `argv` to its stderr line containing `mark`; -1 when it
// ended without one.
double timeToLine(const std::vector<std::string>& argv, const char* mark)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const Clock::time_point started = Clock::now();
    pid_t child = 0;
    int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    double ms = -1;
    if (spawned == 0) {
        std::string text;
        char buffer[4096];
        for (ssize_t n; ms < 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, std::size_t(n));
            std::size_t at = text.find(mark);
            if (at != std::string::npos && text.find('\n', at) != std::string::npos)
                ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        }
        while (read(pipeEnds[0], buffer, sizeof buffer) > 0) {
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(pipeEnds[0]);
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string bare = (bin / "bench_bare_window").string(), novel = (bin / "novel").string();
    setenv("NOVEL_WINDOW_MEASURE", "0", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char folder[] = "/tmp/novel-first-frame-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    bool within = true;
    for (const char* size : {"1920x1080", "1280x720"}) {
        std::vector<double> floor, game;
        for (int round = 0; round < rounds; ++round) {
            floor.push_back(timeToLine({bare, size}, "presented"));
            game.push_back(timeToLine({novel, "--data", folder, "--size", size}, "first frame shown"));
        }
        if (median(floor) <= 0 || median(game) <= 0) {
            std::fprintf(stderr, "bench_first_frame: a program showed no frame (no display?)\n");
            return 1;
        }
        const double ratio = median(game) / median(floor);
        within = within && ratio <= 2;
        std::printf("%s: novel %.1f ms, bare SDL window %.1f ms (medians of %d in turn): %.2fx (budget <= 2x)\n", size,
                    median(game), median(floor), rounds, ratio);
    }
    std::filesystem::remove_all(folder);
    return within ? 0 : 3;
}
