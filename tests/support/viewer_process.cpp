/*
 * Drives the built viewer as a separate process on its own virtual X server. start launches the
 * server, then the viewer with DISPLAY set. Window lookups, captions, key presses, close requests
 * and screenshots go through shell commands on that display, and the viewer's log file is read
 * back from disk. waitForWindow must run first, because the other window methods use the id it
 * stores. The waits poll with short sleeps until a deadline.
 */
#include "support/viewer_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The QUOLEN_BINARY_DIR environment variable wins over the compile-time value; with neither, the
// current directory is used.
std::string binaryDirectory()
{
    const char* fromEnvironment = std::getenv("QUOLEN_BINARY_DIR");
#ifdef QUOLEN_BINARY_DIR
    if (fromEnvironment == nullptr) {
        return QUOLEN_BINARY_DIR;
    }
#endif
    return fromEnvironment != nullptr ? fromEnvironment : ".";
}

}  // namespace

std::string viewerBinary()
{
    return binaryDirectory() + "/quolen";
}

std::string commandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        size_t count = 0;
        while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, count);
        }
        pclose(pipe);
    }
    // Trailing line endings are dropped so a one-line answer, such as a window id, can go straight
    // into the next command. A failed popen gives an empty string.
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) {
        output.pop_back();
    }
    return output;
}

std::string makeTempDirectory(const std::string& prefix)
{
    std::string pattern = binaryDirectory() + "/tmp-" + prefix + "-XXXXXX";
    // mkdtemp rewrites the trailing X's in place, so it needs a writable NUL-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        return "";
    }
    return buffer.data();
}

bool ViewerProcess::start(const std::string& directory, const std::vector<std::string>& extraEnvironment,
                          const std::vector<std::string>& serverArguments)
{
    logPath = directory + "/quolen.log";
    display = xserver.start(directory + "/xvfb.log", serverArguments);
    // An empty display name means the X server did not start, and the viewer is not launched.
    if (display.empty()) {
        return false;
    }
    std::vector<std::string> environment = extraEnvironment;
    environment.push_back("DISPLAY=" + display);
    return program.start({viewerBinary()}, environment, directory, logPath);
}

std::string ViewerProcess::onDisplay(const std::string& command) const
{
    return commandOutput("DISPLAY=" + display + " " + command);
}

std::string ViewerProcess::waitForWindow(double timeoutSeconds)
{
    const auto started = std::chrono::steady_clock::now();
    while (secondsSince(started) < timeoutSeconds) {
        // The first window whose title contains 'fps - ' is taken as the viewer's, and the search
        // repeats every 100 ms until the timeout.
        const std::string found = onDisplay("xdotool search --name 'fps - ' 2>/dev/null | head -n 1");
        if (!found.empty()) {
            window = found;
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

bool ViewerProcess::waitForLogLine(const std::string& line, double timeoutSeconds)
{
    const auto started = std::chrono::steady_clock::now();
    while (secondsSince(started) < timeoutSeconds) {
        // The whole log is reread on each poll, and a line must match exactly.
        for (const std::string& logged : logLines()) {
            if (logged == line) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::string ViewerProcess::caption() const
{
    return onDisplay("xdotool getwindowname " + window + " 2>/dev/null");
}

bool ViewerProcess::waitForFrames(int changes, double timeoutSeconds)
{
    const auto started = std::chrono::steady_clock::now();
    // Each change of the window title counts as one frame. An empty title, from a failed query, is
    // ignored rather than counted.
    std::string last = caption();
    int seen = 0;
    while (seen < changes) {
        if (secondsSince(started) > timeoutSeconds) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::string now = caption();
        if (!now.empty() && now != last) {
            ++seen;
            last = now;
        }
    }
    return true;
}

bool ViewerProcess::holdKey(const std::string& key)
{
    // Waiting two frames after the press and two after the release gives the viewer time to see
    // the key down and then up. The && chain stops at the first failed step.
    return xdotool("keydown --window " + window + " " + key) && waitForFrames(2) &&
           xdotool("keyup --window " + window + " " + key) && waitForFrames(2);
}

bool ViewerProcess::xdotool(const std::string& arguments) const
{
    return std::system(("DISPLAY=" + display + " xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

int ViewerProcess::waitForExit(double timeoutSeconds)
{
    const std::optional<int> status =
        program.waitForExit(std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000)));
    // Returns -1 when no status arrives in time or the process did not exit normally, as when a
    // signal ends it. Otherwise it returns the exit code.
    if (!status || !WIFEXITED(*status)) {
        return -1;
    }
    return WEXITSTATUS(*status);
}

std::vector<std::string> ViewerProcess::logLines() const
{
    std::vector<std::string> lines;
    std::ifstream in(logPath);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::string ViewerProcess::logText() const
{
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ViewerProcess::requestClose() const
{
#ifdef QUOLEN_SOURCE_DIR
    const std::string script = std::string(QUOLEN_SOURCE_DIR) + "/scripts/x11_close_request.py";
#else
    const std::string script = "scripts/x11_close_request.py";
#endif
    // The close request is sent by a script given the window id; an exit status of 0 counts as
    // success.
    return std::system(("DISPLAY=" + display + " python3 " + script + " " + window).c_str()) == 0;
}

ViewerProcess::Picture ViewerProcess::screenshot(const std::string& savePngPath) const
{
    Picture picture;
    const std::string ppmPath = logPath + ".ppm";
    if (std::system(("DISPLAY=" + display + " import -window " + window + " -depth 8 ppm:" + ppmPath + " 2>/dev/null").c_str()) !=
        0) {
        return picture;
    }
    if (!savePngPath.empty()) {
        std::system(("convert " + ppmPath + " " + savePngPath + " 2>/dev/null").c_str());
    }
    std::ifstream in(ppmPath, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> picture.width >> picture.height >> maxValue;
    // Skips the single whitespace byte between the header's maximum value and the pixel data.
    in.get();
    if (magic != "P6" || maxValue != 255 || picture.width <= 0 || picture.height <= 0) {
        return Picture{};
    }
    // The buffer holds three bytes per pixel, so a 640 by 480 capture needs 921600 bytes. A short
    // read yields an empty Picture.
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
    if (!in) {
        return Picture{};
    }
    return picture;
}
