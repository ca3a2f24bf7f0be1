"""Two-legged units: one rig (legs, body, arms, head, weapon) with a look per kind.

Coordinates: feet at (0, 0), up is negative y. Facings down / up / side (right).
Arm angles: 0 hangs down, 90 points forward, 180 straight up.
"""

import math

import palette as P
from kit import f


def rad(d):
    return math.radians(d)


class Look:
    def __init__(self, **kw):
        self.h = 34            # feet to crown
        self.width = 1.0       # body breadth factor
        self.skin = P.SKIN_GREEN
        self.shirt = P.WOOD
        self.legs = P.WOOD_DARK
        self.boots = P.WOOD_DARK
        self.head = "goblin"
        self.weapon = None
        self.shield = None
        self.robe = None
        self.belt = P.WOOD_DARK
        self.armour = None
        self.cape = None
        self.stride = 26
        self.limb = 3.6
        self.extra = None
        self.__dict__.update(kw)


def walk_pose(t, look):
    s = math.sin(2 * math.pi * t)
    return dict(swing=look.stride * s, bob=abs(math.cos(2 * math.pi * t)) * 1.4, arm=18 * s, wa=20 - 8 * s, wb=150)


ATTACK = [(20, 150), (175, 235), (120, 175), (70, 80)]


# casters lift the staff instead of swinging it over the head
CAST = [(20, 150), (100, 190), (90, 170), (60, 120)]


def attack_pose(t, look):
    frames = CAST if look.weapon in ("totem", "skullstaff") else ATTACK
    k = min(len(frames) - 1, int(round(t * (len(frames) - 1))))
    a, b = frames[k]
    return dict(swing=0, bob=0, arm=0, wa=a, wb=b)


def rig(p, facing, mode, t, look):
    if mode == "attack":
        pose = attack_pose(t, look)
    elif mode == "hit":
        pose = dict(swing=10, bob=0, arm=-30, wa=110, wb=220)
    else:
        pose = walk_pose(t, look)
    h = look.h
    L = h * 0.3
    torso = h * 0.33
    hr = h * 0.2
    bw = h * 0.36 * look.width
    hip = -L - pose["bob"] * 0.3
    sh = hip - torso
    head_y = sh - hr * 0.75
    side = facing == "side"
    back = facing == "up"
    d = dict(h=h, L=L, torso=torso, hr=hr, bw=bw, hip=hip, sh=sh, head_y=head_y, pose=pose, facing=facing)

    def leg(x, ang, colour, lift=0.0):
        fx = x + L * math.sin(rad(ang))
        fy = hip + L * math.cos(rad(ang)) - lift
        p.limb((x, hip), (fx, fy), look.limb + 0.6, colour)
        if look.boots:
            p.ellipse(fx + (2 if side else 0), fy - 0.5, 3.2 if side else 2.6, 2, look.boots, width=1)

    def arm(x, ang, colour, front=True):
        ln = torso * 0.85
        if side:
            hx, hy = x + ln * math.sin(rad(ang)), sh + 1 + ln * math.cos(rad(ang))
        else:
            sgn = 1 if x > 0 else -1
            c = math.cos(rad(ang))
            hx, hy = x + sgn * (1.5 + 2 * abs(math.sin(rad(ang)))), sh + 1 + ln * c
        p.limb((x, sh + 1.5), (hx, hy), look.limb, colour)
        p.circle(hx, hy, look.limb * 0.62, look.skin, width=1)
        return hx, hy

    def weapon(hx, hy, beta):
        if not look.weapon:
            return
        if side:
            vx, vy = math.sin(rad(beta)), math.cos(rad(beta))
        else:
            vx, vy = 0.25 * math.sin(rad(beta)) * (-1 if hx < 0 else 1), math.cos(rad(beta))
            vx = -0.25 if hx < 0 else 0.25
            if vy > 0:
                vx *= 0.5
        WEAPONS[look.weapon](p, hx, hy, vx, vy, look)

    def body():
        if look.robe:
            robe(p, d, look, t if mode == "walk" else 0.0)
        else:
            p.rect(-bw / 2 if not side else -bw * 0.35, sh, bw if not side else bw * 0.7, torso + 2, look.shirt,
                   r=bw * 0.3)
        if look.armour:
            look.armour(p, d, look)
        if look.belt and not look.robe:
            w_ = bw if not side else bw * 0.7
            p.rect(-w_ / 2, hip - 3, w_, 3, look.belt, r=1, width=1)

    swing = pose["swing"]
    wa, wb = pose["wa"], pose["wb"]
    if look.wings and not back:
        look.wings(p, d, look, t)
    if side:
        if look.cape:
            look.cape(p, d, look)
        back_colour = P.shade(look.legs, 0.8)
        if not look.robe:
            leg(-1, -swing, back_colour)
        bx, by = arm_back_side(p, d, look, pose)
        if look.shield:
            look.shield(p, bx, by, "side", look)
        body()
        if not look.robe:
            leg(1, swing, look.legs)
        heads_side(p, d, look)
        hx, hy = arm(2, wa, look.skin if look.bare_arms else look.shirt)
        weapon(hx, hy, wb)
    else:
        lift_l = max(0.0, math.sin(2 * math.pi * t)) * 2.5 if mode == "walk" else 0
        lift_r = max(0.0, -math.sin(2 * math.pi * t)) * 2.5 if mode == "walk" else 0
        wx = -bw / 2 - 1 if not back else bw / 2 + 1  # the weapon hand is the unit's right
        if back:
            if look.weapon:
                hx, hy = arm(wx, wa, look.skin if look.bare_arms else look.shirt)
                weapon(hx, hy, wb)
        if not look.robe:
            leg(-bw * 0.25, 0, look.legs, lift_l)
            leg(bw * 0.25, 0, look.legs, lift_r)
        if back and look.cape:
            look.cape(p, d, look)
        body()
        ox = -wx
        arm(ox, 20 + pose["arm"] * 0.5, look.skin if look.bare_arms else look.shirt)
        if look.shield and not back:
            look.shield(p, ox + (2 if ox > 0 else -2), sh + torso * 0.6, "front", look)
        heads(p, d, look, back)
        if not back:
            hx, hy = arm(wx, wa, look.skin if look.bare_arms else look.shirt)
            weapon(hx, hy, wb)
        elif look.shield:
            look.shield(p, ox, sh + torso * 0.6, "back", look)
    if look.wings and back:
        look.wings(p, d, look, t)
    if look.extra:
        look.extra(p, d, look, t)
    return d


