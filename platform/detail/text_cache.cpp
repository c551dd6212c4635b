// Text labels rendered with SDL_ttf, in the fonts shipped in data/fonts/ (the same on every machine).
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/assets.h"
#include "platform/detail/render_caches.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace gw::detail {
namespace {

constexpr int kMaxTextPx = 512;            // largest line height text is rendered at
constexpr int kMaxTextRasterSide = 4096;  // largest side of a label's texture
// Counted in frames, not seconds: sweep compares against the frame number that get stored.
constexpr uint64_t kKeepFrames = 300;  // a label unused this long is dropped
constexpr const char* kDefaultFont = "DejaVu Sans";

// Only the name's characters are lowered, so the suffixes passed to `ends` must be lower case. The
// cast to unsigned char is needed because std::tolower is undefined for negative values.
bool isFontFile(std::string_view name) {
    auto ends = [name](std::string_view suffix) {
        if (name.size() < suffix.size()) return false;
        for (size_t i = 0; i < suffix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(name[name.size() - suffix.size() + i])) != suffix[i])
                return false;
        return true;
    };
    return ends(".ttf") || ends(".otf");
}

}  // namespace

// When TTF_Init fails, ttf_ keeps its false value and pick refuses every label, so measure and get
// return before any font call.
TextCache::TextCache(Engine& engine, SDL_Renderer* r) : engine_(engine), r_(r) {
    if (TTF_Init() != 0) {
        Log::error(std::string("Text drawing unavailable: ") + TTF_GetError());
    } else {
        ttf_ = true;
    }
}

// The order matters: fonts are closed while the face bytes they read from still exist, and before
// TTF_Quit. The textures belong to the renderer, so it must still be alive here.
TextCache::~TextCache() {
    for (auto& [k, t] : texts_) {
        if (t.tex) SDL_DestroyTexture(t.tex);
        if (t.outline) SDL_DestroyTexture(t.outline);
    }
    for (auto& [k, f] : faces_)
        if (f)
            for (auto& [size, font] : f->sized) TTF_CloseFont(font);
    if (ttf_) TTF_Quit();
}

// Looks the face up by requested name and weight, loading it on first use. A null result is stored
// as well, so a missing font is searched for and logged once per name and weight.
TextCache::Face* TextCache::face(const std::string& requested, bool bold) {
    key_.clear();
    key_ += requested;
    key_ += bold ? "|b" : "|r";
    auto found = faces_.find(std::string_view(key_));
    if (found != faces_.end()) return found->second.get();
    const std::string key = key_;

    const std::string name = requested.empty() ? engine_.settings().getString("font", kDefaultFont) : requested;
    auto f = std::make_unique<Face>();
    auto opens = [&](Face& candidate) {
        // The probe at 100 points gives the ratio pick uses to turn pixels into points: a height
        // of 117 gives 1.17, so 24 px becomes 21 points. The probe font stays in `sized` like any
        // other.
        TTF_Font* probe = sized(candidate, 100, 0);
        if (!probe) return false;
        candidate.heightPerPoint = float(std::max(1, TTF_FontHeight(probe))) / 100.0f;
        return true;
    };
    bool ok = false;
    if (isFontFile(name)) {
        // A font shipped with the game data.
        if (auto bytes = engine_.assets().readBytes("fonts/" + name)) {
            f->bytes = std::move(*bytes);
            ok = opens(*f);
        }
    }
    if (!ok) {
        // A family name (the default "DejaVu Sans") or a missing file: the shipped fonts,
        // bold ones for bold.
        std::vector<std::string> files = engine_.assets().list("fonts", ".ttf");
        // Files of the other weight move to the back but remain in the list, so a bold label still
        // gets a font when only regular ones open.
        std::stable_partition(files.begin(), files.end(), [bold](const std::string& file) {
            return (file.find("Bold") != std::string::npos || file.find("bold") != std::string::npos) == bold;
        });
        for (const std::string& file : files) {
            // A font opened from the previous file still reads that file's bytes, so it has to be
            // closed before f->bytes is replaced.
            for (auto& [size, font] : f->sized) TTF_CloseFont(font);
            f->sized.clear();
            if (auto bytes = engine_.assets().readBytes(file.rfind("fonts/", 0) == 0 ? file : "fonts/" + file)) {
                f->bytes = std::move(*bytes);
                if ((ok = opens(*f))) break;
            }
        }
    }
    if (!ok) {
        for (auto& [size, font] : f->sized) TTF_CloseFont(font);
        Log::error("No font found for '" + name + (bold ? "' (bold)" : "'") +
                   "; put a .ttf file in data/fonts/. Its texts are not drawn");
        f.reset();
    }
    return faces_.emplace(key, std::move(f)).first->second.get();
}

