// SPDX-License-Identifier: Apache-2.0
// Runs quorvane-info in a child process for end-to-end tests: what it prints,
// how it ends and the peak memory it took.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane::test {

struct ChildResult {
    int exitCode = -1;      // -1 when it did not exit by itself
    int signal = 0;         // the signal that ended it, or 0
    bool timedOut = false;  // still running at the watchdog's deadline, so killed
    std::string out;
    std::string err;
    long peakRssKiB = 0;
};

// Runs `program` with `args`. `prepare` runs in the child just before exec (to
// drop privileges, say). A child still running after `watchdog` is killed, so
// a hang fails its test instead of stopping the whole suite.
inline ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                            const std::function<void()>& prepare = {},
                            std::chrono::seconds watchdog = std::chrono::seconds(120)) {
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        if (prepare) prepare();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);

    ChildResult r;
    const auto deadline = std::chrono::steady_clock::now() + watchdog;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 && !r.timedOut) {
            kill(pid, SIGKILL);
            r.timedOut = true;
        }
        if (poll(fds, 2, r.timedOut ? -1 : static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[65536];
            const ssize_t got = read(fds[i].fd, buf, sizeof buf);
            if (got > 0) {
                sinks[i]->append(buf, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.peakRssKiB = usage.ru_maxrss;
    return r;
}

inline ChildResult RunInfo(const std::vector<std::string>& args, const std::function<void()>& prepare = {}) {
    return RunChild(QUORVANE_INFO, args, prepare);
}

#if defined(__SANITIZE_ADDRESS__)
#define QUORVANE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_UNDER_ASAN 1
#endif
#endif

// AddressSanitizer brings shadow memory and a start-up of its own: under it a
// bound on memory counts from what quorvane-info takes for a tiny file.
inline long SanitizerStartUpKiB() {
#ifdef QUORVANE_UNDER_ASAN
    return RunInfo({std::string(QUORVANE_FIXTURES) + "/bmp/netpbm-7x5-8.bmp"}).peakRssKiB;
#else
    return 0;
#endif
}

}  // namespace quorvane::test
