// The sprite placement file data/sprites/sprites.json, read the same way for drawing and checks.
#include "platform/sprite.h"

#include "platform/assets.h"
#include "platform/json.h"

namespace gw {

namespace {
constexpr const char* kFile = "sprites/sprites.json";
constexpr float kMaxPixelsPerUnit = 100000.0f;
}  // namespace

// Reads one sprite's entry into `out`, appending each problem to `errors`. Checking goes on after
// a bad key or value, so one pass reports them all, and a field that is absent or wrong keeps the
// value the caller put in `out`.
bool readSpriteInfo(const Json& all, const std::string& sprite, SpriteInfo& out, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    const std::string at = std::string(kFile) + ": '" + sprite + "': ";
    auto entry = all.find(sprite);
    // A sprite without an entry is normal: `out` stays as it came and the result is success.
    if (entry == all.end()) return true;
    if (!entry->is_object()) {
        errors.push_back(at + "expected an object such as {\"pivot\": [0.5, 0]}");
        return false;
    }
    for (auto it = entry->begin(); it != entry->end(); ++it)
        if (it.key() != "pivot" && it.key() != "pixelsPerUnit")
            errors.push_back(at + "unknown key '" + it.key() + "' (only \"pivot\" and \"pixelsPerUnit\")");
    if (auto pv = entry->find("pivot"); pv != entry->end()) {
        // Parsed into a local first, so that a pivot with one good and one bad number does not
        // change `out` halfway.
        Vec2 p;
        if (pv->is_array() && pv->size() == 2 && jsonFloat((*pv)[0], p.x) && jsonFloat((*pv)[1], p.y))
            out.pivot = p;
        else
            errors.push_back(at + "pivot: expected [x, y], two numbers (0.5, 0.5 is the centre)");
    }
    if (auto ppu = entry->find("pixelsPerUnit"); ppu != entry->end()) {
        float v = 0.0f;
        if (jsonFloat(*ppu, v) && v > 0.0f && v <= kMaxPixelsPerUnit)
            out.pixelsPerUnit = v;
        else
            errors.push_back(at + "pixelsPerUnit: expected a number above 0 and at most 100000");
    }
    // `errors` may already hold messages about other sprites, so success means that this call
    // added none, not that the list is empty.
    return errors.size() == before;
}

std::vector<std::string> checkSpriteInfo(Assets& assets) {
    std::vector<std::string> errors;
    // The placement file is optional; without it there is nothing to report.
    if (!assets.exists(kFile)) return errors;
    std::string err;
    const Json* j = assets.json(kFile, err);
    if (!j) return {err};
    if (!j->is_object()) return {std::string(kFile) + ": expected an object of sprite path: {\"pivot\": [x, y]}"};
    for (auto it = j->begin(); it != j->end(); ++it) {
        // An entry for a sprite that does not exist gets this one message, and its contents are
        // not checked.
        if (!assets.exists("sprites/" + it.key())) {
            errors.push_back(std::string(kFile) + ": '" + it.key() + "': no such sprite (data/sprites/" + it.key() + ")");
            continue;
        }
        // The values read are thrown away; the call is made only for the messages it adds.
        SpriteInfo info;
        readSpriteInfo(*j, it.key(), info, errors);
    }
    return errors;
}

}  // namespace gw
