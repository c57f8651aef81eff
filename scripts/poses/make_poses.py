#!/usr/bin/env python3
"""Writes assets/layouts/office_poses.json: the intern's pose clips, built from the parts
of the characters (head, torso, arms, legs, shoes) and moved along eased keyframe tracks.

A pose is a timeline of body states (where the feet are, the scale, the lean, each
limb's angle, which arm holds the phone, whether the legs show) at given frames; walks
between two spots are filled with a 16-frame walk cycle. Each state is turned into the
position, scale and rotation of every part (the parts hang from the hip, the shoulders
and the neck), so the layout's tracks tween the parts between keyframes. Frame numbers
are those of the clips' frame actions, so each announcement falls where the motion makes
it true. Usage: scripts/make-poses
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
OUT = os.path.join(ROOT, "assets", "layouts", "office_poses.json")
CHARACTERS = os.path.join(ROOT, "assets", "layouts", "characters.json")

HIP = -118          # hip above the feet, in figure units
SHOULDER = (48, -70)  # from the hip
NECK = -78            # from the hip
LEG = 17              # hip joints either side


def rotate(x, y, deg):
    a = math.radians(deg)
    return x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a)


class Body:
    """One state of the figure."""

    def __init__(self, x, y, s=0.62, **kw):
        self.x, self.y, self.s = x, y, s
        self.lean = kw.get("lean", 0)
        self.armL = kw.get("armL", 8)
        self.armR = kw.get("armR", -8)
        self.legL = kw.get("legL", 0)
        self.legR = kw.get("legR", 0)
        self.head = kw.get("head", 0)
        self.bob = kw.get("bob", 0)
        self.legs = kw.get("legs", True)
        self.phone = kw.get("phone", False)

    def but(self, **kw):
        b = Body(self.x, self.y, self.s)
        b.__dict__.update(self.__dict__)
        for k, v in kw.items():
            setattr(b, k, v)
        return b

    def parts(self):
        """Part name -> (x, y, scale, rotation, visible)."""
        s = self.s
        hx, hy = self.x, self.y + s * (HIP + self.bob)
        out = {
            "shadow": (self.x, self.y, s, 0, self.legs),
            "legL": (hx - s * LEG, hy, s, self.legL, self.legs),
            "legR": (hx + s * LEG, hy, s, self.legR, self.legs),
            "torso": (hx, hy, s, self.lean, True),
        }
        for name, side in (("armL", -1), ("armR", 1)):
            dx, dy = rotate(side * SHOULDER[0], SHOULDER[1], self.lean)
            angle = self.lean + getattr(self, name)
            shown = not (name == "armR" and self.phone)
            out[name] = (hx + s * dx, hy + s * dy, s, angle, shown)
        dx, dy = rotate(0, NECK, self.lean)
        out["armPhone"] = out["armR"][:4] + (self.phone,)
        out["armPhone"] = (out["armPhone"][0], out["armPhone"][1], s, self.lean, self.phone)
        out["head"] = (hx + s * dx, hy + s * dy, s, self.lean + self.head, True)
        return out


def walk(_unused, start, end, a, b, s0=None, s1=None, cycle=16):
    """Keyframes of a walk from body a's spot to (b.x, b.y) between two frames."""
    s0 = a.s if s0 is None else s0
    s1 = b.s if s1 is None else s1
    keys = []
    step = cycle // 4
    swing = [(22, -16, 0), (0, 0, -5), (-22, 16, 0), (0, 0, -5)]
    f, i = start, 0
    while f < end:
        t = (f - start) / (end - start)
        leg, arm, bob = swing[i % 4]
        keys.append((f, a.but(x=a.x + (b.x - a.x) * t, y=a.y + (b.y - a.y) * t,
                              s=s0 + (s1 - s0) * t, legL=leg, legR=-leg, armL=arm,
                              armR=-arm, bob=bob, legs=True, lean=3), "inOut"))
        f += step
        i += 1
    return keys


