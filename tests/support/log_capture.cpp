/*
 * Routes log lines into a vector for as long as the capture lives and answers simple queries on
 * them. The constructor installs the sink with the capture itself as the user pointer, and the
 * destructor removes the sink.
 */
#include "support/log_capture.h"

#include <algorithm>

#include "base/log.h"

namespace {
void collect(const char* line, void* user)
{
    static_cast<LogCapture*>(user)->lines.emplace_back(line);
}
}

LogCapture::LogCapture()
{
    setLogSink(collect, this);
}

LogCapture::~LogCapture()
{
    setLogSink(nullptr, nullptr);
}

// Greedy scan: each expected line is searched for only after the previous match. So the lines {a,
// b, a} match {a, a} but not {b, b}, and an empty expected list always matches.
bool linesInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
{
    auto position = lines.begin();
    for (const std::string& want : expected) {
        position = std::find(position, lines.end(), want);
        if (position == lines.end()) {
            return false;
        }
        ++position;
    }
    return true;
}

bool LogCapture::containsInOrder(const std::vector<std::string>& expected) const
{
    return linesInOrder(lines, expected);
}

bool LogCapture::contains(const std::string& line) const
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int LogCapture::count(const std::string& line) const
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

std::string LogCapture::joined() const
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}
