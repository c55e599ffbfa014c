#pragma once

#include <string>

class CCheckReport;

// Checks of the file itself that the loader has no reason to report, since
// it reads what is there: names that differ from the known ones only in case
// or stand at the wrong depth (never read), and justOne and weight values
// that are not what they seem (read as false, wrapped or read as 0).
void LintDocument(const std::string& path, CCheckReport& report);
