#!/usr/bin/env python3
"""Writes the design tables under res/data/ and the effect atlases under res/image/eff/.

The rows the game's design fixes are written out literally; the rest of the content
(stages, line-ups, heroes, skills, talents, buffs, effects, items, shop pools,
achievements, images) is produced by the rules below. The output is deterministic:
running the script twice gives byte-identical files. Python 3 standard library only.

    python3 tools/tables/gen_tables.py            # writes into the project tree
    python3 tools/tables/gen_tables.py --check    # fails if the tree is out of date
"""

import argparse
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DATA_DIR = os.path.join(ROOT, "res", "data")
EFF_DIR = os.path.join(ROOT, "res", "image", "eff")

NONE = "ID_0"


def key(n):
    return "ID_%d" % n


def rnd(x):
    """Rounds half away from zero, the way a designer's spreadsheet does."""
    return int(x + 0.5) if x >= 0 else -int(-x + 0.5)


# ---------------------------------------------------------------------------------------
# Images. Every image key any table names is registered here and becomes a row.

IMAGES = {}


def image(n, name, note):
    old = IMAGES.get(n)
    if old and old[0] != name:
        raise SystemExit("image %d named twice: %s / %s" % (n, old[0], name))
    IMAGES[n] = (name, note)
    return key(n)


def fixed_images():
    for i in range(1, 11):
        image(i, "hero_%d.png" % i, "英雄战斗形象%d" % i)
    for i in range(1, 15):
        image(10 + i, "monster_%d.png" % i, "怪物战斗形象%d" % i)
    image(25, "monster_22.png", "怪物战斗形象22")
    for i in range(1, 6):
        image(25 + i, "boss_%d.png" % i, "首领战斗形象%d" % i)
    for i in range(11, 15):
        image(20 + i, "hero_%d.png" % i, "英雄战斗形象%d" % i)
    image(35, "summon_1.png", "召唤物战斗形象1")
    image(36, "summon_2.png", "召唤物战斗形象2")
    image(50104, "map_bg_tiaozhan.png", "特殊挑战与公会副本战斗背景")
    image(50201, "map_bg_pvp.png", "竞技场战斗背景")
    image(60001, "skii_1.png", "天赋图标（所有天赋共用）")


# ---------------------------------------------------------------------------------------
# Effects and their atlases.

ATLASES = {
    "atkImgEff_1": [],
    "atkImgEff_2": [],
    "beAtkImgEff_1": [],
    "beAtkImgEff_2": [],
    "xhSkillEff": [],
    "buffImgEff": [],
    "TalentImgEff": [],
    "uiImgEff": [],
}


# Atlases whose effects each get a sheet of their own: a battle loads the sheets of the
# effects it shows and no more (one sheet of them all is some 36 MB once drawable).
SHEET_PER_EFFECT = {"xhSkillEff"}


def frames(atlas, names, size, sheet=None):
    for n in names:
        ATLASES[atlas].append((n, size, sheet or atlas))
    return list(names)


def seq(prefix, count):
    return ["%s%d.png" % (prefix, i) for i in range(1, count + 1)]


EFFECTS = []


def effect(n, name, atlas, frame_names, size, fps=24, loops=1, scale=1, dx=0, dy=0, dz=1001, kind=0,
           data=None, sound="nil"):
    EFFECTS.append({
        "key": key(n), "ID": n, "FRAME_DATA": fps, "LOOPS": loops, "SCALE": scale, "DX": dx, "DY": dy,
        "DZ": dz, "TYPE": kind, "DATA": data if data is not None else [0], "SOUND": sound,
        "SELF_F_NAMES": frames(atlas, frame_names, size, "%s_%d" % (atlas, n) if atlas in SHEET_PER_EFFECT else None),
        "NAME": name,
        "PLIST": "res/image/eff/%s.plist" % atlas, "B_MOVE": 0, "V": 0, "T": 0, "PARTICLE": "nil",
        "P_DX": 0, "P_DY": 0, "DT_PLAY": 0,
    })
    return key(n)


def build_effects():
    # Basic attacks: starts, projectiles and hits.
    effect(1, "近战攻击", "atkImgEff_1", seq("atk_1_", 7), (128, 128), fps=31, scale=2, dz=1001, sound="1.wav")
    effect(2, "近战受击", "beAtkImgEff_1", seq("be_atk_1_", 9), (128, 128), fps=24, scale=2, dz=1001,
           sound="b1.wav")
    effect(3, "通用技能起手", "atkImgEff_1", seq("atk_0_", 12), (160, 160), fps=24, scale=1, dz=101, sound="2.wav")
    effect(4, "重击受击", "beAtkImgEff_2", seq("be_atk_2_", 12), (160, 160), fps=8, scale=2.5, dz=1001,
           sound="b2.wav")
    effect(5, "增益技能起手", "atkImgEff_2", seq("atk_2_", 10), (160, 160), fps=24, scale=1.5, dz=50, sound="3.wav")
    effect(6, "拉弓", "atkImgEff_1", seq("atk_3_", 6), (96, 96), fps=30, dz=101)
    effect(7, "箭矢", "atkImgEff_2", seq("atk_arrow_", 2), (32, 64), fps=20, kind=1, data=[900, 0], sound="4.wav")
    effect(8, "法术聚气", "atkImgEff_1", seq("atk_4_", 8), (128, 128), fps=24, dz=101, sound="5.wav")
    effect(9, "法术飞弹", "atkImgEff_2", seq("atk_orb_", 4), (64, 64), fps=20, kind=1, data=[600, 0])
    effect(10, "法术受击", "beAtkImgEff_1", seq("be_atk_3_", 8), (128, 128), fps=24, scale=1.5, dz=1001,
           sound="b3.wav")
    # Skill effects.
    effect(101, "旋风", "xhSkillEff", seq("skill_1_", 10), (192, 192), fps=20, scale=1.5)
    effect(102, "裂地", "xhSkillEff", seq("skill_2_", 12), (192, 192), fps=20, scale=1.5, sound="6.wav")
    effect(103, "怒吼冲击", "xhSkillEff", seq("skill_3_", 8), (128, 128), fps=24)
    effect(104, "穿云箭", "xhSkillEff", seq("skill_4_", 3), (48, 96), fps=20, kind=1, data=[1000, 0],
           sound="4.wav")
    effect(105, "箭雨", "xhSkillEff", seq("skill_5_", 6), (96, 96), fps=24)
    effect(106, "圣光", "xhSkillEff", seq("skill_6_", 10), (192, 192), fps=20, scale=1.2, sound="7.wav")
    effect(107, "治疗", "xhSkillEff", seq("skill_7_", 1), (128, 128), kind=2, data=[0.2, 0.4, 0.3], dz=150)
    effect(108, "召唤法阵", "xhSkillEff", seq("skill_8_", 12), (192, 192), fps=20, dz=50, sound="8.wav")
    effect(109, "火球", "xhSkillEff", seq("skill_9_", 4), (96, 96), fps=20, kind=1, data=[700, 0], sound="9.wav")
    effect(110, "爆炎", "xhSkillEff", seq("skill_10_", 10), (160, 160), fps=24, scale=1.2)
    effect(111, "冰霜", "xhSkillEff", seq("skill_11_", 10), (160, 160), fps=24)
    effect(112, "雷击", "xhSkillEff", seq("skill_12_", 8), (128, 192), fps=24)
    effect(113, "毒液", "xhSkillEff", seq("skill_13_", 4), (64, 64), fps=20, kind=1, data=[500, 0.8])
    effect(801, "龙息", "xhSkillEff", seq("skill_81_", 12), (256, 256), fps=20, scale=1.2, sound="10.wav")
    effect(802, "审判之光", "xhSkillEff", seq("skill_82_", 12), (256, 256), fps=20)
    effect(803, "亡灵之门", "xhSkillEff", seq("skill_83_", 12), (256, 256), fps=20, dz=50, sound="8.wav")
    effect(804, "大地震击", "xhSkillEff", seq("skill_84_", 12), (256, 256), fps=20, scale=1.5, sound="6.wav")
    effect(805, "灵魂收割", "xhSkillEff", seq("skill_85_", 12), (256, 256), fps=20)
    effect(806, "寒冰领域", "xhSkillEff", seq("skill_86_", 12), (256, 256), fps=20, scale=2)
    effect(807, "战意光环", "xhSkillEff", seq("skill_87_", 12), (256, 256), fps=24, dz=50, sound="3.wav")
    # Effects that a buff attaches to its owner: endless loops for lasting buffs, one
    # play for the instant kinds.
    buffs = [
        (201, "防御提升", 1), (202, "眩晕", 1), (203, "疾风", 1), (204, "中毒", 1), (205, "护盾", 1),
        (206, "冰冻", 1), (207, "法力流失", 0), (208, "吸血", 0), (209, "沉默", 1), (210, "狂怒", 1),
        (211, "回春", 1), (212, "法力涌动", 1), (213, "驱散", 0), (214, "荆棘", 1), (215, "魔化", 1),
        (216, "迟缓", 1),
    ]
    for n, name, kind in buffs:
        effect(n, name, "buffImgEff", seq("buff_%d_" % (n - 200), 8), (96, 96), fps=12, kind=kind,
               dz=150 if n in (202, 206, 209) else 50)
    for n, name in [(301, "怒焰光环"), (302, "坚守光环"), (303, "疾风光环"), (304, "智慧光环"),
                    (305, "生命光环"), (306, "王者光环")]:
        effect(n, name, "TalentImgEff", seq("talent_%d_" % (n - 300), 10), (128, 128), fps=12, kind=1, dz=50)
    # The sparkles on hero pictures are frames of the UI atlas, drawn by name.
    frames("uiImgEff", ["%d.png" % i for i in range(10001, 10017)], (64, 64))


def atlas_text(name):
    # Frames in rows, each sheet its own: a whole atlas up to 2048 pixels across, an
    # effect's own sheet up to 1024.
    split = name in SHEET_PER_EFFECT
    places = {}
    frames_out = {}
    for frame, (w, h), sheet in ATLASES[name]:
        x, y, row_h = places.get(sheet, (0, 0, 0))
        if x + w > (1024 if split else 2048):
            x, y, row_h = 0, y + row_h, 0
        frames_out[frame] = (sheet, [x, y, w, h])
        places[sheet] = (x + w, y, max(row_h, h))
    if split:
        lines = ['  %s: {"texture": %s, "rect": %s}' % (json.dumps(f), json.dumps(sheet + ".png"), json.dumps(r))
                 for f, (sheet, r) in frames_out.items()]
        return '{\n "frames": {\n%s\n }\n}\n' % ",\n".join(lines)
    lines = ['  %s: {"rect": %s}' % (json.dumps(f), json.dumps(r)) for f, (_, r) in frames_out.items()]
    return '{\n "texture": %s,\n "frames": {\n%s\n }\n}\n' % (json.dumps(name + ".png"), ",\n".join(lines))


# ---------------------------------------------------------------------------------------
# Action sequences. The later "ID_back" of the original table is the one in effect.

def move(t, dx, dy):
    return {"_type": 1, "time": t, "dx": dx, "dy": dy}


def rotate(t, r):
    return {"_type": 2, "time": t, "r": r}


def scale_to(t, s):
    return {"_type": 3, "time": t, "s": s}


def build_avater():
    shake = [move(0.05, 5, 5)]
    for i in range(9):
        shake.append(move(0.05, -10, -10) if i % 2 == 0 else move(0.05, 10, 10))
    shake.append(move(0.05, 5, 5))
    rows = [
        ("ID_shake", shake, True),
        ("ID_magic", [move(0.05, 40, 0), move(0.05, -80, 0), move(0.05, 80, 0), move(0.05, -80, 0),
                      move(0.05, 80, 0), move(0.05, -80, 0), move(0.05, 80, 0), move(0.05, -40, 0)], None),
        ("ID_miss", [{"_type": 5, "time": 1}, {"_type": 4, "time": 1}, {"_type": 6, "time": 1}], True),
        ("ID_rotate30", [rotate(0.1, 45), rotate(0.2, -45)], True),
        ("ID_JZ_beAtk", [rotate(0.1, 45), rotate(0.2, -45)], True),
        ("ID_around_shake", [move(0.05, 20, 0), move(0.05, -40, 0), move(0.05, 40, 0), move(0.05, -20, 0)], True),
        ("ID_0", [move(0.05, 40, 0), move(0.05, -80, 0), move(0.05, 80, 0), move(0.05, -40, 0)], None),
        ("ID_back", [move(0.1, 0, 80), move(0.2, 0, -80)], True),
        ("ID_blowUp", [scale_to(0.2, 1.5), scale_to(0.2, 1.0)], False),
        ("ID_DEF", [move(1, 10, 10), rotate(1, 45), scale_to(1, 1.8), {"_type": 4, "time": 1},
                    {"_type": 5, "time": 1}, {"_type": 6, "time": 1},
                    {"_type": 7, "time": 1, "dr": 255, "dg": 0, "db": 0}], None),
    ]
    out = []
    for name, steps, shake_flag in rows:
        row = {"key": name}
        if shake_flag is not None:
            row["bShakeScreen"] = shake_flag
        row["steps"] = steps
        out.append(row)
    return out


