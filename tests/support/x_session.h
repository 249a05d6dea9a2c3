// Child processes and a private X server for the tests that drive real
// windows with xdotool. Children are killed and reaped when their object goes
// away, whatever happened in the test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace xsession {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A child process that is killed and reaped when the object goes away.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { stop(); }

    // The running child's process id, or -1.
    pid_t id() const { return pid; }

    // Starts argv[0] (searched on PATH) with extra environment entries, in
    // `directory`, its standard output and error going to `outputPath`.
    // Descriptors made without close-on-exec are inherited.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
               const std::string& directory, const std::string& outputPath)
    {
        // An extra entry replaces the inherited one of the same name.
        const auto overridden = [&extraEnv](const std::string& entry) {
            const std::string name = entry.substr(0, entry.find('=') + 1);
            for (const std::string& extra : extraEnv) {
                if (extra.rfind(name, 0) == 0) {
                    return true;
                }
            }
            return false;
        };
        std::vector<std::string> envStrings;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (!overridden(*entry)) {
                envStrings.emplace_back(*entry);
            }
        }
        envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> env;
        for (std::string& entry : envStrings) {
            env.push_back(entry.data());
        }
        env.push_back(nullptr);
        std::vector<std::string> args = argv;
        std::vector<char*> argp;
        for (std::string& arg : args) {
            argp.push_back(arg.data());
        }
        argp.push_back(nullptr);

        // The child dies with the test: a test program that aborts (a
        // sanitizer report, a crash) must not leave viewers and X servers
        // running behind it.
        const pid_t parent = getpid();
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) {
                _exit(127);
            }
            const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int input = open("/dev/null", O_RDONLY);
            if (output < 0 || input < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0 || dup2(input, 0) < 0) {
                _exit(127);
            }
            if (!directory.empty() && chdir(directory.c_str()) != 0) {
                _exit(127);
            }
            execvpe(argp[0], argp.data(), env.data());
            _exit(127);
        }
        return pid > 0;
    }

    // The exit status once the child has ended within the timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (pid > 0) {
            int status = 0;
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                pid = -1;
                exitStatus = status;
                return status;
            }
            if (Clock::now() > deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(20ms);
        }
        return exitStatus;
    }

    void stop()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            pid = -1;
        }
    }

private:
    pid_t pid = -1;
    std::optional<int> exitStatus;
};

// An Xvfb of its own on a free display (1024 x 768, 24 bits), so that
// pointer and keyboard state are not shared with other tests.
class PrivateXServer {
public:
    // The display name (":N"), or empty when the server did not start.
    // The server's output goes to `logPath`; `extraArguments` go to Xvfb
    // after the usual ones (say, "-extension GLX").
    std::string start(const std::string& logPath, const std::vector<std::string>& extraArguments = {})
    {
        // Xvfb picks a free display and writes its number to the pipe.
        int fds[2];
        if (pipe(fds) != 0) {
            return "";
        }
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                         "1024x768x24", "-nolisten", "tcp"};
        argv.insert(argv.end(), extraArguments.begin(), extraArguments.end());
        const bool started = server.start(argv, {}, "", logPath);
        close(fds[1]);
        std::string number;
        if (started) {
            pollfd readable{fds[0], POLLIN, 0};
            char buffer[32];
            while (poll(&readable, 1, 10000) > 0) {
                const ssize_t got = read(fds[0], buffer, sizeof buffer);
                if (got <= 0) {
                    break;
                }
                number.append(buffer, static_cast<size_t>(got));
                if (number.find('\n') != std::string::npos) {
                    break;
                }
            }
        }
        close(fds[0]);
        if (number.empty() || number[0] < '0' || number[0] > '9') {
            server.stop();
            return "";
        }
        return ":" + std::to_string(std::stoi(number));
    }

    void stop() { server.stop(); }

private:
    Child server;
};

}  // namespace xsession
