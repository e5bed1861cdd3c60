#pragma once
// One measurement: what a load from the instrument produces.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/LanguageTexts.h"

constexpr int RESULT_SET_COUNT = 21;
constexpr int PARAMETER_COUNT = 30;
constexpr int RESULT_SLOT_COUNT = 8;
constexpr int PALETTE_BYTES = 64;

// Where a load puts what: values[VALUE_*] (values[VALUE_SLOT_FIRST + s - 1]
// is the number of result slot s), stamps[STAMP_*], and the contents of the
// instrument's work name and operator in texts.
constexpr int VALUE_CONDITION = 0;   // FR01: the condition value
constexpr int VALUE_NUMBER = 1;      // FR02: the data number
constexpr int VALUE_ITEM = 2;        // FR03: the item's main value
constexpr int VALUE_SLOT_FIRST = 3;  // FR04: result slots 1 to 8
constexpr int STAMP_DATE = 0;
constexpr int STAMP_FR06 = 1;
constexpr int RECORD_TEXT_WORK_NAME = 8;
constexpr int RECORD_TEXT_OPERATOR = 9;

using SlotTable = std::array<std::array<std::int32_t, PARAMETER_COUNT>, RESULT_SET_COUNT>;

struct MeasurementRecord {
    // Comment entries: [i] is the title and [i + 8] the content of entry i
    // (work name, operator, comments 0 to 5).
    std::array<std::wstring, 16> texts{};
    // [0] date and time "YYYY?MM?DD?hh?mm", [1] the FR06 text.
    std::array<std::wstring, 2> stamps{};
    // Decimal numbers as the instrument sent them, trimmed.
    std::array<std::wstring, 11> values{};
    // Code-table indices; see common/CodeTables.h for the meaning of each.
    std::array<std::int32_t, 17> codes{};
    // [resultSet][parameter] = result slot 1..8, anything else = not shown.
    SlotTable slotTable{};
    std::int32_t hasPicture = 0;
    std::int32_t pictureWidth = 1;
    std::int32_t pictureHeight = 1;
    std::int32_t pictureMode = 0;
    std::array<std::uint8_t, PALETTE_BYTES> palette{};
    // The 4-bit pixels, two per byte (high nibble left). Empty stands for
    // "no buffer".
    std::vector<std::uint8_t> pixels;

    // The row of slotTable that this measurement's item and reference
    // circle select (0 to 20).
    int ResultSet() const;

    // The reset at the start of a load: no picture, zero palette and codes,
    // empty texts and stamps, slot table from the defaults. Values stay.
    void ResetForLoad(const SlotTable& defaults);
};

// The result set for a measurement item and reference circle index.
int ResultSetFor(int item, int referenceCircle);

// Receives the picture of a successful load (the graph display).
class IPictureReceiver {
public:
    virtual ~IPictureReceiver() = default;
    virtual void SetSourceSize(int width, int height) = 0;
    virtual void SetPalette(const std::uint8_t* palette) = 0;  // 64 bytes
    virtual void DrawPixels(const std::uint8_t* pixels, int width, int height) = 0;
    // Shows the (new) source picture scaled in the graph frame.
    virtual void ScaleToDisplay() {}
};

// Copies a successful load from the job's record into the dialog's record:
// codes, values, stamps and slot table; the instrument's work name and
// operator (with their titles, language texts 14 and 15) when not empty;
// then the picture size, palette and pixels to the receiver (may be null)
// and hasPicture; last the receiver scales the picture to its display.
void CopySuccessfulLoad(const MeasurementRecord& job, MeasurementRecord& dialog,
                        const LanguageTexts& languageTexts, IPictureReceiver* pictures);