# ---------------------------------------------------------------------------------------
# Buffs.

BUFF_KIND_NAMES = {
    1: "最大攻击百分比", 2: "最小攻击百分比", 3: "物理防御百分比", 4: "法术防御百分比", 5: "命中百分比",
    6: "闪避百分比", 7: "暴击百分比", 8: "韧性百分比", 9: "冷却百分比", 10: "最大攻击", 11: "最小攻击",
    12: "物理防御", 13: "法术防御", 14: "命中", 15: "闪避", 16: "暴击", 17: "韧性", 18: "临时生命",
    19: "控制", 20: "沉默", 21: "持续治疗", 22: "持续伤害", 23: "反弹", 24: "近战反弹", 25: "驱散",
    26: "霸体", 27: "法力流失", 28: "吸血", 29: "法力恢复", 30: "替换普攻", 31: "替换技能",
}

BUFFS = {}


def buff(n, kind, exist=0, interval=0, data=0, eff=NONE, delete=1, add=0, note=None):
    if n in BUFFS:
        raise SystemExit("buff %d written twice" % n)
    BUFFS[n] = {
        "key": key(n), "ID": n, "BUF": kind, "EXIST": exist, "INTERVAL": interval, "EFF": eff, "DATA": data,
        "B_DELETE": delete, "B_ADD": add, "DESCRIBE": note or BUFF_KIND_NAMES[kind],
    }
    return key(n)


def build_buff_block():
    for kind in range(1, 32):
        exist, interval, data = 50, 0, 0
        if kind in (1, 2):
            data = 1
        elif 3 <= kind <= 8:
            data = 0.2
        elif kind == 9:
            exist, data = 30, -0.9
        elif 10 <= kind <= 17:
            data = 500
        elif kind == 18:
            exist, data = 0, 500
        elif kind in (19, 20, 26):
            exist = 30
        elif kind in (21, 22):
            interval, data = 10, 30
        elif kind == 23:
            data = 0.3
        elif kind == 24:
            data = 0.5
        elif kind == 25:
            exist, data = 0, 100
        elif kind == 27:
            exist, data = 0, 50
        elif kind == 28:
            exist, data = 0, 0.1
        elif kind == 29:
            interval, data = 10, 20
        elif kind == 30:
            data = 76
        elif kind == 31:
            data = 77
        buff(kind, kind, exist, interval, data, NONE, 1)


# ---------------------------------------------------------------------------------------
# Skills. Numbers stay below 100 so that level keys (n01 to n04) never meet a base key.

SKILLS = []

BASIC_DEFAULTS = dict(mp=0, cd=19, pcd=0, warn=0, atk_break=1, be_atk_break=999, d_break=0, d_atk=0, d_over=11,
                      b_move=1, screen=1, atk_av=NONE, beatk_av="ID_rotate30", t_lock=1, t_skill=1, hurt=1,
                      special=0, eff1="ID_1", d_eff1=0, t_eff2=1, eff2="0", d_eff2=0, eff3="ID_2", t_lock_buf=None,
                      buffs=(), levels=1, unlock=0)

SKILL_DEFAULTS = dict(mp=100, cd=200, pcd=40, warn=0, atk_break=3, be_atk_break=5, d_break=4, d_atk=6, d_over=16,
                      b_move=0, screen=0, atk_av=NONE, beatk_av="ID_shake", t_lock=1, t_skill=1, hurt=1,
                      special=0, eff1="ID_3", d_eff1=0, t_eff2=3, eff2="0", d_eff2=3, eff3="ID_2", t_lock_buf=None,
                      buffs=(), levels=5, unlock=1)


def skill_buff_id(n, slot, level):
    # Skill n owns the block 3000 + (n - 2) * 20: its first buff in the units, the second
    # in the tens, one row per level ("ID_3001" to "ID_3005" and "ID_3011" to "ID_3015"
    # for skill 2).
    return 3000 + (n - 2) * 20 + slot * 10 + level


def skill(n, name, describe, basic=False, **kw):
    form = dict(BASIC_DEFAULTS if basic else SKILL_DEFAULTS)
    form.update(kw)
    levels = form["levels"]
    icon = "ID_80001" if basic else image(70000 + n, "skill_icon_%d.png" % n, "技能图标：%s" % name)
    if basic:
        image(80001, "skill_icon_atk.png", "普通攻击图标")
    for level in range(1, levels + 1):
        num = n if level == 1 else n * 100 + level - 1
        nxt = NONE if level == levels else key(n * 100 + level)
        grow = level - 1
        t_buf = []
        for slot, b in enumerate(form["buffs"]):
            kind, exist, interval, data, eff = b[:5]
            delete = b[5] if len(b) > 5 else 1
            step = b[6] if len(b) > 6 else None
            if step is None:
                step = 0 if kind in (19, 20, 25, 26, 30, 31) else (
                    round(data * 0.25, 4) if isinstance(data, float) else rnd(data * 0.25))
            value = data + step * grow
            if isinstance(value, float):
                value = round(value, 4)
            bid = skill_buff_id(n, slot, level)
            buff(bid, kind, exist + (10 * grow if exist and kind not in (21, 22, 29) else 0), interval, value, eff,
                 delete, note="%s %d级：%s" % (name, level, BUFF_KIND_NAMES[kind]))
            t_buf.append(key(bid))
        hurt = round(form["hurt"] * (1 + 0.15 * grow), 4) if form["hurt"] else 0
        mp = form["mp"] + 50 * grow if form["mp"] else 0
        row = {
            "key": key(num), "ID": num, "NAME": name, "ICON": icon,
            "DESCRIBE": describe.format(hurt=rnd(hurt * 100), level=level, mp=mp),
            "MP": mp, "CD": form["cd"], "PUBLIC_CD": form["pcd"], "WARN": form["warn"],
            "ATK_BREAK": form["atk_break"], "BE_ATK_BREAK": form["be_atk_break"], "D_BREAK": form["d_break"],
            "D_ATK": form["d_atk"], "D_OVER": form["d_over"], "B_MOVE": form["b_move"], "SCREEN_EFF": form["screen"],
            "ATK_AV_ID": form["atk_av"], "BEATK_AV_ID": form["beatk_av"], "T_LOCK": form["t_lock"],
            "T_SKILL": form["t_skill"], "HURT": hurt, "SPECIAL_DATA": form["special"], "EFF1": form["eff1"],
            "D_EFF1": form["d_eff1"], "T_EFF2": form["t_eff2"], "EFF2": form["eff2"], "D_EFF2": form["d_eff2"],
            "EFF3": form["eff3"],
            "T_LOCK_BUF": form["t_lock_buf"] if form["t_lock_buf"] is not None else form["t_lock"],
            "T_BUF": t_buf or [NONE], "NEXT_ID": nxt, "LEVEL": level, "UNLOCK_LEVEL": form["unlock"],
            "BATTLE_ICON": icon, "D_ATK_AV": 0,
        }
        SKILLS.append(row)


