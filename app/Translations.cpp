#include "Translations.h"

#include "LanguageChoice.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#ifdef __WXMSW__
#include <wx/uilocale.h>
#endif

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{
// The folder the program runs from. The toolkit decodes the Linux kernel's
// name of it in the C library's locale, which under the plain C locale loses
// every name beyond ASCII; it is decoded as the toolkit opens files instead.
wxString ProgramDirectory()
{
#ifdef __LINUX__
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    const wxString directory(program.parent_path().c_str(), *wxConvFileName);
    if (!failed && !directory.empty())
        return directory;
#endif
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}

void AddCatalogueDirectories()
{
    const wxString programDir = ProgramDirectory();
    // locale/ beside the program: the build tree, and the Windows installation.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxFileName(programDir, "").GetPathWithSep()
                                                         + "locale");
#ifndef __WXMSW__
    // Installed: <prefix>/bin/../share/locale, wherever the prefix is.
    wxFileName installed(programDir, "");
    installed.RemoveLastDir();
    installed.AppendDir("share");
    installed.AppendDir("locale");
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(installed.GetPath());
#endif
}

// GTK labels the buttons of message boxes itself, from its own catalogue,
// which the C library looks up under LC_MESSAGES. Under the plain C locale it
// ignores LANGUAGE, so when the user's locale is not installed, C.UTF-8 stands
// in and LANGUAGE names the language chosen. LC_CTYPE is not touched.
void LetNativeCaptionsFollow(const std::string& language)
{
#ifndef __WXMSW__
    const char* set = std::setlocale(LC_MESSAGES, "");
    if (set && std::strcmp(set, "C") != 0 && std::strcmp(set, "POSIX") != 0)
        return;
    const char* asked = std::getenv("LANGUAGE");
    if (!asked || !*asked)
        setenv("LANGUAGE", language.c_str(), 1);
    // Set last: a change of locale is what tells the C library to look again.
    std::setlocale(LC_MESSAGES, "C.UTF-8");
#else
    (void)language; // the system's own boxes follow the system's language
#endif
}

// Windows users choose their language in the system's settings, not in the
// environment: when no variable names one, the display language decides.
std::vector<std::string> LanguagesToTry()
{
    std::vector<std::string> languages = PreferredLanguages();
#ifdef __WXMSW__
    bool environmentNamesOne = false;
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        environmentNamesOne = environmentNamesOne || (value && *value);
    }
    if (!environmentNamesOne)
    {
        const wxString system
            = wxUILocale::GetLanguageCanonicalName(wxUILocale::GetSystemLanguage());
        if (!system.empty() && !system.StartsWith("en"))
            languages.push_back(system.ToStdString()); // "de_DE" finds the "de" catalogue
    }
#endif
    return languages;
}
} // namespace

std::string LoadTranslations()
{
    AddCatalogueDirectories();
    for (const std::string& language : LanguagesToTry())
    {
        auto* translations = new wxTranslations;
        wxTranslations::Set(translations); // owns it, and drops the one before
        translations->SetLanguage(language);
        // The catalogue added last is asked first: the toolkit's has its own
        // "&Help", and the program's words must win.
        translations->AddStdCatalog();
        // A language without a catalogue only leaves a trace message: no box.
        if (translations->AddCatalog(VOKRA_TEXT_DOMAIN))
        {
            LetNativeCaptionsFollow(language);
            return language;
        }
    }
    wxTranslations::Set(nullptr);
    return "";
}
