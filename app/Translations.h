#pragma once

#include <string>

// Loads the program's message catalogue for the user's language, and the
// toolkit's own, so that every caption and every box speaks one language.
// The language comes from the environment (PreferredLanguages; on Windows,
// when it names none, from the system's display language); the first one
// with a catalogue of the program's wins. Without one the captions stay in
// English, silently. Leaves the character type (LC_CTYPE), and so the
// encoding of notices, as it was.
//
// Returns the language loaded, or an empty string for English.
std::string LoadTranslations();
