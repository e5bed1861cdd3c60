#include "link/CMachine.h"

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "common/CodeTables.h"
#include "common/Integers.h"

namespace {
constexpr int MAX_PACKET = 16;

// Reply buffers are a little larger than any reply so a decoder reading a
// fixed offset can never leave them.
constexpr int REPLY_CAPACITY = 64;
} // namespace

std::int32_t CMachine::Open()
{
    linkStatus->step = STEP_OPEN;
    // A device left open by an earlier load must not block this one.
    transport_.Close();
    if (transport_.Open(INSTRUMENT_DEVICE_NAME) != 0
        || transport_.SetTimeout(INSTRUMENT_TIMEOUT_MS, INSTRUMENT_TIMEOUT_MS) != 0) {
        transport_.Close();
        return LINK_OPEN_FAILED;
    }
    return LINK_OK;
}

std::int32_t CMachine::Close()
{
    return MapLibraryResult(transport_.Close());
}

std::int32_t CMachine::MapLibraryResult(int libraryResult)
{
    switch (libraryResult) {
    case 0:
        return LINK_OK;
    case 1:
        return LINK_NOT_OPEN;
    case 2:
        // The platform's last error carries nothing the operator can use.
        errno = 0;
        return LINK_TIMEOUT;
    case 7:
        // The device is gone: release it so the next load starts clean.
        transport_.Close();
        return LINK_TRANSPORT;
    default:
        // 3 to 15, and any result the library does not define: a failure,
        // never success.
        return LINK_TRANSPORT;
    }
}

std::int32_t CMachine::Exchange(const std::uint8_t* packet, std::uint8_t* reply, int replyLength, int echoLength)
{
    int count = 0;
    // Send the packet; its own length byte says how long it is.
    if (std::int32_t s = MapLibraryResult(transport_.Write(packet, packet[1], &count)); s != 0)
        return s;
    // Receive the whole reply.
    if (std::int32_t s = MapLibraryResult(transport_.Read(reply, replyLength, &count)); s != 0)
        return s;
    // The reply must echo the command.
    for (int i = 0; i < echoLength; ++i) {
        if (reply[2 + i] != packet[2 + i]) {
            linkStatus->code = 1;
            if (reply[2] == 'N' && reply[3] == 'G') {
                linkStatus->code += LetterIndex(static_cast<char>(reply[6]), codes::ERROR_LETTERS, 6);
                break;
            }
        }
    }
    return linkStatus->code;
}

int CMachine::LetterIndex(char c, std::string_view letters, int count)
{
    const int n = std::min<int>(count, static_cast<int>(letters.size()));
    for (int i = 0; i < n; ++i)
        if (letters[static_cast<std::size_t>(i)] == c)
            return i;
    return 0;
}

int CMachine::PairIndex(char first, char second, std::string_view pairs, int count)
{
    const int n = std::min<int>(count, static_cast<int>(pairs.size() / 2));
    for (int i = 0; i < n; ++i)
        if (pairs[static_cast<std::size_t>(2 * i)] == first && pairs[static_cast<std::size_t>(2 * i + 1)] == second)
            return i;
    return 0;
}

std::wstring CMachine::FieldText(const std::uint8_t* bytes, int length)
{
    std::wstring text;
    text.reserve(static_cast<std::size_t>(length));
    // One character per byte; bytes above 0x7F are sign-extended.
    for (int i = 0; i < length; ++i)
        text += static_cast<wchar_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<std::int8_t>(bytes[i]))));
    const auto first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return {};
    const auto last = text.find_last_not_of(L' ');
    return text.substr(first, last - first + 1);
}

std::int32_t CMachine::FieldNumber(const std::uint8_t* bytes, int length)
{
    return LeadingInteger(FieldText(bytes, length));
}