def parts_of(sex):
    """The figure's parts from the character symbols, each as a group around its joint."""
    chars = json.load(open(CHARACTERS))["symbols"]
    rig = chars["InternMale" if sex == "M" else "InternFemale"]["children"]
    by = {c["name"]: c for c in rig}

    def group(name, children):
        return {"type": "group", "name": name, "children": children}

    def kids(part):
        return json.loads(json.dumps(part["children"]))

    torso = dict(by["torso"])
    torso.pop("name")
    torso["y"] = torso["y"] - HIP
    shadow = dict(by["shadow"])
    shadow.pop("name")
    phone_arm = {"type": "svg", "x": -44, "y": -76, "width": 64, "height": 150,
                 "file": "office/intern_%s_armPhone.svg" % sex.lower()}
    return [group("shadow", [shadow]), group("legL", kids(by["legL"])),
            group("legR", kids(by["legR"])), group("torso", [torso]),
            group("armL", kids(by["armL"])), group("armR", kids(by["armR"])),
            group("head", kids(by["head"])), group("armPhone", [phone_arm])]


def clip(sex, frames, keys):
    """A pose clip symbol: the parts and their tracks, `frames` long, stopped on frame 1."""
    keys = sorted(keys, key=lambda k: k[0])
    merged = {}
    for f, body, ease in keys:
        merged[f] = (body, ease)
    tracks = {}
    for f in sorted(merged):
        body, ease = merged[f]
        for name, (x, y, s, rot, shown) in body.parts().items():
            key = {"frame": f, "x": round(x, 1), "y": round(y, 1), "scale": round(s, 3),
                   "rotation": round(rot, 1), "visible": shown}
            if f != max(merged):
                key["tween"] = True
                key["ease"] = ease
            tracks.setdefault(name, []).append(key)
    return {"kind": "clip", "frames": frames, "stop": True, "children": parts_of(sex),
            "tracks": tracks}


# Level 1: the intern sits at the front-left desk (the phone on its right), the boss's
# door is at the back right, the manager's desk and its visitor chair at the front right.
SIT = Body(330, 604, legs=False, armL=-24, armR=18)
STAND = SIT.but(y=580, armL=6, armR=-6)
PAST_DESK = Body(600, 586, 0.61)
AT_DOOR = Body(941, 462, 0.56)
IN_DOOR = Body(936, 446, 0.55)
BY_BOSS = Body(850, 432, 0.53)


def talk(start, end, base):
    """The head nods a little while the intern talks on the phone."""
    keys, f, i = [], start, 0
    while f < end:
        keys.append((f, base.but(head=(3, -2)[i % 2]), "inOut"))
        f += 8
        i += 1
    return keys


def door_level1(sex, phone, up, open_, indexes, close, end):
    on_phone = SIT.but(phone=True, head=4)
    keys = [(1, SIT, "inOut"), (max(2, phone - 4), SIT.but(armR=-62, lean=4), "out"),
            (phone, on_phone, "inOut")]
    keys += talk(phone + 2, up - 6, on_phone)
    keys += [(up - 4, SIT.but(armR=-62, lean=4), "inOut"),
             (up, SIT.but(y=608, lean=6), "inOut"),       # a little dip before rising
             (up + 6, STAND, "out")]
    keys += walk(None, up + 8, up + 24, STAND.but(legs=True), PAST_DESK)
    keys += walk(None, up + 24, open_, PAST_DESK, AT_DOOR)
    keys += walk(None, open_, indexes, AT_DOOR, IN_DOOR)
    keys += walk(None, indexes, close + 4, IN_DOOR, BY_BOSS)
    keys += [(close + 4, BY_BOSS.but(lean=0), "out"),
             (end - 6, BY_BOSS.but(head=-6, armL=4, armR=-4), "inOut"),
             (end, BY_BOSS.but(head=-8, armL=4, armR=-4), "linear")]
    # Legs hidden behind the desk until the intern has passed its right end.
    keys = [(f, b.but(legs=False) if b.x < 545 else b, e) for f, b, e in keys]
    return clip(sex, end, keys)


