#include "SettingsParser.h"

#include "PortNumber.h"

#include <array>
#include <string>

namespace
{
constexpr int endOfInput = -1;

bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }
bool IsSeparator(int c) { return c == ' ' || c == '\t' || c == '='; }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Same length and same bytes once ASCII letters are folded; nothing else folds.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// Buffered byte reader over a ByteSource. Once the source has ended it stays
// ended, so every later word reads as empty.
class SettingsTokenizer
{
public:
    explicit SettingsTokenizer(ByteSource& source) : source(source) {}

    // Reads up to the first line end and says whether that line is `expected`.
    // Gives up as soon as the line is longer, so one enormous line costs nothing.
    bool LineEquals(std::string_view expected)
    {
        std::string line;
        for (;;)
        {
            const int c = Get();
            if (c == endOfInput)
                break;
            if (IsLineEnd(c))
            {
                ConsumeLfAfter(c);
                break;
            }
            if (line.size() == expected.size() || c == 0)
                return false;
            line.push_back(static_cast<char>(c));
        }
        return EqualsIgnoringAsciiCase(line, expected);
    }

    // Skips separators and line ends, then reads one word. Keeps at most
    // `keepAtMost` bytes of it (the rest is consumed all the same). A zero
    // byte ends the word and the input: the load fails there.
    std::string ReadWord(std::size_t keepAtMost = std::string::npos)
    {
        int c = Get();
        while (IsSeparator(c) || IsLineEnd(c))
            c = Get();

        std::string word;
        while (c != endOfInput)
        {
            if (IsSeparator(c))
                break;
            if (IsLineEnd(c))
            {
                ConsumeLfAfter(c);
                break;
            }
            if (c == 0)
            {
                // Stop here: whatever follows is not read at all.
                sawZeroByte = true;
                ended = true;
                position = filled;
                break;
            }
            if (word.size() < keepAtMost)
                word.push_back(static_cast<char>(c));
            c = Get();
        }
        return word;
    }

    bool SawZeroByte() const { return sawZeroByte; }

private:
    int Get()
    {
        if (position == filled && !Refill())
            return endOfInput;
        return static_cast<unsigned char>(buffer[position++]);
    }

    int Peek()
    {
        if (position == filled && !Refill())
            return endOfInput;
        return static_cast<unsigned char>(buffer[position]);
    }

    bool Refill()
    {
        if (ended)
            return false;
        filled = source.ReadSome(buffer.data(), buffer.size());
        position = 0;
        ended = filled == 0;
        return !ended;
    }

    // CR LF is one line end; any other byte after a CR is read next.
    void ConsumeLfAfter(int lineEnd)
    {
        if (lineEnd == '\r' && Peek() == '\n')
            Get();
    }

    ByteSource& source;
    std::array<char, 64 * 1024> buffer{};
    std::size_t position = 0;
    std::size_t filled = 0;
    bool ended = false;
    bool sawZeroByte = false;
};
} // namespace

bool ParseServerSettings(ByteSource& source, ServerSettings& settings)
{
    SettingsTokenizer tokens(source);
    if (!tokens.LineEquals("[Server]"))
        return false;

    // One byte more than the longest key tells a key from a longer word.
    constexpr std::size_t keyBytesKept = 5;

    std::string key = tokens.ReadWord(keyBytesKept);
    for (;;)
    {
        if (tokens.SawZeroByte())
            return false;

        if (EqualsIgnoringAsciiCase(key, "host"))
            settings.serverHost = tokens.ReadWord();
        else if (EqualsIgnoringAsciiCase(key, "port"))
            settings.serverPort = ParsePortWord(tokens.ReadWord());
        else
            return false; // also an empty first key: a header alone is no settings file

        if (tokens.SawZeroByte())
            return false;

        key = tokens.ReadWord(keyBytesKept);
        if (tokens.SawZeroByte())
            return false;
        if (key.empty())
            return true; // the end of the file
    }
}

bool ParseServerSettings(std::string_view bytes, ServerSettings& settings)
{
    MemoryByteSource source(bytes);
    return ParseServerSettings(source, settings);
}
