#include "link/CMachine.h"

#include <cerrno>
#include <cstring>

#include "common/CodeTables.h"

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
    transport_->Close();
    if (transport_->Open(INSTRUMENT_DEVICE_NAME) != 0
        || transport_->SetTimeout(INSTRUMENT_TIMEOUT_MS, INSTRUMENT_TIMEOUT_MS) != 0) {
        transport_->Close();
        return LINK_OPEN_FAILED;
    }
    return LINK_OK;
}

std::int32_t CMachine::Close()
{
    return MapLibraryResult(transport_->Close());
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
        transport_->Close();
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
    if (std::int32_t s = MapLibraryResult(transport_->Write(packet, packet[1], &count)); s != 0)
        return s;
    // Receive the whole reply.
    if (std::int32_t s = MapLibraryResult(transport_->Read(reply, replyLength, &count)); s != 0)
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
    // Base-10 conversion of the trimmed text that stops at the first
    // non-digit; saturates instead of overflowing.
    const std::wstring text = FieldText(bytes, length);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > INT32_MAX)
            return negative ? INT32_MIN : INT32_MAX;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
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

void CMachine::DecodeFR00(const std::uint8_t* r, MeasurementRecord& rec)
{
    using namespace codes;
    rec.codes[CODE_FILTER] = PairIndex(char(r[8]), char(r[9]), FILTER_PAIRS, 12);
    rec.codes[CODE_BAND] = PairIndex(char(r[10]), char(r[11]), BAND_PAIRS, 11);
    rec.codes[CODE_MAGNIFICATION] = LetterIndex(char(r[12]), MAGNIFICATION_LETTERS, 15);
    rec.codes[CODE_REFERENCE_CIRCLE] = PairIndex(char(r[13]), char(r[14]), REFERENCE_CIRCLE_PAIRS, 13);
    rec.codes[CODE_ON_OFF] = LetterIndex(char(r[15]), ON_OFF_LETTERS, 3);
    rec.codes[CODE_VALUE_STATE] = LetterIndex(char(r[16]), VALUE_STATE_LETTERS, 3);
}

void CMachine::DecodeFR01(const std::uint8_t* r, MeasurementRecord& rec)
{
    rec.codes[codes::CODE_CONDITION_UNIT] = LetterIndex(char(r[8]), codes::UNIT_LETTERS, 7);
    rec.values[0] = FieldText(r + 9, 7);
}

void CMachine::DecodeFR02(const std::uint8_t* r, MeasurementRecord& rec)
{
    rec.values[1] = FieldText(r + 8, 4);
}

void CMachine::DecodeFR03(const std::uint8_t* r, MeasurementRecord& rec)
{
    rec.codes[codes::CODE_ITEM] = PairIndex(char(r[8]), char(r[9]), codes::ITEM_PAIRS, 18);
    rec.codes[codes::CODE_ITEM_UNIT] = LetterIndex(char(r[10]), codes::UNIT_LETTERS, 7);
    rec.values[2] = FieldText(r + 11, 7);
}

void CMachine::DecodeFR04(const std::uint8_t* r, int slot, MeasurementRecord& rec)
{
    if (slot < 1 || slot > RESULT_SLOT_COUNT)
        return;
    rec.codes[static_cast<std::size_t>(8 + slot)] = LetterIndex(char(r[10]), codes::UNIT_LETTERS, 7);
    rec.values[static_cast<std::size_t>(2 + slot)] = FieldText(r + 11, 7);
}

void CMachine::DecodeFR07(const std::uint8_t* r, MeasurementRecord& rec)
{
    rec.stamps[0] = FieldText(r + 8, 16);
    rec.texts[9] = FieldText(r + 24, 16);
    rec.texts[8] = FieldText(r + 40, 16);
}

void CMachine::DecodeFR06(const std::uint8_t* r, MeasurementRecord& rec)
{
    rec.stamps[1] = FieldText(r + 8, 9);
}

std::int32_t CMachine::SimpleCommand(std::int32_t step, std::string_view command, int replyLength,
                                     void (*decode)(const std::uint8_t*, MeasurementRecord&))
{
    linkStatus->step = step;
    std::uint8_t packet[MAX_PACKET];
    std::uint8_t reply[REPLY_CAPACITY] = {};
    BuildPacket(command, packet, sizeof packet);
    std::int32_t status = Exchange(packet, reply, replyLength, ECHO_SHORT);
    if (status == 0)
        decode(reply, *record);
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
            DecodeFR04(reply, slot, *record);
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
