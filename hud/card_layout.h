#pragma once
// Laying out the HUD's cards and previews: how wide a line of their bold text comes out, lines
// broken to a width, and a plate that holds its text inside the picture. Widths are reckoned
// from a table of the widest the default bold font draws each character at any picture size, so
// a layout is the same on every machine and in headless runs.
#include <string>
#include <string_view>

#include "platform/math.h"

namespace gw {
class Engine;
}

namespace Quorlin::card_layout {

/// Width, in world units, that `line` takes at least when drawn in bold with a line height of
/// `fontSize` (an upper bound of what the font draws, hinting at small sizes included).
float lineWidth(std::string_view line, float fontSize);
/// The widest line of `text` (lines split at '\n').
float textWidth(std::string_view text, float fontSize);
/// How many lines `text` has.
int lineCount(std::string_view text);
/// `text` with each line broken at spaces so that none is wider than `maxWidth`; a single word
/// wider than that stands alone on its line.
std::string wrap(std::string_view text, float fontSize, float maxWidth);

/// The picture a camera shows, in world units: its centre and half extents (the 16:9 picture
/// inside the window's black bands).
struct View {
    float cx = 0, cy = 0, halfW = 9.6f, halfH = 5.4f;
    float left() const { return cx - halfW; }
    float right() const { return cx + halfW; }
    float bottom() const { return cy - halfH; }
    float top() const { return cy + halfH; }
};
View viewOf(gw::Engine& engine);

/// An axis-aligned rectangle in world units.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool contains(gw::Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};
inline Box boxAround(gw::Vec2 c, float w, float h) { return {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2}; }

/// `centre` moved the least so that a `w` x `h` box around it lies in `view`, `margin` from its edges.
gw::Vec2 keepInside(gw::Vec2 centre, float w, float h, const View& view, float margin);

}  // namespace Quorlin::card_layout
