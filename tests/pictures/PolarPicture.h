#pragma once
// A generated picture of the kind the instrument sends: a polar profile
// graph in 16 colours, white ground, light grey scale rings and spokes, a
// blue reference circle and the measured profile as a black line one pixel
// wide. Pixels are 4-bit palette indices, two per byte, high nibble left.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

struct PolarPicture {
    int width = 0;
    int height = 0;
    std::array<std::uint8_t, 64> palette{};
    std::vector<std::uint8_t> pixels;

    static constexpr int WHITE = 15, GREY = 7, BLUE = 9, BLACK = 0;

    int Stride() const { return (width + 1) / 2; }
    int At(int x, int y) const
    {
        const std::uint8_t b = pixels[static_cast<std::size_t>(y) * Stride() + x / 2];
        return (x & 1) ? (b & 15) : (b >> 4);
    }
    void Set(int x, int y, int index)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        std::uint8_t& b = pixels[static_cast<std::size_t>(y) * Stride() + x / 2];
        b = (x & 1) ? std::uint8_t((b & 0xF0) | index) : std::uint8_t((b & 0x0F) | (index << 4));
    }
};

inline PolarPicture MakePolarPicture(int width, int height)
{
    PolarPicture p;
    p.width = width;
    p.height = height;
    // The instrument's 16 colours; index 15 white, 7 light grey, 0 black.
    const std::uint8_t colours[16][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                         {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {200, 200, 200},
                                         {128, 128, 128}, {40, 40, 255},   {0, 255, 0},     {255, 255, 0},
                                         {255, 0, 0},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
            p.palette[static_cast<std::size_t>(4 * i + c)] = colours[i][c];
    p.pixels.assign(static_cast<std::size_t>(p.Stride()) * height, 0xFF);
    const double cx = width / 2.0, cy = height / 2.0;
    const double radius = 0.42 * std::min(width, height);
    const double pi = std::acos(-1.0);
    const int steps = 8 * (width + height);
    for (int ring = 1; ring <= 4; ++ring)
        for (int s = 0; s < steps; ++s) {
            const double t = 2 * pi * s / steps, r = radius * ring / 4;
            p.Set(int(cx + r * std::cos(t)), int(cy + r * std::sin(t)), PolarPicture::GREY);
        }
    for (int spoke = 0; spoke < 12; ++spoke)
        for (int s = 0; s < int(radius); ++s) {
            const double t = 2 * pi * spoke / 12;
            p.Set(int(cx + s * std::cos(t)), int(cy + s * std::sin(t)), PolarPicture::GREY);
        }
    for (int s = 0; s < steps; ++s) {
        const double t = 2 * pi * s / steps, r = 0.75 * radius;
        p.Set(int(cx + r * std::cos(t)), int(cy + r * std::sin(t)), PolarPicture::BLUE);
    }
    // The profile: lobes and a little roughness, sampled densely enough to
    // give a connected line of single pixels.
    for (int s = 0; s < 4 * steps; ++s) {
        const double t = 2 * pi * s / (4 * steps);
        const double r = 0.75 * radius + 0.08 * radius * std::sin(3 * t) + 0.03 * radius * std::sin(17 * t + 1);
        p.Set(int(cx + r * std::cos(t)), int(cy + r * std::sin(t)), PolarPicture::BLACK);
    }
    return p;
}
