#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ui.h"

namespace Quorlin {

class waves;

/// The HUD button "NextWave": stands at the entry of the road the next wave takes while the
/// playback waits for it (the field empty of spawning enemies), shows that wave's enemy kinds
/// and counts on hover or on a first tap, and on a press launches the wave at once. Before the
/// first wave it starts the playback as "Jump" does. Calling a wave early pays a bonus:
/// floor(seconds skipped x bonusPerSecond).
class Next_Wave final : public gw::Component {
public:
    float bonusPerSecond = 2.0f;
    float margin = 0.7f;    // kept from the edges of the view
    gw::ObjectRef preview;  // shown on hover: a child "text" with the wave's kinds and counts
    gw::Ref<gw::Text> previewText;

    /// Launches the next wave now (or starts the playback); returns the bonus paid.
    int Call();
    /// The preview's text for the next wave, e.g. "Next wave: 6 Raiders, 1 Sorcerer".
    std::string previewLine();
    /// The bonus a call would pay now.
    int bonusNow() const;
    /// The bonus for calling a wave `secondsSkipped` early: whole coins of `perSecond` a second,
    /// a sum of frame times a hair below a whole step counting as that step.
    static int bonusFor(double secondsSkipped, float perSecond);
    bool available() const { return available_; }

private:
    void Start() override;
    void Update() override;
    void OnMouseOver() override;
    void OnMouseExit() override;
    void OnMouseDown() override;
    void OnMouseUpAsButton() override;
    void place();
    void showPreview(bool on);
    /// Puts `line` on the preview, its plate sized to it, the whole inside the picture.
    void layoutPreview(const std::string& line);

    const waves* next();  // the next wave's definition, looked up again only when it changes

    bool available_ = false;
    int cachedIndex_ = -2;
    gw::ObjectRef cachedWave_;
    gw::ObjectRef cachedEntry_;  // the first waypoint of the next wave's first road
    bool hovering_ = false;
    uint64_t hoverSince_ = 0;  // frame of the first hover frame
    bool armed_ = false;       // the press came with the preview already up
    float previewMinW_ = 4.32f, previewMinH_ = 0.8f;  // its plate as the template draws it
};

}  // namespace Quorlin
