#include "../Variables.h"

#include <cstdlib>
#include <string>

namespace testing_support {

// _putenv_s changes the C runtime's copy and the process's own, so getenv and
// the system's calls see the same; an empty value removes the variable.
void setVariable(const char* name, const char* value) {
    ::_putenv_s(name, value ? value : "");
}

} // namespace testing_support
