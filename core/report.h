// The shared failure report of operations: status "Operation Error" and a
// stop box naming the system's error text and the failing step.
#pragma once
#include <string>

void ReportOperationError(const std::string& errorText, const std::string& what);