TTF_Font* TextCache::sized(Face& f, int pt, int outline) {
    // Points sit above the low 8 bits and the outline within them: 20 points with outline 2 gives
    // 5122. The clamp to 255 keeps a wide outline from spilling into the points.
    const uint32_t key = uint32_t(pt) << 8 | uint32_t(std::min(outline, 255));
    for (auto& [k, font] : f.sized)
        if (k == key) return font;
    TTF_Font* font = nullptr;
    if (!f.bytes.empty()) {
        // SDL_RWFromConstMem doesn't copy, so f.bytes must stay unchanged for as long as the font
        // is open. The 1 lets SDL_ttf close the stream itself.
        font = TTF_OpenFontRW(SDL_RWFromConstMem(f.bytes.data(), int(f.bytes.size())), 1, pt);
    }
    if (!font) return nullptr;
    // Each outline width gets a font of its own, so plain and outlined rendering never have to
    // switch the setting on a shared one.
    if (outline > 0) TTF_SetFontOutline(font, outline);
    f.sized.emplace_back(key, font);
    return font;
}

// Settles point size, outline width and alignment for both measure and get, so that a measured
// label matches the drawn one.
bool TextCache::pick(const Text& t, float px, Pick& out) {
    if (!ttf_ || px < 2.0f || t.text.empty()) return false;
    Face* f = face(t.font, t.bold);
    if (!f) return false;
    // Sizes step by about 9% above 24 px so that a label scaled by an animation is
    // rendered a few times, not once a frame.
    int sizePx = int(std::lround(std::min(px, float(kMaxTextPx))));
    // Rounds up to the next eighth of a power of two: 30, 31 and 32 all become 32. The small
    // subtraction keeps a size already on a step, such as 32, from being pushed to the next by
    // float error.
    if (sizePx > 24) sizePx = int(std::lround(std::exp2(std::ceil(8.0f * std::log2(float(sizePx)) - 1e-3f) / 8.0f)));
    int pt = std::max(1, int(std::lround(float(sizePx) / f->heightPerPoint)));
    out.outlinePx = t.outline.a > 0.0f ? std::max(1, int(std::lround(float(sizePx) / 14.0f))) : 0;
    out.align = t.alignment == "left"    ? TTF_WRAPPED_ALIGN_LEFT
                : t.alignment == "right" ? TTF_WRAPPED_ALIGN_RIGHT
                                         : TTF_WRAPPED_ALIGN_CENTER;

    // A long line would make a texture wider than any picture: such a label is rendered at a
    // smaller size (and drawn magnified) so that its texture stays within the raster limit.
    if (TTF_Font* font = sized(*f, pt, 0)) {
        int widest = 0, lines = 0;
        // The `<=` counts the empty line after a trailing newline: "ab\n" has two lines. Empty
        // lines add height but aren't measured for width.
        for (size_t start = 0; start <= t.text.size(); ++lines) {
            size_t end = t.text.find('\n', start);
            if (end == std::string::npos) end = t.text.size();
            int w = 0, h = 0;
            if (end > start && TTF_SizeUTF8(font, t.text.substr(start, end - start).c_str(), &w, &h) == 0)
                widest = std::max(widest, w);
            start = end + 1;
        }
        const float side = float(std::max(widest, lines * TTF_FontLineSkip(font)));
        if (side > float(kMaxTextRasterSide))
            pt = std::max(1, int(std::floor(float(pt) * float(kMaxTextRasterSide) / side)));
    }
    out.face = f;
    out.pt = pt;
    return true;
}