def build_skills():
    # Leader skills: hero 1 (strength) 1-4, hero 2 (agility) 5-8, hero 4 (priest) 9-12,
    # hero 3 (mage) 13-16.
    skill(1, "旋风斩", "挥舞武器横扫敌方一排，造成{hurt}%法术伤害。", t_lock=2, hurt=1.2, b_move=1, cd=200,
          eff2="ID_101", d_eff2=3, eff3="ID_4", d_atk=5, d_over=15, beatk_av="ID_back", screen=1)
    skill(2, "战意激昂", "激发战意，物理防御与最大攻击大幅提升，消耗{mp}点法力。", mp=150, cd=300, pcd=20,
          atk_break=0, be_atk_break=10, d_break=5, d_atk=5, d_over=24, b_move=0, atk_av="ID_blowUp",
          beatk_av="ID_shake", t_lock=14, t_skill=0, hurt=0, eff1="ID_5", t_eff2=3, eff2="ID_807", d_eff2=2,
          eff3=NONE, t_lock_buf=14, buffs=[(3, 100, 0, 0.2, "ID_201", 1, 0.05), (1, 100, 0, 0.1, NONE, 1, 0.05)])
    skill(3, "裂地击", "重击大地，对敌方一列造成{hurt}%法术伤害。", t_lock=3, hurt=1.5, warn=1, mp=150, cd=250,
          b_move=1, eff2="ID_102", d_eff2=4, eff3="ID_4", d_eff1=1, d_atk=8, d_over=16, unlock=10, screen=1)
    skill(4, "震地怒吼", "怒吼震慑全体敌人，造成{hurt}%法术伤害并使其眩晕。", t_lock=5, hurt=0.8, warn=1, mp=250,
          cd=400, t_eff2=2, eff2="ID_103", special=150, eff3="ID_4", d_eff1=1, d_eff2=4, d_atk=10, d_over=26,
          buffs=[(19, 20, 0, 0, "ID_202")], unlock=20, atk_av="ID_blowUp")
    skill(5, "穿云箭", "射出一支穿透之箭，对敌方一列造成{hurt}%法术伤害。", t_lock=3, hurt=1.3, eff1="ID_6",
          t_eff2=4, eff2="ID_104", d_eff2=3, d_atk=7, d_over=14)
    skill(6, "疾风步", "身形如风，闪避大幅提升。", t_lock=14, t_skill=0, hurt=0, mp=120, cd=300, eff1="ID_5",
          eff3=NONE, buffs=[(6, 80, 0, 0.3, "ID_203"), (15, 80, 0, 50, NONE)], d_atk=4, d_over=12)
    skill(7, "箭雨", "向敌方全体倾泻箭雨，造成{hurt}%法术伤害。", t_lock=5, hurt=0.9, warn=1, mp=220, cd=380,
          t_eff2=2, eff2="ID_105", special=200, d_eff1=1, d_eff2=3, d_atk=10, d_over=24, unlock=10)
    skill(8, "毒箭", "射出淬毒之箭，随机命中一名敌人，造成{hurt}%法术伤害并使其持续中毒。", t_lock=4, hurt=1.1,
          mp=120, cd=220, eff1="ID_6", t_eff2=4, eff2="ID_113", buffs=[(22, 50, 10, 40, "ID_204")], unlock=5)
    skill(9, "治愈之光", "治疗生命比例最低的友方单位，恢复{hurt}%攻击力的生命。", t_lock=11, t_skill=2, hurt=1.5,
          mp=120, cd=220, eff1="ID_8", t_eff2=6, eff2="ID_106", eff3="ID_107", beatk_av="ID_blowUp")
    skill(10, "群体治疗", "治疗全体友方单位，恢复{hurt}%攻击力的生命。", t_lock=12, t_skill=2, hurt=0.8, mp=200,
          cd=320, eff1="ID_8", t_eff2=6, eff2="ID_106", eff3="ID_107", beatk_av="ID_blowUp")
    skill(11, "神圣护盾", "为生命比例最低的友方单位施加护盾，使其生命不再减少。", t_lock=11, t_skill=0, hurt=0,
          mp=180, cd=400, eff1="ID_8", eff3=NONE, buffs=[(26, 30, 0, 0, "ID_205")], unlock=10)
    skill(12, "召唤圣灵", "在身旁召唤一名圣灵协助作战。", t_lock=13, t_skill=3, hurt=0, mp=250, cd=500,
          special=61, eff1="ID_8", eff3="ID_108", unlock=20, beatk_av="ID_blowUp")
    skill(13, "火球术", "向最前方的敌人投掷火球，造成{hurt}%法术伤害。", t_lock=1, hurt=1.6, mp=100, cd=180,
          eff1="ID_8", t_eff2=4, eff2="ID_109", eff3="ID_10", atk_av="ID_magic")
    skill(14, "烈焰风暴", "召唤烈焰风暴席卷十字范围的敌人，造成{hurt}%法术伤害。", t_lock=6, hurt=1.1, warn=1,
          mp=200, cd=320, eff1="ID_8", t_eff2=5, eff2="ID_110", special=120, eff3="ID_10", d_eff1=1, d_eff2=3,
          d_atk=9, d_over=22, atk_av="ID_magic")
    skill(15, "冰霜新星", "释放冰霜新星，对中心以外的敌人造成{hurt}%法术伤害并将其冻结。", t_lock=7, hurt=0.9,
          warn=1, mp=250, cd=400, eff1="ID_8", t_eff2=2, eff2="ID_111", special=180, eff3="ID_10", d_eff1=1,
          d_eff2=3, d_atk=10, d_over=24, buffs=[(19, 15, 0, 0, "ID_206")], unlock=10, atk_av="ID_magic")
    skill(16, "法力虹吸", "随机攻击一名敌人，造成{hurt}%法术伤害并吸走其法力。", t_lock=4, hurt=1.2, mp=150,
          cd=260, eff1="ID_8", t_eff2=4, eff2="ID_9", eff3="ID_10", buffs=[(27, 0, 0, 80, "ID_207")], unlock=20,
          atk_av="ID_magic")
    # Partner skills, one per partner.
    skill(17, "嗜血狂击", "猛击最前方的敌人，造成{hurt}%法术伤害，并按最大攻击恢复自身生命。", t_lock=1, hurt=1.8,
          b_move=1, mp=120, cd=240, eff3="ID_4", t_lock_buf=14, buffs=[(28, 0, 0, 0.3, "ID_208")], screen=1)
    skill(18, "坚盾守护", "守护身边的友方单位，提升其物理与法术防御。", t_lock=10, t_skill=0, hurt=0, mp=150,
          cd=300, eff1="ID_5", eff3=NONE, buffs=[(3, 100, 0, 0.3, "ID_201"), (4, 100, 0, 0.3, NONE)])
    skill(19, "影袭", "潜行突袭附近的敌人，造成{hurt}%法术伤害，并提升自身暴击。", t_lock=8, hurt=1.4, b_move=1,
          mp=130, cd=240, t_lock_buf=14, buffs=[(7, 60, 0, 0.5, NONE)])
    skill(20, "沉默诅咒", "诅咒敌方一排，造成{hurt}%法术伤害并使其沉默。", t_lock=2, hurt=0.9, mp=140, cd=280,
          eff1="ID_8", t_eff2=3, eff2="ID_112", eff3="ID_10", buffs=[(20, 40, 0, 0, "ID_209")],
          atk_av="ID_magic")
    skill(21, "连射", "向敌方一排连续射击，造成{hurt}%法术伤害。", t_lock=2, hurt=1.0, mp=120, cd=220,
          eff1="ID_6", t_eff2=1, eff2="ID_7", d_eff2=2, d_atk=6)
    skill(22, "战舞", "以舞姿激励全体友方单位，提升命中与暴击。", t_lock=12, t_skill=0, hurt=0, mp=160, cd=320,
          eff1="ID_5", eff3=NONE, buffs=[(5, 100, 0, 0.3, NONE), (7, 100, 0, 0.2, "ID_210")],
          atk_av="ID_around_shake")
    skill(24, "拔刀斩", "拔刀疾斩敌方一列，造成{hurt}%法术伤害。", t_lock=3, hurt=1.5, b_move=1, mp=130, cd=240,
          eff3="ID_4", screen=1)
    skill(26, "回春术", "为全体友方单位施加回春，持续恢复生命。", t_lock=12, t_skill=0, hurt=0, mp=160, cd=320,
          eff1="ID_8", eff3=NONE, buffs=[(21, 50, 10, 30, "ID_211")])
    skill(28, "雷霆万钧", "召唤雷霆轰击敌方全体，造成{hurt}%法术伤害。", t_lock=5, hurt=0.9, warn=1, mp=220,
          cd=360, eff1="ID_8", t_eff2=2, eff2="ID_112", special=200, eff3="ID_10", d_eff1=1, d_eff2=3, d_atk=10,
          d_over=24, atk_av="ID_magic")
    skill(30, "激励之歌", "吟唱激励之歌，全体友方单位持续恢复法力并缩短冷却。", t_lock=12, t_skill=0, hurt=0,
          mp=150, cd=360, eff1="ID_5", eff3=NONE,
          buffs=[(29, 30, 10, 30, "ID_212"), (9, 60, 0, -0.2, NONE, 1, -0.05)])
    # Basic attacks.
    skill(31, "普通攻击", "对最前方的敌人发起普通攻击。", basic=True)
    skill(32, "射击", "射击最前方的敌人。", basic=True, cd=20, b_move=0, eff1="ID_6", t_eff2=4, eff2="ID_7",
          d_eff2=2, d_atk=6, d_over=10)
    skill(33, "法术攻击", "以法术飞弹攻击最前方的敌人。", basic=True, cd=22, b_move=0, eff1="ID_8", t_eff2=4,
          eff2="ID_9", d_eff2=2, d_atk=7, d_over=12, eff3="ID_10")
    skill(34, "爪击", "以利爪撕扯最前方的敌人。", basic=True, cd=21, beatk_av="ID_shake")
    skill(35, "投掷", "投掷武器攻击最前方的敌人。", basic=True, cd=22, b_move=0, eff1="ID_0", t_eff2=4,
          eff2="ID_113", d_eff2=2, d_atk=6, d_over=11)
    skill(36, "重砸", "以巨力砸向最前方的敌人。", basic=True, cd=24, eff3="ID_4", beatk_av="ID_back", atk_break=2)
    skill(37, "啃咬", "啃咬最前方的敌人。", basic=True, cd=20, beatk_av="ID_JZ_beAtk")
    # Monster skills.
    skill(23, "撕咬", "扑向最前方的敌人撕咬，造成{hurt}%法术伤害。", levels=1, t_lock=1, hurt=1.3, b_move=1, mp=60,
          eff1="ID_1", eff3="ID_2")
    skill(25, "毒液喷吐", "向敌方一排喷吐毒液，造成{hurt}%法术伤害并使其中毒。", levels=1, t_lock=2, hurt=0.8,
          mp=60, t_eff2=4, eff2="ID_113", buffs=[(22, 40, 10, 20, "ID_204")])
    skill(27, "硬化皮肤", "皮肤硬化，物理防御提升。", levels=1, t_lock=14, t_skill=0, hurt=0, mp=50, eff3=NONE,
          buffs=[(12, 80, 0, 100, "ID_201")])
    skill(29, "嚎叫", "发出嚎叫，提升同排友方单位的最大攻击。", levels=1, t_lock=9, t_skill=0, hurt=0, mp=60,
          eff3=NONE, buffs=[(1, 60, 0, 0.3, "ID_210")], atk_av="ID_around_shake")
    skill(41, "重击", "重击最前方的敌人，造成{hurt}%法术伤害，容易打断施法。", levels=1, t_lock=1, hurt=1.5,
          b_move=1, mp=60, atk_break=5, eff3="ID_4", screen=1)
    skill(42, "横扫", "横扫敌方一排，造成{hurt}%法术伤害。", levels=1, t_lock=2, hurt=1.1, b_move=1, mp=70,
          eff2="ID_101")
    skill(43, "地刺", "召唤地刺穿刺敌方一列，造成{hurt}%法术伤害。", levels=1, t_lock=3, hurt=1.2, warn=1, mp=70,
          eff2="ID_102", d_eff1=1, d_atk=8)
    skill(44, "暗影箭", "向随机一名敌人射出暗影箭，造成{hurt}%法术伤害。", levels=1, t_lock=4, hurt=1.3, mp=60,
          t_eff2=4, eff2="ID_113")
    skill(45, "烈火", "烈火焚烧敌方全体，造成{hurt}%法术伤害。", levels=1, t_lock=5, hurt=0.7, warn=1, mp=90,
          t_eff2=2, eff2="ID_110", special=150, d_eff1=1, d_atk=10, d_over=22)
    skill(46, "冰锥", "冰锥刺向十字范围的敌人，造成{hurt}%法术伤害。", levels=1, t_lock=6, hurt=0.9, mp=80,
          eff2="ID_111", eff3="ID_10")
    skill(47, "妖术", "对随机一名敌人施放妖术，造成{hurt}%法术伤害并使其无法行动。", levels=1, t_lock=4,
          hurt=0.6, mp=80, eff1="ID_8", eff2="ID_112", buffs=[(19, 15, 0, 0, "ID_206")])
    skill(48, "吸血", "吸取最前方敌人的鲜血，造成{hurt}%法术伤害并恢复自身生命。", levels=1, t_lock=1,
          hurt=1.2, b_move=1, mp=70, t_lock_buf=14, buffs=[(28, 0, 0, 0.5, "ID_208")])
    skill(49, "狂暴", "陷入狂暴，最大攻击提升并缩短冷却。", levels=1, t_lock=14, t_skill=0, hurt=0, mp=80,
          eff1="ID_5", eff3=NONE, buffs=[(1, 80, 0, 0.5, "ID_210"), (9, 80, 0, -0.3, NONE)],
          atk_av="ID_blowUp")
    skill(50, "驱散", "驱散敌方全体的增益效果，并伤害其召唤物。", levels=1, t_lock=5, t_skill=0, hurt=0, mp=90,
          eff1="ID_8", eff3=NONE, buffs=[(25, 0, 0, 200, "ID_213")])
    skill(51, "召唤骷髅", "召唤一名骷髅兵协助作战。", levels=1, t_lock=13, t_skill=3, hurt=0, mp=100, special=62,
          eff1="ID_8", eff3="ID_108")
    skill(52, "治疗图腾", "治疗生命比例最低的友方单位，恢复{hurt}%攻击力的生命。", levels=1, t_lock=11, t_skill=2,
          hurt=1.2, mp=70, eff1="ID_8", t_eff2=6, eff2="ID_106", eff3="ID_107")
    skill(53, "石化凝视", "凝视最前方的敌人，造成{hurt}%法术伤害并将其石化。", levels=1, t_lock=1, hurt=0.8,
          mp=80, eff2="ID_111", buffs=[(19, 20, 0, 0, "ID_206")])
    skill(54, "荆棘", "身披荆棘，反弹受到的伤害。", levels=1, t_lock=14, t_skill=0, hurt=0, mp=70, eff3=NONE,
          buffs=[(23, 60, 0, 0.3, "ID_214")])
    skill(55, "尖刺护甲", "尖刺护甲反弹近战攻击者的伤害。", levels=1, t_lock=14, t_skill=0, hurt=0, mp=70,
          eff3=NONE, buffs=[(24, 60, 0, 0.5, "ID_214")])
    skill(56, "魔化", "魔化自身，普通攻击变为魔化攻击。", levels=1, t_lock=14, t_skill=0, hurt=0, mp=80,
          eff1="ID_5", eff3=NONE, buffs=[(30, 80, 0, 76, "ID_215")], atk_av="ID_blowUp")
    skill(57, "封印", "封印敌方一排，造成{hurt}%法术伤害并使其沉默。", levels=1, t_lock=2, hurt=0.7, mp=80,
          eff1="ID_8", eff2="ID_112", buffs=[(20, 30, 0, 0, "ID_209")])
    skill(58, "法力燃烧", "燃烧敌方全体的法力，造成{hurt}%法术伤害。", levels=1, t_lock=5, hurt=0.5, mp=90,
          eff1="ID_8", t_eff2=2, eff2="ID_112", special=150, buffs=[(27, 0, 0, 50, "ID_207")])
    skill(59, "坚韧", "提升自身韧性并获得临时生命。", levels=1, t_lock=14, t_skill=0, hurt=0, mp=70, eff3=NONE,
          buffs=[(17, 80, 0, 100, NONE), (18, 0, 0, 300, "ID_205")])
    skill(60, "恐惧", "使中心以外的敌人陷入恐惧，无法行动。", levels=1, t_lock=7, t_skill=0, hurt=0, mp=100,
          eff1="ID_8", eff3=NONE, buffs=[(19, 15, 0, 0, "ID_206")])
    # Boss skills.
    skill(61, "龙息", "喷吐龙息，对附近的敌人造成{hurt}%法术伤害。", levels=1, t_lock=8, hurt=1.5, warn=1, mp=150,
          cd=260, t_eff2=5, eff2="ID_801", special=150, eff3="ID_4", d_eff1=1, d_eff2=3, d_atk=10, d_over=25,
          screen=2, be_atk_break=20)
    skill(62, "末日审判", "降下末日审判，对敌方全体造成{hurt}%法术伤害。", levels=1, t_lock=5, hurt=1.6, warn=1,
          mp=180, cd=300, t_eff2=2, eff2="ID_802", special=200, d_eff1=1, d_eff2=4, d_atk=12, d_over=28,
          screen=2, be_atk_break=20)
    skill(63, "亡灵召唤", "打开亡灵之门，召唤骷髅兵。", levels=1, t_lock=13, t_skill=3, hurt=0, mp=120, special=62,
          eff1="ID_803", eff3="ID_108")
    skill(64, "大地震击", "震击敌方一排，造成{hurt}%法术伤害并使其眩晕。", levels=1, t_lock=2, hurt=1.3, mp=140,
          eff2="ID_804", buffs=[(19, 20, 0, 0, "ID_202")], screen=1)
    skill(65, "血祭", "献祭鲜血，生命不再减少，技能变为血之狂怒。", levels=1, t_lock=14, t_skill=0, hurt=0, mp=120,
          eff1="ID_5", eff3=NONE, buffs=[(26, 30, 0, 0, "ID_205", 0), (31, 80, 0, 77, "ID_215", 0)])
    skill(66, "灵魂收割", "收割随机一名敌人的灵魂，造成{hurt}%法术伤害。", levels=1, t_lock=4, hurt=3.0, mp=160,
          eff2="ID_805", eff3="ID_4", be_atk_break=20)
    skill(67, "寒冰领域", "展开寒冰领域，对敌方全体造成{hurt}%法术伤害并延长其冷却。", levels=1, t_lock=5,
          hurt=0.9, mp=150, t_eff2=2, eff2="ID_806", special=180, buffs=[(9, 60, 0, 0.5, "ID_216")])
    skill(68, "王者之怒", "王者之怒大幅提升自身最大攻击与暴击。", levels=1, t_lock=14, t_skill=0, hurt=0, mp=120,
          eff1="ID_5", eff3=NONE, buffs=[(1, 100, 0, 0.6, "ID_210"), (7, 100, 0, 0.5, NONE)],
          atk_av="ID_blowUp")
    skill(69, "混沌之火", "混沌之火焚烧十字范围的敌人，造成{hurt}%法术伤害并持续灼烧。", levels=1, t_lock=6,
          hurt=1.3, mp=150, eff2="ID_805", buffs=[(22, 60, 10, 80, "ID_204")])
    skill(70, "天罚", "降下天罚，对中心以外的敌人造成{hurt}%法术伤害。", levels=1, t_lock=7, hurt=1.4, warn=1,
          mp=160, t_eff2=2, eff2="ID_802", special=220, d_eff1=1, d_atk=10, d_over=24)
    # Attacks that buffs put in place of the basic attack (76) and of the skill (77).
    skill(76, "魔化攻击", "魔化后的普通攻击，横扫敌方一排。", basic=True, cd=15, t_lock=2, eff3="ID_4")
    skill(77, "血之狂怒", "以鲜血之力轰击敌方全体，造成{hurt}%法术伤害。", levels=1, mp=0, t_lock=5, hurt=1.5,
          warn=1, t_eff2=2, eff2="ID_802", special=200, d_eff1=1, d_atk=10, d_over=24)
    # Skills of summoned units.
    skill(78, "圣光打击", "以圣光打击最前方的敌人，造成{hurt}%法术伤害。", levels=1, t_lock=1, hurt=1.2, mp=60,
          eff1="ID_8", t_eff2=4, eff2="ID_9", eff3="ID_107")
    skill(79, "骨刺", "射出骨刺穿透敌方一列，造成{hurt}%法术伤害。", levels=1, t_lock=3, hurt=1.0, mp=60)


