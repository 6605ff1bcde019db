// The number rules, held to a model of their own, and every program that
// takes a number from a person held to the rules: the sender's --port and
// --timeout, the listener's --port, --timeout and --idle-timeout, and the
// installer's NOTICE_PORT.
//
// Input: the text of one value.

#include "CommandLine.h"
#include "ListenerCommandLine.h"
#include "OptionNumbers.h"
#include "SettingsWriter.h"
#include "Require.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr unsigned long SenderMaxSeconds = 86400;
constexpr unsigned long ListenerMaxSeconds = 100000000;

// An empty text counts as no number, which is what makes ModelTakesSeconds refuse "5." and ".5".
// Signs, spaces and zero bytes fail too.
bool AllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string_view WithoutLeadingZeros(std::string_view digits)
{
    // "007" becomes "7" and "000" becomes "0". The result points into the argument's characters,
    // so those must outlive it.
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view("0") : digits.substr(first);
}

// Whether the digits' value is above `max`, compared as decimal strings.
bool Above(std::string_view digits, unsigned long max)
{
    const std::string_view value = WithoutLeadingZeros(digits);
    const std::string limit = std::to_string(max);
    // Without leading zeros the longer number is the larger, and at equal length text order is
    // number order: "065536" against 65535 compares "65536" with "65535" and is above. Nothing is
    // converted, so no length of input can overflow.
    return value.size() != limit.size() ? value.size() > limit.size() : value > limit;
}

// The model: which texts each rule takes, without the rule's own arithmetic.
std::optional<unsigned long> ModelPort(std::string_view text)
{
    if (!AllDigits(text) || Above(text, 65535))
        return std::nullopt;
    // The range check has already passed, so strtoul cannot overflow. The copy supplies the
    // terminating zero that a view lacks. "0" is taken, as port 0.
    return std::strtoul(std::string(WithoutLeadingZeros(text)).c_str(), nullptr, 10);
}

bool ModelTakesSeconds(std::string_view text, unsigned long max)
{
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    // Without a point the fraction reads as "0", so "5" is judged like "5.0". In "1.2.3" the
    // fraction is "2.3", whose point fails AllDigits.
    const std::string_view fraction
        = point == std::string_view::npos ? std::string_view("0") : text.substr(point + 1);
    if (!AllDigits(whole) || !AllDigits(fraction))
        return false;
    const bool fractionAboveZero = fraction.find_first_not_of('0') != std::string_view::npos;
    if (WithoutLeadingZeros(whole) == "0" && !fractionAboveZero)
        return false; // 0
    // The limit itself is allowed, but nothing beyond it: with 86400, "86400.000" passes and
    // "86400.001" does not.
    return !Above(whole, max) && !(WithoutLeadingZeros(whole) == std::to_string(max) && fractionAboveZero);
}

void CheckSeconds(const std::string& text, std::optional<double> seconds, unsigned long max)
{
    // Past this check an accepted text is digits with at most one point, so strtold below reads
    // all of it.
    Require(seconds.has_value() == ModelTakesSeconds(text, max));
    if (!seconds)
        return;
    // Whole milliseconds, never below what was written nor a millisecond above it.
    const double milliseconds = *seconds * 1000;
    Require(std::fabs(milliseconds - std::round(milliseconds)) < 1e-6 * std::fmax(1, milliseconds));
    const long double written = std::strtold(text.c_str(), nullptr);
    const long double slack = 1e-9L * (1 + written);
    // Rounding may only go up: "0.0001" may come back as 0.001, but not as 0. The slack absorbs
    // floating-point error.
    Require(*seconds + slack >= written && *seconds < written + 0.001L + slack);
    using Clock = std::chrono::steady_clock;
    // duration_cast cuts towards zero, so a value shorter than one clock tick would turn into no
    // wait at all.
    Require(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*seconds))
            > Clock::duration::zero());
}

void RequireOneLine(const std::string& message)
{
    Require(!message.empty() && message.find_first_of("\r\n") == std::string::npos);
}

void CheckText(const std::string& text)
{
    using Listen = vokra::demo::ParsedListenerCommandLine::Action;
    using Send = ParsedCommandLine::Action;

    const std::optional<std::uint16_t> port = ParsePortNumber(text);
    const std::optional<unsigned long> model = ModelPort(text);
    Require(port.has_value() == model.has_value());
    // Reading the model's value relies on the check before it: both hold a number or neither does.
    Require(!port || *port == *model);

    // The other arguments stay fixed, so the outcome hangs on the number alone. A text like
    // "--help" must also be refused here, with an error.
    const ParsedCommandLine senderPort = ParseCommandLine({"--port", text, "hi"});
    Require((senderPort.action == Send::Send) == port.has_value());
    if (port)
        Require(*senderPort.options.port == *port);
    else
        RequireOneLine(senderPort.error);
    // An empty answer means no problem.
    const std::string installer = ServerSettingsProblem("host", text);
    Require(installer.empty() == port.has_value());

    const std::optional<double> senderMax = ParseSeconds(text, SenderMaxSeconds);
    CheckSeconds(text, senderMax, SenderMaxSeconds);
    const ParsedCommandLine senderTimeout = ParseCommandLine({"--timeout", text, "hi"});
    Require((senderTimeout.action == Send::Send) == senderMax.has_value());
    if (senderMax)
        Require(senderTimeout.options.timeoutSeconds == *senderMax);
    else
        RequireOneLine(senderTimeout.error);

    // The same text is judged again under the listener's own limit, so "86401" is refused for the
    // sender and accepted here.
    const std::optional<double> listenerMax = ParseSeconds(text, ListenerMaxSeconds);
    CheckSeconds(text, listenerMax, ListenerMaxSeconds);
    const auto listenerPort = vokra::demo::ParseListenerCommandLine({"--port", text});
    Require((listenerPort.action == Listen::Listen) == port.has_value());
    if (port)
        Require(listenerPort.options.port == *port);
    else
        RequireOneLine(listenerPort.error);
    // Both options get the same text, so they must be accepted or refused together.
    const auto listenerTimes
        = vokra::demo::ParseListenerCommandLine({"--timeout", text, "--idle-timeout", text});
    Require((listenerTimes.action == Listen::Listen) == listenerMax.has_value());
    if (listenerMax)
        Require(listenerTimes.options.timeoutSeconds == listenerMax
                && listenerTimes.options.idleSeconds == *listenerMax);
    else
        RequireOneLine(listenerTimes.error);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input has no terminating zero. Passing its size keeps embedded zero bytes, so "80"
    // followed by one reaches the rules whole and must be refused.
    CheckText(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
