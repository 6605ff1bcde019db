// The window as it reads in other languages, in process, on the test display.
#include "LocalText.h"
#include "Translations.h"
#include "WindowLayout.h"

#include "../support/FrameFixture.h"
#include "../support/LoopbackListener.h"
#include "NativeWidgets.h"
#include "ScopedEnvironment.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/tokenzr.h>
#include <wx/translation.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
struct Captions
{
    std::string title, message, send, file, quit, help, about;
};

const Captions english{"Vokra Notice Tool", "Message", "&Send",    "&File",
                       "Quit\tAlt-F4",      "&Help",   "About\tF1"};
const Captions german{"Vokra-Mitteilungstool", "Nachricht", "&Senden", "&Datei",
                      "Beenden\tAlt-F4",       "&Hilfe",    "Über\tF1"};
const Captions japanese{"Vokra 通知ツール", "メッセージ", "送信(&S)",          "ファイル(&F)",
                        "終了\tAlt-F4",     "ヘルプ(&H)", "バージョン情報\tF1"};

// A window started under a chosen environment, as the tool starts.
class LanguageFixture : public FrameFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The test program is not beside the catalogues, as the tool is. The
        // folder's name is the file system's bytes, decoded as the toolkit
        // names files (the C library's locale here is the plain one).
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(
            wxString(VOKRA_BUILD_LOCALE_DIR, *wxConvFileName));
    }

    void TearDown() override
    {
        CloseWindow();
        FrameFixture::TearDown();
    }

    // Ends one start, so that the next case of a table starts afresh.
    void CloseWindow()
    {
        if (frame)
            frame->Destroy();
        frame = nullptr;
        RunPendingEvents();
        wxTranslations::Set(nullptr);
        std::setlocale(LC_MESSAGES, "C");
        std::setlocale(LC_CTYPE, "C");
    }

    // Starts as the tool does under the environment given: encoding, then
    // translations, then the window.
    VokraNoticeFrame* StartUnder(const char* variable, const char* value,
                                 const std::string& ini = "")
    {
        environment.OnlyLocale(variable, value);
        UseLocalEncoding();
        loaded = LoadTranslations();
        return MakeFrame(ini.empty() ? "[Server]\nhost=127.0.0.1\nport=9" : ini);
    }

    Captions Shown()
    {
        Captions shown;
        wxMenuBar* menus = frame->GetMenuBar();
        shown.title = frame->GetTitle().utf8_string();
        shown.message = Control<wxStaticText>("ID_LBLMESSAGE")->GetLabel().utf8_string();
        shown.send = Control<wxButton>("ID_BTNSEND")->GetLabel().utf8_string();
        shown.file = menus->GetMenuLabel(0).utf8_string();
        shown.quit = menus->GetMenu(0)->FindItemByPosition(0)->GetItemLabel().utf8_string();
        shown.help = menus->GetMenuLabel(1).utf8_string();
        shown.about = menus->GetMenu(1)->FindItemByPosition(0)->GetItemLabel().utf8_string();
        return shown;
    }

    static void ExpectCaptions(const Captions& shown, const Captions& expected,
                               const std::string& where)
    {
        EXPECT_EQ(shown.title, expected.title) << where;
        EXPECT_EQ(shown.message, expected.message) << where;
        EXPECT_EQ(shown.send, expected.send) << where;
        EXPECT_EQ(shown.file, expected.file) << where;
        EXPECT_EQ(shown.quit, expected.quit) << where;
        EXPECT_EQ(shown.help, expected.help) << where;
        EXPECT_EQ(shown.about, expected.about) << where;
    }

    ScopedEnvironment environment;
    std::string loaded;
};

class TranslatedWindowTest : public LanguageFixture
{
protected:
    DialogRecorder dialogs; // answers the boxes, and shows what they said
};

using NativeBoxTest = LanguageFixture;

struct LanguageCase
{
    const char* variable;
    const char* value;
    const Captions* captions;
};
} // namespace

TEST_F(TranslatedWindowTest, CaptionsAndMenusSpeakTheLanguageOfTheEnvironment)
{
    // Installed (the test's own locales: de_DE and ja_JP) or not (de_AT,
    // nl_NL), the language comes from the environment.
    const LanguageCase cases[] = {
        {"LANG", "de_DE.UTF-8", &german},
        {"LANGUAGE", "de", &german},
        {"LC_MESSAGES", "de_AT.UTF-8", &german}, // no Austrian catalogue: the German one
        {"LANG", "ja_JP.UTF-8", &japanese},
        {"LANGUAGE", "xx:ja", &japanese}, // the first one with a catalogue
        {"LANGUAGE", "xx", &english},
        {"LANG", "nl_NL.UTF-8", &english}, // the toolkit speaks Dutch, this tool does not
        {"LANGUAGE", "en:de", &english},
        {"LANG", "C.UTF-8", &english},
        {nullptr, nullptr, &english},
    };
    for (const LanguageCase& c : cases)
    {
        const std::string where
            = std::string(c.variable ? c.variable : "nothing") + "=" + (c.value ? c.value : "");
        if (!StartUnder(c.variable, c.value))
            return;
        ExpectCaptions(Shown(), *c.captions, where);
        CloseWindow();
    }
    // Unknown languages give English without a word: no box, nothing logged.
    wxLog::FlushActive();
    RunPendingEvents();
    EXPECT_TRUE(dialogs.boxes.empty())
        << dialogs.boxes.front().caption << ": " << dialogs.boxes.front().message;
}

