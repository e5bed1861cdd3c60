#pragma once
// The instrument link: opens the instrument through the USB transport,
// exchanges fixed-format command and reply packets, checks that every reply
// echoes its command and turns error replies into status codes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/LinkStatus.h"
#include "platform/ui/Window.h"
#include "platform/usb/Usb.h"
#include "common/MeasurementRecord.h"
#include "common/Protocol.h"

// Program status codes of the link.
constexpr std::int32_t LINK_OK = 0;
constexpr std::int32_t LINK_OPEN_FAILED = 6;
constexpr std::int32_t LINK_TIMEOUT = 7;        // library result 2
constexpr std::int32_t LINK_NOT_OPEN = 10;      // library result 1
constexpr std::int32_t LINK_TRANSPORT = 17;     // library results 3 to 15, or one it does not define

// The device name the instrument reports as its product or serial string.
inline constexpr const char* INSTRUMENT_DEVICE_NAME = "UF006HBV";
constexpr int INSTRUMENT_TIMEOUT_MS = 2000;

class CMachine {
public:
    CMachine() : CMachine(platform::usb::LibraryTransport()) {}
    explicit CMachine(platform::usb::ITransport& transport) : transport_(transport) {}
    CMachine(const CMachine&) = delete;
    CMachine& operator=(const CMachine&) = delete;

    // Set by the job before Open; the link owns none of them.
    LinkStatus* linkStatus = nullptr;
    MeasurementRecord* record = nullptr;
    platform::HWND window = nullptr;

    std::int32_t Open();
    std::int32_t Close();
    std::int32_t ReadMeasurement();

    // Picture transfer (CMachinePicture.cpp). The job allocates
    // record->pixels (PictureBufferSize bytes, zero-filled) between
    // ReadPictureInfo and WaitPictureReady.
    std::int32_t ReadPictureInfo();
    std::int32_t WaitPictureReady(std::int32_t& total);
    std::int32_t ReadPicture(std::int32_t total);

    // Picture helpers. Each refuses data that would not fit its destination
    // and ends the transfer as a protocol failure instead.
    std::int32_t ReadChunk(std::uint8_t* destination, int capacity, int requested, int& delivered);
    std::int32_t ReadPictureHeader();
    std::int32_t ReadPictureBlock(std::uint8_t* destination, std::size_t capacity, std::int32_t n);
    std::int32_t ReadPictureCompressed(std::int32_t n);
    // Expands 0xFF runs of source into destination; returns false when the
    // output would pass capacity or the stream ends in a lone 0xFF.
    static bool ExpandRuns(const std::uint8_t* source, std::size_t n, std::uint8_t* destination,
                           std::size_t capacity, std::size_t* written = nullptr);
    static void DecodeFR0501(const std::uint8_t* reply, std::size_t length, MeasurementRecord& record);

    // Limits a working instrument never reaches; they turn a stuck or
    // misbehaving instrument into a failed transfer instead of a hang.
    int readyTimeoutMs = 60000;          // FR051 "not ready" for this long
    int readyPollPauseMs = 5;            // between two FR051 polls
    int emptyChunkLimit = 200;           // FR052 replies in a row with no data

    // One command/reply exchange; every command goes through it.
    std::int32_t Exchange(const std::uint8_t* packet, std::uint8_t* reply, int replyLength, int echoLength);
    std::int32_t MapLibraryResult(int libraryResult);

    // Pure decoders, callable on a saved buffer.
    static int LetterIndex(char c, std::string_view letters, int count);
    static int PairIndex(char first, char second, std::string_view pairs, int count);
    static std::wstring FieldText(const std::uint8_t* bytes, int length);
    static std::int32_t FieldNumber(const std::uint8_t* bytes, int length);

    // Decoding of one reply (echo already checked) into a record: pure
    // functions of the reply's bytes, callable on a saved reply. Bytes past
    // length read as blanks.
    static void DecodeFR00(const std::uint8_t* reply, std::size_t length, MeasurementRecord& record);
    static void DecodeFR01(const std::uint8_t* reply, std::size_t length, MeasurementRecord& record);
    static void DecodeFR02(const std::uint8_t* reply, std::size_t length, MeasurementRecord& record);
    static void DecodeFR03(const std::uint8_t* reply, std::size_t length, MeasurementRecord& record);
    static void DecodeFR04(const std::uint8_t* reply, std::size_t length, int slot, MeasurementRecord& record);
    static void DecodeFR07(const std::uint8_t* reply, std::size_t length, MeasurementRecord& record);
    static void DecodeFR06(const std::uint8_t* reply, std::size_t length, MeasurementRecord& record);

    // Builds a packet: 0x00, length, "FR", CR LF, command text, ";".
    // Returns the packet length (command length + 7).
    static int BuildPacket(std::string_view command, std::uint8_t* packet, std::size_t capacity);

private:
    std::int32_t ProtocolFailure();
    void NotifyProgress(std::uint32_t& noted);
    std::int32_t SimpleCommand(std::int32_t step, std::string_view command, int replyLength,
                               void (*decode)(const std::uint8_t*, std::size_t, MeasurementRecord&));
    std::int32_t ReadParameters();

    // Every call is traced, whatever serves it.
    platform::usb::CTracingTransport transport_;
};

// Progress steps of a picture transfer of total bytes.
std::int32_t PictureSteps(std::int32_t total);
