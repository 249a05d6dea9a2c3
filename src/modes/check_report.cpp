// The check report in text and JSON.
#include "modes/check_report.h"

#include <cstdio>

namespace {

// A program path as a modder types it: '/' between the folders. Messages
// name paths too, and are shown the same way.
std::string shownPath(const char* programPath)
{
    std::string path = programPath;
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

const char* severityName(ProblemSeverity severity)
{
    return severity == ProblemSeverity::Error ? "error" : "warning";
}

// A JSON string. Bytes of 0x80 and up are taken as Latin-1 characters: names
// in model files are not always UTF-8, and the array must stay valid JSON.
void appendJsonString(std::string& out, const std::string& text)
{
    out += '"';
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendField(std::string& out, const char* name, const std::string& value, bool last = false)
{
    appendJsonString(out, name);
    out += ": ";
    appendJsonString(out, value);
    out += last ? "" : ", ";
}

}  // namespace

std::string problemLine(const Problem& problem)
{
    std::string line = shownPath(problem.file) + ": " + severityName(problem.severity) + ": " + problem.kind + ": " +
                       shownPath(problem.message);
    if (problem.source[0] != '\0') {
        line += " (named in " + shownPath(problem.source) + ")";
    }
    if (problem.fix[0] != '\0') {
        line += "; fix: " + shownPath(problem.fix);
    }
    return line;
}

std::string problemsJson(const Problem* records, int count)
{
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        const Problem& problem = records[i];
        out += i == 0 ? "\n  {" : ",\n  {";
        appendField(out, "severity", severityName(problem.severity));
        appendField(out, "file", shownPath(problem.file));
        appendField(out, "kind", problem.kind);
        appendField(out, "message", shownPath(problem.message));
        appendField(out, "fix", shownPath(problem.fix));
        appendField(out, "source", shownPath(problem.source), true);
        out += "}";
    }
    out += count > 0 ? "\n]\n" : "]\n";
    return out;
}
