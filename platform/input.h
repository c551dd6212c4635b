#pragma once
// Pointer, keys and virtual buttons, sampled once a frame; scripted input for headless runs
// (the script format and its replay: platform/input_script.h); whether the game has the screen.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/input_script.h"
#include "platform/math.h"

namespace gw {

/// The input system. Game code reads it through Component::input().
class Input : public System {
public:
    Input();
    ~Input() override;

    bool getMouseButtonDown(int button) const;  // went down this frame
    bool getMouseButtonUp(int button) const;    // went up this frame
    bool getMouseButton(int button) const;      // held
    Vec2 mousePosition() const;                 // screen pixels, top-left origin
    Vec3 mouseWorldPosition() const;            // through the main camera, z = 0
                                                // (without one: a view of half height 5.4 at 0, 0)

    /// Keys by name: "Escape", "Return", "Space", "Backspace", "F11", letters "A".."Z", ...
    /// A key (or button) pressed and released within one frame reads as held in that frame.
    bool getKey(std::string_view key) const;
    bool getKeyDown(std::string_view key) const;
    bool getKeyUp(std::string_view key) const;
    /// Virtual buttons mapped to keys in data/input.json ("Jump" is Space by default).
    bool getButton(std::string_view button) const;
    bool getButtonDown(std::string_view button) const;
    bool getButtonUp(std::string_view button) const;
    /// On-screen controls press and release virtual buttons; the edges count in the current
    /// frame when it is still being sampled (pointer callbacks run before the frame's updates).
    void pressButton(std::string_view button);
    void releaseButton(std::string_view button);
    /// Text typed during this frame.
    const std::string& inputString() const;

    void setCursorVisible(bool visible);
    bool cursorVisible() const;

    /// The seam's one way in for window and app events: SDL's (read by setPollEvents), a browser
    /// page's visibility and script lines all come here; applied at the next sampling.
    void windowEvent(WindowEvent e);
    /// The game does not have the screen: the focus is lost, the window minimised or hidden, or
    /// the app in the background (any one of them, until its counterpart arrives).
    bool screenAway() const;
    /// The game lost the screen this frame (it had it at the end of the previous one).
    bool screenLost() const;
    /// The game has the screen again this frame.
    bool screenBack() const;
    /// The window events sampled this frame, in order.
    const std::vector<WindowEvent>& windowEvents() const;

    /// Scripted input: applied at the frames the events name.
    void setScript(std::vector<InputEvent> events);
    /// Applies one event at the next sampling (tests).
    void inject(const InputEvent& e);
    /// Read SDL's event queue each frame (only when a window exists). Mouse button 1 and the
    /// first finger down drive pointer button 0; SDL_QUIT asks the engine to quit; focus,
    /// minimise/hide/restore and the app's background/foreground events become window events.
    void setPollEvents(bool poll);

    /// Reads the virtual buttons of data/input.json now (otherwise at the first frame); every
    /// problem is logged as an error naming the file and the button.
    void loadButtons(Engine& engine);

    /// Samples this frame's input (script lines due by this frame, injected events, SDL's queue),
    /// then hands out the pointer callbacks of colliders (Component::OnMouse*): the collider
    /// under the pointer's world point is the one whose object is nearest the viewer (smallest
    /// world z), trigger or not, leaving out objects hidden by a disabled Canvas and the layer
    /// "Ignore Raycast", and, while a Modal panel is shown, everything not under it; between
    /// equal z the collider created last (drawn on top) wins.
    /// Over goes every frame while the pointer is over it, Exit when another (or none) is
    /// picked, Down on a press over it, Up on the release (anywhere) after a press on it and
    /// UpAsButton on a release over the collider that was pressed. Each reaches every
    /// component of the collider's object. While the game is paused only colliders of objects
    /// that run while paused are picked, with a hover and press of their own.
    void processInput(Engine& engine) override;
    /// The object whose collider the pointer was over at the last sampling: what a press
    /// there reaches (empty: none).
    ObjectRef hoveredObject() const;
    /// Forgets the collider under the pointer and the pressed one, without callbacks.
    void sceneUnloading(Engine& engine) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gw