# ---------------------------------------------------------------------------------------
# Heroes.

CLASS_STATS = {
    # base str, agi, int, end; growth str, agi, int, end; min, max damage; pd, md; hit, dodge,
    # crit, tenacity; damage growth min, max; pd, md growth; hit, dodge, crit, tenacity growth;
    # mp, mp growth; hp, hp growth
    1: [15, 12, 10, 13, 5, 2, 2, 4, 4, 8, 5, 5, 10, 5, 10, 10, 4, 4, 3, 3, 2, 1, 3, 3, 160, 20, 100, 10],
    2: [12, 15, 10, 11, 2, 5, 2, 3, 5, 9, 4, 4, 15, 10, 8, 8, 4, 5, 2, 2, 3, 2, 2, 2, 160, 20, 90, 9],
    3: [10, 11, 16, 10, 2, 2, 5, 3, 5, 10, 3, 6, 12, 6, 6, 8, 4, 5, 2, 3, 2, 1, 2, 2, 200, 25, 80, 8],
}
STAT_COLUMNS = ["B_STR", "B_AGI", "B_INT", "B_END", "D_STR", "D_AGI", "D_INT", "D_END", "MIN_DAMAGE",
                "MAX_DAMAGE", "B_PD", "B_MD", "B_HIT", "B_DODGE", "B_CRITICAL", "B_TENACITY", "D_MINDAMAGE",
                "D_MAXDAMAGE", "D_PD", "D_MD", "D_HIT", "D_DODGE", "D_CRITICAL", "D_TENACITY", "B_MP", "D_MP",
                "B_HP", "D_HP"]

LEADERS = [
    (1, "铁血战神", "出身边境军团的战士，以钢铁般的意志守护同伴。", 1, "ID_1"),
    (2, "疾风游侠", "行走于林间的游侠，箭无虚发，来去如风。", 2, "ID_5"),
    (3, "炎魔法师", "掌握烈焰奥秘的法师，挥手间焚尽敌阵。", 3, "ID_13"),
    (4, "圣光祭司", "侍奉圣光的祭司，以治愈之力庇护众生。", 3, "ID_9"),
]
PARTNERS = [
    (5, "狂战士", "嗜血的部落战士，越战越勇。", 1, "ID_17", 10000, 1.0),
    (6, "影刺客", "潜伏于暗影之中的刺客，一击致命。", 2, "ID_19", 20000, 0.95),
    (7, "暗影术士", "研习禁忌咒术的术士，善于压制敌人。", 3, "ID_20", 20000, 0.95),
    (8, "森林猎手", "森林中长大的猎手，擅长连续射击。", 2, "ID_21", 30000, 1.0),
    (9, "钢铁盾卫", "身披重甲的盾卫，守护身边的每一位同伴。", 1, "ID_18", 10000, 1.05),
    (10, "孤鸿剑客", "浪迹天涯的剑客，拔刀之间斩断一切。", 1, "ID_24", 30000, 1.0),
    (11, "部落巫医", "通晓草药与图腾的巫医，令伤者重焕生机。", 3, "ID_26", 40000, 1.0),
    (12, "霓裳舞姬", "舞姿曼妙的舞姬，战舞能鼓舞全军。", 2, "ID_22", 50000, 1.05),
    (13, "元素师", "驾驭雷霆与元素的大师。", 3, "ID_28", 60000, 1.1),
    (14, "吟游诗人", "周游列国的诗人，歌声能激发同伴的潜能。", 2, "ID_30", 80000, 1.1),
]
MONSTERS = [
    (15, "哥布林", 1, "ID_41"), (16, "哥布林弓手", 2, "ID_44"), (17, "野狼", 2, "ID_23"),
    (18, "森林蜘蛛", 2, "ID_25"), (19, "树精", 1, "ID_27"), (20, "毒蘑菇怪", 3, "ID_47"),
    (21, "狼人", 1, "ID_29"), (22, "哥布林萨满", 3, "ID_52"), (23, "熊怪", 1, "ID_42"),
    (24, "哥布林勇士", 1, "ID_49"), (25, "沼泽蜥蜴", 2, "ID_23"), (26, "泥沼怪", 1, "ID_53"),
    (27, "毒蛙", 3, "ID_25"), (28, "鳄鱼人", 1, "ID_48"), (29, "沼泽女巫", 3, "ID_57"),
    (30, "腐尸", 1, "ID_54"), (31, "沙虫", 1, "ID_43"), (32, "蝎子卫士", 1, "ID_55"),
    (33, "沙漠强盗", 2, "ID_44"), (34, "木乃伊", 1, "ID_60"), (35, "沙漠祭司", 3, "ID_50"),
    (36, "石像鬼", 2, "ID_59"), (37, "雪怪", 1, "ID_42"), (38, "冰霜巨魔", 1, "ID_56"),
    (39, "冰狼", 2, "ID_23"), (40, "寒冰法师", 3, "ID_46"), (41, "雪人投手", 2, "ID_44"),
    (42, "冰晶元素", 3, "ID_58"), (43, "小恶魔", 2, "ID_45"), (44, "地狱犬", 2, "ID_48"),
    (45, "骷髅战士", 1, "ID_41"), (46, "骷髅弓手", 2, "ID_44"), (47, "暗影刺客", 2, "ID_41"),
    (48, "亡灵法师", 3, "ID_51"), (49, "炎魔", 3, "ID_45"), (50, "堕落骑士", 1, "ID_49"),
]
BOSSES = [
    (51, "哥布林王", 1, "ID_68"), (52, "森林守护者", 3, "ID_70"), (53, "沼泽巨鳄", 1, "ID_64"),
    (54, "腐化女王", 3, "ID_69"), (55, "沙漠之王", 1, "ID_66"), (56, "法老之魂", 3, "ID_63"),
    (57, "冰霜巨龙", 3, "ID_61"), (58, "雪原霸主", 1, "ID_67"), (59, "深渊领主", 2, "ID_65"),
    (60, "魔王", 3, "ID_62"),
]
SUMMONS = [
    (61, "圣灵", "圣光凝聚而成的灵体。", 3, "ID_78"),
    (62, "骷髅兵", "被亡灵之力唤醒的骷髅。", 1, "ID_79"),
]
MONSTER_DESCRIBE = {
    1: "皮糙肉厚，冲在最前。", 2: "身手敏捷，难以捉摸。", 3: "精通法术，威胁不小。",
}

HEROES = []
HEROES_BY_ID = {}
HERO_NAMES = {}
CLASS_OF = {}


def talent_keys_of(hero_id):
    return [key(t) for t in TALENTS_OF.get(hero_id, [])]


def hero(hero_id, name, describe, cls, hero_type, order, avatar, com_atk, skill_atk, odds, s_mp, glod, m=1.0,
         hp_m=1.0, base_m=None):
    """`m` scales every attribute column; `base_m`, when given, replaces it for the base
    columns alone, so a unit can start feeble and still grow at the usual rate."""
    row = {"key": key(hero_id), "ID": hero_id, "NAME": name, "DESCRIBE": describe, "OCCUPATION_TYPE": cls,
           "OCCUPATION_NUMBER": order, "HERO_TYPE": hero_type, "TALENT_IDS": talent_keys_of(hero_id)}
    for col, base in zip(STAT_COLUMNS, CLASS_STATS[cls]):
        factor = m
        if base_m is not None and (col.startswith("B_") or col in ("MIN_DAMAGE", "MAX_DAMAGE")):
            factor = base_m
        if col in ("B_HP", "D_HP"):
            factor *= hp_m
        row[col] = max(1, rnd(base * factor))
    row.update({
        "COM_ATK": com_atk, "SKILL_ATK": skill_atk, "SKILL_ODDS": odds, "S_MP": s_mp,
        "ICON": image(1000 + hero_id, "hero_head_%d.png" % hero_id, "头像：%s" % name),
        "IMAGE": image(5010 + hero_id, "hero_feature_%d.png" % hero_id, "全身像：%s" % name),
        "AVATAR": avatar, "GLOD": glod,
    })
    HEROES.append(row)
    HEROES_BY_ID[hero_id] = row
    HERO_NAMES[hero_id] = name
    CLASS_OF[hero_id] = cls


# A monster's base and growth columns are scaled by the chapter whose pool it belongs to.
# A stage's attribute additions already make its enemies strong at levels 1 to 3 (and
# count twice in attack and hit), so the first chapter's monsters bring next to nothing
# of their own: a new player's starting team can clear the opening stage, and the curve
# from there comes from the stage levels and additions and the stronger later pools.
MONSTER_SCALE = [(0.05, 0.2), (0.4, 0.6), (0.7, 1.0), (0.85, 1.0), (1.0, 1.0)]  # (base, growth) by chapter


