#!/usr/bin/env python3
"""Draws a level's map picture (data/sprites/map/<name>.svg) from its layout file.

The layout (data/sprites/map/<name>_layout.json) holds the roads and construction sites in world
units (100 px per unit, origin at the picture's centre, y up), the gate, water and a palette; the
roads and sites of the scene data are the same numbers. Our own art: flat shapes with a dark
outline, a warm palette, soft shadows. The picture is the same for the same layout (fixed seed).

    python3 tools/map_art.py data/sprites/map/example_scene2_layout.json

A layout with a "meadow" list (level 1) is drawn in another style: every motif placed by the layout, in
picture pixels, through tools/meadow_motifs.py; nothing of it is random.
"""
import json
import math
import random
import sys

import meadow_motifs

W, H = 1920, 1080
OUTLINE = "#2b1d14"


def px(p):
    return ((p[0] + 9.6) * 100.0, (5.4 - p[1]) * 100.0)


def f(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def catmull(points, steps=14):
    """Dense samples of a smooth curve through `points` (pixel coordinates)."""
    pts = [points[0]] + points + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[k]) + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 +
                                    (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in range(2)))
    out.append(points[-1])
    return out


def path_d(samples):
    return "M" + " L".join(f(x) + " " + f(y) for x, y in samples)


def dist_to(samples, x, y):
    best = 1e9
    for i in range(len(samples) - 1):
        ax, ay = samples[i]
        bx, by = samples[i + 1]
        dx, dy = bx - ax, by - ay
        l2 = dx * dx + dy * dy or 1e-9
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / l2))
        cx, cy = ax + t * dx, ay + t * dy
        best = min(best, math.hypot(x - cx, y - cy))
    return best


