#pragma once
// Names the engine exchanges with the system (file and folder names) as the toolkit holds them.
// The engine's narrow strings are UTF-8 on Linux and in the ANSI code page on Windows; the
// toolkit's own source file (gtk/ or msw/) knows which.

#include <wx/string.h>

#include "platform/CStdStr.h"

namespace SystemText {

// A name for display. Where it is not valid in the system's encoding, it came from a language
// text and is read in the language's code page.
wxString ToDisplay(const CStdStr& name, const CStdStr& language);

// What a person typed, in the engine's narrow form; empty when the system's encoding cannot
// hold it.
CStdStr FromInput(const wxString& text);

} // namespace SystemText
