/*
 * Sets or unsets a process environment variable through setenv and unsetenv.
 */
#include "../Variables.h"

#include <cstdlib>

namespace testing_support {

void setVariable(const char* name, const char* value) {
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

} // namespace testing_support