int CMachine::BuildPacket(std::string_view command, std::uint8_t* packet, std::size_t capacity)
{
    const std::size_t length = command.size() + 7;
    if (length > capacity || length > 255)
        return 0;
    packet[0] = 0x00;
    packet[1] = static_cast<std::uint8_t>(length);
    packet[2] = 'F';
    packet[3] = 'R';
    packet[4] = 0x0D;
    packet[5] = 0x0A;
    std::memcpy(packet + 6, command.data(), command.size());
    packet[length - 1] = ';';
    return static_cast<int>(length);
}

namespace {

// A reply as the decoders read it: bytes past its length read as blanks,
// so a short reply gives empty fields rather than a read beyond it.
class CReplyView {
public:
    CReplyView(const std::uint8_t* bytes, std::size_t length) : bytes_(bytes), length_(length) {}
    char At(std::size_t i) const { return i < length_ ? static_cast<char>(bytes_[i]) : ' '; }
    std::wstring Text(std::size_t offset, int count) const
    {
        std::uint8_t field[32] = {};
        const int n = std::min<int>(count, static_cast<int>(sizeof field));
        for (int k = 0; k < n; ++k)
            field[k] = static_cast<std::uint8_t>(At(offset + static_cast<std::size_t>(k)));
        return CMachine::FieldText(field, n);
    }
    // The index of the letter at i, or of the pair at i and i + 1, in a code
    // table; 0 for one the table does not hold.
    int Letter(std::size_t i, std::string_view letters) const
    {
        return CMachine::LetterIndex(At(i), letters, static_cast<int>(letters.size()));
    }
    int Pair(std::size_t i, std::string_view pairs) const
    {
        return CMachine::PairIndex(At(i), At(i + 1), pairs, static_cast<int>(pairs.size() / 2));
    }

private:
    const std::uint8_t* bytes_;
    std::size_t length_;
};

} // namespace

void CMachine::DecodeFR00(const std::uint8_t* reply, std::size_t length, MeasurementRecord& rec)
{
    using namespace codes;
    const CReplyView r(reply, length);
    rec.codes[CODE_FILTER] = r.Pair(8, FILTER_PAIRS);
    rec.codes[CODE_BAND] = r.Pair(10, BAND_PAIRS);
    rec.codes[CODE_MAGNIFICATION] = r.Letter(12, MAGNIFICATION_LETTERS);
    rec.codes[CODE_REFERENCE_CIRCLE] = r.Pair(13, REFERENCE_CIRCLE_PAIRS);
    rec.codes[CODE_ON_OFF] = r.Letter(15, ON_OFF_LETTERS);
    rec.codes[CODE_VALUE_STATE] = r.Letter(16, VALUE_STATE_LETTERS);
}

void CMachine::DecodeFR01(const std::uint8_t* reply, std::size_t length, MeasurementRecord& rec)
{
    const CReplyView r(reply, length);
    rec.codes[codes::CODE_CONDITION_UNIT] = r.Letter(8, codes::UNIT_LETTERS);
    rec.values[VALUE_CONDITION] = r.Text(9, 7);
}

void CMachine::DecodeFR02(const std::uint8_t* reply, std::size_t length, MeasurementRecord& rec)
{
    rec.values[VALUE_NUMBER] = CReplyView(reply, length).Text(8, 4);
}

void CMachine::DecodeFR03(const std::uint8_t* reply, std::size_t length, MeasurementRecord& rec)
{
    const CReplyView r(reply, length);
    rec.codes[codes::CODE_ITEM] = r.Pair(8, codes::ITEM_PAIRS);
    rec.codes[codes::CODE_ITEM_UNIT] = r.Letter(10, codes::UNIT_LETTERS);
    rec.values[VALUE_ITEM] = r.Text(11, 7);
}

void CMachine::DecodeFR04(const std::uint8_t* reply, std::size_t length, int slot, MeasurementRecord& rec)
{
    if (slot < 1 || slot > RESULT_SLOT_COUNT)
        return;
    const CReplyView r(reply, length);
    rec.codes[static_cast<std::size_t>(codes::CODE_SLOT_UNIT_FIRST + slot - 1)] = r.Letter(10, codes::UNIT_LETTERS);
    rec.values[static_cast<std::size_t>(VALUE_SLOT_FIRST + slot - 1)] = r.Text(11, 7);
}

