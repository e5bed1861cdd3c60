#pragma once
// The simulated instrument: takes one command packet, answers it from the
// scenario. Commands are handlers registered in a table by their code
// ("00", "04", "0501"); the longest registered code that starts the
// packet's command text answers it. Faults of the scenario are applied to
// the handler's reply in one place.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sim/Scenario.h"

namespace sim {

// A command as the instrument receives it.
struct Command {
    std::string code;                  // the registered code that matched ("04")
    std::string text;                  // everything between CR LF and ";" ("04a0")
    std::vector<std::uint8_t> packet;  // the whole packet
};

// A handler's answer. The reply is the whole reply of the command's fixed
// length; faultArgument narrows which faults apply ("a0" for "FR04:a0").
struct Reply {
    std::vector<std::uint8_t> bytes;
    std::string faultArgument;
};

// What the instrument does with a packet.
struct Action {
    enum Kind { REPLY, SILENCE, HANG_UP };
    Kind kind = REPLY;
    std::vector<std::uint8_t> bytes;
};

class CInstrument;
using CommandHandler = std::function<Reply(CInstrument&, const Command&)>;

// Registers the handler of a command code; true when it was new. Used at
// static initialisation by each file of commands (KV_SIM_COMMAND).
bool RegisterCommand(const std::string& code, CommandHandler handler);
// True when a handler answers "FR" + code (code without "FR").
bool IsRegisteredCommand(const std::string& code);

class CInstrument {
public:
    explicit CInstrument(Scenario scenario) : scenario_(std::move(scenario)) {}

    // Answers one packet: 0x00, length, "FR", CR LF, command text, ";".
    // A packet the instrument does not understand gets no answer.
    Action Handle(const std::uint8_t* packet, std::size_t length);

    const Scenario& GetScenario() const { return scenario_; }

    // State a command keeps between packets (a poll counter, a transfer
    // position), by any name the command chooses.
    std::map<std::string, std::any> state;

private:
    Scenario scenario_;
};

// Helpers for handlers.
// A reply of length bytes: 0x00 and the length, the first echoLength bytes
// of the packet from offset 2, blanks, and ";" at the end.
std::vector<std::uint8_t> StartReply(const Command& command, int length, int echoLength);
// Puts text into width bytes at offset: numbers right-aligned, texts
// left-aligned, padded with blanks; longer text is cut to width.
enum class Align { LEFT, RIGHT };
void PutField(std::vector<std::uint8_t>& reply, int offset, std::string_view text, int width,
              Align align = Align::LEFT);
// The error reply of the command: "NG" at 2, the letter at 6, blanks, ";".
std::vector<std::uint8_t> ErrorReply(int length, char letter);

// Splits a byte stream into packets by their length byte.
class CPacketSplitter {
public:
    void Feed(const std::uint8_t* bytes, std::size_t count);
    // The next whole packet, if one has arrived.
    bool Next(std::vector<std::uint8_t>& packet);

private:
    std::vector<std::uint8_t> buffer_;
};

} // namespace sim

// Registers a command handler from any file of the simulator library:
//   KV_SIM_COMMAND("0501", HandlePictureInfo);
#define KV_SIM_CONCAT2(a, b) a##b
#define KV_SIM_CONCAT(a, b) KV_SIM_CONCAT2(a, b)
#define KV_SIM_COMMAND(code, handler) \
    static const bool KV_SIM_CONCAT(kvSimCommand, __LINE__) = ::sim::RegisterCommand(code, handler)
#define KV_SIM_SCENARIO_KEY(key, handler) \
    static const bool KV_SIM_CONCAT(kvSimKey, __LINE__) = ::sim::RegisterScenarioKey(key, handler)
