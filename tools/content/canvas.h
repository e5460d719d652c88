// An RGBA picture in memory with the few drawing operations the generated art needs:
// gradients, filled shapes with soft edges, and text through SDL2_ttf.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct _TTF_Font;

namespace novel::content {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

Colour mix(Colour a, Colour b, float t);

enum class Align { Left, Centre, Right };

// The font the generated art is lettered in: the one the build found, else the
// system's usual sans.
std::string contentFontPath();

// Opens the UI font once per size; closed when the set goes.
class FontSet {
public:
    explicit FontSet(std::string path);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    _TTF_Font* at(int size);

private:
    std::string m_path;
    std::map<int, _TTF_Font*> m_fonts;
};

class Canvas {
public:
    Canvas(int width, int height, Colour fill = {0, 0, 0, 0});

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<std::uint8_t>& rgba() const { return m_pixels; }
    // The pixels without alpha, for opaque pictures.
    std::vector<std::uint8_t> rgb() const;

    void verticalGradient(Colour top, Colour bottom);
    void rect(int x, int y, int w, int h, Colour c);
    void ellipse(float cx, float cy, float rx, float ry, Colour c);
    void roundedRect(float x, float y, float w, float h, float radius, Colour c);
    // A band whose width changes linearly from top to bottom (a torso, a lighthouse).
    void trapezoid(float cx, float top, float bottom, float topWidth, float bottomWidth, Colour c);
    // A filled polygon (even-odd), edges softened by a pixel: hills, roofs, hair.
    void polygon(const std::vector<std::pair<float, float>>& points, Colour c);
    // A soft round light that fades to nothing at `radius`.
    void glow(float cx, float cy, float radius, Colour c);
    // A straight stroke `width` pixels wide: rain, masts, rigging.
    void line(float x0, float y0, float x1, float y1, float width, Colour c);
    // Darkens the picture towards its edges, the way a lens does.
    void vignette(float strength);
    void text(FontSet& fonts, std::string_view text, int size, int x, int y, Colour c, Align align = Align::Left);
    // Text on a dark plate, so a label reads on any picture.
    void label(FontSet& fonts, std::string_view text, int size, int x, int y, Align align = Align::Left);

private:
    void blend(int x, int y, Colour c, float coverage);

    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
};

} // namespace novel::content
