import json
OUT='data/resources/HUD/'
CREAM="#fff6df"; INK="#2b1d14"
def text(name, t, pos, size=0.34, align="center", order=100, color=CREAM):
    return {"name": name, "position": pos, "components": [{"type": "Text", "text": t, "fontSize": size, "color": color,
            "alignment": align, "bold": True, "outline": INK, "sortingOrder": order}]}
def button(name, caption, pos, target, method, order=4, scale=0.85):
    return {"name": name, "position": pos, "scale": [scale, scale, 1], "layer": "interface", "components": [
        {"type": "SpriteRenderer", "sprite": "ui/button.svg", "sortingOrder": order},
        {"type": "BoxCollider2D", "size": [2.4, 0.84]},
        {"type": "Button", "target": target, "method": method}],
        "children": [text("caption", caption, [0, 0.02, 0], 0.34, order=order + 100)]}
def round_button(name, caption, pos, target, method, order=4, scale=0.8, size=0.36, icon=None):
    label = ({"name": "icon", "scale": [0.8, 0.8, 1], "components": [
                 {"type": "SpriteRenderer", "sprite": icon, "sortingOrder": order + 1}]} if icon
             else text("caption", caption, [0, 0.0, 0], size, order=order + 100))
    return {"name": name, "position": pos, "scale": [scale, scale, 1], "layer": "interface", "components": [
        {"type": "SpriteRenderer", "sprite": "ui/button_round.svg", "sortingOrder": order},
        {"type": "CircleCollider2D", "radius": 0.36},
        {"type": "Button", "target": target, "method": method}],
        "children": [label]}
def shade(order=0):
    return {"name": "Shade", "position": [0, 0, 0], "components": [
        {"type": "SpriteRenderer", "sprite": "ui/crossfade_black.svg", "sortingOrder": order, "color": [1, 1, 1, 0.55]}]}
def panel(pos, scale, order=1, collider=False):
    p = {"name": "Panel", "position": pos, "scale": [scale[0], scale[1], 1], "layer": "interface", "components": [
        {"type": "SpriteRenderer", "sprite": "ui/panel.svg", "sortingOrder": order}]}
    if collider: p["components"].append({"type": "BoxCollider2D", "size": [6.0, 4.0]})
    return p
def save(name, obj):
    obj = dict({"format": 1}, **obj)
    json.dump(obj, open(OUT + name + '.json', 'w'), indent=1)

# Pause menu: hidden until the game is paused; runs while paused.
save("PauseMenu", {"name": "PauseMenu", "position": [0, 0, -4], "components": [
    {"type": "Canvas", "enabled": False, "sortingOrder": 20}, {"type": "RunsWhilePaused"}, {"type": "Modal"},
    {"type": "Pause_Menu"}],
  "children": [shade(), panel([0, 0.0, 0], [0.62, 1.35]),
    text("Heading", "Paused", [0, 1.75, 0], 0.5),
    button("Resume", "Resume", [0, 0.85, -1], ".", "Resume"),
    button("Settings", "Settings", [0, -0.05, -1], ".", "OpenSettings"),
    button("Restart", "Restart", [0, -0.95, -1], ".", "Restart"),
    button("MainMenu", "Main menu", [0, -1.85, -1], ".", "MainMenu")]})

# Sound settings: from a menu or from the pause menu.
def row(label, y, down, up, value):
    return [text(label + "Label", label, [-2.3, y, -1], 0.36, "left"),
            round_button(label + "Down", "-", [0.25, y, -2], ".", down, order=6, size=0.5),
            text(value, "70%", [1.15, y, -1], 0.36, order=106),
            round_button(label + "Up", "+", [2.05, y, -2], ".", up, order=6, size=0.5)]
