/*
 * Measures labels through a text cache of its own that has no renderer.
 */
#include "platform/text_measure.h"

#include "platform/detail/render_caches.h"
#include "platform/ui.h"

namespace gw {

struct TextMeasure::Impl {
    explicit Impl(Engine& e) : cache(e, nullptr) {}
    detail::TextCache cache;  // no renderer: it only opens fonts and renders surfaces
};

TextMeasure::TextMeasure(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
// Impl is complete only here, and unique_ptr needs that to delete it.
TextMeasure::~TextMeasure() = default;

bool TextMeasure::available() const { return impl_->cache.available(); }

Vec2 TextMeasure::size(const Text& text, float pixelsPerUnit) {
    float w = 0, h = 0;
    // A fontSize of 0.4 at 100 pixels per unit is measured at 40 pixels.
    impl_->cache.measure(text, text.fontSize * pixelsPerUnit, w, h);
    return {w, h};
}

}  // namespace gw
