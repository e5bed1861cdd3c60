#pragma once
// The instrument's code tables: for each kind of condition, the letters or
// two-character pairs that select each index (the link's search strings) and
// the text every reader shows for it. Declared once; the link, the panels and
// the reports all read them through here.
#include <array>
#include <string>
#include <string_view>

namespace codes {

// Index of each kind in MeasurementRecord::codes.
enum CodeSlot : int {
    CODE_FILTER = 0,
    CODE_BAND = 1,
    CODE_MAGNIFICATION = 2,
    CODE_REFERENCE_CIRCLE = 3,
    CODE_CONDITION_UNIT = 4,
    CODE_ON_OFF = 5,
    CODE_ITEM = 6,
    CODE_ITEM_UNIT = 7,
    CODE_VALUE_STATE = 8,
    CODE_SLOT_UNIT_FIRST = 9,  // 9..16: unit of result slot 1..8
};

// Filter: 12 pairs. Index 11 ("f*") follows the pattern of 6 to 10, the
// text of 0 to 4 with "*" added.
inline constexpr std::string_view FILTER_PAIRS = "a b c d e f a*b*c*d*e*f*";
inline constexpr std::array<std::wstring_view, 12> FILTER_TEXTS = {
    L"NON", L"2CR-50", L"2CR-75", L"2CRPC-50", L"2CRPC-75", L"Gaussan",
    L"NON*", L"2CR-50*", L"2CR-75*", L"2CRPC-50*", L"2CRPC-75*", L"Gaussan*"};

// Band: 11 pairs. Readers add " " and the band unit text to all but "--".
inline constexpr std::string_view BAND_PAIRS = "a b c d e e*f f*g g*h ";
inline constexpr std::array<std::wstring_view, 11> BAND_TEXTS = {
    L"15", L"50", L"150", L"500", L"15-150", L"15-150*",
    L"15-500", L"15-500*", L"50-500", L"50-500*", L"--"};
inline constexpr int BAND_WITHOUT_UNIT = 10;

// Magnification: 15 letters.
inline constexpr std::string_view MAGNIFICATION_LETTERS = "abcdefghijklmno";
inline constexpr std::array<std::wstring_view, 15> MAGNIFICATION_TEXTS = {
    L"x5", L"x10", L"x20", L"x50", L"x100", L"x200", L"x500", L"x1K",
    L"x2K", L"x5K", L"x10K", L"x20K", L"x50K", L"x100K", L"x200K"};

// Reference circle: 13 pairs. "di" is the minimum circumscribed circle with
// the "I" suffix: "MCCI".
inline constexpr std::string_view REFERENCE_CIRCLE_PAIRS = "a aib bic cid die eif fig ";
inline constexpr std::array<std::wstring_view, 13> REFERENCE_CIRCLE_TEXTS = {
    L"LSC", L"LSCI", L"MZC", L"MZCI", L"MIC", L"MICI", L"MCC", L"MCCI",
    L"LS", L"LSPL", L"MZ", L"MZPL", L"--"};

// On/off condition: 3 letters.
inline constexpr std::string_view ON_OFF_LETTERS = "abc";
inline constexpr std::array<std::wstring_view, 3> ON_OFF_TEXTS = {L"ON", L"OFF", L"--"};

// Value state: 3 letters; 0 and 1 show language texts 103 and 104, 2 means
// "no value" (FR01 is skipped) and shows "--".
inline constexpr std::string_view VALUE_STATE_LETTERS = "abc";
inline constexpr int VALUE_STATE_NONE = 2;
inline constexpr int VALUE_STATE_TEXT_FIRST = 103;

// Units: 7 letters; index u shows language text 64 + u.
inline constexpr std::string_view UNIT_LETTERS = "abcdefg";
inline constexpr int UNIT_COUNT = 7;
inline constexpr int UNIT_TEXT_FIRST = 64;
inline constexpr int BAND_UNIT_TEXT = 68;

// Measurement item: 18 pairs; index k shows language text 44 + k.
inline constexpr std::string_view ITEM_PAIRS = "a aaabb c d e f g h i iaibj0j1k0k1k2";
inline constexpr int ITEM_COUNT = 18;
inline constexpr int ITEM_TEXT_FIRST = 44;

// Error letters of an error reply: "a" to "f" give codes 1 to 6.
inline constexpr std::string_view ERROR_LETTERS = "abcdef";

// Parameters: the columns of the slot table, their FR04 code pairs and names.
inline constexpr std::string_view PARAMETER_PAIRS =
    "a0a1a2a3a4b0b1b2b3b4c0c1c2d0d1d2e f g h i j k l m n o p q r ";
inline constexpr std::array<std::wstring_view, 30> PARAMETER_NAMES = {
    L"P",   L"RONp", L"FLTp", L"RONp*", L"FLTp*", L"V",   L"RONv", L"FLTv", L"RONv*", L"FLTv*",
    L"MLA", L"RONq", L"RONq*", L"MLA",  L"FLTq",  L"FLTq*", L"PC", L"DX",   L"DY",    L"DL",
    L"DA",  L"MAX",  L"MIN",  L"ANG",   L"A1",    L"A2",  L"DX",   L"DY",   L"DL",    L"DA"};

// The text at an index, or the empty text for an index outside the table.
template <std::size_t N>
constexpr std::wstring_view TableText(const std::array<std::wstring_view, N>& table, int index)
{
    return (index >= 0 && static_cast<std::size_t>(index) < N) ? table[static_cast<std::size_t>(index)]
                                                                 : std::wstring_view{};
}

} // namespace codes
