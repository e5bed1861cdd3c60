#pragma once
#include <cstdint>

// The state of one load: the instrument-side error code (0 none, 1 to 6 an
// echo mismatch or an error reply) and the number of the command in progress.
struct LinkStatus {
    std::int32_t code = 0;
    std::int32_t step = 0;
};

// Command steps, in the order a load runs them.
enum LinkStep : std::int32_t {
    STEP_OPEN = 0,
    STEP_FR00 = 1,
    STEP_FR01 = 2,
    STEP_FR02 = 3,
    STEP_FR03 = 4,
    STEP_FR04 = 5,
    STEP_FR07 = 6,
    STEP_FR06 = 7,
    STEP_FR0501 = 8,
    STEP_FR051 = 9,
    STEP_FR052 = 10,
};