save("SettingsPanel", {"name": "SettingsPanel", "position": [0, 0, -5], "components": [
    {"type": "Canvas", "enabled": False, "sortingOrder": 21}, {"type": "RunsWhilePaused"}, {"type": "Modal"},
    {"type": "Settings_Panel", "musicValue": "MusicValue", "effectsValue": "EffectsValue",
     "muteCaption": "Mute/caption"}],
  "children": [shade(), panel([0, -0.1, 0], [0.95, 1.05], collider=True),
    text("Heading", "Settings", [0, 1.5, -1], 0.5)]
    + row("Music", 0.75, "MusicDown", "MusicUp", "MusicValue")
    + row("Effects", -0.05, "EffectsDown", "EffectsUp", "EffectsValue")
    + [button("Mute", "Sound: on", [0, -0.9, -2], ".", "ToggleMute"),
       button("Back", "Back", [0, -1.8, -2], ".", "Close")]})

# The level's HUD controls, top right: pause, speed, and the "i" card toggle.
pause = round_button("Pause", "", [8.95, 4.85, 0], "PauseMenu", "Toggle", icon="ui/icon_pause.svg")
pause["components"].append({"type": "RunsWhilePaused"})
speed = round_button("Speed", "1x", [8.15, 4.85, 0], "GameControls/Speed", "Toggle", size=0.3)
speed["components"].append({"type": "Game_Speed", "caption": "GameControls/Speed/caption"})
info = round_button("Info", "", [7.35, 4.85, 0], "Cards", "ToggleInfo", icon="ui/icon_info.svg")
controls = {"name": "GameControls", "position": [0, 0, -3], "components": [
    {"type": "Canvas", "sortingOrder": 5}], "children": [pause, speed, info]}

def card(name, pos, sx, sy, active=True):
    return {"name": name, "position": pos, "active": active, "children": [
        {"name": "back", "scale": [sx, sy, 1], "components": [
            {"type": "SpriteRenderer", "sprite": "ui/panel.svg", "sortingOrder": 30}]},
        {"name": "title", "position": [0, 0.42 * sy / 0.3, 0], "components": [
            {"type": "Text", "text": "", "fontSize": 0.3, "color": INK, "alignment": "center", "bold": True,
             "sortingOrder": 131}]},
        {"name": "body", "position": [0, -0.15 * sy / 0.3, 0], "components": [
            {"type": "Text", "text": "", "fontSize": 0.24, "color": "#4a3322", "alignment": "center", "bold": True,
             "sortingOrder": 131}]}]}
# Cards and the next wave's preview keep running while paused, so that a panel coming up hides them.
cards = {"name": "Cards", "position": [0, 0, -3], "components": [
    {"type": "Canvas", "sortingOrder": 8}, {"type": "RunsWhilePaused"},
    {"type": "Info_Cards", "card": "Cards/Card", "range": "Cards/Range", "enemyCard": "Cards/EnemyCard",
     "toggle": "GameControls/Info"}],
  "children": [card("Card", [0, 0, 0], 0.68, 0.36),
    {"name": "Range", "components": [
        {"type": "SpriteRenderer", "sprite": "ui/range_preview.svg", "sortingOrder": 0}]},
    card("EnemyCard", [0, 3.5, 0], 1.4, 0.3)]}

# The early call of the next wave, at the entry of its road.
nextwave = {"name": "NextWave", "position": [0, 0, -3], "layer": "interface", "components": [
    {"type": "Canvas", "sortingOrder": 7},
    {"type": "SpriteRenderer", "sprite": "ui/wave_icon.svg", "sortingOrder": 2},
    {"type": "CircleCollider2D", "radius": 0.42},
    {"type": "Next_Wave", "preview": "NextWave/Preview", "previewText": "NextWave/Preview/text"},
    {"type": "RunsWhilePaused"}],
  "children": [{"name": "ring", "scale": [1.1, 1.1, 1], "components": [
        {"type": "SpriteRenderer", "sprite": "ui/button_round.svg", "sortingOrder": 1}]},
    {"name": "Preview", "position": [0, -1.05, 0], "children": [
        {"name": "back", "scale": [0.72, 0.2, 1], "components": [
            {"type": "SpriteRenderer", "sprite": "ui/panel.svg", "sortingOrder": 30}]},
        {"name": "text", "components": [{"type": "Text", "text": "", "fontSize": 0.24, "color": INK,
            "alignment": "center", "bold": True, "sortingOrder": 131}]}]}]}