def arm_back_side(p, d, look, pose):
    ln = d["torso"] * 0.8
    ang = -pose["arm"] + 10
    x, y = -2, d["sh"] + 1.5
    hx, hy = x + ln * math.sin(rad(ang)), y + ln * math.cos(rad(ang))
    colour = P.shade(look.skin if look.bare_arms else look.shirt, 0.8)
    p.limb((x, y), (hx, hy), look.limb, colour)
    p.circle(hx, hy, look.limb * 0.62, P.shade(look.skin, 0.8), width=1)
    return hx, hy


def robe(p, d, look, t):
    bw, sh, hip = d["bw"], d["sh"], d["hip"]
    side = d["facing"] == "side"
    w = bw * (0.75 if side else 1.0)
    sw = math.sin(2 * math.pi * t) * 2.2
    hem = w * 1.35
    p.path("M %s %s L %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
        f(-w / 2), f(sh + 1), f(-hem / 2 + sw), f(-1), f(sw * 0.5), f(2.5), f(hem / 2 + sw), f(-1), f(w / 2 + 2), f(sh + 6),
        f(w / 2), f(sh + 1)), look.robe)
    p.path("M %s %s L %s %s L %s %s L %s %s Z" % (f(-w / 2), f(sh), f(w / 2), f(sh), f(w * 0.45), f(hip + 2), f(-w * 0.45),
                                                  f(hip + 2)), look.robe)
    if look.robe_trim:
        p.line([(-hem / 2 + sw + 1, -2.5), (sw * 0.5, 0.8), (hem / 2 + sw - 1, -2.5)], look.robe_trim, 1.6)
        if not side and d["facing"] == "down":
            p.line([(0, sh + 2), (sw * 0.4, -1)], look.robe_trim, 1.6)
    p.rect(-w * 0.48, hip - 4, w * 0.96, 3, look.belt or P.WOOD_DARK, r=1, width=1)


# --- heads ---

def eyes(p, x, y, gap, r=1.3, colour=None, glow=None):
    for dx in (-gap, gap):
        if glow:
            p.circle(x + dx, y, r * 1.9, glow, line=False, flat=True, opacity=0.5)
        p.ellipse(x + dx, y, r * 0.9, r * 1.15, colour or P.OUTLINE, line=False, flat=True)
        if not glow and not colour:
            p.circle(x + dx - r * 0.3, y - r * 0.4, r * 0.35, P.WHITE, line=False, flat=True)


def heads(p, d, look, back):
    HEADS[look.head](p, d, look, "up" if back else "down")


def heads_side(p, d, look):
    HEADS[look.head](p, d, look, "side")


def head_goblin(p, d, look, facing):
    y, r = d["head_y"], d["hr"] * 1.05
    ear = look.skin
    if facing == "side":
        p.poly([(-r * 0.3, y - r * 0.2), (-r * 2.0, y - r * 0.9), (-r * 0.5, y + r * 0.4)], ear)
        p.ellipse(0, y, r * 1.05, r * 0.92, look.skin)
        p.poly([(r * 0.8, y - r * 0.1), (r * 1.55, y + r * 0.35), (r * 0.8, y + r * 0.35)], look.skin)  # long nose
        p.ellipse(r * 0.45, y - r * 0.15, r * 0.22, r * 0.3, P.FIRE_LIGHT, line=False, flat=True)
        p.circle(r * 0.52, y - r * 0.12, r * 0.12, P.OUTLINE, line=False, flat=True)
        p.line([(r * 0.3, y + r * 0.55), (r * 0.8, y + r * 0.5)], P.OUTLINE, 1)
    else:
        for sgn in (-1, 1):
            p.poly([(sgn * r * 0.7, y - r * 0.2), (sgn * r * 2.1, y - r * 0.85), (sgn * r * 0.75, y + r * 0.45)], ear)
            p.poly([(sgn * r * 0.9, y - r * 0.05), (sgn * r * 1.7, y - r * 0.6), (sgn * r * 0.9, y + r * 0.25)],
                   P.shade(ear, 0.75), line=False, flat=True)
        p.ellipse(0, y, r * 1.05, r * 0.92, look.skin)
        if facing == "down":
            for sgn in (-1, 1):
                p.ellipse(sgn * r * 0.38, y - r * 0.12, r * 0.24, r * 0.3, P.FIRE_LIGHT, line=False, flat=True)
                p.circle(sgn * r * 0.38, y - r * 0.08, r * 0.12, P.OUTLINE, line=False, flat=True)
            p.poly([(0, y - r * 0.05), (r * 0.18, y + r * 0.35), (-r * 0.18, y + r * 0.35)], P.shade(look.skin, 0.8), width=1)
            p.line([(-r * 0.4, y + r * 0.55), (r * 0.4, y + r * 0.55)], P.OUTLINE, 1.1)
            p.poly([(-r * 0.25, y + r * 0.55), (-r * 0.15, y + r * 0.75), (-r * 0.05, y + r * 0.55)], P.BONE, line=False, flat=True)
    if look.hat:
        look.hat(p, d, look, facing)


