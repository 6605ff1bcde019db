#include "NoticePacketDecoder.h"
#include "PacketFrame.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

namespace
{

using vokra::demo::PacketVerdict;

// Takes ints so that values from 0x80 up can be listed without a narrowing error. Appending one at
// a time keeps zero bytes: bytes({0x0A, 0x00}) has size 2, where a string made from a plain
// literal would end at the first zero.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int value : values)
        out += static_cast<char>(value);
    return out;
}

// Header bytes are written out literally in each case rather than computed,
// so a wrong length rule in the decoder cannot be mirrored here.
const std::string HelloPacket = bytes({0x0A, 0x00, 0x0B, 0x00, 'H', 'e', 'l', 'l', 'o', 0x00});

struct DecodeCase
{
    const char* name;
    std::string input;
    PacketVerdict verdict;
    // Empty while fewer than two bytes have arrived. Hello has 4 + 5 + 1 = 10 here.
    std::optional<int> lengthField;
    // Empty until all four header bytes are there, so three bytes give a length but no code. A
    // wrong code is still reported, such as 12 for 0C 00.
    std::optional<int> commandCode;
    // Without the final zero, and empty in each malformed case.
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecodeCase. Without it, a failure would dump the struct's raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTable : public ::testing::TestWithParam<DecodeCase>
{};

TEST_P(DecodeTable, GivesVerdictAndHeaderFields)
{
    const DecodeCase& c = GetParam();
    const auto decoded = vokra::demo::DecodeNoticePacket(c.input);

    // Comparing names makes a failure print words. The std::string on one side makes it a
    // comparison of characters, not of pointers.
    EXPECT_EQ(vokra::demo::VerdictName(decoded.verdict),
              std::string(vokra::demo::VerdictName(c.verdict)));
    // Counts what came in, not what the length field claims: Hello cut to 7 bytes gives 7 here and
    // 10 there.
    EXPECT_EQ(decoded.receivedBytes, c.input.size());
    // Must be fatal: the next step dereferences both optionals, which is only defined once they
    // are known to agree on having a value.
    ASSERT_EQ(decoded.lengthField.has_value(), c.lengthField.has_value());
    if (c.lengthField)
    {
        EXPECT_EQ(*decoded.lengthField, *c.lengthField);
    }
    ASSERT_EQ(decoded.commandCode.has_value(), c.commandCode.has_value());
    if (c.commandCode)
    {
        EXPECT_EQ(*decoded.commandCode, *c.commandCode);
    }
    EXPECT_EQ(decoded.text, c.text);
}

// 123 + 5 = 128, or 0x80: the smallest packet whose low length byte has its top bit set.
const std::string k123 = std::string(123, 'x');
// The longest text accepted: 125 + 5 = 130, or 0x82.
const std::string k125 = std::string(125, 'y');
// One byte too long. Its packet is otherwise well formed, with 126 + 5 = 131, or 0x83, so only the
// text limit can reject it.
const std::string k126 = std::string(126, 'z');

// The smallest packet is 5 bytes, a header and the zero. Line feeds and bytes above 0x7F come
// through unchanged, since escaping is a separate step. GoogleTest accepts only letters, digits
// and underscores in the generated names, and they must be unique within one list.
INSTANTIATE_TEST_SUITE_P(
    Valid, DecodeTable,
    ::testing::Values(DecodeCase{"EmptyMessage", bytes({0x05, 0x00, 0x0B, 0x00, 0x00}),
                                 PacketVerdict::Ok, 5, 11, ""},
                      DecodeCase{"Hello", HelloPacket, PacketVerdict::Ok, 10, 11, "Hello"},
                      // 0x80 and 0x82 turn negative if a length byte is read as signed char.
                      DecodeCase{"Message123Bytes", bytes({0x80, 0x00, 0x0B, 0x00}) + k123 + '\0',
                                 PacketVerdict::Ok, 128, 11, k123},
                      DecodeCase{"Message125Bytes", bytes({0x82, 0x00, 0x0B, 0x00}) + k125 + '\0',
                                 PacketVerdict::Ok, 130, 11, k125},
                      DecodeCase{"TwoLines", bytes({0x08, 0x00, 0x0B, 0x00, 'a', 0x0A, 'b', 0x00}),
                                 PacketVerdict::Ok, 8, 11, "a\nb"},
                      DecodeCase{"ByteAbove7F",
                                 bytes({0x08, 0x00, 0x0B, 0x00, 0xE9, 't', 0xE9, 0x00}),
                                 PacketVerdict::Ok, 8, 11, "\xE9t\xE9"}),
    [](const auto& info) { return std::string(info.param.name); });

// The verdict depends on how the received size compares with the length field. 4 bytes with length
// 5 are truncated, 11 bytes with length 10 are a wrong length, and 4 bytes with length 4 are also
// a wrong length, although the two agree, because 4 is below the minimum. The cases for command,
// terminator, stray zero and text limit all have a matching length, so that each reaches its own
// check.
INSTANTIATE_TEST_SUITE_P(
    Malformed, DecodeTable,
    ::testing::Values(
        DecodeCase{"NoBytes", "", PacketVerdict::Empty, std::nullopt, std::nullopt, ""},
        DecodeCase{"OneByte", bytes({0x05}), PacketVerdict::Truncated, std::nullopt, std::nullopt,
                   ""},
        DecodeCase{"HeaderCutShort", bytes({0x05, 0x00, 0x0B}), PacketVerdict::Truncated, 5,
                   std::nullopt, ""},
        DecodeCase{"HeaderOnly", bytes({0x05, 0x00, 0x0B, 0x00}), PacketVerdict::Truncated, 5, 11,
                   ""},
        DecodeCase{"FewerBytesThanLength", HelloPacket.substr(0, 7), PacketVerdict::Truncated, 10,
                   11, ""},
        // The high length byte counts: 0x010A is 266, not 10.
        DecodeCase{"HighLengthByteSet", bytes({0x0A, 0x01}) + HelloPacket.substr(2),
                   PacketVerdict::Truncated, 266, 11, ""},
        DecodeCase{"ExtraByteAfterPacket", HelloPacket + '\0', PacketVerdict::WrongLength, 10, 11,
                   ""},
        DecodeCase{"SecondPacketAfterFirst", HelloPacket + HelloPacket, PacketVerdict::WrongLength,
                   10, 11, ""},
        DecodeCase{"LengthBelowMinimum", bytes({0x04, 0x00, 0x0B, 0x00}),
                   PacketVerdict::WrongLength, 4, 11, ""},
        DecodeCase{"LengthZero", bytes({0x00, 0x00, 0x0B, 0x00, 0x00}), PacketVerdict::WrongLength,
                   0, 11, ""},
        DecodeCase{"WrongCommandLowByte",
                   bytes({0x0A, 0x00, 0x0C, 0x00, 'H', 'e', 'l', 'l', 'o', 0x00}),
                   PacketVerdict::WrongCommand, 10, 12, ""},
        // Only the low byte matches 11 here; the code is 0x010B.
        DecodeCase{"WrongCommandHighByte",
                   bytes({0x0A, 0x00, 0x0B, 0x01, 'H', 'e', 'l', 'l', 'o', 0x00}),
                   PacketVerdict::WrongCommand, 10, 0x010B, ""},
        DecodeCase{"MissingTerminator", bytes({0x07, 0x00, 0x0B, 0x00, 'A', 'B', 'C'}),
                   PacketVerdict::MissingTerminator, 7, 11, ""},
        DecodeCase{"ZeroInsideText", bytes({0x08, 0x00, 0x0B, 0x00, 'a', 0x00, 'b', 0x00}),
                   PacketVerdict::ZeroInText, 8, 11, ""},
        DecodeCase{"TextOf126Bytes", bytes({0x83, 0x00, 0x0B, 0x00}) + k126 + '\0',
                   PacketVerdict::TextTooLong, 131, 11, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The offset counts from the start of the packet, header included. Of the 9 bytes, 'a' and 'b' are
// at 4 and 5, stray zeros at 6 and 7, and the terminator at 8, so the answer is 6.
TEST(DecodeNoticePacket, PointsAtTheFirstStrayZero)
{
    const auto decoded = vokra::demo::DecodeNoticePacket(
        bytes({0x09, 0x00, 0x0B, 0x00, 'a', 'b', 0x00, 0x00, 0x00}));
    ASSERT_EQ(decoded.verdict, PacketVerdict::ZeroInText);
    EXPECT_EQ(decoded.zeroByteOffset, 6u);
}

// --- where a connection's packet ends ---------------------------------------

struct FrameCase
{
    const char* name;
    std::string arrived;     // everything the connection sent
    std::size_t packetBytes; // how many of them are the packet's
    std::size_t wanted;      // what the packet needs after them
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FrameTable : public ::testing::TestWithParam<FrameCase>
{};

// In one read or byte by byte, the frame takes the same packet and no more.
TEST_P(FrameTable, TakesThePacketAndNothingPastIt)
{
    const FrameCase& c = GetParam();
    vokra::demo::PacketFrame whole;
    EXPECT_EQ(whole.Take(c.arrived), c.packetBytes);
    vokra::demo::PacketFrame bytewise;
    std::size_t taken = 0;
    for (char byte : c.arrived)
        taken += bytewise.Take(std::string_view(&byte, 1));
    EXPECT_EQ(taken, c.packetBytes);
    for (const auto* frame : {&whole, &bytewise})
    {
        EXPECT_EQ(frame->Bytes(), c.arrived.substr(0, c.packetBytes));
        EXPECT_EQ(frame->Wanted(), c.wanted);
        EXPECT_EQ(frame->Complete(), c.wanted == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameTable,
    ::testing::Values(FrameCase{"Nothing", "", 0, 4},
                      FrameCase{"LengthOnly", bytes({0x0A, 0x00}), 2, 2},
                      FrameCase{"HeaderOnly", HelloPacket.substr(0, 4), 4, 6},
                      FrameCase{"OneByteShort", HelloPacket.substr(0, 9), 9, 1},
                      FrameCase{"Whole", HelloPacket, 10, 0},
                      FrameCase{"MoreAfterThePacket", HelloPacket + "XX", 10, 0},
                      // Lengths no packet can have: wrong however many bytes follow.
                      FrameCase{"LengthBelowTheSmallestPacket",
                                bytes({0x04, 0x00, 0x0B, 0x00, 'H', 0x00}), 4, 0},
                      FrameCase{"LengthZero", bytes({0x00, 0x00, 0x0B, 0x00}), 4, 0},
                      FrameCase{"HighLengthByte", bytes({0x0A, 0x01, 0x0B, 0x00, 'H'}), 5, 261}),
    [](const auto& info) { return std::string(info.param.name); });

// --- report lines -------------------------------------------------------------

struct ReportCase
{
    const char* name;
    std::string input;
    std::string expected;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class ReportTable : public ::testing::TestWithParam<ReportCase>
{};

TEST_P(ReportTable, FormatsOneLine)
{
    const ReportCase& c = GetParam();
    // The input is passed twice: decoded for the verdict, and raw for the hex dump of a malformed
    // packet.
    EXPECT_EQ(vokra::demo::FormatPacketReport(vokra::demo::DecodeNoticePacket(c.input), c.input),
              c.expected);
}

// Far longer than any packet: the report must not grow with it.
std::string oversizedInput() { return bytes({0x10, 0x00, 0x0B, 0x00}) + std::string(296, 'A'); }

// The dump stops after 160 bytes: 4 from the header and 156 times 41. Of the 300 bytes, 140 remain
// for the closing count.
std::string oversizedReport()
{
    std::string hex = "10 00 0B 00";
    for (int i = 0; i < 156; ++i)
        hex += " 41";
    return "malformed packet (wrong length: length field says 16): 300 bytes: " + hex
           + " ... (+140 more)";
}

// A truncated packet has two wordings: 2 bytes cannot fill the header, while 6 bytes can be held
// against the length of 10. Empty input ends at the byte count, with no dump.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportTable,
    ::testing::Values(
        ReportCase{"Notice", HelloPacket, "notice (10 bytes, code 11): \"Hello\""},
        ReportCase{"NoticeTextEscaped",
                   bytes({0x0A, 0x00, 0x0B, 0x00, 'a', 0x0A, 0xE9, '"', 0x09, 0x00}),
                   "notice (10 bytes, code 11): \"a\\n\\xE9\\\"\\t\""},
        ReportCase{"EmptyConnection", "", "malformed packet (empty): 0 bytes"},
        ReportCase{"ShortHeader", bytes({0x0A, 0x00}),
                   "malformed packet (truncated: header needs 4 bytes): 2 bytes: 0A 00"},
        ReportCase{
            "Truncated", HelloPacket.substr(0, 6),
            "malformed packet (truncated: length field says 10): 6 bytes: 0A 00 0B 00 48 65"},
        ReportCase{"ExtraByte", HelloPacket + 'X',
                   "malformed packet (wrong length: length field says 10): 11 bytes: 0A 00 0B 00 "
                   "48 65 6C 6C 6F 00 58"},
        ReportCase{"ImpossibleLength", bytes({0x04, 0x00, 0x0B, 0x00}),
                   "malformed packet (wrong length: length field says 4, below the minimum 5): 4 "
                   "bytes: 04 00 0B 00"},
        ReportCase{
            "WrongCommand", bytes({0x05, 0x00, 0x0C, 0x00, 0x00}),
            "malformed packet (wrong command code: 12, expected 11): 5 bytes: 05 00 0C 00 00"},
        ReportCase{"MissingTerminator", bytes({0x07, 0x00, 0x0B, 0x00, 'A', 'B', 'C'}),
                   "malformed packet (missing terminator): 7 bytes: 07 00 0B 00 41 42 43"},
        ReportCase{"ZeroInText", bytes({0x08, 0x00, 0x0B, 0x00, 'a', 0x00, 'b', 0x00}),
                   "malformed packet (zero byte inside text at offset 5): 8 bytes: 08 00 0B 00 61 "
                   "00 62 00"},
        ReportCase{"HexCappedForHugeInput", oversizedInput(), oversizedReport()}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
