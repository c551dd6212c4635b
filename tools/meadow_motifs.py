"""Motifs of the meadow style (level 1's map): each draws one thing from a position, a size and a colour.

map_art.py draws a layout's "meadow" list through these, in the order given; the scenery among them
(trees, bushes, rocks, pines, fences) is drawn sorted by its foot (y), so nearer things overlap farther ones.
"""
import math

OUTLINE = "#2b1d14"


def f(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def _stroke(d, colour, width, extra=""):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"%s/>'
            % (d, colour, width, extra))


def patch(x, y, rx, ry, colour):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" fill-opacity="0.35"/>' % (f(x), f(y), f(rx), f(ry), colour)


def grass_stroke(x, y):
    return _stroke("M%s %s q20 -10 40 0" % (f(x), f(y)), "#6e9f3c", "2", ' stroke-opacity="0.5"')


def tuft(x, y, s, colour):
    return _stroke("M%s %s l%s %s M%s %s l%s %s M%s %s l%s %s" % (
        f(x), f(y), f(-2 * s), f(-7 * s), f(x + 4 * s), f(y), f(0.5 * s), f(-9 * s),
        f(x + 8 * s), f(y), f(3 * s), f(-6 * s)), colour, f(1.8 * s))


def _circle(x, y, r, colour, extra=""):
    return '<circle cx="%s" cy="%s" r="%s" fill="%s"%s/>' % (f(x), f(y), f(r), colour, extra)


def _ellipse(x, y, rx, ry, colour, extra=""):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"%s/>' % (f(x), f(y), f(rx), f(ry), colour, extra)


def _rect(x, y, w, h, colour, extra=""):
    return '<rect x="%s" y="%s" width="%s" height="%s"%s fill="%s"%s/>' % (
        f(x), f(y), f(w), f(h), "", colour, extra)


def _rrect(x, y, w, h, rx, colour, extra=""):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"%s/>' % (f(x), f(y), f(w), f(h), f(rx), colour, extra)


def _shadow(x, y, rx, ry, opacity="0.25"):
    return _ellipse(x, y, rx, ry, "#000000", ' fill-opacity="%s"' % opacity)


def _line(ol=OUTLINE, w="1"):
    return ' stroke="%s" stroke-width="%s"' % (ol, w)


def _poly(pts):
    return " ".join(f(a) + "," + f(b) for a, b in pts)


# ---- the pond ----
POND_SHAPE = "c60 -46 200 -44 250 -6 c40 30 10 78 -80 86 c-90 8 -200 -6 -220 -40 c-12 -18 20 -30 50 -40 z"


def pond(x, y):
    """A sandy rim and the water inside it, the water shrunk towards the pond's middle."""
    d = "M%s %s %s" % (f(x), f(y), POND_SHAPE)
    return ('<g transform="translate(0,0)"><path d="%s" fill="#c9b27a" stroke="%s" stroke-width="3" stroke-linejoin="round" '
            'stroke-linecap="round"/></g><g transform="translate(%s,%s) scale(0.92)"><path d="%s" fill="url(#pondg)" '
            'stroke="none" stroke-width="2" stroke-linejoin="round" stroke-linecap="round"/></g>' % (
                d, OUTLINE, f((x + 200) * 0.08), f((y + 85) * 0.08), d))


def lily_pad(x, y, r):
    # the pad's radii are printed in full (a notch cut by the arc's near-closing end)
    return ('<path d="M%s %s a%s %s 0 1 1 1 1 z" fill="#5aa63c" stroke="%s" stroke-width="1.5" stroke-linejoin="round" '
            'stroke-linecap="round"/>' % (f(x), f(y), repr(r) if r != int(r) else int(r), repr(r * 0.6), OUTLINE) +
            _stroke("M%s %s l%s %s" % (f(x), f(y), f(r * 0.9), f(-r * 0.3)), "#3a7a2a", "1.5"))


