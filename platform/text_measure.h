#pragma once
// Measuring text labels as drawing shows them: the same fonts, sizes and outlines, without a
// window (tests check that cards and labels fit their plates and the picture at every size).
#include <memory>

#include "platform/math.h"

namespace gw {

class Engine;
class Text;

class TextMeasure {
public:
    explicit TextMeasure(Engine& engine);
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    /// False when no font could be opened (then every size is 0 x 0).
    bool available() const;
    /// Width and height, in world units before its object's scale, that `text` takes when drawn
    /// with `pixelsPerUnit` screen pixels to a world unit along the label's height (a picture
    /// H pixels high through a camera of orthographic size S has H / (2 S)). The label stands
    /// centred on its object's position, or starts (ends) there when aligned left (right).
    Vec2 size(const Text& text, float pixelsPerUnit);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gw