def monster_chapter(hero_id):
    for c, pool in enumerate(CHAPTER_MONSTERS, 1):
        if hero_id in pool:
            return c
    return len(CHAPTER_MONSTERS)


CLASS_ATTACK = {1: "ID_31", 2: "ID_32", 3: "ID_33"}
MONSTER_ATTACK = {1: "ID_34", 2: "ID_35", 3: "ID_33"}


def build_heroes():
    order = {1: 0, 2: 0, 3: 0}

    def next_order(cls):
        order[cls] += 1
        return order[cls]

    for hero_id, name, describe, cls, skill_atk in LEADERS:
        # The priest stands behind the mage with a little more life.
        hp_m = 1.2 if hero_id == 4 else 1.0
        hero(hero_id, name, describe, cls, 1, next_order(cls), key(hero_id), CLASS_ATTACK[cls], skill_atk, 100, 1, 0,
             1.0, hp_m)
    for hero_id, name, describe, cls, skill_atk, glod, m in PARTNERS:
        avatar = key(hero_id) if hero_id <= 10 else key(20 + hero_id)
        hero(hero_id, name, describe, cls, 2, next_order(cls), avatar, CLASS_ATTACK[cls], skill_atk, 100, 1, glod, m)
    for i, (hero_id, name, cls, skill_atk) in enumerate(MONSTERS):
        m = 0.6 + 0.1 * (i % 4)
        base, growth = MONSTER_SCALE[monster_chapter(hero_id) - 1]
        hero(hero_id, name, name + "，" + MONSTER_DESCRIBE[cls], cls, 3, next_order(cls), key(11 + i % 15),
             MONSTER_ATTACK[cls], skill_atk, 40, 2, 0, growth * m, base_m=base * m)
    for i, (hero_id, name, cls, skill_atk) in enumerate(BOSSES):
        hero(hero_id, name, "称霸一方的首领%s，实力远超寻常怪物。" % name, cls, 4, next_order(cls), key(26 + i % 5),
             "ID_36", skill_atk, 80, 1, 0, 1.3, 3.0)
    for i, (hero_id, name, describe, cls, skill_atk) in enumerate(SUMMONS):
        hero(hero_id, name, describe, cls, 3, next_order(cls), key(35 + i), "ID_37", skill_atk, 30, 2, 0, 0.5)


# ---------------------------------------------------------------------------------------
# Talents: six for each leader, three for each partner; numbers stay below 1000 so the
# level keys n001 to n009 never meet a base key.

TALENTS_OF = {}
TALENTS = []

ROW_SLOTS = {1: [1, 2, 3], 2: [4, 5, 6], 3: [7, 8, 9]}
ROW_NAMES = {1: "前排", 2: "中排", 3: "后排"}
ALL_SLOTS = list(range(1, 10))

# name, describe (with {v}), unlock, index rule, be_atk, dhp, t_lock, buff kind, first value,
# step per level, buff lifetime, aura
LEADER_TALENTS = {
    1: [
        ("钢铁意志", "位于前排时，自身物理防御提高{v}%。", 1, "row", 0, 100, 14, 3, 0.1, 0.0, "ID_0"),
        ("背水一战", "生命低于30%时，自身最大攻击提高{v}%。", 5, "all", 0, 30, 14, 1, 0.2, 0.03, "ID_301"),
        ("以血还血", "受到攻击后，按最大攻击的{v}%恢复生命。", 10, "all", 1, 100, 14, 28, 0.05, 0.01, "ID_0"),
        ("铁壁阵线", "位于前排时，同排友方单位物理防御增加{v}点。", 20, "row", 0, 100, 9, 12, 20, 5, "ID_302"),
        ("战斗狂热", "生命低于50%时，自身暴击提高{v}%。", 30, "all", 0, 50, 14, 7, 0.1, 0.02, "ID_0"),
        ("统帅之力", "全体友方单位冷却缩短{v}%。", 40, "all", 0, 100, 12, -9, 0.02, 0.005, "ID_306"),
    ],
    2: [
        ("鹰眼", "位于中排时，自身命中提高{v}%。", 1, "row", 0, 100, 14, 5, 0.1, 0.02, "ID_0"),
        ("灵巧身法", "自身闪避增加{v}点。", 5, "all", 0, 100, 14, 15, 10, 3, "ID_303"),
        ("致命射击", "生命低于50%时，自身暴击提高{v}%。", 10, "all", 0, 50, 14, 7, 0.15, 0.02, "ID_0"),
        ("同仇敌忾", "位于中排时，同排友方单位命中增加{v}点。", 20, "row", 0, 100, 9, 14, 15, 4, "ID_0"),
        ("反击", "受到攻击后，自身最小攻击提高{v}%。", 30, "all", 1, 100, 14, 2, 0.2, 0.03, "ID_0"),
        ("疾风之力", "全体友方单位闪避提高{v}%。", 40, "all", 0, 100, 12, 6, 0.05, 0.01, "ID_303"),
    ],
    3: [
        ("奥术精通", "位于后排时，自身最大攻击提高{v}%。", 1, "row", 0, 100, 14, 1, 0.1, 0.02, "ID_0"),
        ("法力护盾", "生命低于40%时，自身法术防御提高{v}%。", 5, "all", 0, 40, 14, 4, 0.2, 0.03, "ID_304"),
        ("法力回流", "受到攻击后，恢复{v}点法力。", 10, "all", 1, 100, 14, 29, 10, 3, "ID_0"),
        ("元素共鸣", "位于后排时，同排友方单位最大攻击增加{v}点。", 20, "row", 0, 100, 9, 10, 15, 5, "ID_0"),
        ("灼热之心", "生命低于50%时，自身暴击提高{v}%。", 30, "all", 0, 50, 14, 7, 0.1, 0.02, "ID_301"),
        ("智慧光辉", "全体友方单位法术防御提高{v}%。", 40, "all", 0, 100, 12, 4, 0.05, 0.01, "ID_304"),
    ],
    4: [
        ("虔诚", "位于后排时，自身法术防御提高{v}%。", 1, "row", 0, 100, 14, 4, 0.1, 0.02, "ID_0"),
        ("圣佑", "生命低于30%时，身边友方单位韧性增加{v}点。", 5, "all", 0, 30, 10, 17, 20, 5, "ID_305"),
        ("神恩", "受到攻击后，按最大攻击的{v}%恢复生命。", 10, "all", 1, 100, 14, 28, 0.08, 0.01, "ID_0"),
        ("守护祷言", "位于后排时，同排友方单位物理防御提高{v}%。", 20, "row", 0, 100, 9, 3, 0.05, 0.01, "ID_0"),
        ("坚定信仰", "自身韧性提高{v}%。", 30, "all", 0, 100, 14, 8, 0.1, 0.02, "ID_0"),
        ("生命礼赞", "全体友方单位最大攻击提高{v}%。", 40, "all", 0, 100, 12, 1, 0.03, 0.01, "ID_305"),
    ],
}
PARTNER_TALENTS = {
    1: [
        ("坚韧体魄", "位于前排时，自身物理防御提高{v}%。", 1, "row", 0, 100, 14, 3, 0.08, 0.02, "ID_0"),
        ("怒意", "受到攻击后，自身最大攻击提高{v}%。", 10, "all", 1, 100, 14, 1, 0.1, 0.02, "ID_0"),
        ("并肩作战", "位于前排时，同排友方单位韧性增加{v}点。", 20, "row", 0, 100, 9, 17, 10, 3, "ID_302"),
    ],
    2: [
        ("敏锐", "位于中排时，自身命中提高{v}%。", 1, "row", 0, 100, 14, 5, 0.08, 0.02, "ID_0"),
        ("闪身", "受到攻击后，自身闪避增加{v}点。", 10, "all", 1, 100, 14, 15, 10, 3, "ID_0"),
        ("鼓舞", "位于中排时，身边友方单位暴击增加{v}点。", 20, "row", 0, 100, 10, 16, 10, 3, "ID_303"),
    ],
    3: [
        ("专注", "位于后排时，自身最大攻击提高{v}%。", 1, "row", 0, 100, 14, 1, 0.08, 0.02, "ID_0"),
        ("冥想", "生命低于50%时，恢复{v}点法力。", 10, "all", 0, 50, 14, 29, 5, 2, "ID_0"),
        ("庇护", "位于后排时，同排友方单位法术防御增加{v}点。", 20, "row", 0, 100, 9, 13, 15, 4, "ID_304"),
    ],
}


def fmt_value(kind, value):
    if kind in (1, 2, 3, 4, 5, 6, 7, 8, 9, 28):
        return "%g" % round(abs(value) * 100, 2)
    return "%g" % value


def talent(n, hero_id, form):
    name, describe, unlock, index_rule, be_atk, dhp, t_lock, kind, first, step, aura = form
    sign = -1 if kind < 0 else 1
    kind = abs(kind)
    cls = CLASS_OF_PLAN[hero_id]
    index = ROW_SLOTS[cls] if index_rule == "row" else ALL_SLOTS
    for level in range(1, 11):
        num = n if level == 1 else n * 1000 + level - 1
        nxt = NONE if level == 10 else key(n * 1000 + level)
        if n == 1 and level <= 8:
            # The first talent keeps one buff for its first eight levels.
            bid, value = 10001, first
        elif n == 1:
            bid, value = 10000 + level, round(first + 0.05 * (level - 8), 4)
        else:
            bid = 10000 + (n - 1) * 10 + level
            value = first + step * (level - 1)
        value = round(value * sign, 4) if isinstance(value, float) else value * sign
        exist = 0 if kind in (18, 25, 27, 28) else 99999
        interval = 30 if kind == 29 else 0
        if bid not in BUFFS:
            buff(bid, kind, exist, interval, value, NONE, 1 if kind in (1, 2, 3, 4, 5, 6, 7, 8) else 0,
                 note="天赋%s %d级：%s" % (name, level, BUFF_KIND_NAMES[kind]))
        TALENTS.append({
            "key": key(num), "ID": num, "NAME": name, "UNLOCK_LV": unlock,
            "DESCRIBE": describe.format(v=fmt_value(kind, value)), "INDEX": index, "BE_ATK": be_atk, "DHP": dhp,
            "T_LOCK": t_lock, "T_BUF": [key(bid)], "NEXT_ID": nxt, "LEVEL": level, "EFFECT_ID": aura,
            "ICON": "ID_60001",
        })


CLASS_OF_PLAN = {}


def plan_talents():
    n = 0
    for hero_id, _, _, cls, _ in LEADERS:
        CLASS_OF_PLAN[hero_id] = cls
        TALENTS_OF[hero_id] = []
        for form in LEADER_TALENTS[hero_id]:
            n += 1
            TALENTS_OF[hero_id].append((n, form))
    for hero_id, _, _, cls, _, _, _ in PARTNERS:
        CLASS_OF_PLAN[hero_id] = cls
        TALENTS_OF[hero_id] = []
        for form in PARTNER_TALENTS[cls]:
            n += 1
            TALENTS_OF[hero_id].append((n, form))
    # The heroes name their talents by key; the rows are written in talent order.
    for hero_id in list(TALENTS_OF):
        forms = TALENTS_OF[hero_id]
        TALENTS_OF[hero_id] = [t for t, _ in forms]
        for t, form in forms:
            talent(t, hero_id, form)


# ---------------------------------------------------------------------------------------
# Items.

TIER_COLOR_STAR = [(1, 1), (1, 2), (2, 1), (2, 2), (2, 3), (3, 2), (3, 3), (3, 4), (4, 3), (4, 4), (4, 5), (5, 3),
                   (5, 4), (5, 5)]
TIER_FACTOR = [1, 1.5, 2, 2.6, 3.3, 4.2, 5.3, 6.6, 8.2, 10, 12.5, 15.5, 19, 23.5]
TIER_PREFIX = ["粗制", "铁质", "精钢", "猎鹰", "勇者", "秘银", "寒霜", "烈焰", "暗影", "雷霆", "龙鳞", "神圣", "天启",
               "永恒"]
SLOT_NOUNS = {
    1: ["长剑", "盾牌", "铠甲", "护腿", "战戒", "项链"],
    2: ["长弓", "箭袋", "皮甲", "皮裤", "指环", "吊坠"],
    3: ["法杖", "法典", "法袍", "法裤", "魔戒", "护符"],
}
SLOT_PRICE = {1: 4000, 2: 3000, 3: 5000, 4: 5000, 5: 8000, 6: 8000}
TIERS = 14
EQUIPS = {}