def flower(x, y, r, colour):
    """Five petals round a yellow heart."""
    o = [_circle(x + math.cos(k * 2 * math.pi / 5) * r * 1.25, y + math.sin(k * 2 * math.pi / 5) * r * 1.25, r, colour)
         for k in range(5)]
    return "".join(o) + _circle(x, y, r * 2 / 3, "#f6c343")


def pond_ripple(x, y):
    return _stroke("M%s %s q20 -6 40 0" % (f(x), f(y)), "#d4efff", "2", ' stroke-opacity="0.7"')


def reed(x, y):
    return (_stroke("M%s %s l-2 -26 M%s %s l3 -22 M%s %s l6 -18" % (f(x), f(y), f(x + 4), f(y), f(x + 7), f(y)),
                    "#3f7d2c", "2.2") +
            '<rect x="%s" y="%s" width="4" height="11" rx="2" fill="#7a4f2b" stroke="%s" stroke-width="1"/>' % (
                f(x - 4), f(y - 34), OUTLINE))


# ---- the river ----
def smooth_path(points):
    """A smooth curve through the points (each span a cubic whose handles follow the neighbours)."""
    p = [points[0]] + list(points) + [points[-1]]
    d = "M%s %s" % (f(points[0][0]), f(points[0][1]))
    for i in range(1, len(p) - 2):
        p0, p1, p2, p3 = p[i - 1], p[i], p[i + 1], p[i + 2]
        d += " C%s %s %s %s %s %s" % (f(p1[0] + (p2[0] - p0[0]) / 6), f(p1[1] + (p2[1] - p0[1]) / 6),
                                      f(p2[0] - (p3[0] - p1[0]) / 6), f(p2[1] - (p3[1] - p1[1]) / 6), f(p2[0]), f(p2[1]))
    return d


def river(points):
    d = smooth_path(points)
    return "".join(_stroke(d, c, w, x) for c, w, x in (
        (OUTLINE, "104", ' stroke-opacity="0.85"'), ("#cdb37a", "98", ""), ("#2f74b4", "78", ""), ("#3f8fcf", "64", ""),
        ("#6fb8e6", "20", ' stroke-opacity="0.55"')))


def river_ripple(x, y):
    return _stroke("M%s %s q6 -8 12 0 q6 8 12 0" % (f(x), f(y)), "#e2f4ff", "2", ' stroke-opacity="0.8"')


# ---- roads ----
def roads(lines):
    o = []
    for c, w, x in ((OUTLINE, "92", ' stroke-opacity="0.75"'), ("#b89260", "86", ""), ("#d9bd86", "76", ""),
                    ("#e8d4a2", "40", ' stroke-opacity="0.8"')):
        for pts in lines:
            o.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" '
                     'stroke-linecap="round"%s/>' % (_poly(pts), c, w, x))
    return "".join(o)


def pebble(x, y, rx, ry):
    return _ellipse(x, y, rx, ry, "#b39a70")


def rut(x, y, dx, dy):
    return _stroke("M%s %s l%s %s" % (f(x), f(y), f(dx), f(dy)), "#c2a373", "3")


def edge_stone(x, y, r, colour):
    return (_ellipse(x, y, r * 1.3, r, colour, ' stroke="%s" stroke-width="1.5"' % OUTLINE) +
            _ellipse(x - r * 0.3, y - r * 0.35, r * 0.55, r * 0.35, "#d6d1c6"))


# ---- the bridge over the river ----
def bridge(x, y, planks):
    """Planks across (x, y) is the deck's middle, rails with posts along its two long sides."""
    w, h = planks * 14 + 4, 100
    left, top = x - w / 2, y - h / 2
    o = [_shadow(x, top + h + 6, 92, 12, "0.3"),
         _rrect(left, top, w, h, 4, "#6b4526", _line(w="2.5"))]
    for k in range(planks):
        px_ = left + 4 + k * 14
        o.append(_rrect(px_, top + 4, 13, h - 8, 2, ("#a8743f", "#9a6a38", "#b07c46")[k % 3], _line(w="1.5")))
        o.append(_circle(px_ + 6.5, top + 10, 1.3, "#4a2f18"))
        o.append(_circle(px_ + 6.5, top + h - 10, 1.3, "#4a2f18"))
    for ry in (top - 2, top + h - 6):
        o.append(_rrect(left - 6, ry, w + 12, 10, 3, "#8a5a32", _line(w="2")))
        o.append(_rrect(left - 4, ry + 1.5, w + 8, 3, 1.5, "#b98a58"))
        for dx in (-98, -36, 24, 86):
            o.append(_rrect(x + dx, ry - 8, 12, 22, 2, "#6e4526", _line(w="2")))
            o.append(_rrect(x + dx, ry - 8, 12, 5, 2, "#a8743f", _line(w="1.5")))
    return "".join(o)