def head_orc(p, d, look, facing):
    y, r = d["head_y"] + 1, d["hr"] * 1.05
    if facing == "side":
        p.ellipse(0, y, r * 1.05, r * 0.95, look.skin)
        p.rect(r * 0.1, y - r * 0.05, r * 1.05, r * 0.85, look.skin, r=r * 0.35)  # heavy jaw
        p.poly([(r * 0.9, y + r * 0.5), (r * 1.15, y - r * 0.05), (r * 1.2, y + r * 0.45)], P.BONE, width=1)
        p.rect(r * 0.1, y - r * 0.45, r * 0.9, r * 0.22, P.shade(look.skin, 0.7), r=1, line=False)
        p.circle(r * 0.55, y - r * 0.2, r * 0.13, P.UI_RED, line=False, flat=True)
        p.poly([(-r * 0.9, y - r * 0.1), (-r * 1.4, y - r * 0.35), (-r * 0.9, y + r * 0.25)], look.skin, width=1)
    else:
        for sgn in (-1, 1):
            p.poly([(sgn * r * 0.9, y - r * 0.1), (sgn * r * 1.45, y - r * 0.35), (sgn * r * 0.95, y + r * 0.25)], look.skin,
                   width=1)
        p.ellipse(0, y, r * 1.05, r * 0.95, look.skin)
        if facing == "down":
            p.rect(-r * 0.8, y + r * 0.05, r * 1.6, r * 0.8, look.skin, r=r * 0.35)
            p.rect(-r * 0.75, y - r * 0.45, r * 1.5, r * 0.24, P.shade(look.skin, 0.65), r=1, line=False)
            eyes(p, 0, y - r * 0.18, r * 0.38, r * 0.17, colour=P.UI_RED)
            for sgn in (-1, 1):
                p.poly([(sgn * r * 0.45, y + r * 0.6), (sgn * r * 0.55, y - r * 0.05), (sgn * r * 0.25, y + r * 0.55)], P.BONE,
                       width=1)
    if look.hat:
        look.hat(p, d, look, facing)


def head_ogre(p, d, look, facing):
    y, r = d["head_y"] + 3, d["hr"] * 0.9
    if facing == "side":
        p.ellipse(r * 0.1, y, r * 1.1, r, look.skin)
        p.ellipse(r * 0.85, y + r * 0.1, r * 0.4, r * 0.35, P.shade(look.skin, 0.9), width=1)
        p.circle(r * 0.45, y - r * 0.3, r * 0.12, P.OUTLINE, line=False, flat=True)
        p.line([(r * 0.2, y + r * 0.55), (r * 0.9, y + r * 0.5)], P.OUTLINE, 1.2)
    else:
        p.ellipse(0, y, r * 1.1, r, look.skin)
        if facing == "down":
            p.ellipse(0, y + r * 0.1, r * 0.32, r * 0.26, P.shade(look.skin, 0.85), width=1)
            eyes(p, 0, y - r * 0.3, r * 0.35, r * 0.12)
            p.path("M %s %s Q 0 %s %s %s" % (f(-r * 0.55), f(y + r * 0.5), f(y + r * 0.75), f(r * 0.55), f(y + r * 0.5)),
                   None)
            p.poly([(-r * 0.4, y + r * 0.55), (-r * 0.3, y + r * 0.25), (-r * 0.2, y + r * 0.6)], P.BONE, width=0.9)
            p.poly([(r * 0.4, y + r * 0.55), (r * 0.3, y + r * 0.25), (r * 0.2, y + r * 0.6)], P.BONE, width=0.9)
        else:
            p.line([(-r * 0.2, y - r * 0.7), (0, y - r * 0.9), (r * 0.2, y - r * 0.7)], P.shade(look.skin, 0.6), 1.2)
    # topknot
    p.ellipse(-r * 0.1 if facing == "side" else 0, y - r * 1.0, r * 0.3, r * 0.22, P.WOOD_DARK, width=1)


def head_skull(p, d, look, facing):
    y, r = d["head_y"], d["hr"] * 0.95
    if facing == "side":
        p.ellipse(0, y - r * 0.1, r, r * 0.9, P.BONE)
        p.rect(r * 0.05, y + r * 0.3, r * 0.85, r * 0.55, P.BONE, r=2)
        p.circle(r * 0.45, y - r * 0.1, r * 0.26, P.OUTLINE, line=False, flat=True)
        p.circle(r * 0.45, y - r * 0.1, r * 0.1, P.FIRE_LIGHT, line=False, flat=True)
        for k in range(3):
            p.line([(r * (0.3 + k * 0.22), y + r * 0.45), (r * (0.3 + k * 0.22), y + r * 0.8)], P.OUTLINE, 0.8)
    else:
        p.ellipse(0, y - r * 0.1, r, r * 0.9, P.BONE)
        if facing == "down":
            p.rect(-r * 0.55, y + r * 0.35, r * 1.1, r * 0.55, P.BONE, r=2)
            for sgn in (-1, 1):
                p.ellipse(sgn * r * 0.38, y - r * 0.05, r * 0.28, r * 0.3, P.OUTLINE, line=False, flat=True)
                p.circle(sgn * r * 0.38, y - r * 0.02, r * 0.1, P.FIRE_LIGHT, line=False, flat=True)
            p.poly([(0, y + r * 0.2), (r * 0.1, y + r * 0.38), (-r * 0.1, y + r * 0.38)], P.OUTLINE, line=False, flat=True)
            for k in range(-2, 3):
                p.line([(k * r * 0.18, y + r * 0.5), (k * r * 0.18, y + r * 0.85)], P.OUTLINE, 0.8)
        else:
            p.line([(0, y - r * 0.9), (0, y + r * 0.2)], P.shade(P.BONE, 0.7), 0.9)
    if look.hat:
        look.hat(p, d, look, facing)


