// The condition and result commands of the simulated instrument: FR00 to
// FR04, FR06 and FR07. Each builds its reply of fixed length from the
// scenario; the fields sit where the host reads them.
#include <string>

#include "common/Protocol.h"
#include "sim/CInstrument.h"

namespace sim {
namespace {

// The fields lie one after another from offset 8: filter at 8–9, band at 10–11, magnification at
// 12, reference circle at 13–14, on-off at 15 and value state at 16.
Reply Conditions(CInstrument& instrument, const Command& command)
{
    const Scenario& s = instrument.GetScenario();
    Reply reply{StartReply(command, REPLY_FR00, ECHO_SHORT), {}};
    PutField(reply.bytes, 8, s.filter, 2);
    PutField(reply.bytes, 10, s.band, 2);
    PutField(reply.bytes, 12, s.magnification, 1);
    PutField(reply.bytes, 13, s.referenceCircle, 2);
    PutField(reply.bytes, 15, s.onOff, 1);
    PutField(reply.bytes, 16, s.valueState, 1);
    return reply;
}

Reply ConditionValue(CInstrument& instrument, const Command& command)
{
    const Scenario& s = instrument.GetScenario();
    Reply reply{StartReply(command, REPLY_FR01, ECHO_SHORT), {}};
    PutField(reply.bytes, 8, std::string(1, s.conditionUnit), 1);
    // The unit letter sits at offset 8, and the value follows it, right-aligned in 7 characters
    // from offset 9.
    PutField(reply.bytes, 9, s.conditionValue, 7, Align::RIGHT);
    return reply;
}

Reply Number(CInstrument& instrument, const Command& command)
{
    Reply reply{StartReply(command, REPLY_FR02, ECHO_SHORT), {}};
    PutField(reply.bytes, 8, instrument.GetScenario().number, 4, Align::RIGHT);
    return reply;
}

Reply Item(CInstrument& instrument, const Command& command)
{
    const Scenario& s = instrument.GetScenario();
    Reply reply{StartReply(command, REPLY_FR03, ECHO_SHORT), {}};
    PutField(reply.bytes, 8, s.item, 2);
    PutField(reply.bytes, 10, std::string(1, s.itemUnit), 1);
    PutField(reply.bytes, 11, s.itemValue, 7, Align::RIGHT);
    return reply;
}

// One parameter, named by the code pair after "04". A parameter the
// measurement did not evaluate answers with error letter "d".
Reply Parameter(CInstrument& instrument, const Command& command)
{
    constexpr int length = REPLY_FR04;
    // The pair is the two characters after "04" and is padded with a blank. "04a0" gives "a0",
    // "04a" gives "a ", and "04" alone gives "  ".
    std::string pair = command.text.substr(2, 2);
    pair.resize(2, ' ');
    std::string argument = pair;
    // The trailing blanks are trimmed from the argument. For "  ", find_last_not_of gives npos,
    // and npos + 1 wraps to 0, so the argument becomes empty.
    argument.erase(argument.find_last_not_of(' ') + 1);

    const auto& parameters = instrument.GetScenario().parameters;
    // The lookup uses the padded pair, the same form the parser stores through RawCode.
    const auto it = parameters.find(pair);
    if (it == parameters.end())
        return {ErrorReply(length, 'd'), argument};
    Reply reply{StartReply(command, length, ECHO_LONG), argument};
    // Only the second character of the pair is written, at offset 9. The unit follows at 10 and
    // the value, right-aligned in 7 characters, at 11.
    PutField(reply.bytes, 9, pair.substr(1, 1), 1);
    PutField(reply.bytes, 10, std::string(1, it->second.unit), 1);
    PutField(reply.bytes, 11, it->second.value, 7, Align::RIGHT);
    return reply;
}

Reply Stamp(CInstrument& instrument, const Command& command)
{
    Reply reply{StartReply(command, REPLY_FR06, ECHO_SHORT), {}};
    PutField(reply.bytes, 8, instrument.GetScenario().stamp, 9);
    return reply;
}

Reply DateAndNames(CInstrument& instrument, const Command& command)
{
    const Scenario& s = instrument.GetScenario();
    Reply reply{StartReply(command, REPLY_FR07, ECHO_SHORT), {}};
    // Three 16-character fields follow one another, at 8, 24 and 40, so the last one ends at
    // offset 56.
    PutField(reply.bytes, 8, s.date, 16);
    PutField(reply.bytes, 24, s.operatorName, 16);
    PutField(reply.bytes, 40, s.workName, 16);
    return reply;
}

} // namespace

KV_SIM_COMMAND("00", Conditions);
KV_SIM_COMMAND("01", ConditionValue);
KV_SIM_COMMAND("02", Number);
KV_SIM_COMMAND("03", Item);
KV_SIM_COMMAND("04", Parameter);
KV_SIM_COMMAND("06", Stamp);
KV_SIM_COMMAND("07", DateAndNames);

} // namespace sim
