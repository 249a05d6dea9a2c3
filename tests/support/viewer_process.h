// Runs the real quolen program as a child process on an X server of its own
// (a private Xvfb, so keys and buttons pressed here reach no other test) and
// drives it with xdotool, as a user would.
#pragma once

#include <string>
#include <vector>

#include "support/x_session.h"

class ViewerProcess {
public:
    ViewerProcess() = default;
    ~ViewerProcess() { stop(); }

    // Kills the program if it still runs, then its X server.
    void stop()
    {
        program.stop();
        xserver.stop();
    }
    ViewerProcess(const ViewerProcess&) = delete;
    ViewerProcess& operator=(const ViewerProcess&) = delete;

    // Starts a private X server (with `serverArguments` added to its command
    // line), then build/quolen in `directory` on it, its standard output going
    // to a log file.
    bool start(const std::string& directory, const std::vector<std::string>& extraEnvironment = {},
               const std::vector<std::string>& serverArguments = {});
    // Waits for the window whose caption is the frame-rate text; its X id, or "".
    std::string waitForWindow(double timeoutSeconds = 60.0);
    // Waits until the log holds `line`.
    bool waitForLogLine(const std::string& line, double timeoutSeconds = 60.0);
    std::string caption() const;
    // Waits until the caption has changed `changes` times: each change is a
    // frame that ended after the wait began, so after two changes a whole
    // frame has run (and sampled the input) since the call. False on timeout.
    bool waitForFrames(int changes, double timeoutSeconds = 60.0);
    // Holds a key down until the program has run a whole frame with it down,
    // then holds it up the same way: the program samples the keys once a
    // frame, and a tap shorter than a frame may fall between two samples.
    bool holdKey(const std::string& key);
    // Runs an xdotool command ("key --window W Escape") on the program's
    // display; false when it fails.
    bool xdotool(const std::string& arguments) const;
    // Output of a command run on the program's display.
    std::string onDisplay(const std::string& command) const;
    // Waits for the program to end; its exit code, or -1 on timeout or signal.
    int waitForExit(double timeoutSeconds = 60.0);
    std::vector<std::string> logLines() const;
    std::string logText() const;
    // Sends the window a close request like a window manager's (WM_DELETE_WINDOW).
    bool requestClose() const;

    // The window's picture as the X server shows it (ImageMagick's import),
    // rows top first, RGB; empty on failure.
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgb;
        const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    };
    Picture screenshot(const std::string& savePngPath = "") const;

    // The program's process id while it runs, else -1.
    int processId() const { return program.id(); }

    std::string window;
    std::string display;

private:
    xsession::PrivateXServer xserver;
    xsession::Child program;
    std::string logPath;
};

// Output of a shell command (fixed, test-made commands only).
std::string commandOutput(const std::string& command);

// A fresh empty directory under the build tree.
std::string makeTempDirectory(const std::string& prefix);

// build/quolen
std::string viewerBinary();
