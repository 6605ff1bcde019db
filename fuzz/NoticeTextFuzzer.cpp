// Turns arbitrary bytes into window text, converts it to local bytes whole and
// cut to a byte limit, in the C and the C.UTF-8 locales, builds the packet,
// and checks what the sender relies on.

#include "LocalText.h"
#include "NoticePacket.h"

#include <wx/strconv.h>
#include <wx/string.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzLocales.h"
#include "Require.h"
#include <locale.h>
#include <optional>
#include <string>

namespace
{
// What a wide string can hold: Unicode code points, surrogates included, and
// now and then a value beyond U+10FFFF (the conversion must turn each of
// those into one '?', not into bytes).
wxString CodePointsFrom(const std::uint8_t* data, std::size_t size)
{
    std::wstring text;
    for (std::size_t i = 0; i + 3 <= size; i += 3)
    {
        const std::uint32_t raw = data[i] | (data[i + 1] << 8) | (data[i + 2] << 16);
        const std::uint32_t value = raw % 0x120000;
        text.push_back(static_cast<wchar_t>(value < 0x118000 ? value : raw << 7));
    }
    return wxString(text);
}

// Any bytes as UTF-8; bytes that do not decode become private-use characters,
// which no 8-bit locale can represent. The toolkit's decoder also takes the
// old 5- and 6-byte forms, beyond Unicode; they are kept, for the conversion
// to refuse.
wxString Utf8From(const std::uint8_t* data, std::size_t size)
{
    wxMBConvUTF8 lenient(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return wxString(reinterpret_cast<const char*>(data), lenient, size);
}

// The length of the well-formed UTF-8 character at bytes[i], or 0 where
// none starts: a stray byte, a cut sequence, an overlong form, a surrogate,
// a value above U+10FFFF, a 5- or 6-byte form.
std::size_t Utf8CharacterLength(const std::string& bytes, std::size_t i)
{
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    std::size_t extra = 0;
    std::uint32_t value = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        extra = 1, value = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        extra = 2, value = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        extra = 3, value = lead & 0x07;
    else
        return 0;
    if (i + extra >= bytes.size())
        return 0;
    for (std::size_t k = 1; k <= extra; ++k)
    {
        const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    if ((extra == 2 && value < 0x800) || (extra == 3 && value < 0x10000) || value > 0x10FFFF
        || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return extra + 1;
}

bool IsValidUtf8(const std::string& bytes)
{
    for (std::size_t i = 0; i < bytes.size();)
    {
        const std::size_t length = Utf8CharacterLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// What the command line must send for these bytes under a UTF-8 locale:
// every well-formed character as it is, every other byte one '?', each line
// break one LF and a zero byte '?'. No byte of a form that is no character
// reaches the wire.
std::string ExpectedFromUtf8(const std::string& bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size();)
    {
        const char byte = bytes[i];
        if (byte == '\r' || byte == '\n')
        {
            out += '\n';
            i += byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        }
        else if (const std::size_t length = byte == '\0' ? 0 : Utf8CharacterLength(bytes, i))
        {
            out.append(bytes, i, length);
            i += length;
        }
        else
        {
            out += '?';
            ++i;
        }
    }
    return out;
}

// Characters of `text` with CR LF counted once: the bytes a C locale must give.
std::size_t LineBreakAwareLength(const std::wstring& text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.length(); ++i)
    {
        ++count;
        if (text[i] == '\r' && i + 1 < text.length() && text[i + 1] == '\n')
            ++i;
    }
    return count;
}

void CheckPacket(const std::string& message)
{
    const std::optional<std::string> built = BuildNoticePacket(message);
    // Refused exactly when the header could not say how long it is.
    Require(built.has_value() == (message.size() <= MaxNoticeLength));
    if (!built)
        return;
    const std::string& packet = *built;
    Require(packet.size() == message.size() + 5);
    Require(static_cast<unsigned char>(packet[0]) == ((message.size() + 5) & 0xFF));
    Require(packet[1] == '\0');
    Require(packet[2] == '\x0B');
    Require(packet[3] == '\0');
    Require(packet.compare(4, message.size(), message) == 0);
    Require(packet.back() == '\0');
}

void CheckConversion(const std::wstring& text, std::size_t limit, bool utf8)
{
    const LocalBytes whole = ToLocalBytes(text);
    Require(whole.charactersUsed == text.length());
    Require(whole.bytes.find('\r') == std::string::npos);
    if (utf8)
        Require(IsValidUtf8(whole.bytes));
    else
    {
        Require(whole.bytes.size() == LineBreakAwareLength(text));
        for (const char byte : whole.bytes)
            Require(static_cast<unsigned char>(byte) < 0x80);
    }

    const LocalBytes cut = ToLocalBytes(text, limit);
    Require(cut.bytes.size() <= limit);
    Require(cut.charactersUsed <= text.length());
    Require(whole.bytes.compare(0, cut.bytes.size(), cut.bytes) == 0);
    // Never between the CR and the LF of one line break.
    const std::size_t used = cut.charactersUsed;
    Require(!(used > 0 && used < text.length() && text[used - 1] == '\r' && text[used] == '\n'));
    // The cut stands for exactly the characters it claims, and stops only
    // because the next one would not fit.
    Require(ToLocalBytes(text.substr(0, used)).bytes == cut.bytes);
    if (used < text.length())
        Require(ToLocalBytes(text.substr(0, used + 1)).bytes.size() > limit);

    CheckPacket(whole.bytes);
    CheckPacket(cut.bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzLocales& locales = TestLocales();

    if (size < 2)
        return 0;
    // First byte: how to read the rest; second: the byte limit of the cut,
    // 255 standing for the notice limit so the real one is tried often.
    const bool asCodePoints = (data[0] & 1) != 0;
    const std::size_t limit = data[1] == 0xFF ? MaxNoticeLength : data[1];
    // The window hands the core its text as the C library's wide characters.
    const std::wstring text
        = (asCodePoints ? CodePointsFrom(data + 2, size - 2) : Utf8From(data + 2, size - 2))
              .ToStdWstring();

    // The conversion follows the calling thread's locale.
    const locale_t previous = uselocale(locales.c);
    CheckConversion(text, limit, false);
    uselocale(locales.utf8);
    CheckConversion(text, limit, true);

    // Decoding bytes for display never yields more characters than bytes.
    const std::string raw(reinterpret_cast<const char*>(data), size);
    Require(FromLocalBytes(raw).length() <= raw.size());
    // Bytes taken in, as the command line takes them, and sent on.
    Require(ToLocalBytes(FromLocalBytes(raw, L'?')).bytes == ExpectedFromUtf8(raw));
    uselocale(locales.c);
    Require(FromLocalBytes(raw).length() <= raw.size());

    uselocale(previous);
    return 0;
}