// Renders the label and throws the surface away, so each call costs a full render; nothing is
// kept. On failure both sizes are zero.
bool TextCache::measure(const Text& t, float px, float& w, float& h) {
    w = h = 0.0f;
    Pick pk;
    if (!pick(t, px, pk)) return false;
    TTF_Font* font = sized(*pk.face, pk.pt, 0);
    if (!font) return false;
    // The rendered surface's own size, as drawing shows it; the outline reaches a little further.
    TTF_SetFontWrappedAlign(font, pk.align);
    // A wrap length of 0 breaks lines only at newlines.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!s) return false;
    float sw = float(s->w), sh = float(s->h);
    SDL_FreeSurface(s);
    if (TTF_Font* fo = pk.outlinePx > 0 ? sized(*pk.face, pk.pt, pk.outlinePx) : nullptr) {
        TTF_SetFontWrappedAlign(fo, pk.align);
        if (SDL_Surface* so = TTF_RenderUTF8_Blended_Wrapped(fo, t.text.c_str(), SDL_Color{255, 255, 255, 255}, 0)) {
            sw = std::max(sw, float(so->w));
            sh = std::max(sh, float(so->h));
            SDL_FreeSurface(so);
        }
    }
    // Converts raster pixels to the label's own units: with fontSize 30 and a font height of 60, a
    // surface 400 wide measures 200.
    const float unit = t.fontSize / float(std::max(1, TTF_FontHeight(font)));
    w = sw * unit;
    h = sh * unit;
    return true;
}

// Returns the cached raster or renders it now; null means nothing can be drawn. The textures stay
// the cache's own, and sweep destroys them.
const TextRaster* TextCache::get(const Text& t, float px, uint64_t frame) {
    Pick pk;
    if (!pick(t, px, pk)) return nullptr;
    Face* f = pk.face;
    const int pt = pk.pt, outlinePx = pk.outlinePx, align = pk.align;
    // key_ is a scratch buffer that face also writes, so this must come after pick. The key holds
    // the final point size rather than px, which lets nearby sizes share one raster.
    key_.clear();
    key_ += t.font;
    key_ += t.bold ? "|b|" : "|r|";
    key_ += std::to_string(pt);
    key_ += '|';
    key_ += std::to_string(outlinePx);
    key_ += '|';
    key_ += char('0' + align);
    key_ += '|';
    key_ += t.text;
    auto found = texts_.find(std::string_view(key_));
    if (found == texts_.end()) {
        // Rendered white: the label's colour is applied as a tint when drawn.
        TextRaster tr;
        tr.align = align;
        const SDL_Color white{255, 255, 255, 255};
        if (TTF_Font* font = sized(*f, pt, 0)) {
            TTF_SetFontWrappedAlign(font, align);
            if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), white, 0)) {
                tr.w = s->w, tr.h = s->h;
                tr.tex = uploadTexture(r_, s);
                SDL_FreeSurface(s);
            }
            tr.lineHeightPx = float(std::max(1, TTF_FontHeight(font)));
            // The outline is optional: when it can't be rendered, the label is still returned
            // without it.
            if (TTF_Font* fo = outlinePx > 0 ? sized(*f, pt, outlinePx) : nullptr) {
                TTF_SetFontWrappedAlign(fo, align);
                if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(fo, t.text.c_str(), white, 0)) {
                    tr.ow = s->w, tr.oh = s->h;
                    tr.outline = uploadTexture(r_, s);
                    SDL_FreeSurface(s);
                }
            }
            ++renders_;
        }
        found = texts_.emplace(key_, tr).first;  // a failure is kept too, so it is not retried each frame
    }
    // Failed entries are stamped too, so one asked for every frame stays cached and is tried again
    // only after sweep has dropped it.
    found->second.lastUsed = frame;
    return found->second.tex ? &found->second : nullptr;
}

void TextCache::sweep(uint64_t frame) {
    for (auto it = texts_.begin(); it != texts_.end();) {
        // Adding to lastUsed avoids the unsigned wrap that `frame - kKeepFrames` would have in the
        // first 300 frames. A label last used at frame 100 survives frame 400 and goes at 401.
        if (it->second.lastUsed + kKeepFrames < frame) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            if (it->second.outline) SDL_DestroyTexture(it->second.outline);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace gw::detail