# Everything a level adds to its HUD, in one instance per level scene.
save("LevelHUD", {"name": "LevelHUD", "components": [{"type": "Music", "track": "level"}], "children": [controls, cards, nextwave, {"template": "HUD/PauseMenu"},
    {"template": "HUD/SettingsPanel"}]})

# The menus' music and sound settings, in one instance per menu scene.
save("MenuHUD", {"name": "MenuHUD", "components": [{"type": "Music", "track": "menu"}], "children": [
    {"name": "MenuControls", "position": [0, 0, -3], "components": [{"type": "Canvas", "sortingOrder": 5}],
     "children": [button("Settings", "Settings", [8.1, -4.75, 0], "SettingsPanel", "Open", scale=0.7)]},
    {"template": "HUD/SettingsPanel"}]})

# "Continue" on the main menus (left of the level cards, where both menus leave room: the bottom
# rows hold Start, Upgrades, Encyclopedia, Settings and Quit), made only while a saved game can be resumed, and the question
# asked before a level is started afresh over it. Every control is 1.5 units tall or more (phones).
def big_button(name, caption, pos, method, width=3.4, lines=None):
    kids = [text("caption", caption, [0, 0.18 if lines else 0.02, 0], 0.36, order=140)]
    if lines: kids.append(text(lines, "", [0, -0.3, 0], 0.24, order=140))
    back = {"name": "back", "scale": [round(width / 2.4, 3), round(1.5 / 0.84, 3), 1], "components": [
        {"type": "SpriteRenderer", "sprite": "ui/button.svg", "sortingOrder": 40}]}
    return {"name": name, "position": pos, "layer": "interface", "components": [
        {"type": "BoxCollider2D", "size": [width, 1.5]},
        {"type": "Button", "target": ".", "method": method}], "children": [back] + kids}
save("Continue", {"name": "Continue", "position": [0, 0, -3], "components": [
    {"type": "Canvas", "sortingOrder": 6}, {"type": "Continue_Game"}],
  "children": [big_button("ContinueButton", "Continue", [-7.3, 1.0, 0], "Continue", lines="detail"),
    {"name": "DropSave", "position": [0, 0, -3], "components": [{"type": "Canvas", "enabled": False, "sortingOrder": 30}],
     "children": [shade(), panel([0, 0.2, 0], [1.05, 1.05], collider=True),
        text("question", "", [0, 1.1, -1], 0.34, order=135),
        big_button("Afresh", "Start afresh", [-1.85, -0.8, -1], "StartAfresh"),
        big_button("Keep", "Keep it", [1.85, -0.8, -1], "KeepSave")]}]})

# The desktop main menu's way out: a Quit button beside Settings, and the question before quitting (Escape too).
save("QuitMenu", {"name": "QuitMenu", "position": [0, 0, -6], "components": [{"type": "Quit_Menu"}], "children": [
    {"name": "QuitControls", "position": [0, 0, 0], "components": [{"type": "Canvas", "sortingOrder": 5}],
     "children": [button("QuitButton", "Quit", [6.3, -4.75, 0], ".", "Ask", scale=0.7)]},
    {"name": "Confirm", "position": [0, 0, 0], "components": [
        {"type": "Canvas", "enabled": False, "sortingOrder": 22}, {"type": "Modal"}],
     "children": [shade(), panel([0, 0.0, 0], [0.8, 0.7]),
        text("Heading", "Quit the game?", [0, 0.7, -1], 0.5),
        button("Quit", "Quit", [-1.3, -0.5, -1], ".", "Quit"),
        button("Stay", "Stay", [1.3, -0.5, -1], ".", "Stay")]}]})

# "+N" where a kill pays.
save("CoinText", {"name": "CoinText", "components": [
    {"type": "Text", "text": "+0", "fontSize": 0.34, "color": "#ffd84a", "alignment": "center", "bold": True,
     "outline": INK, "sortingOrder": 120}, {"type": "Rising_Text"}]})