def equip_slot_class(local):
    pair = (local - 1) // 6
    q = (local - 1) % 6
    return 2 * pair + 1 + q % 2, q // 2 + 1


def equip_values(slot, factor):
    v = dict(MIN_ATK=0, MAX_ATK=0, B_HIT=0, B_DODGE=0, B_PD=0, B_MD=0, B_HP=0, B_TENACITY=0, B_CRITICAL=0, B_MP=0)
    if slot == 1:
        v["MIN_ATK"], v["MAX_ATK"] = rnd(5 * factor), rnd(10 * factor)
    elif slot == 2:
        v["B_HIT"] = rnd(10 * factor)
    elif slot == 3:
        v["B_HP"] = rnd(60 * factor)
    elif slot == 4:
        v["B_PD"] = rnd(8 * factor)
    elif slot == 5:
        v["B_MP"] = rnd(30 * factor)
    else:
        v["B_MD"] = rnd(8 * factor)
    return v


def equip_row(eid, name, icon, slot, o_type, hero_ids, values, color, star, glod, diamond, drop):
    row = {"key": key(eid), "ID": eid, "NAME": name, "ICON": icon, "TYPE": slot, "O_TYPE": o_type,
           "HERO_ID": hero_ids}
    row.update(values)
    row.update({"COLOR": color, "STAR": star, "GLOD": glod, "DIAMOND": diamond, "DROP": drop})
    EQUIPS[eid] = row


def build_equips():
    for tier in range(1, TIERS + 1):
        color, star = TIER_COLOR_STAR[tier - 1]
        factor = TIER_FACTOR[tier - 1]
        for local in range(1, 19):
            eid = (tier - 1) * 18 + local
            slot, cls = equip_slot_class(local)
            values = equip_values(slot, factor)
            if tier >= 6:
                # From the blue pieces on, a second value beside the slot's own.
                extra = {2: "B_CRITICAL", 3: "B_TENACITY", 4: "B_DODGE", 6: "B_TENACITY"}.get(slot)
                if extra:
                    values[extra] = rnd(3 * factor)
            name = TIER_PREFIX[tier - 1] + SLOT_NOUNS[cls][slot - 1]
            icon = image(90002 + eid, "equip_%d.png" % eid, "装备图标：%s" % name)
            glod = SLOT_PRICE[slot] if tier == 1 else rnd(SLOT_PRICE[slot] * factor / 100) * 100
            heroes = [NONE]
            if tier == TIERS:
                heroes = {1: ["ID_1"], 2: ["ID_2"], 3: ["ID_3", "ID_4"]}[cls]
            equip_row(eid, name, icon, slot, cls, heroes, values, color, star, glod, glod // 1000,
                      1 if tier <= 11 else 0)
    legends = ["破晓神剑", "不朽之盾", "星辰战甲", "风暴护腿", "王者之戒", "命运项链"]
    for slot, name in enumerate(legends, start=1):
        eid = 10000 + slot
        values = equip_values(slot, TIER_FACTOR[-1] * 1.2)
        values["B_CRITICAL"] = rnd(5 * TIER_FACTOR[-1])
        icon = image(95000 + slot, "equip_legend_%d.png" % slot, "装备图标：%s" % name)
        equip_row(eid, name, icon, slot, 4, [NONE], values, 5, 5, 1000000, 1000, 0)


GEM_TYPES = ["力量", "敏捷", "智力", "耐力"]
GEM_NUMBER = [10, 15, 20, 30, 50, 80, 120, 170, 230, 300, 390, 500, 650, 850, 1100]
GEM_LUCKY = [0, 0, 0, 0, 0, 50, 100, 150, 200, 250, 350, 450, 550, 750, 1000]
GEM_CHANCE = [100, 100, 100, 100, 100, 90, 85, 80, 75, 70, 60, 50, 40, 20, 10]
GEM_GOLD = [500 * 2 ** (level - 1) for level in range(1, 13)] + [1536000, 2048000, 4096000]


def build_gems():
    rows = []
    for t, tname in enumerate(GEM_TYPES, start=1):
        icon = image(99000 + t, "gem_%d.png" % t, "宝石图标：%s" % tname)
        for level in range(1, 16):
            gid = (t - 1) * 15 + level
            rows.append({"key": key(gid), "ID": gid, "NAME": "%d级%s宝石" % (level, tname), "ICON": icon,
                         "LEVEL": level, "TYPE": t, "NUMBER": GEM_NUMBER[level - 1], "LUCKY": GEM_LUCKY[level - 1],
                         "CHANCE": GEM_CHANCE[level - 1], "GOLD": GEM_GOLD[level - 1]})
    return rows


PROPS = {}


def prop(pid, name, icon_no, kind, describe, number, color, glod, diamond, itemid="null"):
    PROPS[pid] = {"key": key(pid), "ID": pid, "NAME": name,
                  "ICON": image(icon_no, "prop_%d.png" % pid, "道具图标：%s" % name), "TYPE": kind,
                  "DESCRIBE": describe, "NUMBER": number, "COLOR": color, "GLOD": glod, "DIAMOND": diamond,
                  "ITEMID": itemid}


def build_props():
    prop(1, "小经验药水", 80002, 1, "使用后为一名伙伴增加5000点经验。", 5000, 2, 5000, 5)
    prop(2, "中经验药水", 80003, 1, "使用后为一名伙伴增加25000点经验。", 25000, 3, 50000, 10)
    prop(3, "大经验药水", 80004, 1, "使用后为一名伙伴增加250000点经验。", 250000, 4, 500000, 100)
    prop(4, "技能药水", 80005, 1, "升级技能时消耗，每瓶提供10000点技能经验。", 10000, 4, 500000, 100)
    prop(5, "力量符石", 80006, 1, "力量型英雄提升天赋等级时消耗。", 1, 4, 1000000, 200)
    prop(6, "敏捷符石", 80007, 1, "敏捷型英雄提升天赋等级时消耗。", 1, 4, 1000000, 200)
    prop(7, "智力符石", 80008, 1, "智力型英雄提升天赋等级时消耗。", 1, 4, 1000000, 200)
    prop(8, "小宝石袋", 80009, 2, "打开后随机获得2至4颗1级宝石。", 1, 2, 5000, 5)
    prop(9, "大宝石袋", 80010, 2, "打开后随机获得2至4颗5级宝石。", 5, 3, 150000, 30)
    prop(10, "黄金宝箱", 80011, 2, "打开后随机获得装备、宝石或金币。", 1, 4, 100000, 50)
    prop(11, "神秘宝箱", 80012, 2, "打开后有机会获得珍稀装备。", 1, 5, 500000, 200)
    fragments = [(12, 10001), (13, 10002), (14, 10003), (15, 10004), (16, 10005), (17, 10006), (18, 235), (19, 236)]
    for pid, eid in fragments:
        name = EQUIPS[eid]["NAME"] + "碎片"
        prop(pid, name, 80001 + pid, 3, "集齐10个可合成%s。" % EQUIPS[eid]["NAME"], 10, 5, 50000, 50, key(eid))


# ---------------------------------------------------------------------------------------
# Stages, line-ups, challenge levels and guild dungeons.

CHAPTERS = [
    ("幽暗森林", 447, 288), ("迷雾沼泽", 313, 372), ("灼热沙漠", 373, 622), ("冰封雪原", 326, 758),
    ("炼狱深渊", 372, 905),
]
CHEST_ROWS = [
    ((5000, 0, 0, "ID_1", 3), (0, 0, 50, "ID_8", 1), (10000, 0, 100, "ID_10", 1)),
    ((8000, 0, 0, "ID_1", 5), (0, 0, 50, "ID_8", 2), (16000, 0, 100, "ID_10", 2)),
    ((25000, 0, 0, "ID_2", 3), (0, 0, 50, "ID_9", 1), (50000, 0, 100, "ID_10", 3)),
    ((50000, 0, 0, "ID_2", 5), (0, 0, 50, "ID_9", 2), (100000, 0, 100, "ID_11", 1)),
    ((100000, 0, 0, "ID_3", 5), (0, 0, 50, "ID_9", 3), (200000, 0, 100, "ID_11", 2)),
]
STAGE_NAMES = [
    ["森林入口", "林间小道", "哥布林营地", "蜘蛛巢穴", "古树之心", "狼嚎山谷", "迷失林地", "萨满祭坛", "熊怪洞窟",
     "哥布林王座"],
    ["沼泽边缘", "腐木林", "毒雾泥潭", "蜥蜴巢穴", "鳄鱼河湾", "女巫小屋", "尸骨之地", "迷雾深处", "沉没神殿",
     "巨鳄巢穴"],
    ["沙漠绿洲", "流沙之地", "强盗营地", "蝎子峡谷", "沙虫巢穴", "古老遗迹", "金字塔外围", "法老墓道", "亡者之厅",
     "沙漠王宫"],
    ["雪原入口", "冰封湖泊", "雪怪洞穴", "冰狼平原", "寒冰峡谷", "冰晶洞窟", "巨魔要塞", "寒霜神殿", "冰龙巢穴",
     "雪原之巅"],
    ["炼狱之门", "熔岩河畔", "恶魔营地", "骸骨荒野", "暗影回廊", "亡灵墓穴", "炎魔熔炉", "堕落城堡", "深渊裂隙",
     "魔王宫殿"],
]
CHAPTER_MONSTERS = [list(range(15, 25)), list(range(25, 31)), list(range(31, 37)), list(range(37, 43)),
                    list(range(43, 51))]
CHAPTER_BOSSES = [[51, 52], [53, 54], [55, 56], [57, 58], [59, 60]]

# The first ten line-ups as the design gives them, then five for the challenge levels
# and guild dungeons; slot -> hero id.
FIXED_LINEUPS = {
    1: {1: 15, 5: 16, 6: 15},
    2: {1: 16, 2: 15, 3: 15, 4: 21},
    3: {1: 16, 2: 16, 3: 16, 4: 15},
    4: {1: 16, 2: 16, 3: 16, 5: 17, 6: 17},
    5: {1: 15, 2: 18, 3: 15, 4: 23, 8: 52},
    6: {1: 22, 2: 22, 3: 22, 5: 16, 6: 23},
    7: {1: 16, 2: 16, 3: 16, 4: 23, 5: 23},
    8: {1: 24, 2: 17, 3: 17, 8: 21, 9: 21},
    9: {1: 24, 2: 51, 3: 24, 5: 23, 6: 23},
    10: {1: 19, 2: 19, 3: 19, 4: 45, 5: 22, 6: 21},
    11: {1: 51, 2: 24, 3: 24, 7: 22, 9: 16},
    12: {1: 53, 2: 28, 3: 26, 5: 29, 6: 27},
    13: {1: 55, 2: 32, 3: 34, 4: 35, 8: 33},
    14: {1: 57, 2: 38, 3: 37, 5: 40, 9: 42},
    15: {1: 60, 2: 50, 3: 45, 4: 49, 5: 48, 6: 47},
}
FIRST_STAGE_ENEMIES = {1: 1, 2: 2, 3: 6, 4: 3, 5: 4, 6: 5, 7: 7, 8: 8, 9: 9, 10: 10}


def place(heroes):
    """Puts heroes on the grid by class: class 1 in front, 2 in the middle, 3 at the back,
    centre first, moving to the row behind (or in front) when a row is full."""
    lineup = {}
    for hero_id in heroes:
        row = CLASS_OF[hero_id]
        for r in [row] + [x for x in (1, 2, 3) if x != row]:
            free = [s for s in ROW_SLOTS[r] if s not in lineup]
            if free:
                lineup[free[0]] = hero_id
                break
    return lineup