def phone_level1(sex, end):
    on_phone = SIT.but(phone=True, head=4)
    keys = [(1, SIT, "inOut"), (4, SIT.but(armR=-62, lean=4), "out"), (7, on_phone, "inOut")]
    keys += talk(9, end - 2, on_phone)
    keys += [(end, on_phone, "linear")]
    return clip(sex, end, keys)


def email_level1(sex, end):
    keys = [(1, SIT, "inOut")]
    for i, f in enumerate(range(3, end, 3)):
        keys.append((f, SIT.but(armL=(-40, -30)[i % 2], armR=(26, 36)[i % 2], head=-6,
                                lean=-3), "inOut"))
    keys.append((end, SIT.but(armL=-40, armR=30, head=-6, lean=-3), "linear"))
    return clip(sex, end, keys)


def manager_level1(sex, forward, desks, front, end):
    behind_chair = Body(758, 590, 0.6)
    keys = [(1, SIT, "inOut"), (forward - 4, SIT.but(y=608, lean=6), "inOut"),
            (forward, STAND, "out")]
    keys += walk(None, forward + 2, desks, STAND.but(legs=True), Body(560, 640, 0.64))
    keys += walk(None, desks, front - 2, Body(560, 640, 0.64), behind_chair)
    keys += [(front - 2, behind_chair, "out"),
             (end, behind_chair.but(head=5, armR=-20), "linear")]
    keys = [(f, b.but(legs=False) if b.x < 545 else b, e) for f, b, e in keys]
    return clip(sex, end, keys)


# Level 2: the intern sits at the manager's former desk (right), the desk phone on its left;
# the boss's door is at the back, the boss inside to its left.
SIT2 = Body(961, 604, legs=False, armL=-18, armR=24)
AT_DOOR2 = Body(835, 462, 0.56)
IN_DOOR2 = Body(830, 446, 0.55)
BY_BOSS2 = Body(735, 432, 0.53)
BESIDE_DESK2 = Body(655, 600, 0.6)
FRONT2 = Body(600, 662, 0.64)


def answer_and_hang_up(sex, hide):
    on_phone = SIT2.but(phone=True, head=-4)
    keys = [(1, SIT2, "inOut"), (hide - 5, SIT2.but(armR=58, lean=-4), "out"),
            (hide, on_phone, "inOut")]
    keys += talk(hide + 2, 36, on_phone)
    keys += [(38, SIT2.but(armR=58, lean=-4), "inOut"), (42, SIT2, "inOut"), (47, SIT2, "linear")]
    return clip(sex, 47, keys)


def door_walk_level2(sex, boss, end):
    stand = SIT2.but(y=590, legs=True, armL=6, armR=-6)
    keys = [(1, SIT2, "inOut"), (boss, SIT2.but(y=612, lean=6), "inOut"), (boss + 5, stand, "out")]
    keys += walk(None, boss + 6, 27, stand, AT_DOOR2)
    keys += walk(None, 27, 42, AT_DOOR2, IN_DOOR2)
    keys += walk(None, 42, 54, IN_DOOR2, BY_BOSS2)
    keys += [(54, BY_BOSS2.but(lean=0), "out"), (end - 6, BY_BOSS2.but(head=-6), "inOut"),
             (end, BY_BOSS2.but(head=-8), "linear")]
    return clip(sex, end, keys)


def email_at(seat, end, head):
    keys = [(1, seat, "inOut")]
    for i, f in enumerate(range(3, end, 3)):
        keys.append((f, seat.but(armL=(-40, -30)[i % 2], armR=(26, 36)[i % 2], head=head,
                                 lean=-3), "inOut"))
    keys.append((end, seat.but(armL=-40, armR=30, head=head, lean=-3), "linear"))
    return keys


