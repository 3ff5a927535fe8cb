#pragma once
// The one thing of the test support that each platform does its own way.

namespace testing_support {

// Sets the process's environment variable, or unsets it when value is null.
void setVariable(const char* name, const char* value);

} // namespace testing_support