TEST_F(TranslatedWindowTest, TheToolkitsOwnCatalogueComesWithTheTools)
{
    // The toolkit's texts (its log box, its generic dialogs) speak the same
    // language as the window; none is loaded for a language the tool lacks.
    StartUnder("LANGUAGE", "de");
    EXPECT_EQ(wxGetTranslation("Cancel").utf8_string(), "Abbrechen");
    CloseWindow();
    StartUnder("LANG", "nl_NL.UTF-8");
    EXPECT_EQ(wxGetTranslation("Cancel"), "Cancel");
}

namespace
{
// Runs `action`, which shows a box titled `title`; reads the box's buttons off
// the screen and answers it with OK. Empty if no such box came up.
std::vector<std::string> ButtonsOfTheBox(const std::string& title,
                                         const std::function<void()>& action)
{
    std::vector<std::string> buttons;
    wxTimer look;
    int tries = 0;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const native::MessageBox box = native::MessageBox::Find(title);
        if (box)
        {
            buttons = box.ButtonTexts();
            box.PressOk();
        }
        else if (++tries < 100)
        {
            look.StartOnce(50);
        }
    });
    look.StartOnce(50);
    action();
    look.Stop();
    return buttons;
}
} // namespace

TEST_F(NativeBoxTest, EveryBoxsButtonIsTheToolkitsOkInTheSameLanguage)
{
    // The boxes are GTK's own, with GTK's own translation of OK: the text read
    // off the button on screen, for the Info box, the Error box and About.
    const struct
    {
        const char* variable;
        const char* value;
        const char* ok;
    } cases[] = {
        {"LANG", "ja_JP.UTF-8", "OK(O)"}, {"LANGUAGE", "de", "OK"}, // German keeps "OK"
        {"LANGUAGE", "fr", "Valider"},    {"LANG", "zh_CN.UTF-8", "确定(O)"},
        {"LANGUAGE", "uk", "Гаразд"},     {"LANGUAGE", "xx", "OK"},
    };
    for (const auto& c : cases)
    {
        const std::vector<std::string> ok{c.ok};
        auto listener = std::make_unique<LoopbackListener>();
        const std::uint16_t port = listener->Port();
        if (!StartUnder(c.variable, c.value,
                        "[Server]\nhost=127.0.0.1\nport=" + std::to_string(port)))
            return;
        Control<wxTextCtrl>("ID_TXTMESSAGE")->ChangeValue("Hello");

        EXPECT_EQ(ButtonsOfTheBox("Info", [&] { PressSend(); }), ok) << c.value << ": the Info box";
        listener.reset(); // nothing listens there now
        EXPECT_EQ(ButtonsOfTheBox("Error", [&] { PressSend(); }), ok)
            << c.value << ": the Error box";
        EXPECT_EQ(ButtonsOfTheBox("About",
                                  [&] {
                                      wxCommandEvent about(wxEVT_MENU,
                                                           VokraNoticeFrame::ID_MNUABOUT);
                                      frame->GetEventHandler()->ProcessEvent(about);
                                  }),
                  ok)
            << c.value << ": the About box";
        CloseWindow();
    }
}

TEST_F(TranslatedWindowTest, ANoticeHasTheSameBytesWithAndWithoutATranslation)
{
    // LANG gives the encoding, LANGUAGE (when set) the language. The test's
    // own locales (LOCPATH) hold de_DE.UTF-8 and ja_JP.UTF-8, not de_AT.UTF-8.
    ASSERT_NE(std::getenv("LOCPATH"), nullptr) << "started without the test's own locales";
    const struct
    {
        const char* lang;
        const char* value; // of LANGUAGE
        const Captions* captions;
        const char* encoding;
    } cases[] = {
        {"C.UTF-8", nullptr, &english, "C.UTF-8"},
        {"C.UTF-8", "xx", &english, "C.UTF-8"},
        {"C.UTF-8", "de", &german, "C.UTF-8"},
        {"de_DE.UTF-8", nullptr, &german, "de_DE.UTF-8"},
        {"de_AT.UTF-8", nullptr, &german, "C.UTF-8"}, // not installed: C.UTF-8 for the bytes
        {"ja_JP.UTF-8", nullptr, &japanese, "ja_JP.UTF-8"},
        {"C.UTF-8", "ja", &japanese, "C.UTF-8"},
    };
    for (const auto& c : cases)
    {
        LoopbackListener listener;
        environment.OnlyLocale("LANG", c.lang);
        environment.Set("LANGUAGE", c.value);
        const std::string encoding = UseLocalEncoding();
        loaded = LoadTranslations();
        EXPECT_EQ(encoding, c.encoding) << c.lang;
        EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), encoding)
            << c.lang << ": loading changed the encoding";
        if (!MakeFrame("[Server]\nhost=127.0.0.1\nport=" + std::to_string(listener.Port())))
            return;
        EXPECT_EQ(Shown().send, c.captions->send) << c.lang;
        Control<wxTextCtrl>("ID_TXTMESSAGE")->ChangeValue(wxString::FromUTF8("\xC3\xA9"));
        PressSend();

        ASSERT_TRUE(listener.WaitFor(1, true)) << c.lang;
        EXPECT_EQ(listener.Connections()[0].bytes, std::string("\x07\0\x0B\0\xC3\xA9\0", 7))
            << c.lang;
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].message, "Message successfully sent!");
        dialogs.boxes.clear();
        CloseWindow();
    }
}