def head_helm(p, d, look, facing):
    """The knight: a barrel helm with a visor slit and a plume."""
    y, r = d["head_y"], d["hr"] * 1.02
    metal = P.METAL
    plume = P.UI_BLUE
    if facing == "side":
        p.path("M %s %s Q %s %s %s %s Q %s %s %s %s" % (f(-r * 0.2), f(y - r * 0.9), f(-r * 1.6), f(y - r * 1.5),
                                                       f(-r * 1.9), f(y - r * 0.1), f(-r * 1.1), f(y - r * 0.6),
                                                       f(-r * 0.2), f(y - r * 0.9)), plume)
        p.rect(-r * 0.95, y - r, r * 1.9, r * 1.9, metal, r=r * 0.55)
        p.rect(r * 0.2, y - r * 0.25, r * 0.8, r * 0.2, P.OUTLINE, r=0.5, line=False, flat=True)
        for k in range(2):
            p.circle(r * 0.55 + k * r * 0.2, y + r * 0.3, 0.6, P.OUTLINE, line=False, flat=True)
        p.rect(-r * 0.95, y - r * 0.05, r * 1.9, r * 0.16, P.GOLD, r=0.5, line=False)
    else:
        if facing == "up":
            p.rect(-r, y - r, r * 2, r * 1.9, metal, r=r * 0.55)
            p.path("M %s %s Q 0 %s %s %s Q 0 %s %s %s" % (f(-r * 0.35), f(y - r * 0.8), f(y - r * 2.2), f(r * 0.35),
                                                         f(y - r * 0.8), f(y + r * 0.6), f(-r * 0.35), f(y - r * 0.8)), plume)
        else:
            p.path("M %s %s Q 0 %s %s %s Q 0 %s %s %s" % (f(-r * 0.35), f(y - r * 0.8), f(y - r * 2.2), f(r * 0.35),
                                                         f(y - r * 0.8), f(y - r * 1.2), f(-r * 0.35), f(y - r * 0.8)), plume)
            p.rect(-r, y - r, r * 2, r * 1.9, metal, r=r * 0.55)
            p.rect(-r * 0.75, y - r * 0.25, r * 1.5, r * 0.22, P.OUTLINE, r=0.5, line=False, flat=True)
            p.line([(0, y), (0, y + r * 0.7)], P.OUTLINE, 1)
            p.rect(-r, y - r * 0.5, r * 2, r * 0.14, P.GOLD, r=0.5, line=False)


def head_hood(p, d, look, facing):
    y, r = d["head_y"], d["hr"] * 1.1
    hood = look.hood or look.robe
    if facing == "side":
        p.path("M %s %s Q %s %s %s %s L %s %s Q %s %s %s %s Z" % (
            f(-r * 0.9), f(y + r * 0.9), f(-r * 1.2), f(y - r * 1.2), f(r * 0.2), f(y - r * 1.3), f(r * 0.95), f(y + r * 0.1),
            f(r * 0.9), f(y + r * 0.8), f(-r * 0.9), f(y + r * 0.9)), hood)
        p.ellipse(r * 0.45, y + r * 0.1, r * 0.45, r * 0.6, P.OUTLINE, line=False, flat=True)
        p.circle(r * 0.62, y, r * 0.14, look.eye_glow or P.FIRE_LIGHT, line=False, flat=True)
    else:
        p.path("M %s %s Q %s %s 0 %s Q %s %s %s %s Z" % (
            f(-r * 1.05), f(y + r * 0.95), f(-r * 1.15), f(y - r * 1.0), f(y - r * 1.45), f(r * 1.15), f(y - r * 1.0),
            f(r * 1.05), f(y + r * 0.95)), hood)
        if facing == "down":
            p.ellipse(0, y + r * 0.15, r * 0.62, r * 0.65, P.OUTLINE, line=False, flat=True)
            eyes(p, 0, y + r * 0.05, r * 0.26, r * 0.14, colour=look.eye_glow or P.FIRE_LIGHT, glow=look.eye_glow)
            if look.face:
                look.face(p, d, look)
        else:
            p.line([(0, y - r * 1.3), (0, y + r * 0.8)], P.shade(hood, 0.7), 1)


def head_imp(p, d, look, facing):
    y, r = d["head_y"], d["hr"] * 1.05
    horn = P.BONE
    if facing == "side":
        p.path("M %s %s Q %s %s %s %s Q %s %s %s %s Z" % (f(-r * 0.1), f(y - r * 0.6), f(-r * 0.4), f(y - r * 1.8),
                                                          f(-r * 1.2), f(y - r * 1.9), f(-r * 0.3), f(y - r * 1.4),
                                                          f(-r * 0.55), f(y - r * 0.4)), horn)
        p.ellipse(0, y, r, r * 0.92, look.skin)
        p.poly([(r * 0.5, y - r * 0.4), (r * 1.3, y - r * 0.1), (r * 0.7, y + r * 0.2)], P.shade(look.skin, 0.85), width=1)
        p.circle(r * 0.45, y - r * 0.15, r * 0.16, P.FIRE_LIGHT, line=False, flat=True)
        p.line([(r * 0.2, y + r * 0.5), (r * 0.75, y + r * 0.4)], P.OUTLINE, 1)
    else:
        for sgn in (-1, 1):
            p.path("M %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
                f(sgn * r * 0.3), f(y - r * 0.7), f(sgn * r * 0.7), f(y - r * 1.8), f(sgn * r * 1.3), f(y - r * 1.9),
                f(sgn * r * 0.85), f(y - r * 1.3), f(sgn * r * 0.8), f(y - r * 0.5)), horn)
            p.poly([(sgn * r * 0.8, y - r * 0.1), (sgn * r * 1.6, y - r * 0.4), (sgn * r * 0.85, y + r * 0.3)], look.skin, width=1)
        p.ellipse(0, y, r, r * 0.92, look.skin)
        if facing == "down":
            eyes(p, 0, y - r * 0.12, r * 0.36, r * 0.2, colour=P.FIRE_LIGHT)
            p.path("M %s %s Q 0 %s %s %s" % (f(-r * 0.45), f(y + r * 0.35), f(y + r * 0.7), f(r * 0.45), f(y + r * 0.35)),
                   P.OUTLINE, flat=True, line=False)
            p.poly([(-r * 0.3, y + r * 0.42), (-r * 0.2, y + r * 0.6), (-r * 0.1, y + r * 0.45)], P.WHITE, line=False, flat=True)
            p.poly([(r * 0.3, y + r * 0.42), (r * 0.2, y + r * 0.6), (r * 0.1, y + r * 0.45)], P.WHITE, line=False, flat=True)


def head_golem(p, d, look, facing):
    y, r = d["head_y"] + 2, d["hr"] * 0.85
    if facing == "side":
        p.poly([(-r, y - r * 0.8), (r * 0.8, y - r), (r * 1.1, y + r * 0.7), (-r * 0.8, y + r * 0.9)], P.STONE)
        p.rect(r * 0.3, y - r * 0.3, r * 0.7, r * 0.3, P.ICE, r=1, line=False, flat=True)
    else:
        p.poly([(-r, y - r * 0.8), (r, y - r * 0.9), (r * 1.1, y + r * 0.8), (-r * 1.05, y + r * 0.9)], P.STONE)
        if facing == "down":
            for sgn in (-1, 1):
                p.circle(sgn * r * 0.45, y - r * 0.1, r * 0.5, P.ICE, line=False, flat=True, opacity=0.35)
                p.rect(sgn * r * 0.45 - r * 0.25, y - r * 0.22, r * 0.5, r * 0.25, P.ICE, r=1, line=False, flat=True)
            p.line([(-r * 0.4, y + r * 0.5), (r * 0.4, y + r * 0.5)], P.STONE_DARK, 1.4)
        else:
            p.poly([(-r * 0.5, y - r * 0.2), (r * 0.3, y + r * 0.4), (r * 0.4, y - r * 0.5)], P.GRASS, line=False, flat=True)