def phone_at(seat, hide, end, reach):
    on_phone = seat.but(phone=True, head=4 if reach < 0 else -4)
    keys = [(1, seat, "inOut"), (max(2, hide - 5), seat.but(armR=reach, lean=4), "out"),
            (hide, on_phone, "inOut")]
    keys += talk(hide + 2, end - 2, on_phone)
    keys += [(end, on_phone, "linear")]
    return keys


def manager_first_level2(sex):
    stand = SIT2.but(y=590, legs=True, armL=6, armR=-6)
    keys = [(1, SIT2, "inOut"), (5, SIT2.but(y=612, lean=6), "inOut"), (10, stand, "out")]
    keys += walk(None, 12, 36, stand, BESIDE_DESK2)
    keys += [(36, BESIDE_DESK2, "out"), (40, BESIDE_DESK2.but(head=-4), "linear")]
    return clip(sex, 40, keys)


def manager_second_level2(sex):
    keys = [(1, BESIDE_DESK2.but(head=-4), "inOut")]
    keys += walk(None, 4, 40, BESIDE_DESK2, FRONT2)
    keys += [(40, FRONT2, "out")]
    keys += talk(46, 108, FRONT2.but(armR=-14))
    keys += [(113, FRONT2.but(armR=-14), "linear")]
    return clip(sex, 113, keys)


# Level 3: the intern sits at the partners' floor desk in the middle, the phone on its right.
SIT3 = Body(690, 616, legs=False, armL=-18, armR=18)


def hang_up_level3(sex):
    on_phone = SIT3.but(phone=True, head=4)
    keys = [(1, on_phone, "inOut"), (8, on_phone, "inOut"), (13, SIT3.but(armR=-62, lean=4), "out"),
            (20, SIT3, "inOut"), (24, SIT3, "linear")]
    return clip(sex, 24, keys)


def figure_clip(frames, art, keys, stop=True):
    """A clip of one drawn figure (`body`) moved along eased tracks: keys are
    (frame, x, y, scale, rotation, alpha, ease); x and y place the figure's top-left."""
    track = []
    last = max(k[0] for k in keys)
    for f, x, y, sc, rot, alpha, ease in sorted(keys, key=lambda k: k[0]):
        key = {"frame": f, "x": round(x, 1), "y": round(y, 1), "scale": round(sc, 3),
               "rotation": rot, "alpha": alpha}
        if f != last:
            key["tween"] = True
            key["ease"] = ease
        track.append(key)
    body = dict(art, name="body")
    return {"kind": "clip", "frames": frames, "stop": stop, "children": [body],
            "tracks": {"body": track}}


def second_intern(art, frames, phone):
    x, y = 221.0, 424.0
    keys = [(1, x, y, 1, 0, 1, "inOut")]
    for i, f in enumerate(range(4, frames, 4)):
        if phone:
            keys.append((f, x + 2, y - 2, 1, (2, -1)[i % 2] + 2, 1, "inOut"))
        else:
            keys.append((f, x, y + (0, -3)[i % 2], 1, 0, 1, "inOut"))
    keys.append((frames, x, y, 1, 0, 1, "linear"))
    return figure_clip(frames, art, keys)


# Each desk's place, the side its colleague leaves by, and its scale on the floor.
DESKS = {"mesa2": (120, 430, 1, 0.74), "mesa3": (938, 430, -1, 0.74),
         "mesa4": (36, 528, 1, 0.86), "mesa5": (986, 528, -1, 0.86)}
DOOR3 = (626, 398)      # the foot of the boss's door on the stage
DOOR3_SCALE = 0.72      # a colleague's size on the stage there
FIG_W, FIG_H = 80.6, 188.5


