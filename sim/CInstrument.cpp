/*
 * Keeps one process-wide table of command handlers and uses it to answer a framed packet. Handle
 * checks the frame, picks the handler with the longest matching code, then lets the scenario's
 * faults replace or alter the reply. The helpers build fixed-length replies for the handlers, and
 * CPacketSplitter cuts a byte stream into packets by their length byte.
 */
#include "sim/CInstrument.h"

#include <algorithm>
#include <cstring>

namespace sim {
namespace {

// A function-local static exists before its first use, so KV_SIM_COMMAND lines in other files can
// register during static initialisation in any order.
std::map<std::string, CommandHandler>& Commands()
{
    static std::map<std::string, CommandHandler> commands;
    return commands;
}

// The fault for the command, the narrower key first.
const Fault* FindFault(const Scenario& scenario, const std::string& code, const std::string& argument)
{
    // Faults are looked up under "FR" + code, first with ":" + argument, so "FR04:a0" wins over
    // "FR04"; an empty argument tries only the plain key.
    if (scenario.faults.empty())
        return nullptr;
    const std::string key = "FR" + code;
    if (!argument.empty())
        if (auto it = scenario.faults.find(key + ":" + argument); it != scenario.faults.end())
            return &it->second;
    if (auto it = scenario.faults.find(key); it != scenario.faults.end())
        return &it->second;
    return nullptr;
}

} // namespace

// emplace never overwrites, so a second registration of the same code keeps the first handler and
// returns false.
bool RegisterCommand(const std::string& code, CommandHandler handler)
{
    return Commands().emplace(code, std::move(handler)).second;
}

bool IsRegisteredCommand(const std::string& code)
{
    return Commands().count(code) != 0;
}

Action CInstrument::Handle(const std::uint8_t* packet, std::size_t length)
{
    // Frame check: 0x00, length, "FR", CR LF, ..., ";".
    if (length < 7 || packet[1] != length || std::memcmp(packet + 2, "FR\r\n", 4) != 0 || packet[length - 1] != ';')
        return {Action::SILENCE, {}};
    Command command;
    // The text is what lies between offset 6 and the final ";", so it has length − 7 characters,
    // which may be none.
    command.text.assign(reinterpret_cast<const char*>(packet + 6), length - 7);
    command.packet.assign(packet, packet + length);

    // The longest registered code that starts the command text answers it.
    const CommandHandler* handler = nullptr;
    // Two different codes of the same length cannot both start the text, so the ">=" only keeps a
    // longer match; with "05" and "0501" registered, "0501x" goes to "0501".
    for (const auto& [code, h] : Commands()) {
        if (command.text.compare(0, code.size(), code) == 0 && code.size() >= command.code.size()) {
            command.code = code;
            handler = &h;
        }
    }
    if (!handler)
        return {Action::SILENCE, {}};

    Reply reply = (*handler)(*this, command);
    // Faults are keyed by the matched code, not by the full text, and the handler's faultArgument
    // narrows them.
    const Fault* fault = FindFault(scenario_, command.code, reply.faultArgument);
    if (!fault)
        return {Action::REPLY, std::move(reply.bytes)};
    switch (fault->kind) {
    case Fault::ERROR_REPLY:
        // The error reply keeps the length of the normal reply, with at least 8 bytes.
        return {Action::REPLY, ErrorReply(static_cast<int>(reply.bytes.size()), fault->letter)};
    case Fault::WRONG_ECHO:
        // Flipping the case bit changes every byte, letters and digits alike.
        if (fault->offset >= 0 && static_cast<std::size_t>(fault->offset) < reply.bytes.size())
            reply.bytes[static_cast<std::size_t>(fault->offset)] ^= 0x20;
        return {Action::REPLY, std::move(reply.bytes)};
    case Fault::SILENCE:
        return {Action::SILENCE, {}};
    case Fault::HANG_UP:
        return {Action::HANG_UP, {}};
    case Fault::RAW_REPLY:
        return {Action::REPLY, std::vector<std::uint8_t>(fault->bytes.begin(), fault->bytes.end())};
    }
    // Reached only for a fault kind the switch does not list; such a packet gets no answer.
    return {Action::SILENCE, {}};
}

std::vector<std::uint8_t> StartReply(const Command& command, int length, int echoLength)
{
    // At least two bytes, so the 0x00 and the length byte always have a place; every other byte
    // starts as a blank.
    std::vector<std::uint8_t> reply(static_cast<std::size_t>(std::max(length, 2)), ' ');
    reply[0] = 0x00;
    reply[1] = static_cast<std::uint8_t>(length);
    // Echoing starts at offset 2, so echoLength 4 copies "FR" CR LF; the copy stops at the reply
    // length and at the end of the packet.
    for (int i = 0; i < echoLength && 2 + i < length && 2 + static_cast<std::size_t>(i) < command.packet.size(); ++i)
        reply[static_cast<std::size_t>(2 + i)] = command.packet[static_cast<std::size_t>(2 + i)];
    reply.back() = ';';
    return reply;
}

void PutField(std::vector<std::uint8_t>& reply, int offset, std::string_view text, int width, Align align)
{
    // Text longer than width is cut to width; with offset 10, width 5 and "42" right-aligned, the
    // field 10..14 is blanked and "42" lands at 13 and 14.
    const int n = std::min<int>(width, static_cast<int>(text.size()));
    const int start = align == Align::RIGHT ? offset + width - n : offset;
    // The whole field is blanked first, so a shorter text leaves no trace of what was there;
    // writes past the reply's end are dropped.
    for (int i = offset; i < offset + width && i < static_cast<int>(reply.size()); ++i)
        reply[static_cast<std::size_t>(i)] = ' ';
    for (int i = 0; i < n && start + i < static_cast<int>(reply.size()); ++i)
        reply[static_cast<std::size_t>(start + i)] = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
}

std::vector<std::uint8_t> ErrorReply(int length, char letter)
{
    // Eight bytes hold 0x00, the length, "NG", CR LF, the letter and the closing ";".
    std::vector<std::uint8_t> reply(static_cast<std::size_t>(std::max(length, 8)), ' ');
    reply[0] = 0x00;
    reply[1] = static_cast<std::uint8_t>(reply.size());
    reply[2] = 'N';
    reply[3] = 'G';
    reply[4] = '\r';
    reply[5] = '\n';
    reply[6] = static_cast<std::uint8_t>(letter);
    reply.back() = ';';
    return reply;
}

void CPacketSplitter::Feed(const std::uint8_t* bytes, std::size_t count)
{
    // Bytes only accumulate here; Next takes whole packets off the front.
    buffer_.insert(buffer_.end(), bytes, bytes + count);
}

bool CPacketSplitter::Next(std::vector<std::uint8_t>& packet)
{
    if (buffer_.size() < 2)
        return false;
    // A length below the two bytes that carry it still takes those two, so
    // a stream of garbage always moves on.
    const std::size_t length = std::max<std::size_t>(buffer_[1], 2);
    // A packet whose length byte has arrived but not its body waits for more bytes.
    if (buffer_.size() < length)
        return false;
    packet.assign(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(length));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(length));
    return true;
}

} // namespace sim