HEADS = {"goblin": head_goblin, "orc": head_orc, "ogre": head_ogre, "skull": head_skull, "helm": head_helm,
         "hood": head_hood, "imp": head_imp, "golem": head_golem}


# --- weapons: from the hand (hx, hy) along (vx, vy) ---

def _dir(vx, vy):
    n = math.hypot(vx, vy) or 1
    return vx / n, vy / n


def w_dagger(p, hx, hy, vx, vy, look):
    vx, vy = _dir(vx, vy)
    p.line([(hx, hy), (hx + vx * 3, hy + vy * 3)], P.WOOD_DARK, 2.4)
    p.poly([(hx + vx * 3 - vy * 2, hy + vy * 3 + vx * 2), (hx + vx * 11, hy + vy * 11), (hx + vx * 3 + vy * 2, hy + vy * 3 - vx * 2)],
           P.METAL, width=1)


def w_sword(p, hx, hy, vx, vy, look):
    vx, vy = _dir(vx, vy)
    ln = look.h * 0.5
    p.line([(hx - vy * 4, hy + vx * 4), (hx + vy * 4, hy - vx * 4)], P.GOLD_DARK, 2.2)
    p.poly([(hx + vx * 2 - vy * 1.8, hy + vy * 2 + vx * 1.8), (hx + vx * ln, hy + vy * ln),
            (hx + vx * 2 + vy * 1.8, hy + vy * 2 - vx * 1.8)], P.METAL, width=1)
    p.line([(hx + vx * 3, hy + vy * 3), (hx + vx * (ln - 3), hy + vy * (ln - 3))], P.WHITE, 0.8, opacity=0.8)


def w_axe(p, hx, hy, vx, vy, look):
    vx, vy = _dir(vx, vy)
    ln = look.h * 0.45
    tx, ty = hx + vx * ln, hy + vy * ln
    p.line([(hx - vx * 3, hy - vy * 3), (tx, ty)], P.OUTLINE, 4.2)
    p.line([(hx - vx * 3, hy - vy * 3), (tx, ty)], P.WOOD, 2.2)
    nx, ny = -vy, vx
    p.path("M %s %s Q %s %s %s %s L %s %s Z" % (
        f(tx - vx * 2), f(ty - vy * 2), f(tx + nx * 9 + vx * 2), f(ty + ny * 9 + vy * 2), f(tx - vx * 9 + nx * 4),
        f(ty - vy * 9 + ny * 4), f(tx - vx * 8), f(ty - vy * 8)), P.METAL, width=1.1)


def w_club(p, hx, hy, vx, vy, look):
    vx, vy = _dir(vx, vy)
    ln = look.h * 0.42
    tx, ty = hx + vx * ln, hy + vy * ln
    nx, ny = -vy, vx
    p.poly([(hx + nx * 1.6, hy + ny * 1.6), (tx + nx * 4.5, ty + ny * 4.5), (tx + vx * 3, ty + vy * 3),
            (tx - nx * 4.5, ty - ny * 4.5), (hx - nx * 1.6, hy - ny * 1.6)], P.WOOD)
    for k in (0.55, 0.8):
        x, y = hx + vx * ln * k, hy + vy * ln * k
        p.poly([(x + nx * 3, y + ny * 3), (x + nx * 6 + vx * 1.5, y + ny * 6 + vy * 1.5), (x + nx * 3 + vx * 3, y + ny * 3 + vy * 3)],
               P.BONE, width=0.9)


def w_staff(p, hx, hy, vx, vy, look):
    """A long staff held upright; its head is the kind's sign (totem or skull)."""
    ln = look.h * 0.62
    tx, ty = hx + (2 if vx >= 0 else -2), hy - ln * 0.75
    bx, by = hx - (1 if vx >= 0 else -1), hy + ln * 0.3
    p.line([(bx, by), (tx, ty)], P.OUTLINE, 4)
    p.line([(bx, by), (tx, ty)], P.WOOD, 2)
    if look.weapon == "totem":
        p.poly([(tx - 4, ty + 1), (tx - 4, ty - 6), (tx, ty - 9), (tx + 4, ty - 6), (tx + 4, ty + 1)], P.WOOD_LIGHT, width=1)
        p.circle(tx - 1.5, ty - 4, 0.9, P.OUTLINE, line=False, flat=True)
        p.circle(tx + 1.5, ty - 4, 0.9, P.OUTLINE, line=False, flat=True)
        for sgn in (-1, 1):
            p.path("M %s %s Q %s %s %s %s" % (f(tx + sgn * 4), f(ty - 3), f(tx + sgn * 9), f(ty - 4), f(tx + sgn * 8),
                                             f(ty + 3)), None)
            p.ellipse(tx + sgn * 7, ty - 1, 1.8, 3.5, P.UI_RED if sgn < 0 else P.GOLD, width=0.9)
        p.circle(tx, ty - 10.5, 2.5, P.POISON, line=False, flat=True, opacity=0.6)
    else:
        p.circle(tx, ty - 3, 4.6, look.orb or P.POISON, line=False, flat=True, opacity=0.35)
        p.ellipse(tx, ty - 3, 3.8, 3.4, P.BONE, width=1)
        p.circle(tx - 1.4, ty - 3.2, 0.9, P.POISON, line=False, flat=True)
        p.circle(tx + 1.4, ty - 3.2, 0.9, P.POISON, line=False, flat=True)
        p.line([(tx - 3, ty + 1), (tx - 6, ty - 6)], P.BONE, 1.4)
        p.line([(tx + 3, ty + 1), (tx + 6, ty - 6)], P.BONE, 1.4)