TEST_F(TranslatedWindowTest, EveryTranslationFitsItsControlAtTheDefaultFont)
{
    // The layout is fixed: a caption that does not fit is cut on screen. The
    // label's height is the layout's business; a translation must not need
    // more of it than the English caption does. The button's text must stay
    // clear of its border, with a few pixels to spare on each side.
    const int buttonMargin = 1 + 4;
    std::vector<std::string> languages{"en"};
    for (const wxString& language : wxStringTokenize(VOKRA_LANGUAGES, ","))
        languages.push_back(language.ToStdString());

    int englishHeight = 0;
    std::printf("%-6s %-16s %-16s %s\n", "", "Message label", "Send text",
                "menu titles: text/room (px)");
    for (const std::string& language : languages)
    {
        if (!StartUnder("LANGUAGE", language.c_str()))
            return;
        EXPECT_EQ(loaded, language == "en" ? "" : language) << "no catalogue found";
        const std::string where = language + ": ";

        auto* label = Control<wxStaticText>("ID_LBLMESSAGE");
        const wxSize extent = label->GetTextExtent(label->GetLabelText());
        if (language == "en")
            englishHeight = extent.y;
        EXPECT_LE(extent.x, label->GetSize().x) << where << label->GetLabel();
        EXPECT_LE(extent.y, std::max(label->GetSize().y, englishHeight))
            << where << label->GetLabel();

        auto* send = Control<wxButton>("ID_BTNSEND");
        const wxString sendText = wxStripMenuCodes(send->GetLabel());
        const wxSize sendExtent = send->GetTextExtent(sendText);
        EXPECT_EQ(send->GetSize(), WindowLayout::sendButton.Size()) << where;
        EXPECT_LE(sendExtent.x, send->GetSize().x - 2 * buttonMargin) << where << sendText;
        EXPECT_LE(sendExtent.y, send->GetSize().y - 2) << where << sendText;

        // Menu titles: each whole, on one line, and side by side within the
        // window, which they would otherwise widen.
        wxMenuBar* menus = frame->GetMenuBar();
        const std::vector<native::LabelRoom> titles = native::LabelsUnder(menus->GetHandle());
        EXPECT_EQ(titles.size(), menus->GetMenuCount()) << where;
        std::string titleWidths;
        for (const native::LabelRoom& title : titles)
        {
            EXPECT_EQ(title.text.find('\n'), std::string::npos) << where << title.text;
            EXPECT_LE(title.neededWidth, title.width) << where << title.text;
            EXPECT_LE(title.neededHeight, title.height) << where << title.text;
            titleWidths
                += std::to_string(title.neededWidth) + "/" + std::to_string(title.width) + " ";
        }
        EXPECT_EQ(frame->GetClientSize(), WindowLayout::client.Size()) << where;

        // The shortcut after the tab is the same key in every language.
        EXPECT_EQ(menus->GetMenu(0)->FindItemByPosition(0)->GetItemLabel().AfterFirst('\t'),
                  "Alt-F4")
            << where;
        EXPECT_EQ(menus->GetMenu(1)->FindItemByPosition(0)->GetItemLabel().AfterFirst('\t'), "F1")
            << where;
        // The title bar is the window's width less its buttons.
        EXPECT_LE(frame->GetTextExtent(frame->GetTitle()).x, WindowLayout::client.width - 3 * 24)
            << where << frame->GetTitle();

        std::printf("%-6s %3dx%-2d of %dx%-2d %2dx%-2d of %dx%d  %s\n", language.c_str(), extent.x,
                    extent.y, label->GetSize().x, label->GetSize().y, sendExtent.x, sendExtent.y,
                    send->GetSize().x, send->GetSize().y, titleWidths.c_str());
        CloseWindow();
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}