# ---- construction sites ----
def site(x, y):
    return (_shadow(x, y + 4, 66, 38, "0.12") + _ellipse(x, y, 62, 35, "#8a5f3a", _line(w="2.5")) +
            _ellipse(x, y - 2, 55, 29, "#a5774a") + _ellipse(x - 8, y - 6, 36, 16, "#b98a58"))


def clod(x, y):
    return _ellipse(x, y, 3, 2, "#7a5434")


# ---- the castle wall and its gate ----
def wall(x, height, rows):
    """The wall at the right edge: mortar courses every 26 px, joints staggered, merlons along the walk."""
    o = [_rect(x, -10, 70, height, "#8f8a80", _line(w="3")), _rect(x + 8, -10, 62, height, "#a59f94")]
    for k in range(rows):
        yy = k * 26
        o.append(_stroke("M%s %s h62" % (f(x + 8), yy), "#7b766d", "1.5"))
        for jx in ((0, 32) if k % 2 == 0 else (16, 48)):
            o.append(_stroke("M%s %s v26" % (f(x + 8 + jx), yy), "#7b766d", "1.5"))
    for k in range((height - 20) // 40 + 1):
        o.append(_rrect(x - 10, -6 + 40 * k, 18, 24, 2, "#b8b3a8", _line(w="2")))
    return "".join(o)


def gate_opening(x, top, bottom, width):
    line = ('<polyline points="%s,%s %s,%s" fill="none" stroke="%s" stroke-width="2" stroke-linejoin="round" '
            'stroke-linecap="round" stroke-opacity="0.6"/>')
    return (_rect(x, top, width, bottom - top, "#d9bd86") + line % (f(x), f(top + 8), f(x + width), f(top + 8), OUTLINE) +
            line % (f(x), f(bottom - 8), f(x + width), f(bottom - 8), OUTLINE))


def gate_tower(x, top):
    """A square tower left of x with a blue banner; its base is 94 px below top."""
    o = [_shadow(x + 54, top + 94, 58, 14, "0.3"), _rrect(x, top, 100, 94, 6, "#9a958c", _line(w="3")),
         _rrect(x, top, 24, 94, 4, "#b3aea3"), _rrect(x + 80, top, 20, 94, 4, "#77726a"),
         _rrect(x, top, 100, 94, 6, "none", _line(w="3"))]
    for k in range(4):
        o.append(_stroke("M%s %s h100" % (f(x), f(top + 22 + 18 * k)), "#6f6a62", "1.5"))
    for k in range(4):
        o.append(_rrect(x - 4 + 28 * k, top - 14, 20, 18, 2, "#b8b3a8", _line(w="2.5")))
    o.append('<path d="M%s %s v40 l14 -9 l14 9 v-40 z" fill="#3a6fc4" stroke="%s" stroke-width="2" stroke-linejoin="round" '
             'stroke-linecap="round"/>' % (f(x + 36), f(top + 10), OUTLINE))
    o.append(_stroke("M%s %s v36" % (f(x + 41), f(top + 10)), "#6d9ae0", "3"))
    o.append(_circle(x + 50, top + 26, 5, "#f2c14e", _line(w="1.5")))
    return "".join(o)


def signpost(x, y):
    sign = ('<path d="M%s %s %s z" fill="%s" stroke="%s" stroke-width="2" stroke-linejoin="round" stroke-linecap="round"/>')
    return (_shadow(x, y, 14, 4) + _rect(x - 3, y - 48, 6, 48, "#7a4f2b", _line(w="2")) +
            sign % (f(x - 6), f(y - 48), "h34 l8 7 l-8 7 h-34", "#b07c46", OUTLINE) +
            sign % (f(x + 4), f(y - 32), "h-30 l-8 7 l8 7 h30", "#a8743f", OUTLINE))


# ---- scenery ----
TREE_BLOBS = [(-22, -62, 22), (20, -60, 21), (0, -80, 26), (-8, -52, 20), (12, -48, 18)]


def tree(x, y, s, leaf, shade, light, shine):
    o = [_shadow(x + 4 * s, y, 34 * s, 10 * s),
         '<path d="M%s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" fill="#7a4f2b" stroke="%s" stroke-width="2" '
         'stroke-linejoin="round" stroke-linecap="round"/>' % (
             f(x - 8 * s), f(y), f(x - 5 * s), f(y - 40 * s), f(x), f(y - 44 * s), f(x + 5 * s), f(y - 40 * s),
             f(x + 8 * s), f(y), f(x), f(y + 3 * s), f(x - 8 * s), f(y), OUTLINE),
         _stroke("M%s %s L%s %s" % (f(x + 3 * s), f(y - 2 * s), f(x + 2 * s), f(y - 34 * s)), "#5b3a1f", f(2 * s))]
    o += [_circle(x + dx * s, y + dy * s, r * s + 2, OUTLINE) for dx, dy, r in TREE_BLOBS]
    o += [_circle(x + dx * s, y + dy * s, r * s, leaf) for dx, dy, r in TREE_BLOBS]
    o += [_circle(x + (dx + 3) * s, y + (dy + 5) * s, r * s * 0.8, shade, ' fill-opacity="0.55"') for dx, dy, r in TREE_BLOBS]
    o += [_circle(x + (dx - 4) * s, y + (dy - 5) * s, r * s * 0.62, light) for dx, dy, r in TREE_BLOBS[:3]]
    o += [_circle(x + (dx - 8) * s, y + (dy - 9) * s, r * s * 0.25, shine) for dx, dy, r in TREE_BLOBS[:3]]
    o += [_stroke("M%s %s q3 3 6 0" % (f(x + dx * s), f(y + dy * s)), shade, "1.5")
          for dx, dy in ((-16, -66), (8, -84), (22, -56), (-4, -54))]
    return "".join(o)


BUSH_BLOBS = [(-14, -10, 12), (12, -10, 12), (0, -18, 14), (-4, -8, 11), (6, -6, 10)]


def bush(x, y, s, berries):
    o = [_shadow(x, y, 26 * s, 7 * s)]
    o += [_circle(x + dx * s, y + dy * s, r * s + 2, OUTLINE) for dx, dy, r in BUSH_BLOBS]
    o += [_circle(x + dx * s, y + dy * s, r * s, "#4d8f34") for dx, dy, r in BUSH_BLOBS]
    o += [_circle(x + (dx - 3) * s, y + (dy - 3) * s, r * s * 0.6, "#74b447") for dx, dy, r in BUSH_BLOBS[:3]]
    o.append(_circle(x - 5 * s, y - 24 * s, 3 * s, "#a6d865"))
    if berries:
        for dx, dy in ((-12, -12), (4, -20), (14, -8), (-2, -7)):
            o.append(_circle(x + dx * s, y + dy * s, 2.6 * s, "#d8453a", _line(w="1")))
            o.append(_circle(x + (dx - 0.8) * s, y + (dy - 0.8) * s, 0.9 * s, "#ffd0c0"))
    return "".join(o)


# outlines of the two kinds of rock: a low boulder and a taller one
ROCKS = {"low": [(-22, 0), (-20, -14), (-6, -22), (12, -18), (18, -6), (16, 0)],
         "tall": [(-28, 0), (-24, -18), (-10, -30), (8, -28), (22, -14), (24, 0)]}


def rock(x, y, s, kind="low"):
    p = [(x + a * s, y + b * s) for a, b in ROCKS[kind]]
    top, mid = (x, y - 14 * s), (x - 14 * s, y - 10 * s)
    return (_shadow(x, y, 28 * s, 7 * s) +
            '<polygon points="%s" fill="#8f8a80" stroke="%s" stroke-width="2.2" stroke-linejoin="round"/>' % (_poly(p), OUTLINE) +
            '<polygon points="%s" fill="#b3aea3"/>' % _poly([p[1], p[2], p[3], top, mid]) +
            '<polygon points="%s" fill="#75706a"/>' % _poly([p[3], p[4], p[5], (x + 6 * s, y), top]) +
            '<polygon points="%s" fill="none" stroke="%s" stroke-width="2.2" stroke-linejoin="round"/>' % (_poly(p), OUTLINE) +
            _stroke("M%s %s L%s %s L%s %s" % (f(mid[0]), f(mid[1]), f(top[0]), f(top[1]), f(p[3][0]), f(p[3][1])), OUTLINE,
                    "1.2", ' stroke-opacity="0.5"') +
            _stroke("M%s %s l%s %s" % (f(x - 16 * s), f(y - 20 * s), f(8 * s), f(-5 * s)), "#dcd8cf", "2") +
            '<path d="M%s %s q%s %s %s %s q%s %s %s %s" fill="#6aa23c"/>' % (
                f(x - 26 * s), f(y - s), f(4 * s), f(-8 * s), f(10 * s), f(-4 * s), f(4 * s), f(-4 * s), f(8 * s), f(2 * s)))


# (base, half width, height) of the pine's four tiers, bottom first
PINE_TIERS = [(18, 30, 34), (44, 25, 29.92), (68, 19, 25.84), (90, 12, 21.76)]


def pine(x, y, s):
    o = [_shadow(x + 3 * s, y, 26 * s, 8 * s), _rect(x - 5 * s, y - 22 * s, 10 * s, 24 * s, "#6e4526", _line(w="2"))]
    tiers = []
    for base, half, height in PINE_TIERS:
        apex = (x, y - (base + height) * s)
        tiers.append((apex, base, half))
        o.append('<polygon points="%s" fill="#2f6a3a" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>' % (_poly([
            apex, (x + half * s, y - base * s), (x + half / 2 * s, y - (base - 3) * s), (x, y - (base - 1) * s),
            (x - half / 2 * s, y - (base - 3) * s), (x - half * s, y - base * s)]), OUTLINE))
    for apex, base, half in tiers:
        o.append('<polygon points="%s" fill="#4f9a52"/>' % _poly([
            apex, (x, y - (base - 1) * s), (x - half / 2 * s, y - (base - 3) * s), (x - half * s, y - base * s)]))
        o.append('<polygon points="%s" fill="#7cc36a" fill-opacity="0.8"/>' % _poly([
            apex, (x - 4 * s, apex[1] + 12 * s), (x - (half - 8) * s, y - (base + 2) * s)]))
    return "".join(o)


def fence(x1, y1, x2, y2, posts):
    o = ['<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (
        f(x1), f(y1), f(x2), f(y2), c, w) for c, w in (("#6e4526", "5"), ("#a8743f", "2.5"))]
    for k in range(posts):
        t = k / (posts - 1)
        px_, py_ = x1 + (x2 - x1) * t, y1 + (y2 - y1) * t
        o.append(_shadow(px_, py_ + 15, 6, 2))
        o.append(_rrect(px_ - 3.5, py_ - 10, 7, 26, 2, "#8a5a32", _line(w="2")))
    return "".join(o)


# the motifs a layout's "meadow" list may name (besides "roads", "site" and "tree", which map_art.py resolves)
MOTIFS = {"patch", "grass_stroke", "tuft", "pond", "lily_pad", "flower", "pond_ripple", "reed", "river", "river_ripple",
          "pebble", "rut", "edge_stone", "bridge", "clod", "wall", "gate_opening", "gate_tower", "signpost", "bush",
          "rock", "pine", "fence"}
