#include "../support/FrameFixture.h"

#include "PlatformBell.h"

#include <wx/clipbrd.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <clocale>
#include <functional>
#include <string>

namespace
{
const wxUniChar eAcute(0xE9); // two bytes in UTF-8, unrepresentable in the C locale

// Distinct characters, so a test can tell which ones survived a cut.
wxString Pattern(std::size_t length)
{
    static const char symbols[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVW";
    wxString text;
    for (std::size_t i = 0; i < length; ++i)
        text += symbols[i % (sizeof symbols - 1)];
    return text;
}

wxString Repeat(wxUniChar c, std::size_t count) { return wxString(c, count); }

// Counts the rings instead of sounding them.
class BellCounter
{
public:
    BellCounter()
    {
        SetBellHook([this] { ++rings; });
    }
    ~BellCounter() { SetBellHook({}); }
    int rings = 0;
};

// Sets the C library's character type for one test; nullptr keeps "C".
class ScopedCharacterType
{
public:
    explicit ScopedCharacterType(const char* name) : previous(std::setlocale(LC_CTYPE, nullptr))
    {
        ok = !name || std::setlocale(LC_CTYPE, name) != nullptr;
    }
    ~ScopedCharacterType() { std::setlocale(LC_CTYPE, previous.c_str()); }
    bool ok;

private:
    std::string previous;
};

class MessageLengthGuardTest : public FrameFixture
{
protected:
    void SetUp() override
    {
        MakeFrame("[Server]\nhost=127.0.0.1\nport=9\n");
        ASSERT_TRUE(frame->HasWindow());
        text = Control<wxTextCtrl>("ID_TXTMESSAGE");
        ASSERT_NE(text, nullptr);
    }

    // Starting text and caret, set without a text event.
    void Start(const wxString& initial, long caret = -1)
    {
        text->ChangeValue(initial);
        text->SetInsertionPoint(caret < 0 ? text->GetLastPosition() : caret);
        RunPendingEvents();
    }

    void FocusText()
    {
        frame->Raise();
        text->SetFocus();
        ASSERT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == text; }));
    }

    // Waits for the expected outcome, then a little longer so a late extra
    // ring or cut would still be seen.
    void SettleOn(const wxString& expected, int rings)
    {
        RunEventsUntil([&] { return text->GetValue() == expected && bell.rings >= rings; });
        RunPendingEvents();
    }

    wxTextCtrl* text = nullptr;
    BellCounter bell;
};

struct EditCase
{
    const char* name;
    const char* characterType; // nullptr: the C locale the program starts in
    wxString initial;
    long caret; // -1: at the end
    std::function<void(wxTextCtrl*)> edit;
    wxString expected;
    int rings;
};

// Edits made with the control's own editing calls, which raise real text
// events as typing does.
TEST_F(MessageLengthGuardTest, EditsThroughTheControl)
{
    const wxString full = Pattern(125);
    const EditCase cases[] = {
        // Too long: one ring, the first 125 bytes stay, the caret goes to the end.
        {"insert in the middle of a full text drops its end", nullptr, full, 10,
         [](wxTextCtrl* t) { t->WriteText("x"); }, full.Left(10) + "x" + full.Mid(10, 114), 1},
        {"300 bytes into an empty control keep the first 125", nullptr, "", -1,
         [](wxTextCtrl* t) { t->WriteText(Pattern(300)); }, full, 1},
        {"a selection replaced by longer text", nullptr, Pattern(120), -1,
         [](wxTextCtrl* t) { t->Replace(5, 10, "xxxxxxxxxxxx"); },
         (Pattern(5) + "xxxxxxxxxxxx" + Pattern(120).Mid(10)).Left(125), 1},
        {"a line break past the limit goes", nullptr, Repeat('a', 125), -1,
         [](wxTextCtrl* t) { t->WriteText("\n"); }, Repeat('a', 125), 1},
        {"a line break ending at the limit stays, what follows goes", nullptr, Repeat('a', 124), -1,
         [](wxTextCtrl* t) { t->WriteText("\nbc"); }, Repeat('a', 124) + "\n", 1},
        {"a two-byte character across the limit goes whole", "C.UTF-8", Repeat('a', 124), -1,
         [](wxTextCtrl* t) { t->WriteText(eAcute); }, Repeat('a', 124), 1},
        {"two-byte characters: 63 of them keep 62", "C.UTF-8", "", -1,
         [](wxTextCtrl* t) { t->WriteText(Repeat(eAcute, 63)); }, Repeat(eAcute, 62), 1},
        {"unrepresentable characters count one byte and stay as typed", nullptr, "", -1,
         [](wxTextCtrl* t) { t->WriteText(Repeat(eAcute, 130)); }, Repeat(eAcute, 125), 1},

        // Not too long: no ring, the text and the caret are the edit's own.
        {"emptied", nullptr, "abc", -1, [](wxTextCtrl* t) { t->Remove(0, 3); }, "", 0},
        {"exactly 125 at the end", nullptr, Pattern(124), -1,
         [](wxTextCtrl* t) { t->WriteText("x"); }, Pattern(124) + "x", 0},
        {"exactly 125 in the middle", nullptr, Pattern(120), 5,
         [](wxTextCtrl* t) { t->WriteText("xxxxx"); }, Pattern(5) + "xxxxx" + Pattern(120).Mid(5),
         0},
        {"a two-byte character ending at the limit", "C.UTF-8", Repeat('a', 123), -1,
         [](wxTextCtrl* t) { t->WriteText(eAcute); }, Repeat('a', 123) + eAcute, 0},
        {"a deletion", nullptr, full, 30, [](wxTextCtrl* t) { t->Remove(10, 11); },
         full.Left(10) + full.Mid(11), 0},
        {"a selection replaced by shorter text", nullptr, full, 0,
         [](wxTextCtrl* t) { t->Replace(10, 20, "xy"); }, full.Left(10) + "xy" + full.Mid(20), 0},
    };

    for (const EditCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedCharacterType characterType(c.characterType);
        ASSERT_TRUE(characterType.ok) << c.characterType;
        Start(c.initial, c.caret);
        bell.rings = 0;

        c.edit(text);
        const long caretAfterEdit = text->GetInsertionPoint();
        RunPendingEvents();

        EXPECT_EQ(text->GetValue(), c.expected);
        EXPECT_EQ(bell.rings, c.rings);
        if (c.rings > 0)
        {
            EXPECT_EQ(text->GetInsertionPoint(), text->GetLastPosition());
        }
        else
        {
            EXPECT_EQ(text->GetInsertionPoint(), caretAfterEdit);
        }
    }
}

