// Collects log lines while it lives, instead of printing them.
#pragma once

#include <string>
#include <vector>

// True when `expected` appear in `lines` in this order (other lines may lie between).
bool linesInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected);

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

    // True when `expected` appear in this order (other lines may lie between).
    bool containsInOrder(const std::vector<std::string>& expected) const;
    bool contains(const std::string& line) const;
    int count(const std::string& line) const;
    void clear() { lines.clear(); }
    std::string joined() const;  // for failure messages
};