void CMachine::DecodeFR07(const std::uint8_t* reply, std::size_t length, MeasurementRecord& rec)
{
    const CReplyView r(reply, length);
    rec.stamps[STAMP_DATE] = r.Text(8, 16);
    rec.texts[RECORD_TEXT_OPERATOR] = r.Text(24, 16);
    rec.texts[RECORD_TEXT_WORK_NAME] = r.Text(40, 16);
}

void CMachine::DecodeFR06(const std::uint8_t* reply, std::size_t length, MeasurementRecord& rec)
{
    rec.stamps[STAMP_FR06] = CReplyView(reply, length).Text(8, 9);
}

std::int32_t CMachine::SimpleCommand(std::int32_t step, std::string_view command, int replyLength,
                                     void (*decode)(const std::uint8_t*, std::size_t, MeasurementRecord&))
{
    linkStatus->step = step;
    std::uint8_t packet[MAX_PACKET];
    std::uint8_t reply[REPLY_CAPACITY] = {};
    BuildPacket(command, packet, sizeof packet);
    std::int32_t status = Exchange(packet, reply, replyLength, ECHO_SHORT);
    if (status == 0)
        decode(reply, static_cast<std::size_t>(replyLength), *record);
    return status;
}

std::int32_t CMachine::ReadParameters()
{
    linkStatus->step = STEP_FR04;
    const int set = record->ResultSet();
    auto& row = record->slotTable[static_cast<std::size_t>(set)];
    std::uint8_t packet[MAX_PACKET];
    char command[4] = {'0', '4', ' ', ' '};
    for (int p = 0; p < PARAMETER_COUNT; ++p) {
        const int slot = row[static_cast<std::size_t>(p)];
        if (slot < 1 || slot > RESULT_SLOT_COUNT)
            continue;
        command[2] = codes::PARAMETER_PAIRS[static_cast<std::size_t>(2 * p)];
        command[3] = codes::PARAMETER_PAIRS[static_cast<std::size_t>(2 * p + 1)];
        BuildPacket(std::string_view(command, 4), packet, sizeof packet);
        std::uint8_t reply[REPLY_CAPACITY] = {};
        const std::int32_t status = Exchange(packet, reply, REPLY_FR04, ECHO_LONG);
        if (status == 0) {
            DecodeFR04(reply, REPLY_FR04, slot, *record);
        } else if (linkStatus->code == 4) {
            // The instrument has no value for this parameter: drop it from
            // the table and go on.
            row[static_cast<std::size_t>(p)] = 0;
            linkStatus->code = 0;
        } else {
            return status;
        }
    }
    return LINK_OK;
}

std::int32_t CMachine::ReadMeasurement()
{
    // Condition codes.
    if (std::int32_t s = SimpleCommand(STEP_FR00, "00", REPLY_FR00, DecodeFR00); s != 0)
        return s;
    // The first condition value exists only when its state says so.
    if (record->codes[codes::CODE_VALUE_STATE] != codes::VALUE_STATE_NONE)
        if (std::int32_t s = SimpleCommand(STEP_FR01, "01", REPLY_FR01, DecodeFR01); s != 0)
            return s;
    if (std::int32_t s = SimpleCommand(STEP_FR02, "02", REPLY_FR02, DecodeFR02); s != 0)
        return s;
    // Measurement item and its main value.
    if (std::int32_t s = SimpleCommand(STEP_FR03, "03", REPLY_FR03, DecodeFR03); s != 0)
        return s;
    // The evaluated parameters the slot table asks for.
    if (std::int32_t s = ReadParameters(); s != 0)
        return s;
    // Date, time, operator and work name.
    if (std::int32_t s = SimpleCommand(STEP_FR07, "07", REPLY_FR07, DecodeFR07); s != 0)
        return s;
    return SimpleCommand(STEP_FR06, "06", REPLY_FR06, DecodeFR06);
}