struct TypingCase
{
    const char* name;
    wxString initial;
    long caret; // -1: at the end
    const char* typed;
    wxString expected;
    int rings;
};

// Real key presses, one at a time as a person types: each one is handled,
// cut included, before the next arrives.
TEST_F(MessageLengthGuardTest, TypingPastTheLimit)
{
    const wxString full = Pattern(125);
    const TypingCase cases[] = {
        {"at the end", Pattern(123), -1, "xyz", Pattern(123) + "xy", 1},
        // After the first cut the caret is at the end, so the second key is
        // dropped there.
        {"in the middle", full, 10, "xy", full.Left(10) + "x" + full.Mid(10, 114), 2},
    };
    FocusText();
    wxUIActionSimulator keyboard;
    for (const TypingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start(c.initial, c.caret);
        bell.rings = 0;

        for (const char* key = c.typed; *key; ++key)
        {
            const wxString before = text->GetValue();
            const int ringsBefore = bell.rings;
            ASSERT_TRUE(keyboard.Char(*key));
            ASSERT_TRUE(RunEventsUntil([&] {
                return text->GetValue() != before || bell.rings != ringsBefore;
            })) << "key '"
                << *key << "' did not arrive";
            RunPendingEvents();
        }

        EXPECT_EQ(text->GetValue(), c.expected);
        EXPECT_EQ(bell.rings, c.rings);
        EXPECT_EQ(text->GetInsertionPoint(), text->GetLastPosition());
    }
}

void PutOnClipboard(const wxString& data, bool primarySelection)
{
    wxTheClipboard->UsePrimarySelection(primarySelection);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(data));
    wxTheClipboard->Close();
    wxTheClipboard->UsePrimarySelection(false);
}

// The clipboard owns what was put there until it is cleared.
void ClearClipboards()
{
    for (bool primary : {true, false})
    {
        wxTheClipboard->UsePrimarySelection(primary);
        if (wxTheClipboard->Open())
        {
            wxTheClipboard->Clear();
            wxTheClipboard->Close();
        }
    }
    wxTheClipboard->UsePrimarySelection(false);
}

struct PasteCase
{
    const char* name;
    bool primarySelection;
    std::function<void(wxTextCtrl*)> paste;
};

// Pasting goes through the system clipboard and GTK's own paste code, where
// changing the text inside the text event crashes the toolkit.
TEST_F(MessageLengthGuardTest, PastingThreeHundredBytesKeepsTheFirst125)
{
    const PasteCase cases[] = {
        {"Ctrl+V", false, [](wxTextCtrl*) { wxUIActionSimulator().Char('V', wxMOD_CONTROL); }},
        {"middle button (primary selection)", true,
         [](wxTextCtrl* t) {
             wxUIActionSimulator mouse;
             mouse.MouseMove(t->GetScreenPosition() + wxPoint(20, 20));
             RunPendingEvents();
             mouse.MouseClick(wxMOUSE_BTN_MIDDLE);
         }},
        // What the control's context menu does.
        {"paste command", false, [](wxTextCtrl* t) { t->Paste(); }},
    };
    FocusText();
    for (const PasteCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start("");
        PutOnClipboard(Pattern(300), c.primarySelection);
        bell.rings = 0;

        c.paste(text);
        SettleOn(Pattern(125), 1);

        EXPECT_EQ(text->GetValue(), Pattern(125));
        EXPECT_EQ(bell.rings, 1);
        EXPECT_EQ(text->GetInsertionPoint(), 125);
    }
    ClearClipboards();
}

// Edits that arrive before the cut has run: each one rings, the cut happens
// once and looks at the text as it is by then.
TEST_F(MessageLengthGuardTest, EditsQueuedBeforeTheCut)
{
    Start(Repeat('a', 125));
    text->WriteText("b");
    text->WriteText("c");
    EXPECT_EQ(bell.rings, 2);
    RunPendingEvents();
    EXPECT_EQ(text->GetValue(), Repeat('a', 125));
    EXPECT_EQ(bell.rings, 2);

    Start(Repeat('a', 125));
    bell.rings = 0;
    text->WriteText("b");
    text->Remove(0, 10); // short enough again before the cut runs
    RunPendingEvents();
    EXPECT_EQ(text->GetValue(), Repeat('a', 115) + "b");
    EXPECT_EQ(bell.rings, 1);
}

// A cut that outlived its frame would touch freed memory; the sanitizer build
// (VOKRA_SANITIZE) reports it here.
TEST_F(MessageLengthGuardTest, FrameGoneBeforeTheCutRuns)
{
    Start(Repeat('a', 125));
    text->WriteText("b");
    delete frame;
    frame = nullptr;
    RunPendingEvents(); // the queued cut must not reach the deleted frame
    EXPECT_EQ(bell.rings, 1);
}
} // namespace