def w_fork(p, hx, hy, vx, vy, look):
    vx, vy = _dir(vx, vy)
    ln = look.h * 0.55
    tx, ty = hx + vx * ln, hy + vy * ln
    p.line([(hx - vx * 5, hy - vy * 5), (tx, ty)], P.OUTLINE, 3.4)
    p.line([(hx - vx * 5, hy - vy * 5), (tx, ty)], P.STONE_DARK, 1.6)
    nx, ny = -vy, vx
    p.line([(tx + nx * 3.5 + vx * 4, ty + ny * 3.5 + vy * 4), (tx + nx * 3.5, ty + ny * 3.5), (tx - nx * 3.5, ty - ny * 3.5),
            (tx - nx * 3.5 + vx * 4, ty - ny * 3.5 + vy * 4)], P.OUTLINE, 3)
    p.line([(tx + nx * 3.5 + vx * 4, ty + ny * 3.5 + vy * 4), (tx + nx * 3.5, ty + ny * 3.5), (tx - nx * 3.5, ty - ny * 3.5),
            (tx - nx * 3.5 + vx * 4, ty - ny * 3.5 + vy * 4)], P.FIRE_LIGHT, 1.2)
    p.line([(tx, ty), (tx + vx * 5, ty + vy * 5)], P.FIRE_LIGHT, 1.2)


def w_bone(p, hx, hy, vx, vy, look):
    """Skeleton's notched old sword."""
    vx, vy = _dir(vx, vy)
    ln = look.h * 0.42
    p.line([(hx - vy * 3, hy + vx * 3), (hx + vy * 3, hy - vx * 3)], P.STONE_DARK, 2)
    p.poly([(hx + vx * 2 - vy * 1.6, hy + vy * 2 + vx * 1.6), (hx + vx * ln, hy + vy * ln),
            (hx + vx * (ln * 0.6) + vy * 1.4, hy + vy * (ln * 0.6) - vx * 1.4), (hx + vx * (ln * 0.5) + vy * 2.2, hy + vy * (ln * 0.5) - vx * 2.2),
            (hx + vx * 2 + vy * 1.8, hy + vy * 2 - vx * 1.8)], P.STONE, width=1)


WEAPONS = {"dagger": w_dagger, "sword": w_sword, "axe": w_axe, "club": w_club, "totem": w_staff, "skullstaff": w_staff,
           "fork": w_fork, "bone": w_bone}


# --- shields, armour, capes, hats ---

def round_shield(colour, boss=P.METAL):
    def draw(p, x, y, facing, look):
        r = look.h * 0.2
        if facing == "side":
            p.ellipse(x - 1, y, r * 0.45, r, colour)
            return
        p.circle(x, y, r, colour)
        p.circle(x, y, r * 0.35, boss, width=1)
        if facing == "front":
            p.add('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="1.2"/>' % (f(x), f(y), f(r - 1.8), P.light(colour, 0.35)))
    return draw


def kite_shield(p, x, y, facing, look):
    r = look.h * 0.22
    if facing == "side":
        p.path("M %s %s L %s %s Q %s %s %s %s Z" % (f(x - 1), f(y - r), f(x + 2), f(y - r), f(x + 3), f(y + r * 0.4),
                                                   f(x), f(y + r * 1.2)), P.UI_BLUE)
        return
    p.path("M %s %s L %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
        f(x - r * 0.8), f(y - r), f(x + r * 0.8), f(y - r), f(x + r * 0.85), f(y + r * 0.3), f(x), f(y + r * 1.25),
        f(x - r * 0.85), f(y + r * 0.3), f(x - r * 0.8), f(y - r)), P.UI_BLUE if facing == "front" else P.WOOD)
    if facing == "front":
        p.line([(x, y - r + 2), (x, y + r)], P.GOLD, 1.6)
        p.line([(x - r * 0.6, y - r * 0.25), (x + r * 0.6, y - r * 0.25)], P.GOLD, 1.6)


def plate_armour(colour, trim=None):
    def draw(p, d, look):
        side = d["facing"] == "side"
        bw, sh, torso = d["bw"], d["sh"], d["torso"]
        w = bw * (0.72 if side else 1.0)
        p.rect(-w / 2 - 0.5, sh + 0.5, w + 1, torso * 0.62, colour, r=w * 0.25)
        if trim:
            p.line([(-w / 2 + 1.5, sh + torso * 0.62), (w / 2 - 1.5, sh + torso * 0.62)], trim, 1.4)
        if d["facing"] == "down":
            p.line([(0, sh + 2), (0, sh + torso * 0.55)], P.shade(colour, 0.6), 0.9)
        # shoulder plates: the orc's spiked, the knight's round
        for sgn in ((-1, 1) if not side else (1,)):
            x = sgn * w / 2 if not side else 0
            p.ellipse(x, sh + 1.5, 4.2 if not side else 4.6, 3.2, colour)
            if look.spikes:
                p.poly([(x - 1.6, sh), (x + sgn * 1.5, sh - 5), (x + 1.6, sh)], P.BONE, width=0.9)
    return draw


def red_cape(p, d, look):
    sh, hip = d["sh"], d["hip"]
    if d["facing"] == "side":
        p.path("M %s %s Q %s %s %s %s L %s %s Z" % (f(-2), f(sh), f(-9), f(hip), f(-8), f(-2), f(0), f(hip)), P.UI_RED)
    else:
        w = d["bw"]
        p.path("M %s %s L %s %s L %s %s Q 0 %s %s %s Z" % (f(-w / 2), f(sh), f(w / 2), f(sh), f(w / 2 + 2), f(-2),
                                                          f(0), f(-w / 2 - 2), f(-2)), P.UI_RED)


def feather_hat(p, d, look, facing):
    y, r = d["head_y"], d["hr"]
    p.path("M %s %s Q 0 %s %s %s Z" % (f(-r * 1.0), f(y - r * 0.45), f(y - r * 1.6), f(r * 1.0), f(y - r * 0.45)), P.WOOD)
    for k, col in ((-1, P.UI_RED), (0, P.GOLD), (1, P.UI_BLUE)):
        p.ellipse(k * r * 0.45, y - r * 1.55, r * 0.22, r * 0.7, col, width=0.9)
    p.rect(-r * 1.05, y - r * 0.6, r * 2.1, r * 0.3, P.BONE, r=1, width=0.9)


