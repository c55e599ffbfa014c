#pragma once

#include <iosfwd>
#include <string>
#include <vector>

enum class FindingSeverity { Warning, Error };

// One thing the check found, at a line of the file.
struct CFinding {
    int m_line = 0;
    FindingSeverity m_severity = FindingSeverity::Warning;
    std::string m_text;
};

// Collects the findings of one check and prints them the way editors read
// compiler messages: "FILE:LINE: error|warning: text", in line order.
class CCheckReport {
public:
    void AddError(int line, const std::string& text);
    void AddWarning(int line, const std::string& text);
    void Print(std::ostream& out, const std::string& path) const;

    int ErrorCount() const;
    int WarningCount() const;
    // 0 when clean, 1 with warnings only, 2 with errors.
    int ExitStatus() const;

private:
    int Count(FindingSeverity severity) const;

    std::vector<CFinding> m_findings;
};