def colleague(desk, art, table, open_, close, end):
    """A colleague of level 3 gets up, comes round his desk (in front of it on
    FORWARD_INTERN_TABLE), walks to the boss's door and goes in as it closes."""
    dx, dy, side, k = DESKS[desk]

    def at(f, fx, fy, sc, alpha=1, ease="inOut", rot=0):
        # Feet at (fx, fy) in the desk's own units.
        return (f, fx - FIG_W / 2 * sc, fy - FIG_H * sc, sc, rot, alpha, ease)

    seat = (150, 40)
    by_desk = (150 + side * 180, 110)
    door = ((DOOR3[0] - dx) / k, (DOOR3[1] - dy) / k)
    far = DOOR3_SCALE / k
    keys = [at(1, seat[0], seat[1] + 20, 1), at(8, seat[0], seat[1] + 26, 1),
            at(16, seat[0], seat[1], 1, ease="out")]
    # Round the desk, a step every 4 frames.
    f, i = 20, 0
    while f < table:
        t = (f - 20) / max(1, table - 20)
        keys.append(at(f, seat[0] + (by_desk[0] - seat[0]) * t,
                       seat[1] + (by_desk[1] - seat[1]) * t + (0, -4)[i % 2], 1,
                       rot=(2, -2)[i % 2]))
        f, i = f + 4, i + 1
    keys.append(at(table, by_desk[0], by_desk[1], 1))
    f, i = table + 4, 0
    while f < open_:
        t = (f - table) / (open_ - table)
        keys.append(at(f, by_desk[0] + (door[0] - by_desk[0]) * t,
                       by_desk[1] + (door[1] - by_desk[1]) * t + (0, -4)[i % 2],
                       1 + (far - 1) * t, rot=(2, -2)[i % 2]))
        f, i = f + 4, i + 1
    keys.append(at(open_, door[0], door[1], far))
    keys.append(at(open_ + 4, door[0], door[1] - 8, far * 0.97))
    keys.append(at(close - 1, door[0] - 6, door[1] - 14, far * 0.95, alpha=0))
    keys.append(at(end, door[0] - 6, door[1] - 14, far * 0.95, alpha=0, ease="linear"))
    return figure_clip(end, art, keys)


def ambient_walker(frames, art, start, end, scale, fade):
    """Someone crossing the back of the office, feet from `start` to `end` (stage units),
    out of sight on frame 1, where the clip pauses before each crossing."""
    def at(f, fx, fy, alpha, rot=0, ease="inOut"):
        return (f, fx - FIG_W / 2 * scale, fy - FIG_H * scale, scale, rot, alpha, ease)

    keys = [at(1, start[0], start[1], 0, ease="linear"), at(2, start[0], start[1], 1)]
    f, i = 4, 0
    while f < fade:
        t = (f - 2) / (fade - 2)
        keys.append(at(f, start[0] + (end[0] - start[0]) * t,
                       start[1] + (end[1] - start[1]) * t + (0, -3)[i % 2], 1, rot=(1.5, -1.5)[i % 2]))
        f, i = f + 4, i + 1
    keys.append(at(fade, end[0], end[1], 1))
    keys.append(at(frames, end[0], end[1], 0, ease="linear"))
    return figure_clip(frames, art, keys, stop=False)


GAVEL = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40">'
         '<rect x="18" y="10" width="4" height="28" rx="1" fill="{woodDark}"/>'
         '<rect x="8" y="2" width="24" height="11" rx="3" fill="{woodTop}"/></svg>')


def hammer():
    """The boss's gavel: it rests, is raised, and strikes the block."""
    gavel = {"type": "group", "name": "gavel", "children": [
        {"type": "svg", "x": -20, "y": -38, "width": 40, "height": 40, "svg": GAVEL}]}
    block = {"type": "ellipse", "name": "block", "x": -16, "y": -4, "width": 32, "height": 8,
             "fill": "woodDark"}
    keys = [{"frame": 1, "rotation": 0}, {"frame": 2, "rotation": -40, "tween": True, "ease": "in"},
            {"frame": 5, "rotation": 4, "tween": True, "ease": "out"}, {"frame": 7, "rotation": 0}]
    return {"kind": "clip", "frames": 12, "children": [block, gavel],
            "tracks": {"gavel": keys}}