class Map:
    def __init__(self, layout):
        self.L = layout
        self.rng = random.Random(layout.get("seed", 7))
        self.out = []
        self.roads = [catmull([px(p) for p in pts]) for pts in layout["roads"].values()]
        self.sites = [px(s) for s in layout["sites"]]
        self.water = layout.get("water", [])
        self.pal = layout.get("palette", {})

    def add(self, s):
        self.out.append(s)

    def near_road(self, x, y, margin):
        return any(dist_to(r, x, y) < margin for r in self.roads)

    def free(self, x, y, road=70, site=95, extra=()):
        if self.near_road(x, y, road):
            return False
        if any(math.hypot(x - sx, y - sy) < site for sx, sy in self.sites):
            return False
        for w in self.water:
            cx, cy = px(w["at"])
            if ((x - cx) / (w["rx"] * 100 + 30)) ** 2 + ((y - cy) / (w["ry"] * 100 + 30)) ** 2 < 1:
                return False
        for kx, ky, kr in extra:
            if math.hypot(x - kx, y - ky) < kr:
                return False
        return True

    # ---- ground ----
    def defs(self):
        g = self.pal.get("grass", ["#9cc955", "#86b84a", "#70a43f"])
        self.add('<defs><linearGradient id="grass" x1="0%%" y1="0%%" x2="100%%" y2="100%%">'
                 '<stop offset="0" stop-color="%s"/><stop offset="0.55" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
                 '</linearGradient><radialGradient id="pondg" cx="45%%" cy="40%%" r="60%%"><stop offset="0" stop-color="#6fb8e6"/>'
                 '<stop offset="0.7" stop-color="#3f8fcf"/><stop offset="1" stop-color="#2f74b4"/></radialGradient>'
                 '<radialGradient id="vign" cx="50%%" cy="50%%" r="75%%"><stop offset="0.6" stop-color="#000000" stop-opacity="0"/>'
                 '<stop offset="1" stop-color="#000000" stop-opacity="0.16"/></radialGradient></defs>' % tuple(g))
        self.add('<rect x="0" y="0" width="%d" height="%d" fill="url(#grass)"/>' % (W, H))

    def ground(self):
        self.defs()
        patches = self.pal.get("patches", ["#a9d463", "#6c9f3b", "#78ab43", "#94c552"])
        for _ in range(60):
            self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" fill-opacity="0.35"/>' % (
                f(self.rng.uniform(0, W)), f(self.rng.uniform(0, H)), f(self.rng.uniform(90, 215)),
                f(self.rng.uniform(55, 105)), self.rng.choice(patches)))
        for _ in range(110):
            x, y = self.rng.uniform(0, W), self.rng.uniform(0, H)
            self.add('<path d="M%s %s q20 -10 40 0" fill="none" stroke="%s" stroke-width="2" stroke-linecap="round" '
                     'stroke-opacity="0.5"/>' % (f(x), f(y), patches[1]))
        tufts = self.pal.get("tufts", ["#5d9436", "#4f8a30", "#6aa23c"])
        for _ in range(260):
            x, y = self.rng.uniform(0, W), self.rng.uniform(0, H)
            if self.near_road(x, y, 45):
                continue
            s = self.rng.uniform(0.75, 1.15)
            self.add('<path d="M%s %s l%s %s M%s %s l%s %s M%s %s l%s %s" fill="none" stroke="%s" stroke-width="%s" '
                     'stroke-linecap="round"/>' % (
                         f(x), f(y), f(-2.2 * s), f(-7.7 * s), f(x + 4.4 * s), f(y), f(0.55 * s), f(-10 * s),
                         f(x + 8.8 * s), f(y), f(3.3 * s), f(-6.6 * s), self.rng.choice(tufts), f(2 * s)))
        flowers = self.pal.get("flowers", ["#ffffff", "#f5d547", "#e7a3d8", "#f08a5d"])
        for _ in range(170):
            x, y = self.rng.uniform(0, W), self.rng.uniform(0, H)
            if self.near_road(x, y, 50):
                continue
            self.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x), f(y), f(self.rng.uniform(1.8, 3.0)),
                                                                     self.rng.choice(flowers)))

    def ponds(self):
        for w in self.water:
            cx, cy = px(w["at"])
            rx, ry = w["rx"] * 100, w["ry"] * 100
            self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#c9b27a" stroke="%s" stroke-width="2.5"/>' % (
                f(cx), f(cy + 4), f(rx + 12), f(ry + 10), OUTLINE))
            self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#pondg)" stroke="%s" stroke-width="2"/>' % (
                f(cx), f(cy), f(rx), f(ry), OUTLINE))
            for k in range(4):
                a = self.rng.uniform(0, 2 * math.pi)
                lx, ly = cx + math.cos(a) * rx * 0.55, cy + math.sin(a) * ry * 0.55
                self.add('<ellipse cx="%s" cy="%s" rx="11" ry="6" fill="#5fa04a" stroke="%s" stroke-width="1.2"/>' % (
                    f(lx), f(ly), OUTLINE))
            for k in range(3):
                self.add('<path d="M%s %s q14 -6 28 0" fill="none" stroke="#cfe9f7" stroke-width="2.2" '
                         'stroke-linecap="round" stroke-opacity="0.8"/>' % (
                             f(cx - rx * 0.4 + k * rx * 0.3), f(cy - ry * 0.3 + k * ry * 0.25)))
            for k in range(5):  # reeds on the rim
                a = math.pi * (0.15 + 0.7 * self.rng.random())
                rxx, ryy = cx + math.cos(a) * (rx + 6), cy + math.sin(a) * (ry + 4)
                self.add('<path d="M%s %s l-2 -16 M%s %s l3 -13" fill="none" stroke="#4f7d2a" stroke-width="2" '
                         'stroke-linecap="round"/><ellipse cx="%s" cy="%s" rx="2.4" ry="5" fill="#7a4f2b"/>' % (
                             f(rxx), f(ryy), f(rxx + 4), f(ryy), f(rxx - 2), f(ryy - 17)))

    # ---- roads ----
    def road_layers(self):
        rd = self.pal.get("road", ["#8a6a43", "#dcbd86", "#e8d2a4"])
        for r in self.roads:
            d = path_d(r)
            self.add('<path d="%s" fill="none" stroke="%s" stroke-width="78" stroke-linejoin="round" '
                     'stroke-linecap="round"/>' % (d, OUTLINE))
        for r in self.roads:
            d = path_d(r)
            self.add('<path d="%s" fill="none" stroke="%s" stroke-width="73" stroke-linejoin="round" '
                     'stroke-linecap="round"/>' % (d, rd[0]))
        for r in self.roads:
            d = path_d(r)
            self.add('<path d="%s" fill="none" stroke="%s" stroke-width="64" stroke-linejoin="round" '
                     'stroke-linecap="round"/>' % (d, rd[1]))
        for r in self.roads:
            d = path_d(r)
            self.add('<path d="%s" fill="none" stroke="%s" stroke-width="30" stroke-linejoin="round" '
                     'stroke-linecap="round" stroke-opacity="0.7"/>' % (d, rd[2]))
        # wheel ruts and pebbles on the sand
        for r in self.roads:
            for i in range(0, len(r) - 1, 3):
                x, y = r[i]
                if self.rng.random() < 0.35:
                    self.add('<circle cx="%s" cy="%s" r="%s" fill="#b89a68"/>' % (
                        f(x + self.rng.uniform(-22, 22)), f(y + self.rng.uniform(-22, 22)), f(self.rng.uniform(1.5, 3))))
        # cobbles along both edges (skipped where another road's sand covers the edge)
        for ri, r in enumerate(self.roads):
            step = 0
            for i in range(len(r) - 1):
                (ax, ay), (bx, by) = r[i], r[i + 1]
                seg = math.hypot(bx - ax, by - ay)
                if seg < 1e-6:
                    continue
                nx, ny = -(by - ay) / seg, (bx - ax) / seg
                t = 0.0
                while t < seg:
                    x, y = ax + (bx - ax) * t / seg, ay + (by - ay) * t / seg
                    for side in (-1, 1):
                        sx, sy = x + nx * 36 * side, y + ny * 36 * side
                        if any(dist_to(o, sx, sy) < 33 for oi, o in enumerate(self.roads) if oi != ri):
                            continue
                        rr = self.rng.uniform(4.2, 6.4)
                        self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" stroke="%s" stroke-width="1.6"/>' % (
                            f(sx), f(sy), f(rr * 1.25), f(rr), self.rng.choice(["#b9b2a4", "#a8a090", "#c9c2b3"]),
                            OUTLINE))
                    t += 17.0
                    step += 1

    # ---- the gate ----
    def gate(self):
        g = self.L.get("gate")
        if not g:
            return
        x, y = px(g["at"])
        side = g.get("side", "right")
        if side == "middle":
            self.keep(x, y)
            return
        horizontal = side in ("top", "bottom")
        # a stone wall along the map's edge with the gatehouse where the roads leave
        if horizontal:
            wy = H - 34 if side == "bottom" else 34
            self.add('<rect x="0" y="%s" width="%d" height="68" fill="#9a958b" stroke="%s" stroke-width="3"/>' % (
                f(wy - 34), W, OUTLINE))
            for bx in range(0, W, 44):
                self.add('<rect x="%d" y="%s" width="30" height="20" fill="#b3aea3" stroke="%s" stroke-width="2"/>' % (
                    bx + 6, f(wy - 46), OUTLINE))
            self.add('<rect x="%s" y="%s" width="150" height="90" fill="#6e4526" stroke="%s" stroke-width="3"/>' % (
                f(x - 75), f(wy - 45), OUTLINE))
            for k in range(5):
                self.add('<path d="M%s %s l0 90" stroke="#4f3119" stroke-width="3"/>' % (f(x - 60 + k * 30), f(wy - 45)))
            for tx in (x - 115, x + 115):
                self.tower(tx, wy + 10)
        else:
            wx = W - 34 if side == "right" else 34
            self.add('<rect x="%s" y="0" width="68" height="%d" fill="#9a958b" stroke="%s" stroke-width="3"/>' % (
                f(wx - 34), H, OUTLINE))
            for by in range(0, H, 44):
                self.add('<rect x="%s" y="%d" width="20" height="30" fill="#b3aea3" stroke="%s" stroke-width="2"/>' % (
                    f(wx - 10), by + 6, OUTLINE))
            self.add('<rect x="%s" y="%s" width="80" height="130" fill="#6e4526" stroke="%s" stroke-width="3"/>' % (
                f(wx - 40), f(y - 65), OUTLINE))
            for k in range(4):
                self.add('<path d="M%s %s l80 0" stroke="#4f3119" stroke-width="3"/>' % (f(wx - 40), f(y - 48 + k * 32)))
            for ty in (y - 100, y + 130):
                self.tower(wx, ty)

    def keep(self, x, y):
        """A walled keep standing in the field, for a level whose roads all end in the middle."""
        self.add('<ellipse cx="%s" cy="%s" rx="128" ry="40" fill="#000000" fill-opacity="0.25"/>' % (f(x), f(y + 52)))
        # the ring wall: a stone ellipse seen from above and in front, crenels along its rim
        self.add('<ellipse cx="%s" cy="%s" rx="118" ry="78" fill="#8c877d" stroke="%s" stroke-width="3"/>' % (
            f(x), f(y + 8), OUTLINE))
        self.add('<ellipse cx="%s" cy="%s" rx="100" ry="60" fill="#c9b27a" stroke="%s" stroke-width="2.5"/>' % (
            f(x), f(y - 2), OUTLINE))
        for k in range(16):
            a = 2 * math.pi * k / 16
            cx, cy = x + math.cos(a) * 110, y + 8 + math.sin(a) * 70
            self.add('<rect x="%s" y="%s" width="16" height="14" fill="#b3aea3" stroke="%s" stroke-width="2"/>' % (
                f(cx - 8), f(cy - 7), OUTLINE))
        # four gateways, one at each side, where the roads come in
        for dx, dy, w, h in ((-112, 0, 20, 44), (112, 0, 20, 44), (0, -70, 48, 18), (0, 78, 48, 20)):
            self.add('<rect x="%s" y="%s" width="%s" height="%s" rx="4" fill="#6e4526" stroke="%s" stroke-width="2.5"/>' % (
                f(x + dx - w / 2), f(y + 4 + dy - h / 2), f(w), f(h), OUTLINE))
        self.tower(x - 40, y + 22)
        self.tower(x + 40, y + 22)
        # the great hall between the two towers, under the team's banner
        self.add('<rect x="%s" y="%s" width="70" height="64" fill="#a7a196" stroke="%s" stroke-width="3"/>' % (
            f(x - 35), f(y - 50), OUTLINE))
        self.add('<polygon points="%s,%s %s,%s %s,%s" fill="#7a4f2b" stroke="%s" stroke-width="2.5" '
                 'stroke-linejoin="round"/>' % (f(x - 42), f(y - 50), f(x), f(y - 92), f(x + 42), f(y - 50), OUTLINE))
        self.add('<path d="M%s %s l0 -44" stroke="%s" stroke-width="3"/>' % (f(x), f(y - 90), OUTLINE))
        self.add('<path d="M%s %s l34 10 l-34 10 Z" fill="#2f6fb3" stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % (
            f(x), f(y - 134), OUTLINE))
        self.add('<rect x="%s" y="%s" width="22" height="30" rx="10" fill="#4f3119" stroke="%s" stroke-width="2"/>' % (
            f(x - 11), f(y - 16), OUTLINE))

    def tower(self, x, y):
        self.add('<ellipse cx="%s" cy="%s" rx="52" ry="14" fill="#000000" fill-opacity="0.25"/>' % (f(x), f(y + 4)))
        self.add('<rect x="%s" y="%s" width="84" height="110" fill="#a7a196" stroke="%s" stroke-width="3"/>' % (
            f(x - 42), f(y - 106), OUTLINE))
        for k in range(4):
            self.add('<rect x="%s" y="%s" width="16" height="16" fill="#b9b3a8" stroke="%s" stroke-width="2"/>' % (
                f(x - 42 + k * 22.6), f(y - 122), OUTLINE))
        self.add('<path d="M%s %s l26 0 l0 38 l-13 -9 l-13 9 Z" fill="#2f6fb3" stroke="%s" stroke-width="2" '
                 'stroke-linejoin="round"/>' % (f(x - 13), f(y - 92), OUTLINE))
        self.add('<circle cx="%s" cy="%s" r="5" fill="#f5d547" stroke="%s" stroke-width="1.4"/>' % (f(x), f(y - 75), OUTLINE))

    # ---- scenery baked into the ground ----
    def tree(self, x, y, s, kind):
        o = []
        o.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#000000" fill-opacity="0.25"/>' % (
            f(x + 4 * s), f(y), f(34 * s), f(10 * s)))
        if kind == "pine":
            o.append('<rect x="%s" y="%s" width="%s" height="%s" fill="#6e4526" stroke="%s" stroke-width="2"/>' % (
                f(x - 5 * s), f(y - 22 * s), f(10 * s), f(24 * s), OUTLINE))
            for k, (top, half) in enumerate([(52, 30), (74, 25), (94, 20), (112, 14)]):
                o.append('<polygon points="%s,%s %s,%s %s,%s" fill="#2f6a3a" stroke="%s" stroke-width="2" '
                         'stroke-linejoin="round"/>' % (f(x), f(y - top * s - 14 * s), f(x + half * s), f(y - (top - 38) * s),
                                                       f(x - half * s), f(y - (top - 38) * s), OUTLINE))
                o.append('<polygon points="%s,%s %s,%s %s,%s" fill="#4f9a52"/>' % (
                    f(x), f(y - top * s - 12 * s), f(x), f(y - (top - 37) * s), f(x - (half - 4) * s), f(y - (top - 38) * s)))
        else:
            greens = self.pal.get("trees", [["#5a9b38", "#3f7d2c", "#7fbf4a", "#a6d865"]])
            c = self.rng.choice(greens)
            o.append('<path d="M%s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" fill="#7a4f2b" stroke="%s" '
                     'stroke-width="2" stroke-linejoin="round"/>' % (
                         f(x - 8 * s), f(y), f(x - 5 * s), f(y - 40 * s), f(x), f(y - 44 * s), f(x + 5 * s),
                         f(y - 40 * s), f(x + 8 * s), f(y), f(x), f(y + 3 * s), f(x - 8 * s), f(y), OUTLINE))
            blobs = [(-22, -62, 24), (20, -60, 23), (0, -80, 28), (-8, -52, 22), (12, -48, 20)]
            for dx, dy, r in blobs:
                o.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x + dx * s), f(y + dy * s), f((r + 2) * s), OUTLINE))
            for dx, dy, r in blobs:
                o.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x + dx * s), f(y + dy * s), f(r * s), c[0]))
            for dx, dy, r in blobs:
                o.append('<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="0.55"/>' % (
                    f(x + (dx + 3) * s), f(y + (dy + 5) * s), f(r * 0.8 * s), c[1]))
            for dx, dy, r in blobs[:3]:
                o.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (
                    f(x + (dx - 4) * s), f(y + (dy - 5) * s), f(r * 0.55 * s), c[2]))
                o.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (
                    f(x + (dx - 8) * s), f(y + (dy - 9) * s), f(r * 0.22 * s), c[3]))
        self.add("".join(o))

    def rock(self, x, y, s):
        pts = [(-24, 0), (-20, -15), (-8, -25), (8, -23), (20, -11), (22, 0)]
        poly = " ".join(f(x + a * s) + "," + f(y + b * s) for a, b in pts)
        self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#000000" fill-opacity="0.25"/>' % (
            f(x), f(y), f(25 * s), f(6 * s)))
        self.add('<polygon points="%s" fill="#8f8a80" stroke="%s" stroke-width="2.2" stroke-linejoin="round"/>' % (poly, OUTLINE))
        self.add('<polygon points="%s,%s %s,%s %s,%s %s,%s" fill="#b3aea3"/>' % (
            f(x - 19 * s), f(y - 14 * s), f(x - 8 * s), f(y - 23 * s), f(x + 7 * s), f(y - 21 * s), f(x - 2 * s), f(y - 12 * s)))
        self.add('<path d="M%s %s l7 -4" stroke="#dcd8cf" stroke-width="2" stroke-linecap="round"/>' % (
            f(x - 13 * s), f(y - 17 * s)))

    def bush(self, x, y, s, berries):
        self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#000000" fill-opacity="0.25"/>' % (
            f(x), f(y), f(24 * s), f(6 * s)))
        blobs = [(-12, -8, 12), (0, -15, 14), (12, -8, 12)]
        for dx, dy, r in blobs:
            self.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x + dx * s), f(y + dy * s), f((r + 2) * s), OUTLINE))
        for dx, dy, r in blobs:
            self.add('<circle cx="%s" cy="%s" r="%s" fill="#4d8f34"/>' % (f(x + dx * s), f(y + dy * s), f(r * s)))
        self.add('<circle cx="%s" cy="%s" r="%s" fill="#74b447"/>' % (f(x - 3 * s), f(y - 19 * s), f(6 * s)))
        if berries:
            for dx, dy in [(-9, -9), (6, -14), (12, -5)]:
                self.add('<circle cx="%s" cy="%s" r="%s" fill="#d8453a" stroke="%s" stroke-width="1"/>' % (
                    f(x + dx * s), f(y + dy * s), f(2.4 * s), OUTLINE))

    def fence(self, x, y, n):
        for k in range(n):
            self.add('<rect x="%s" y="%s" width="6" height="22" fill="#8a5a32" stroke="%s" stroke-width="1.6"/>' % (
                f(x + k * 22), f(y - 22), OUTLINE))
        self.add('<path d="M%s %s l%s 0 M%s %s l%s 0" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
                 '<path d="M%s %s l%s 0 M%s %s l%s 0" stroke="#a5703f" stroke-width="4" stroke-linecap="round"/>' % (
                     f(x), f(y - 16), f(22 * (n - 1) + 6), f(x), f(y - 7), f(22 * (n - 1) + 6), OUTLINE,
                     f(x), f(y - 16), f(22 * (n - 1) + 6), f(x), f(y - 7), f(22 * (n - 1) + 6)))

    def scenery(self):
        keep = [(px(s)[0], px(s)[1], 120) for s in self.L.get("keep_clear", [])]
        items = []
        tries = 0
        want = self.L.get("trees", 46)
        while len(items) < want and tries < 6000:
            tries += 1
            x, y = self.rng.uniform(-20, W + 20), self.rng.uniform(60, H + 30)
            if not self.free(x, y, road=78, site=100, extra=keep):
                continue
            if any(math.hypot(x - a, y - b) < 62 for a, b, _ in items):
                continue
            items.append((x, y, self.rng.random()))
        for x, y, r in sorted(items, key=lambda t: t[1]):
            s = self.rng.uniform(0.85, 1.2)
            if r < 0.45:
                self.tree(x, y, s, "round")
            elif r < 0.7:
                self.tree(x, y, s * 0.9, "pine")
            elif r < 0.85:
                self.bush(x, y, s, r < 0.78)
            else:
                self.rock(x, y, s * 0.9)
        for fx, fy, n in self.L.get("fences", []):
            x, y = px((fx, fy))
            self.fence(x, y, n)

    # ---- the meadow style: every motif placed by the layout ----
    def meadow(self):
        """Draws the layout's "meadow" list in its order: each entry names a motif and gives its placement.

        "roads" draws the layout's roads and ["site", k] its k-th construction site, so those numbers stay
        the ones the scene data uses; trees take their colours from the palette's "meadow_trees"."""
        trees = self.pal.get("meadow_trees", [])
        where = self.L.get("_file", "layout")
        for entry in self.L["meadow"]:
            name, args = entry[0], entry[1:]
            if name not in meadow_motifs.MOTIFS | {"roads", "site", "tree"}:
                raise SystemExit("%s: meadow entry %r: unknown motif %r" % (where, entry, name))
            try:
                if name == "roads":
                    self.add(meadow_motifs.roads([[px(p) for p in pts] for pts in self.L["roads"].values()]))
                elif name == "site":
                    self.add(meadow_motifs.site(*self.sites[args[0]]))
                elif name == "tree":
                    self.add(meadow_motifs.tree(args[0], args[1], args[2], *trees[args[3]]))
                else:
                    self.add(getattr(meadow_motifs, name)(*args))
            except (TypeError, ValueError, KeyError, IndexError) as e:
                raise SystemExit("%s: meadow entry %r: %s" % (where, entry, e))

    def render(self):
        if "meadow" in self.L:
            self.defs()
            self.meadow()
            return self.finish()
        self.ground()
        self.ponds()
        self.road_layers()
        self.scenery()
        self.gate()
        return self.finish()

    def finish(self):
        self.add('<rect x="0" y="0" width="%d" height="%d" fill="url(#vign)"/>' % (W, H))
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (W, H, W, H) +
                "".join(self.out) + "</svg>\n")


def main():
    for layout_file in sys.argv[1:]:
        with open(layout_file) as fh:
            layout = json.load(fh)
        layout["_file"] = layout_file
        svg = Map(layout).render()
        target = layout_file.replace("_layout.json", ".svg")
        with open(target, "w") as fh:
            fh.write(svg)
        print(target, len(svg) // 1024, "KiB")


if __name__ == "__main__":
    main()
