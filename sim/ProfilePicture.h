#pragma once
// The picture the simulated instrument shows on its screen: a polar
// roundness profile on a grid, with a scale and a few labels, in the
// instrument's 16 colours (4-bit pixels, two per byte, high nibble left).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct ProfilePicture {
    int width = 0;
    int height = 0;
    std::array<std::uint8_t, 64> palette{};  // 16 entries of R, G, B, 0
    std::vector<std::uint8_t> pixels;        // rows of (width - 1) / 2 + 1 bytes
};

struct ProfileLabels {
    std::string item = "RONT";      // measurement item
    std::string value = "1.23";     // main value
    std::string unit = "UM";
    std::string magnification = "X2K";
    std::string filter = "2CR-50";
    std::string date = "2026/12/12 10:30";
};

// Colour indices of the palette.
enum ProfileColour : std::uint8_t {
    COLOUR_BLACK = 0,
    COLOUR_DARK_BLUE = 1,
    COLOUR_DARK_GREEN = 2,
    COLOUR_DARK_CYAN = 3,
    COLOUR_DARK_RED = 4,
    COLOUR_DARK_MAGENTA = 5,
    COLOUR_BROWN = 6,
    COLOUR_LIGHT_GREY = 7,
    COLOUR_DARK_GREY = 8,
    COLOUR_BLUE = 9,
    COLOUR_GREEN = 10,
    COLOUR_CYAN = 11,
    COLOUR_RED = 12,
    COLOUR_MAGENTA = 13,
    COLOUR_YELLOW = 14,
    COLOUR_WHITE = 15,  // the background: long runs of 0xFF bytes
};

// Renders the picture; width and height at least 16. The same seed gives
// the same profile.
ProfilePicture RenderProfilePicture(int width, int height, const ProfileLabels& labels = {},
                                    unsigned seed = 1);

// The run-length form the instrument sends in mode 1: every run of 0xFF
// bytes becomes 0xFF and a count (1 to 255).
std::vector<std::uint8_t> CompressRuns(const std::vector<std::uint8_t>& pixels);

} // namespace sim