def svg(file, w, h):
    return {"type": "svg", "x": 0, "y": 0, "width": w, "height": h, "file": file}


def symbols():
    return {
        "npc_1_top_129": ambient_walker(150, svg("office/person_col3_folder.svg", FIG_W, FIG_H),
                                        (-60, 462), (520, 458), 0.62, 130),
        "NPC_h1_740": ambient_walker(170, svg("office/person_col4_folder.svg", FIG_W, FIG_H),
                                     (1340, 462), (420, 458), 0.62, 150),
        "NPC_costas_767": ambient_walker(150, svg("office/person_col5_folder.svg", FIG_W, FIG_H),
                                         (1340, 404), (880, 402), 0.5, 130),
        "martelo_81": hammer(),
        "playerDoorF_254": door_level1("F", 9, 43, 114, 125, 141, 161),
        "playerDoorM_197": door_level1("M", 19, 61, 132, 143, 168, 178),
        "playerPhoneF_245": phone_level1("F", 23),
        "playerPhoneM_186": phone_level1("M", 44),
        "playerEmailF_253": email_level1("F", 18),
        "playerEmailM_253": email_level1("M", 18),
        "playerManagerM_217": manager_level1("M", 10, 67, 105, 113),
        "playerManagerF_217": manager_level1("F", 10, 67, 105, 113),
        "atendendo_desligando_538": answer_and_hang_up("F", 16),
        "atendendo_desligando_420": answer_and_hang_up("M", 17),
        "doorF_517": door_walk_level2("F", 3, 71),
        "doorM_429": door_walk_level2("M", 4, 72),
        "playerEmailF_392": clip("F", 19, email_at(SIT2, 19, 6)),
        "playerEmailM_392": clip("M", 19, email_at(SIT2, 19, 6)),
        "playerPhoneF_498": clip("F", 33, phone_at(SIT2, 16, 33, 58)),
        "playerPhoneM_498": clip("M", 33, phone_at(SIT2, 16, 33, 58)),
        "playerManagerF_L2": manager_first_level2("F"),
        "playerManagerM_L2": manager_first_level2("M"),
        "player_471": manager_second_level2("F"),
        "player_471_M": manager_second_level2("M"),
        "playerEmailF_626": clip("F", 20, email_at(SIT3, 20, -6)),
        "playerEmailM_626": clip("M", 20, email_at(SIT3, 20, -6)),
        "playerPhoneF_600": clip("F", 31, phone_at(SIT3, 6, 31, -62)),
        "playerPhoneM_600": clip("M", 31, phone_at(SIT3, 6, 31, -62)),
        "desligandoF_L3": hang_up_level3("F"),
        "desligandoM_L3": hang_up_level3("M"),
        "estagiaria_teclando_463": second_intern(svg("office/person_intern2_type.svg", 78, 120), 19, False),
        "estagiaria_atendendo_447": second_intern(svg("office/person_intern2_phone.svg", 78, 120), 79, True),
        "npc_indo_643": colleague("mesa2", svg("office/person_col2_folder.svg", FIG_W, FIG_H), 78, 125, 137, 160),
        "npc_indo_687": colleague("mesa3", svg("office/person_col3_folder.svg", FIG_W, FIG_H), 71, 184, 194, 210),
        "npc_indo_712": colleague("mesa4", svg("office/person_col4_folder.svg", FIG_W, FIG_H), 57, 104, 118, 130),
        "npc_indo_750": colleague("mesa5", svg("office/person_col5_folder.svg", FIG_W, FIG_H), 65, 141, 160, 183),
    }


if __name__ == "__main__":
    doc = {"_note": "Written by scripts/make-poses; edit the script, not this file.",
           "symbols": symbols()}
    with open(OUT, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