def stage_lineup(chapter, stage):
    pool = CHAPTER_MONSTERS[chapter - 1]
    count = min(6, 3 + (stage + 1) // 3)
    heroes = [pool[(stage * 5 + j) % len(pool)] for j in range(count)]
    if stage == 10:
        heroes = CHAPTER_BOSSES[chapter - 1][:1] + heroes[:4] + CHAPTER_BOSSES[chapter - 1][1:]
    elif stage in (5, 8):
        heroes = heroes[:-1] + [CHAPTER_BOSSES[chapter - 1][0 if stage == 5 else 1]]
    return place(heroes)


LINEUPS = {}
STAGES = []
# Stage additions per stage index for a line-up of ADDITION_TEAM enemies (the third
# stage's size).
ADDITION_TEAM = 5
STAGE_ADDITIONS = [("A_STR", 10), ("A_AGI", 8), ("A_INT", 8), ("A_END", 7), ("A_HP", 20), ("A_MIN_ATK", 6),
                   ("A_MAX_ATK", 12)]
# Chapter 1 is where a new team grows up: past its opening stages its additions climb
# at CHAPTER1_CLIMB of the campaign's rate, and each stage keeps only its share of them
# (CHAPTER1_EASE below), for the team a new player really has there.
CHAPTER1_CLIMB = 0.35
CHAPTER1_FROM = 4
BOSS_WEIGHT = 2  # a boss counts as two enemies: it has the life of three and a stronger row


def lineup_weight(lineup):
    return sum(BOSS_WEIGHT if HEROES_BY_ID[h]["HERO_TYPE"] == 4 else 1 for h in lineup.values())


def distinct_heroes(lineup):
    out = []
    for slot in range(1, 10):
        h = lineup.get(slot)
        if h and h not in out:
            out.append(h)
    return [key(h) for h in out]


def build_stages():
    for n, lineup in FIXED_LINEUPS.items():
        LINEUPS[n] = lineup
    for c in range(1, 6):
        image(50000 + c, "map_icon_%d.png" % c, "关卡图片：%s" % CHAPTERS[c - 1][0])
        for s in range(1, 11):
            n = (c - 1) * 10 + s
            enemy = FIRST_STAGE_ENEMIES.get(n, n + 5)
            if enemy not in LINEUPS:
                LINEUPS[enemy] = stage_lineup(c, s)
            bg = 50100 + 10 * (c - 1) + (9 if s == 10 else (s - 1) % 3 + 1)
            name = STAGE_NAMES[c - 1][s - 1]
            image(bg, "map_bg_%d.png" % bg, "战斗背景：%s" % (name if s == 10 else CHAPTERS[c - 1][0]))
            tier = 1 + (n - 1) // 5
            count = 3 + n % 3
            drops = [key((tier - 1) * 18 + (n * 7 + j * 5) % 18 + 1) for j in range(count)]
            row = {"key": key(n), "ID": n, "LEVEL": n, "NAME": name, "MAP_ID": key(bg), "ICON": key(50000 + c),
                   "EN_ICONS": distinct_heroes(LINEUPS[enemy]), "BIG_ID": c, "SMALL_ID": s,
                   "GK_DES": "%s：%s的第%d关，击败盘踞在此的%s。" % (name, CHAPTERS[c - 1][0], s,
                                                             HERO_NAMES[LINEUPS[enemy][min(LINEUPS[enemy])]]),
                   "EXP": 470 + 80 * (n - 3), "GLOD": 555 + 75 * (n - 3), "DROP_ID": drops, "DROP_CHANCE": 50,
                   "TIME": 60 + 10 * (n - 1), "ENEMY_ID": key(enemy),
                   "A_MP": 0, "A_HIT": 0, "A_DODGE": 0, "A_TENACITY": 0, "A_CRITICAL": 0}
            # Every enemy takes the additions, so they are shared out by the line-up's
            # weight: a stage with fewer enemies is no step down from the one before, nor
            # one with a boss a step up.
            share = ADDITION_TEAM / lineup_weight(LINEUPS[enemy])
            reach = n if c > 1 or n < CHAPTER1_FROM else CHAPTER1_FROM + (n - CHAPTER1_FROM) * CHAPTER1_CLIMB
            for col, per_stage in STAGE_ADDITIONS:
                row[col] = rnd(per_stage * reach * share)
            row["A_PD"] = row["A_MD"] = rnd(2 * n * share) if n > 10 else 0
            STAGES.append(row)
    # The first three stages as the design gives them.
    fixed = {
        1: dict(EN_ICONS=["ID_15", "ID_16"], EXP=300, GLOD=416, DROP_ID=["ID_1", "ID_3", "ID_5"],
                A=(15, 10, 10, 10, 20, 0, 10, 20, 100)),
        2: dict(EN_ICONS=["ID_15", "ID_16", "ID_21"], EXP=350, GLOD=486, DROP_ID=["ID_2", "ID_4", "ID_6"],
                A=(25, 20, 20, 20, 50, 0, 30, 30, 0)),
        3: dict(EN_ICONS=["ID_22", "ID_16", "ID_23"], EXP=470, GLOD=555,
                DROP_ID=["ID_7", "ID_8", "ID_9", "ID_10"], A=(30, 30, 30, 20, 60, 0, 18, 36, 0)),
    }
    for n, f in fixed.items():
        row = STAGES[n - 1]
        a = f.pop("A")
        row.update(f)
        for col, v in zip(["A_STR", "A_AGI", "A_INT", "A_END", "A_HP", "A_MP", "A_MIN_ATK", "A_MAX_ATK", "A_HIT"], a):
            row[col] = v
        for col in ["A_DODGE", "A_TENACITY", "A_CRITICAL", "A_PD", "A_MD"]:
            row[col] = 0
    # Chapter 1 is paid and eased for the road a new player walks: the team the guide
    # leaves him, at the levels the chapter's own wins give it and in the pieces its first
    # clears drop, fighting the stages in order and going back a stage only after a loss.
    for n, row in enumerate(STAGES[:10], start=1):
        row["EXP"] = chapter1_exp(n)
        for col in CHAPTER1_EASED:
            row[col] = rnd(row[col] * CHAPTER1_EASE[n])


# What a chapter 1 win pays: the first exactly what level 2 takes (450), so stage 2 is met
# a level up, then 300 more each stage; the team meets the chapter's last stage at level 6.
def chapter1_exp(n):
    return 450 if n == 1 else 800 + 300 * (n - 2)


# The share of its additions each chapter 1 stage keeps. The opening stage keeps all of
# them; the boss stages (6 and 9) keep the least; the chapter's last stage keeps just
# enough to stand at half of chapter 2's opening, and every stage stands above the one
# before it.
CHAPTER1_EASE = {1: 1, 2: 0.6, 3: 0.5, 4: 0.55, 5: 0.5, 6: 0.35, 7: 0.5, 8: 0.5, 9: 0.3, 10: 0.45}
CHAPTER1_EASED = ["A_STR", "A_AGI", "A_INT", "A_END", "A_HP", "A_MIN_ATK", "A_MAX_ATK", "A_HIT"]


def lineup_rows():
    rows = []
    for n in sorted(LINEUPS):
        row = {"key": key(n), "ID": n}
        for slot in range(1, 10):
            h = LINEUPS[n].get(slot)
            row["ENEMEYS_%d" % slot] = key(h) if h else NONE
        rows.append(row)
    return rows


def challenge_rows():
    rows = []
    for n in range(1, 16):
        rows.append({"key": key(n), "ID": n, "LEVEL": n, "NAME": "第%d关" % n, "BOSS_ID": key(n if n <= 14 else 1),
                     "GK_DES": "关卡描述", "MAP_ID": "ID_50104", "ENEMY_ID": key(n), "GLOD": 500 + 10 * (n - 1),
                     "EXP": 500 + 20 * (n - 1), "DIAMONDS": 10 * n,
                     "GOODS_ID": ["ID_1", "ID_2", "ID_3", "ID_4", key(n + 4)], "GOODS_SUM": [1, 2, 3, 4, n + 4]})
    return rows


C_VALUE = [10, 10, 20, 20, 30, 30, 40, 40, 50, 50, 60, 70, 80, 90, 100]


def dungeon_rows():
    image(50001, "map_icon_1.png", "关卡图片：%s" % CHAPTERS[0][0])
    rows = []
    for n in range(1, 16):
        rows.append({"key": key(n), "ID": n, "LEVEL": 32 + 2 * (n - 1), "NAME": "%s%d" % (HERO_NAMES[n], n),
                     "HERO_NUMBER": (n - 1) % 5 + 1, "BOSS_ID": key(n), "GK_DES": "关卡描述", "ICON": "ID_50001",
                     "MAP_ID": "ID_50104", "ENEMY_ID": key(n), "GLOD": 500 + 10 * (n - 1), "C_VALUE": C_VALUE[n - 1],
                     "GOODS_ID": ["ID_1", "ID_2", "ID_3", "ID_4", "ID_5"], "GOODS_SUM": [1, 2, 3, 4, n + 4]})
    return rows


def big_map_rows():
    rows = []
    for c, (name, x, y) in enumerate(CHAPTERS, start=1):
        row = {"id": c, "name": name, "x": x, "y": y}
        for stars, (gold, exp, diamond, prop_key, count) in zip((10, 20, 30), CHEST_ROWS[c - 1]):
            row["award_%d" % stars] = {"gold": gold, "exp": exp, "diamond": diamond, "prop": [[prop_key, count]]}
        rows.append(row)
    return rows


# ---------------------------------------------------------------------------------------
# Shops and rewards.

LEVEL_RANGES = [(1, 12), (13, 24), (25, 36), (37, 48), (49, 60)]


def build_shop():
    rows = []

    def add(kind, lo, hi, equip=NONE, item=NONE, glod=0, diamond=0, chance=10, vip1=1):
        n = len(rows) + 1
        rows.append({"key": key(n), "ID": n, "TYPE": kind, "LEVEL_MIN": lo, "LEVEL_MAX": hi, "EQUIP_ID": equip,
                     "ITEM_ID": item, "GLOD": glod, "DIAMOND": diamond, "CHANCE": chance, "VIP1": vip1})

    # The first thirteen: gold-shop equipment for leader levels 1 to 12.
    for eid in range(1, 14):
        e = EQUIPS[eid]
        add(1, 1, 12, key(eid), NONE, e["GLOD"], e["DIAMOND"])
    for r in range(1, 5):
        lo, hi = LEVEL_RANGES[r]
        for tier, locals_ in ((2 * r + 1, [1, 4, 7, 10, 14, 17]), (2 * r + 2, [3, 6, 9, 12, 13, 16])):
            for local in locals_:
                e = EQUIPS[(tier - 1) * 18 + local]
                add(1, lo, hi, e["key"], NONE, e["GLOD"], e["DIAMOND"])
    for r, (lo, hi) in enumerate(LEVEL_RANGES):
        for tier in (2 * r + 2, 2 * r + 3):
            for local in (2, 5, 8, 11):
                e = EQUIPS[(tier - 1) * 18 + local]
                add(3, lo, hi, e["key"], NONE, rnd(e["GLOD"] * 0.8 / 100) * 100, max(1, rnd(e["DIAMOND"] * 0.8)), 15)
    diamond_props = [[1, 2, 4, 8, 5, 6, 7, 10], [1, 2, 3, 4, 8, 9, 10, 11], [2, 3, 4, 9, 5, 6, 7, 11],
                     [2, 3, 4, 9, 5, 6, 7, 11], [3, 4, 9, 10, 5, 6, 7, 11]]
    for r, (lo, hi) in enumerate(LEVEL_RANGES):
        for pid in diamond_props[r]:
            p = PROPS[pid]
            add(2, lo, hi, NONE, p["key"], 0, p["DIAMOND"], 12, 5 if pid <= 3 else 1)
    for r, (lo, hi) in enumerate(LEVEL_RANGES):
        tier = min(2 * r + 3, TIERS)
        for local in (13, 14, 15, 16):
            e = EQUIPS[(tier - 1) * 18 + local]
            add(4, lo, hi, e["key"], NONE, rnd(e["GLOD"] * 0.6 / 100) * 100, max(1, rnd(e["DIAMOND"] * 0.6)), 20)
        for pid in (3, 4, 9, 11):
            p = PROPS[pid]
            add(4, lo, hi, NONE, p["key"], p["GLOD"] // 2, max(1, p["DIAMOND"] // 2), 20)
    return rows


def pvp_shop_rows():
    rows = []
    equips = [17, 23, 29, 35, 41, 47, 53, 59, 65, 71]
    for n, eid in enumerate(equips, start=1):
        rows.append({"key": key(n), "ID": n, "ITEM_ID": NONE, "EPUIQ_ID": key(eid), "BUY_COUNT": 1,
                     "NEED_PRESTIGE": 1000})
    for n, (pid, count, price) in enumerate([(3, 3, 200), (9, 5, 100), (10, 10, 600), (5, 2, 400), (6, 2, 400),
                                             (7, 2, 400)], start=11):
        rows.append({"key": key(n), "ID": n, "ITEM_ID": key(pid), "EPUIQ_ID": NONE, "BUY_COUNT": count,
                     "NEED_PRESTIGE": price})
    return rows


def union_store_rows():
    rows = []
    props = [(5, 1, 100, 0), (3, 2, 200, 1), (2, 3, 2000, 4), (2, 4, 2000, 2), (1, 5, 4000, 5), (1, 6, 4000, 5),
             (1, 7, 4000, 5), (5, 8, 100, 0), (2, 9, 600, 3), (5, 10, 3000, 7), (1, 11, 8000, 10)]
    for n, (number, pid, price, level) in enumerate(props, start=1):
        rows.append({"key": key(n), "ID": n, "NUMBER": number, "ITEM_ID": [key(pid)], "EPUIQ_ID": [NONE],
                     "PRICE": price, "LEVEL_MIN": level})
    pools = [(list(range(181, 191)), 1500, 1), (list(range(191, 201)), 1600, 3), (list(range(201, 211)), 1700, 5),
             (list(range(211, 221)), 1800, 7), (list(range(221, 231)), 1900, 9), (list(range(231, 241)), 2000, 10)]
    for n, (pool, price, level) in enumerate(pools, start=12):
        rows.append({"key": key(n), "ID": n, "NUMBER": 1, "ITEM_ID": [NONE], "EPUIQ_ID": [key(e) for e in pool],
                     "PRICE": price, "LEVEL_MIN": level})
    # The second key of the last pool is written this way in the shipped data and names
    # no row (keys are case-sensitive).
    rows.append({"key": "ID_18", "ID": 18, "NUMBER": 1, "ITEM_ID": [NONE], "EPUIQ_ID": ["ID_10001", "Id_10301"],
                 "PRICE": 50000, "LEVEL_MIN": 10})
    return rows


FORMULA = "math.floor((1000-rank)/500)*8+16"


def pvp_award_rows():
    rows = [{"key": "ID_0", "ID": 0, "A_TYPE": 3, "MIN_RANK": 0, "MAX_RANK": 1000000, "FAME": "10",
             "DIAMOND": "0", "GOLD": "0"}]

    def add(n, kind, lo, hi, text):
        rows.append({"key": key(n), "ID": n, "A_TYPE": kind, "MIN_RANK": lo, "MAX_RANK": hi, "FAME": text,
                     "DIAMOND": text, "GOLD": text})

    for n in range(1, 11):
        add(n, 1, n, n, str(1050 - 50 * n))
    ranges = [(11, 100), (101, 1000), (1001, 10000), (10001, 100000), (100001, 1000000)]
    for i, (lo, hi) in enumerate(ranges):
        add(11 + i, 1, lo, hi, FORMULA)
    for n in range(16, 26):
        add(n, 2, n - 15, n - 15, FORMULA)
    for i, (lo, hi) in enumerate(ranges):
        add(26 + i, 2, lo, hi, FORMULA)
    return rows


# ---------------------------------------------------------------------------------------
# Tasks and sign-in.

def day_task_rows():
    tasks = [
        (1, "公会捐献", "进行1次公会捐献", 1, 1, 10, "juntuan"),
        (2, "征战四方", "挑战3次普通关卡", 2, 3, 10, "map_big"),
        (3, "熔炼装备", "熔炼5件装备", 3, 5, 10, "smelt"),
        (4, "商店刷新", "刷新2次商店", 4, 2, 20, "store"),
        (5, "竞技场挑战", "进行3次竞技场挑战", 5, 3, 20, "pvp_ui"),
        (6, "重置挑战", "重置1次特殊挑战", 6, 1, 20, "dekaron"),
        (7, "扫荡关卡", "进行1次扫荡", 7, 1, 10, "map_big"),
    ]
    return [{"key": key(n), "ID": n, "NAME": name, "DESCRIBE": describe, "FINISH_TYPE": kind, "NUMBER": number,
             "LIVENESS": liveness, "OPENUI": openui}
            for n, name, describe, kind, number, liveness, openui in tasks]


def achievement_rows():
    rows = []
    chains = [
        # type, open ui, title, condition format, [(number, items, equips, diamond, fame, glod)]
        (1, "map_big", "征战之路", "通关%d个普通关卡",
         [(1, ["ID_1"]), (5, ["ID_1"] * 3), (10, ["ID_2"]), (20, ["ID_2"] * 3), (30, ["ID_3"]),
          (40, ["ID_3"] * 3), (50, ["ID_3"] * 5)]),
        (2, "dekaron", "挑战勇者", "通关特殊挑战第%d关",
         [(1, ["ID_8"]), (3, ["ID_8"] * 2, [NONE], 50), (5, ["ID_9"], [NONE], 100), (10, ["ID_9"] * 2, [NONE], 200),
          (15, ["ID_11"], [NONE], 300)]),
        (3, "pvp_ui", "竞技之星", "竞技场最高排名达到第%d名",
         [(1000, ["ID_10"], [NONE], 50, 100), (500, ["ID_10"], [NONE], 100, 200), (100, ["ID_10"] * 2, [NONE], 200, 500),
          (50, ["ID_11"], [NONE], 300, 1000), (10, ["ID_11"] * 2, [NONE], 500, 2000),
          (1, ["ID_11"] * 3, ["ID_10001"], 1000, 5000)]),
        (4, "map_big", "成长之路", "主角等级达到%d级",
         [(10, ["ID_1"] * 2, [NONE], 0, 0, 10000), (20, ["ID_2"] * 2, [NONE], 0, 0, 30000),
          (30, ["ID_2"] * 5, [NONE], 50, 0, 50000), (40, ["ID_3"] * 2, [NONE], 100, 0, 100000),
          (50, ["ID_3"] * 5, [NONE], 200, 0, 200000), (60, ["ID_3"] * 10, ["ID_10002"], 500, 0, 500000)]),
        (5, "smelt", "神器收藏家", "拥有%d件神器",
         [(1, ["ID_12"] * 2), (3, ["ID_13"] * 3, [NONE], 100), (5, ["ID_14"] * 5, ["ID_10003"], 300)]),
        (6, "store", "技能大师", "任意技能达到%d级",
         [(2, ["ID_4"]), (3, ["ID_4"] * 2), (4, ["ID_4"] * 3, [NONE], 100), (5, ["ID_4"] * 5, [NONE], 300)]),
        (7, "juntuan", "天赋觉醒", "任意天赋达到%d级",
         [(3, ["ID_5", "ID_6", "ID_7"]), (5, ["ID_5", "ID_6", "ID_7"] * 2, [NONE], 100),
          (8, ["ID_5", "ID_6", "ID_7"] * 3, [NONE], 200), (10, ["ID_5", "ID_6", "ID_7"] * 5, [NONE], 500)]),
    ]
    n = 100
    for kind, openui, title, condition, steps in chains:
        for i, step in enumerate(steps):
            number, items = step[0], step[1]
            equips = step[2] if len(step) > 2 else [NONE]
            diamond = step[3] if len(step) > 3 else 0
            fame = step[4] if len(step) > 4 else 0
            glod = step[5] if len(step) > 5 else 0
            last = i == len(steps) - 1
            rows.append({"key": key(n), "ID": n, "NAME": "%s%d" % (title, i + 1), "DESCRIBE": condition % number,
                         "TYPE": kind, "NUMBER": number, "NEXT_ID": [NONE if last else key(n + 1)],
                         "ITEM_ID": items, "EQUIP_ID": equips, "DIAMOND": diamond, "FAME": fame, "GLOD": glod,
                         "OPENUI": openui})
            n += 1
    return rows


def liveness_rows():
    chests = [(1, 20, ["ID_1", "ID_1"], 5000, 0), (2, 40, ["ID_2"], 10000, 10), (3, 70, ["ID_8", "ID_4"], 20000, 20),
              (4, 100, ["ID_10"], 50000, 50)]
    return [{"key": key(n), "ID": n, "LIVENESS": liveness, "ITEM_ID": items, "GLOD": glod, "DIAMOND": diamond}
            for n, liveness, items, glod, diamond in chests]


SIGN_IN = [
    (0, "G", 1000), (1, "D", 100), (0, "P", "ID_10", 5), (2, "D", 200), (0, "G", 10000), (3, "P", "ID_10", 10),
    (0, "P", "ID_3", 10), (4, "D", 200), (0, "P", "ID_11", 3), (5, "G", 50000), (0, "P", "ID_3", 20),
    (6, "D", 200), (0, "P", "ID_10", 10), (7, "G", 100000), (0, "P", "ID_11", 5), (8, "G", 200000),
    (0, "P", "ID_11", 5), (9, "D", 200), (0, "P", "ID_3", 30), (10, "P", "ID_10", 10), (0, "P", "ID_11", 10),
    (11, "D", 200), (0, "P", "ID_3", 50), (12, "G", 500000), (0, "P", "ID_11", 15), (13, "G", 1000000),
    (14, "D", 400), (15, "D", 500),
]


def sign_in_rows():
    rows = []
    for day, entry in enumerate(SIGN_IN, start=1):
        row = {"key": key(day), "ID": day, "VIP": entry[0]}
        if entry[1] == "G":
            row["GOLD"] = entry[2]
        elif entry[1] == "D":
            row["DIAMOND"] = entry[2]
        else:
            row["PROP"], row["NUM"] = entry[2], entry[3]
        rows.append(row)
    return rows


def skill_up_rows():
    return [{"key": "LEVEL_%d" % level, "LEVEL": level, "EXP": exp}
            for level, exp in zip(range(1, 6), [0, 10000, 50000, 150000, 500000])]


# ---------------------------------------------------------------------------------------
# Output.

def dump(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def table_text(rows):
    """A keyed table: the column names once, then one line of cells per row; a column a
    row lacks is null there."""
    columns = []
    for r in rows:
        for c in r:
            if c not in columns:
                columns.append(c)
    lines = [dump([r.get(c) for c in columns]) for r in rows]
    return '{\n"columns": %s,\n"rows": [\n%s\n]\n}\n' % (dump(columns), ",\n".join(lines))


def list_text(records):
    """A plain list of records, one per line."""
    return "[\n" + ",\n".join(dump(r) for r in records) + "\n]\n"


def build():
    fixed_images()
    build_effects()
    build_buff_block()
    build_skills()
    # Talents are planned before the heroes name them, and need the leaders' classes.
    plan_talents()
    build_heroes()
    build_equips()
    gems = build_gems()
    build_props()
    build_stages()
    files = {
        "HeroInfo": HEROES,
        "SkillInfo": sorted(SKILLS, key=lambda r: r["ID"]),
        "SkillUpInfo": skill_up_rows(),
        "TalentInfo": sorted(TALENTS, key=lambda r: r["ID"]),
        "BuffInfo": [BUFFS[n] for n in sorted(BUFFS)],
        "EffectInfo": sorted(EFFECTS, key=lambda r: r["ID"]),
        "AvaterInfo": build_avater(),
        "BigMapInfo": big_map_rows(),
        "MapInfo": STAGES,
        "BattleArrayInfo": lineup_rows(),
        "SpPveInfo": challenge_rows(),
        "UnionPveInfo": dungeon_rows(),
        "EquipInfo": [EQUIPS[n] for n in sorted(EQUIPS)],
        "GemInfo": gems,
        "PropInfo": [PROPS[n] for n in sorted(PROPS)],
        "ShopInfo": build_shop(),
        "PvpShopInfo": pvp_shop_rows(),
        "UnionStoreInfo": union_store_rows(),
        "PvpAwardInfo": pvp_award_rows(),
        "DayTaskInfo": day_task_rows(),
        "AchievementsTaskInfo": achievement_rows(),
        "DayTaskRewardInfo": liveness_rows(),
        "SignInInfo": sign_in_rows(),
    }
    files["ImageInfo"] = [{"key": key(n), "ID": n, "NAME": IMAGES[n][0], "DESCRIBE": IMAGES[n][1]}
                          for n in sorted(IMAGES)]
    out = {os.path.join(DATA_DIR, name + ".json"): (list_text if name == "BigMapInfo" else table_text)(rows)
           for name, rows in files.items()}
    for atlas in ATLASES:
        out[os.path.join(EFF_DIR, atlas + ".plist")] = atlas_text(atlas)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="report files that differ instead of writing them")
    args = parser.parse_args()
    out = build()
    stale = []
    for path, text in sorted(out.items()):
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == text:
            continue
        stale.append(path)
        if not args.check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
    for path in stale:
        print(("out of date: " if args.check else "wrote ") + os.path.relpath(path, ROOT))
    return 1 if args.check and stale else 0


if __name__ == "__main__":
    sys.exit(main())