def orc_helmet(p, d, look, facing):
    y, r = d["head_y"] + 1, d["hr"] * 1.05
    p.path("M %s %s Q 0 %s %s %s Z" % (f(-r * 1.05), f(y - r * 0.2), f(y - r * 1.55), f(r * 1.05), f(y - r * 0.2)),
           P.STONE_DARK)
    if facing != "side":
        for sgn in (-1, 1):
            p.path("M %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
                f(sgn * r * 0.75), f(y - r * 0.6), f(sgn * r * 1.6), f(y - r * 0.9), f(sgn * r * 1.5), f(y - r * 1.8),
                f(sgn * r * 1.25), f(y - r * 1.0), f(sgn * r * 0.65), f(y - r * 0.95)), P.BONE)
    else:
        p.path("M %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
            f(-r * 0.2), f(y - r * 0.9), f(r * 0.6), f(y - r * 1.2), f(r * 0.5), f(y - r * 2.0), f(r * 0.2), f(y - r * 1.2),
            f(-r * 0.5), f(y - r * 1.1)), P.BONE)


def rusty_helmet(p, d, look, facing):
    y, r = d["head_y"], d["hr"] * 0.95
    p.path("M %s %s Q 0 %s %s %s Z" % (f(-r * 1.05), f(y - r * 0.3), f(y - r * 1.6), f(r * 1.05), f(y - r * 0.3)),
           P.DIRT_DARK)
    p.line([(-r * 1.05, y - r * 0.3), (r * 1.05, y - r * 0.3)], P.DIRT, 1.2)


def ribs(p, d, look):
    sh, torso = d["sh"], d["torso"]
    side = d["facing"] == "side"
    w = d["bw"] * (0.6 if side else 0.8)
    p.line([(0, sh), (0, d["hip"])], P.BONE, 2.4)
    for k in range(3):
        y = sh + 2 + k * torso * 0.22
        p.path("M %s %s Q 0 %s %s %s" % (f(-w / 2), f(y + 2), f(y - 1.5), f(w / 2), f(y + 2)), None)
        p.add('<path d="M %s %s Q 0 %s %s %s" fill="none" stroke="%s" stroke-width="2.6" stroke-linecap="round"/>' % (
            f(-w / 2), f(y + 2), f(y - 1.5), f(w / 2), f(y + 2), P.OUTLINE))
        p.add('<path d="M %s %s Q 0 %s %s %s" fill="none" stroke="%s" stroke-width="1.3" stroke-linecap="round"/>' % (
            f(-w / 2), f(y + 2), f(y - 1.5), f(w / 2), f(y + 2), P.BONE))
    p.ellipse(0, d["hip"] - 1, w * 0.45, 2.2, P.BONE, width=1)


def rocks(p, d, look):
    sh, torso, bw = d["sh"], d["torso"], d["bw"]
    side = d["facing"] == "side"
    w = bw * (0.8 if side else 1.1)
    p.poly([(-w / 2, sh + 2), (-w * 0.3, sh - 2), (w * 0.35, sh - 1.5), (w / 2 + 1, sh + 3), (w * 0.4, sh + torso),
            (-w * 0.45, sh + torso - 1)], P.STONE)
    p.line([(-w * 0.2, sh + 3), (0, sh + torso * 0.5), (w * 0.15, sh + torso * 0.8)], P.STONE_DARK, 1)
    if d["facing"] == "down":
        p.poly([(-2, sh + torso * 0.35), (0, sh + torso * 0.15), (2, sh + torso * 0.35), (0, sh + torso * 0.55)], P.ICE, width=1)
        p.circle(0, sh + torso * 0.35, 4, P.ICE, line=False, flat=True, opacity=0.3)
    # shoulder boulders with moss and a crystal
    for sgn in ((-1, 1) if not side else (1,)):
        x = sgn * w * 0.55 if not side else 1
        p.ellipse(x, sh + 1, 5.5, 4.5, P.STONE)
        p.ellipse(x - 1, sh - 2, 3.5, 1.6, P.GRASS, line=False, flat=True)
    if not side:
        p.poly([(-w * 0.55 - 1, sh - 2), (-w * 0.55 - 3, sh - 10), (-w * 0.55 + 1.5, sh - 3)], P.ICE, width=1)


def ogre_belly(p, d, look):
    sh, torso, bw = d["sh"], d["torso"], d["bw"]
    side = d["facing"] == "side"
    if d["facing"] == "up":
        p.rect(-bw / 2 + 2, sh + torso * 0.35, bw - 4, torso * 0.6, P.WOOD_DARK, r=3)
        return
    x = 3 if side else 0
    p.ellipse(x, sh + torso * 0.62, bw * (0.35 if side else 0.42), torso * 0.42, P.light(look.skin, 0.2))
    p.rect(-bw / 2 + (bw * 0.15 if side else 0), sh + torso * 0.8, bw * (0.7 if side else 1), torso * 0.3, P.WOOD_DARK, r=2)
    p.path("M %s %s L %s %s L %s %s Z" % (f(-bw * 0.3), f(sh), f(bw * 0.3), f(sh + torso * 0.5), f(bw * 0.25), f(sh)), None)
    p.line([(-bw * 0.35, sh + 1), (bw * 0.3, sh + torso * 0.45)], P.WOOD_DARK, 2.2)
    # necklace of teeth
    if not side:
        for k in range(-2, 3):
            p.poly([(k * 3 - 1, sh + 2), (k * 3, sh + 5), (k * 3 + 1, sh + 2)], P.BONE, width=0.8)


def imp_wings(p, d, look, t):
    sh = d["sh"]
    flap = math.sin(2 * math.pi * t * 2) * 3
    side = d["facing"] == "side"
    for sgn in ((-1, 1) if not side else (-1,)):
        x0 = sgn * 3 if not side else -3
        p.path("M %s %s L %s %s L %s %s L %s %s L %s %s Z" % (
            f(x0), f(sh + 2), f(x0 + sgn * 13), f(sh - 8 - flap), f(x0 + sgn * 12), f(sh + 3), f(x0 + sgn * 8), f(sh + 1),
            f(x0 + sgn * 5), f(sh + 6)), P.shade(look.skin, 0.65))


