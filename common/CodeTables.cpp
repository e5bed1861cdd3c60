#include "common/CodeTables.h"

// The tables are constexpr in the header; this unit checks their shape once.
namespace codes {
static_assert(FILTER_PAIRS.size() == 2 * FILTER_TEXTS.size());
static_assert(BAND_PAIRS.size() == 2 * BAND_TEXTS.size());
static_assert(MAGNIFICATION_LETTERS.size() == MAGNIFICATION_TEXTS.size());
static_assert(REFERENCE_CIRCLE_PAIRS.size() == 2 * REFERENCE_CIRCLE_TEXTS.size());
static_assert(ON_OFF_LETTERS.size() == ON_OFF_TEXTS.size());
static_assert(UNIT_LETTERS.size() == UNIT_COUNT);
static_assert(ITEM_PAIRS.size() == 2 * ITEM_COUNT);
static_assert(PARAMETER_PAIRS.size() == 2 * PARAMETER_NAMES.size());
} // namespace codes
