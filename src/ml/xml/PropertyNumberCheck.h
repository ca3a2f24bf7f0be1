#pragma once
// Which number a framework property of a description expects, for the
// checker: a number text that the loader would read as something else.
#include <string>

namespace xmlcheck {

// Why `value` is no clean number for property `id`; empty when it is, when the
// property takes no number, or when the value holds a macro.
std::string propertyNumberProblem(int id, const std::string& value);

} // namespace xmlcheck
