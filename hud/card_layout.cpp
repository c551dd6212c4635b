#include "hud/card_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/engine.h"

namespace Quorlin::card_layout {

namespace {

// Advance of each printable ASCII character of the default bold font, as a share of its line
// height: the largest it takes at any size from 5 to 200 points (small sizes round up).
constexpr float kAdvance[95] = {
    0.34f, 0.43f, 0.50f, 0.73f, 0.62f, 0.86f, 0.77f, 0.34f, 0.43f, 0.43f, 0.50f, 0.73f, 0.36f, 0.39f, 0.36f, 0.34f,
    0.62f, 0.62f, 0.62f, 0.62f, 0.62f, 0.62f, 0.62f, 0.62f, 0.62f, 0.62f, 0.37f, 0.37f, 0.73f, 0.73f, 0.73f, 0.50f,
    0.86f, 0.72f, 0.72f, 0.67f, 0.72f, 0.62f, 0.62f, 0.72f, 0.73f, 0.34f, 0.34f, 0.72f, 0.58f, 0.86f, 0.73f, 0.75f,
    0.67f, 0.75f, 0.72f, 0.67f, 0.62f, 0.72f, 0.72f, 1.00f, 0.72f, 0.67f, 0.67f, 0.43f, 0.34f, 0.43f, 0.73f, 0.50f,
    0.50f, 0.60f, 0.67f, 0.58f, 0.67f, 0.60f, 0.43f, 0.67f, 0.67f, 0.34f, 0.34f, 0.59f, 0.34f, 0.93f, 0.67f, 0.62f,
    0.67f, 0.67f, 0.43f, 0.58f, 0.43f, 0.67f, 0.59f, 0.86f, 0.58f, 0.59f, 0.58f, 0.67f, 0.34f, 0.67f, 0.73f};
constexpr float kOther = 1.0f;  // any other character (UTF-8 sequences count once)
constexpr float kSlack = 0.15f;  // a line's last glyph may reach past its advance

}  // namespace

float lineWidth(std::string_view line, float fontSize) {
    float w = 0.0f;
    for (char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c < 127)
            w += kAdvance[c - 32];
        else if ((c & 0xC0) != 0x80)  // the lead byte of a sequence, not its continuation
            w += kOther;
    }
    return line.empty() ? 0.0f : (w + kSlack) * fontSize;
}

float textWidth(std::string_view text, float fontSize) {
    float widest = 0.0f;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        widest = std::max(widest, lineWidth(text.substr(start, end - start), fontSize));
        start = end + 1;
    }
    return widest;
}

int lineCount(std::string_view text) { return 1 + int(std::count(text.begin(), text.end(), '\n')); }

std::string wrap(std::string_view text, float fontSize, float maxWidth) {
    std::string out;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (!out.empty() || start > 0) out += '\n';
        // Words onto the line while they fit; a word that does not starts the next line.
        std::string current;
        for (size_t w = 0; w <= line.size();) {
            size_t sp = line.find(' ', w);
            if (sp == std::string_view::npos) sp = line.size();
            const std::string_view word = line.substr(w, sp - w);
            const std::string tried = current.empty() ? std::string(word) : current + " " + std::string(word);
            if (!current.empty() && lineWidth(tried, fontSize) > maxWidth) {
                out += current;
                out += '\n';
                current = std::string(word);
            } else {
                current = tried;
            }
            w = sp + 1;
        }
        out += current;
        start = end + 1;
    }
    return out;
}

View viewOf(gw::Engine& engine) {
    View v;
    if (const gw::Camera* cam = engine.mainCamera()) {
        v.halfH = cam->orthographicSize;
        if (const gw::Rect r = cam->pixelRect(engine.screen); r.h > 0.0f) v.halfW = v.halfH * r.w / r.h;
        const gw::Vec3 c = cam->transform().position();
        v.cx = c.x;
        v.cy = c.y;
    }
    return v;
}

gw::Vec2 keepInside(gw::Vec2 c, float w, float h, const View& v, float margin) {
    const float lo = v.left() + margin + w / 2, hi = v.right() - margin - w / 2;
    const float bo = v.bottom() + margin + h / 2, to = v.top() - margin - h / 2;
    c.x = lo <= hi ? std::clamp(c.x, lo, hi) : v.cx;
    c.y = bo <= to ? std::clamp(c.y, bo, to) : v.cy;
    return c;
}

}  // namespace Quorlin::card_layout