def imp_extra(p, d, look, t):
    hip = d["hip"]
    side = d["facing"] == "side"
    tx = -6 if side else 5
    p.path("M %s %s Q %s %s %s %s" % (f(0), f(hip), f(tx * 2), f(hip + 3), f(tx * 1.6), f(hip - 7)), None)
    p.add('<path d="M 0 %s Q %s %s %s %s" fill="none" stroke="%s" stroke-width="3.2" stroke-linecap="round"/>' % (
        f(hip), f(tx * 2), f(hip + 3), f(tx * 1.6), f(hip - 7), P.OUTLINE))
    p.add('<path d="M 0 %s Q %s %s %s %s" fill="none" stroke="%s" stroke-width="1.6" stroke-linecap="round"/>' % (
        f(hip), f(tx * 2), f(hip + 3), f(tx * 1.6), f(hip - 7), look.skin))
    p.poly([(tx * 1.6 - 2, hip - 6), (tx * 1.6, hip - 11), (tx * 1.6 + 2, hip - 6)], look.skin, width=1)


def necro_extra(p, d, look, t):
    # floating skulls circling the boss
    if d["facing"] == "up":
        return
    for k in range(2):
        a = 2 * math.pi * (t + k * 0.5)
        x = math.cos(a) * d["bw"] * 0.9
        y = d["sh"] - 4 + math.sin(a) * 3
        p.circle(x, y, 5, P.POISON, line=False, flat=True, opacity=0.3)
        p.ellipse(x, y, 2.8, 2.5, P.BONE, width=0.9)
        p.circle(x - 1, y - 0.3, 0.7, P.OUTLINE, line=False, flat=True)
        p.circle(x + 1, y - 0.3, 0.7, P.OUTLINE, line=False, flat=True)


def necro_collar(p, d, look):
    sh = d["sh"]
    w = d["bw"]
    if d["facing"] == "side":
        p.poly([(-w * 0.4, sh - 6), (-w * 0.2, sh + 2), (w * 0.2, sh + 1)], P.shade(P.ARCANE, 0.5))
        return
    for sgn in (-1, 1):
        p.poly([(sgn * w * 0.1, sh + 1), (sgn * w * 0.75, sh - 7), (sgn * w * 0.55, sh + 3)], P.shade(P.ARCANE, 0.5))
    p.circle(0, sh + 4, 2.2, P.POISON, width=1)
    for sgn in (-1, 1):
        p.ellipse(sgn * w * 0.45, sh + 1, 3.4, 2.8, P.BONE, width=1)


# --- the kinds ---

def _draw(look):
    def draw(p, facing, mode, t):
        rig(p, facing, mode, t, look)
    return draw


def defaults(**kw):
    base = dict(wings=None, hat=None, hood=None, eye_glow=None, face=None, orb=None, spikes=False, bare_arms=False,
                robe_trim=None)
    base.update(kw)
    return Look(**base)


goblin = _draw(defaults(h=30, width=0.95, skin=P.SKIN_GREEN, shirt=P.DIRT, legs=P.WOOD_DARK, head="goblin",
                        weapon="dagger", bare_arms=True, hat=None, stride=30))
orc = _draw(defaults(h=40, width=1.25, skin=P.shade(P.SKIN_GREEN, 0.8), shirt=P.WOOD_DARK, legs=P.STONE_DARK,
                     head="orc", weapon="axe", bare_arms=True, armour=plate_armour(P.STONE_DARK, P.BLOOD),
                     spikes=True, hat=orc_helmet, shield=round_shield(P.WOOD, P.STONE_DARK), limb=4.4, stride=22))
shaman = _draw(defaults(h=36, width=1.0, skin=P.SKIN_GREEN, shirt=P.WOOD, robe=P.UI_WOOD_LIGHT, robe_trim=P.GOLD,
                        head="goblin", weapon="totem", bare_arms=True, hat=feather_hat, stride=0))
skeleton = _draw(defaults(h=38, width=0.8, skin=P.BONE, shirt=None, legs=P.BONE, boots=None, head="skull",
                          weapon="bone", bare_arms=True, armour=ribs, belt=None, hat=rusty_helmet,
                          shield=round_shield(P.DIRT_DARK, P.STONE_DARK), limb=2.4, stride=24))
golem = _draw(defaults(h=44, width=1.45, skin=P.STONE, shirt=P.STONE_DARK, legs=P.STONE_DARK, boots=P.STONE_DARK,
                       head="golem", weapon=None, bare_arms=True, armour=rocks, belt=None, limb=6.5, stride=16))
imp = _draw(defaults(h=28, width=0.9, skin=P.BLOOD, shirt=P.BLOOD, legs=P.shade(P.BLOOD, 0.8), boots=None, head="imp",
                     weapon="fork", bare_arms=True, belt=P.OUTLINE, wings=imp_wings, extra=imp_extra, stride=30))
ogre = _draw(defaults(h=66, width=1.5, skin=P.DIRT_LIGHT, shirt=P.DIRT_LIGHT, legs=P.WOOD, boots=P.WOOD_DARK, head="ogre",
                      weapon="club", bare_arms=True, armour=ogre_belly, belt=None, limb=7.5, stride=18))
necromancer = _draw(defaults(h=62, width=1.1, skin=P.BONE, shirt=P.ARCANE, robe=P.shade(P.ARCANE, 0.45),
                             robe_trim=P.POISON, hood=P.shade(P.ARCANE, 0.35), eye_glow=P.POISON, head="hood",
                             weapon="skullstaff", orb=P.POISON, armour=necro_collar, belt=P.BONE, extra=necro_extra,
                             limb=4.2, stride=0))
knight = _draw(defaults(h=40, width=1.15, skin=P.METAL, shirt=P.UI_BLUE, legs=P.METAL, boots=P.STONE_DARK, head="helm",
                        weapon="sword", armour=plate_armour(P.METAL, P.GOLD), shield=kite_shield, cape=red_cape,
                        belt=P.WOOD_DARK, limb=4.0, stride=24))
