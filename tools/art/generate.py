#!/usr/bin/python3
"""Builds the game's images, digit sheets, atlas sheets, sounds and font into a staged
resource folder from the free art packages the manifest names.

    generate.py MANIFEST SOURCE_RES OUT_RES [--list]
    generate.py MANIFEST --sources RECORD

MANIFEST is tools/art/manifest.json, joined with the parts under tools/art/screens/
(one per screen area). SOURCE_RES is the committed res/ folder (design tables, atlas
frame lists, nine-slice insets); OUT_RES is the staged res/ folder of a build. Every output path the manifest names is written; --list prints them instead.
--sources writes RECORD, which optional packages (the music) are installed, and leaves
it untouched when that has not changed: the build makes the art again when it does.
Runs with Debian's /usr/bin/python3 and python3-pil.
"""
import colorsys
import glob
import json
import math
import os
import random
import re
import shutil
import sys

from PIL import Image, ImageChops, ImageDraw, ImageEnhance, ImageFilter, ImageFont

# The magenta ramp the unit figures carry where the team colour goes, darkest to
# lightest; index 10 (EC008C) is the reference the team colour replaces.
MAGENTA = ["3F0016", "55002A", "690039", "7B0045", "8C0051", "9E005D", "B10069", "C30074",
           "D6007F", "EC008C", "EE3D96", "EF5BA1", "F172AC", "F287B6", "F49AC1", "F6ADCD",
           "F8C1D9", "FAD5E5", "FDE9F1"]
MAGENTA_REF = 9

# The list of sounds an art run left out on purpose, read by the client's audio.
NOT_INSTALLED = "res/not_installed.txt"
# The formats a sound may come in; the client finds one by its stem.
SOUND_EXTENSIONS = (".ogg", ".wav", ".mp3")


def rgb(hexcode):
    hexcode = hexcode.lstrip("#")
    return tuple(int(hexcode[i:i + 2], 16) for i in (0, 2, 4))


def rgba(value):
    if isinstance(value, str):
        c = rgb(value[:6])
        a = int(value[6:8], 16) if len(value) >= 8 else 255
        return c + (a,)
    return tuple(value)


class Generator:
    def __init__(self, manifest, source_res, out_res):
        self.m = manifest
        self.src_res = source_res
        self.out = out_res
        self.roots = manifest["roots"]
        self.font_file = self.resolve(manifest["font"])
        self.insets = json.load(open(os.path.join(source_res, "nine_slice.json")))
        self.written = []
        self._fonts = {}

    # --- files --------------------------------------------------------------------
    def resolve(self, name):
        """A source name "root:relative/path" to a file path."""
        root, _, rel = name.partition(":")
        path = os.path.join(self.roots[root], rel)
        if not os.path.isfile(path):
            raise SystemExit("art: source %s (%s) is missing" % (name, path))
        return path

    def load(self, name):
        return Image.open(self.resolve(name)).convert("RGBA")

    def save(self, img, target):
        img.info.pop("icc_profile", None)  # some sources carry a broken sRGB profile
        path = os.path.join(self.out, os.path.relpath(target, "res"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if target.endswith(".jpg"):
            img.convert("RGB").save(path, quality=88)
        else:
            img.save(path, optimize=False)
        self.written.append(target)

    def font(self, size):
        if size not in self._fonts:
            self._fonts[size] = ImageFont.truetype(self.font_file, size)
        return self._fonts[size]

    # --- pixel operations ------------------------------------------------------------
    @staticmethod
    def cover(img, size, align=(0.5, 0.5)):
        """Scales to fill `size` and crops it, from the middle unless `align` (0 to 1 along
        each axis) moves the window toward an edge."""
        w, h = size
        s = max(w / img.width, h / img.height)
        r = img.resize((max(w, round(img.width * s)), max(h, round(img.height * s))), Image.LANCZOS)
        x, y = round((r.width - w) * align[0]), round((r.height - h) * align[1])
        return r.crop((x, y, x + w, y + h))

    @staticmethod
    def fit(img, size, nearest=False):
        """Scales to fit inside `size` keeping proportions, centred on a clear canvas."""
        w, h = size
        s = min(w / img.width, h / img.height)
        r = img.resize((max(1, round(img.width * s)), max(1, round(img.height * s))),
                       Image.NEAREST if nearest else Image.LANCZOS)
        canvas = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        canvas.alpha_composite(r, ((w - r.width) // 2, (h - r.height) // 2))
        return canvas

    @staticmethod
    def hue(img, degrees, sat=1.0):
        if not degrees and sat == 1.0:
            return img
        r, g, b, a = img.split()
        hsv = Image.merge("RGB", (r, g, b)).convert("HSV")
        h, s, v = hsv.split()
        shift = int(degrees / 360 * 255)
        h = h.point(lambda x: (x + shift) % 256)
        if sat != 1.0:
            s = s.point(lambda x: min(255, int(x * sat)))
        out = Image.merge("HSV", (h, s, v)).convert("RGB")
        out.putalpha(a)
        return out

    @staticmethod
    def tint(img, color, amount):
        """Blends the picture toward `color`, keeping its alpha."""
        solid = Image.new("RGBA", img.size, rgb(color) + (255,))
        out = Image.blend(img, solid, amount)
        out.putalpha(img.getchannel("A"))
        return out

    @staticmethod
    def brightness(img, factor):
        a = img.getchannel("A")
        out = ImageEnhance.Brightness(img.convert("RGB")).enhance(factor).convert("RGBA")
        out.putalpha(a)
        return out

    @staticmethod
    def team_colour(img, color):
        """Replaces the magenta ramp with the ramp of `color`."""
        target = rgb(color)
        mapping = {}
        for i, code in enumerate(MAGENTA):
            c = rgb(code)
            if i <= MAGENTA_REF:
                f = (i + 1) / (MAGENTA_REF + 1)
                mapping[c] = tuple(int(t * (0.25 + 0.75 * f)) for t in target)
            else:
                f = (i - MAGENTA_REF) / (len(MAGENTA) - MAGENTA_REF)
                mapping[c] = tuple(int(t + (255 - t) * f * 0.9) for t in target)
        data = [mapping.get(p[:3], p[:3]) + (p[3],) for p in img.getdata()]
        out = Image.new("RGBA", img.size)
        out.putdata(data)
        return out

    @staticmethod
    def calm(img, spec):
        """Quietens a backdrop so what stands on it reads: blurred by "blur", its colour
        cut to "sat" and its light to "light", inside a box ("box": x0, y0, x1, y1, the
        whole picture when not given), the change fading in over "feather" pixels from
        the box's edges."""
        x0, y0, x1, y1 = spec.get("box", [-1000, -1000, img.width + 1000, img.height + 1000])
        soft = img.filter(ImageFilter.GaussianBlur(spec.get("blur", 4)))
        r, g, b, a = soft.split()
        hsv = Image.merge("RGB", (r, g, b)).convert("HSV")
        h, sat, v = hsv.split()
        sat = sat.point(lambda x: int(x * spec.get("sat", 1.0)))
        v = v.point(lambda x: int(x * spec.get("light", 1.0)))
        soft = Image.merge("HSV", (h, sat, v)).convert("RGB")
        soft.putalpha(a)
        mask = Image.new("L", img.size, 0)
        feather = spec.get("feather", 40)
        ImageDraw.Draw(mask).rectangle((x0 + feather, y0 + feather, x1 - feather, y1 - feather), fill=255)
        mask = mask.filter(ImageFilter.GaussianBlur(feather / 2))
        return Image.composite(soft, img, mask)

    @staticmethod
    def tab_looks(img):
        """The two looks of a tab, from its plate: the chosen tab (shown by the pressed
        image) lit, with a gold rim; the others dimmed and greyed, so the one in use
        reads as the one in front."""
        lit = Generator.brightness(img, 1.12)
        d = ImageDraw.Draw(lit)
        rad = min(img.size) // 4
        d.rounded_rectangle((1, 1, img.width - 2, img.height - 2), rad, outline=(255, 216, 96, 255), width=3)
        lit.putalpha(ImageChops.multiply(lit.getchannel("A"), img.getchannel("A")))
        dim = Generator.brightness(Generator.hue(img, 0, 0.5), 0.72)
        return dim, lit

    @staticmethod
    def shadowed(img, radius=3, alpha=150):
        shadow = Image.new("RGBA", img.size, (0, 0, 0, 0))
        mask = img.getchannel("A").point(lambda a: min(alpha, a))
        shadow.putalpha(mask.filter(ImageFilter.GaussianBlur(radius)))
        out = Image.new("RGBA", img.size, (0, 0, 0, 0))
        out.alpha_composite(shadow, (0, 2))
        out.alpha_composite(img)
        return out

    def nine(self, img, size, insets):
        """Stretches `img` to `size` keeping the corners given by insets (l, t, r, b)."""
        l, t, r, b = [int(v) for v in insets]
        W, H = img.size
        w, h = size
        l, r = min(l, w // 2), min(r, w // 2)
        t, b = min(t, h // 2), min(b, h // 2)
        out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        xs = [(0, l, 0, l), (l, W - r, l, w - r), (W - r, W, w - r, w)]
        ys = [(0, t, 0, t), (t, H - b, t, h - b), (H - b, H, h - b, h)]
        for sx0, sx1, dx0, dx1 in xs:
            for sy0, sy1, dy0, dy1 in ys:
                if sx1 <= sx0 or sy1 <= sy0 or dx1 <= dx0 or dy1 <= dy0:
                    continue
                piece = img.crop((sx0, sy0, sx1, sy1)).resize((dx1 - dx0, dy1 - dy0), Image.LANCZOS)
                out.alpha_composite(piece, (dx0, dy0))
        return out

    def caption(self, img, text, size, color="FFF4D6", outline="3A2410", dy=0, stroke=None, dx=0):
        draw = ImageDraw.Draw(img)
        f = self.font(size)
        stroke = max(1, size // 10) if stroke is None else stroke
        box = draw.textbbox((0, 0), text, font=f, stroke_width=stroke)
        x = (img.width - (box[2] - box[0])) / 2 - box[0]
        y = (img.height - (box[3] - box[1])) / 2 - box[1] + dy
        x += dx
        draw.text((x, y), text, font=f, fill=rgba(color), stroke_width=stroke, stroke_fill=rgba(outline))
        return img

    def panel_from_pieces(self, prefix, size, background=None):
        """A frame assembled from a dialog's border pieces (prefix-border-top.png ...)."""
        w, h = size
        out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        bg = self.load(background or prefix + "-background.png")
        tile = bg.resize((max(1, bg.width), max(1, bg.height)))
        for y in range(0, h, tile.height):
            for x in range(0, w, tile.width):
                out.alpha_composite(tile, (x, y))
        piece = lambda n: self.load("%s-border-%s.png" % (prefix, n))
        tl, tr, bl, br = piece("topleft"), piece("topright"), piece("botleft"), piece("botright")
        top, left, right = piece("top"), piece("left"), piece("right")
        try:
            bottom = piece("bottom")
        except SystemExit:
            bottom = self.load("%s-border_bottom.png" % prefix)
        out.alpha_composite(top.resize((w, top.height)), (0, 0))
        out.alpha_composite(bottom.resize((w, bottom.height)), (0, h - bottom.height))
        out.alpha_composite(left.resize((left.width, h)), (0, 0))
        out.alpha_composite(right.resize((right.width, h)), (w - right.width, 0))
        out.alpha_composite(tl, (0, 0))
        out.alpha_composite(tr, (w - tr.width, 0))
        out.alpha_composite(bl, (0, h - bl.height))
        out.alpha_composite(br, (w - br.width, h - br.height))
        return out

    # --- unit figures -------------------------------------------------------------------
    def figure_frames(self, r, size, sources):
        """A unit figure and its animation frames on canvases of `size`, in team colour,
        scaled up without blur and facing the recipe's way.

        The first source (the still) decides where the figure stands: it is cropped to
        its picture, scaled by an integer factor and stood 4 pixels above the bottom edge.
        Every other frame is placed through the same mapping, so the unit does not jump
        when a frame replaces the still (a swing may reach past the canvas and is cut)."""
        pics = []
        for name in sources:
            img = self.load(name)
            if "team" in r:
                img = self.team_colour(img, r["team"])
            img = self.hue(img, r.get("hue", 0))
            if r.get("flip"):
                img = img.transpose(Image.FLIP_LEFT_RIGHT)
            pics.append(img)
        still = pics[0]
        bx0, by0, bx1, by1 = still.getbbox() or (0, 0, still.width, still.height)
        bw, bh = bx1 - bx0, by1 - by0
        k = r.get("scale", 2)
        if bw * k > size[0] or bh * k > size[1]:
            k = min(size[0] / bw, size[1] / bh)
        w, h = max(1, round(bw * k)), max(1, round(bh * k))
        ox, oy = (size[0] - w) // 2, size[1] - h - 4
        out = []
        for img in pics:
            # Frames of another canvas size share the still's centre.
            dx, dy = (still.width - img.width) / 2, (still.height - img.height) / 2
            big = img.resize((max(1, round(img.width * k)), max(1, round(img.height * k))), Image.NEAREST)
            canvas = Image.new("RGBA", size, (0, 0, 0, 0))
            at = (round(ox + (dx - bx0) * k), round(oy + (dy - by0) * k))
            canvas.paste(big, at)
            out.append(canvas)
        return out

    def attack_sources(self, recipe):
        """The attack frames a figure recipe names (a pattern with {a..b}, or a list),
        at most `attack_frames` of them picked evenly through the swing."""
        spec = recipe.get("attack")
        if not spec:
            return []
        names = []
        for pattern in spec if isinstance(spec, list) else [spec]:
            names.extend(self.frame_sources(pattern))
        most = recipe.get("attack_frames", 5)
        if len(names) > most:
            names = [names[round(i * (len(names) - 1) / (most - 1))] for i in range(most)]
        return names

    # --- maps ---------------------------------------------------------------------------
    @staticmethod
    def value_noise(seed, cells):
        """Smooth noise over the unit square from a `cells` x `cells` lattice of values."""
        rnd = random.Random(seed)
        g = [[rnd.random() for _ in range(cells + 2)] for _ in range(cells + 2)]

        def at(x, y):
            x, y = min(max(x, 0.0), 1.0) * cells, min(max(y, 0.0), 1.0) * cells
            i, j = int(x), int(y)
            fx, fy = x - i, y - j
            sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
            a = g[j][i] + (g[j][i + 1] - g[j][i]) * sx
            b = g[j + 1][i] + (g[j + 1][i + 1] - g[j + 1][i]) * sx
            return a + (b - a) * sy
        return at

    def hexmap(self, r, size):
        """A land drawn from the art package's terrain hexes, with no names written on it:
        the height of a seeded noise (rising from a sea along the left edge) picks each
        hex's ground, a second noise its woods; the hexes' edges are softened, the whole
        toned toward old paper and darkened toward its rim."""
        W, H = size
        seed = r.get("seed", 1)
        h1, h2, h3 = (self.value_noise(seed + k, n) for k, n in ((1, 3), (2, 6), (3, 12)))
        wet = self.value_noise(seed + 4, 5)
        t = {k: self.load(v) for k, v in r["tiles"].items()}
        mask = self.load(r["mask"]).getchannel("A")
        rnd = random.Random(seed)
        cells = []
        for c in range(W // 54 + 2):
            for row in range(H // 72 + 2):
                x, y = c * 54 - 18, row * 72 - 36 + (36 if c % 2 else 0)
                u, v = (x + 36) / W, (y + 36) / H
                h = 0.55 * h1(u, v) + 0.3 * h2(u, v) + 0.15 * h3(u, v) + 0.35 * min(1.0, u * 2.2) - 0.2
                m = wet(u, v)
                if h < 0.36:
                    base, over = "ocean", None
                elif h < 0.43:
                    base, over = "coast", None
                elif h < 0.45:
                    base, over = "sand", None
                elif h < 0.66:
                    base = "grass2" if (c + row) % 3 == 0 else "grass"
                    over = "forest" if m > 0.62 else "mixed" if m > 0.55 else None
                    if over is None and rnd.random() < 0.05:
                        over = "village"
                elif h < 0.76:
                    base, over = "grass", "fhills" if m > 0.6 else "hills"
                else:
                    base, over = "grass", "mountains"
                cells.append((x, y, base, over))
        ground = Image.new("RGBA", size, (30, 60, 110, 255))
        for x, y, base, _ in cells:
            tile = t[base].copy()
            tile.putalpha(ImageChops.multiply(tile.getchannel("A"), mask))
            layer = Image.new("RGBA", size, (0, 0, 0, 0))
            layer.paste(tile, (x, y))
            ground.alpha_composite(layer)
        img = ground.filter(ImageFilter.GaussianBlur(r.get("soften", 2)))
        for x, y, _, over in sorted(cells, key=lambda cell: cell[1]):
            if over:
                layer = Image.new("RGBA", size, (0, 0, 0, 0))
                layer.paste(t[over], (x, y))
                img.alpha_composite(layer)
        img = Image.blend(img, Image.new("RGBA", size, rgba(r.get("paper", "AA8C5A"))), r.get("tone", 0.25))
        rim = Image.new("L", size, 0)
        edge = r.get("rim", 60)
        ImageDraw.Draw(rim).rectangle((edge, edge, W - edge, H - edge), fill=255)
        rim = rim.filter(ImageFilter.GaussianBlur(edge))
        return Image.composite(img, Image.new("RGBA", size, (30, 18, 6, 255)), rim)

    # --- recipes ------------------------------------------------------------------------
    def build(self, r):
        """The picture a recipe describes (an RGBA image)."""
        op = r["op"]
        size = tuple(r["size"]) if "size" in r else None
        if op == "scene":
            img = self.cover(self.load(r["src"]), size, tuple(r.get("align", (0.5, 0.5))))
            if "shade" in r:
                img = Image.alpha_composite(img, Image.new("RGBA", size, rgba(r["shade"])))
            if "calm" in r:
                img = self.calm(img, r["calm"])
        elif op == "figure":
            img = self.figure_frames(r, size, [r["src"]])[0]
        elif op == "portrait":
            src = self.load(r["src"])
            box = r.get("crop", [0, 0, 1, 1])
            W, H = src.size
            src = src.crop((int(box[0] * W), int(box[1] * H), int(box[2] * W), int(box[3] * H)))
            img = Image.new("RGBA", size, (0, 0, 0, 0))
            if "back" in r:
                img = self.build(r["back"])
            inner = r.get("inner", [0, 0, size[0], size[1]])
            pic = self.cover(src, (inner[2], inner[3]))
            if r.get("round"):
                mask = Image.new("L", pic.size, 0)
                ImageDraw.Draw(mask).ellipse((0, 0, pic.width - 1, pic.height - 1), fill=255)
                pic.putalpha(ImageChops.multiply(pic.getchannel("A"), mask))
            img.alpha_composite(pic, (inner[0], inner[1]))
            if "over" in r:
                img.alpha_composite(self.build(r["over"]))
        elif op == "backdrop":
            # A full-canvas figure picture: the portrait stands on the picture's bottom edge
            # in front of a darkened landscape, so its cut-off chest meets the frame instead
            # of ending in mid-air, and the screen behind it is never bare.
            scenes = r["scenes"]
            img = self.cover(self.load(scenes[(int(r.get("scene", 1)) - 1) % len(scenes)]), size)
            img = Image.alpha_composite(img, Image.new("RGBA", size, rgba(r.get("shade", "00000060"))))
            fade = Image.new("L", (1, size[1]), 0)
            for y in range(size[1]):
                f = max(0.0, (y / size[1] - 0.55) / 0.45)
                fade.putpixel((0, y), int(170 * f))
            dark = Image.new("RGBA", size, (10, 6, 2, 255))
            dark.putalpha(fade.resize(size))
            img = Image.alpha_composite(img, dark)
            width = int(size[0] * r.get("figure", 0.9))
            pic = self.cover(self.load(r["src"]), (width, width))
            img.alpha_composite(self.shadowed(pic, radius=8, alpha=120), ((size[0] - width) // 2, size[1] - width))
            # A frame, so the picture reads as a card where a screen shows it scaled down.
            d = ImageDraw.Draw(img)
            d.rectangle((0, 0, size[0] - 1, size[1] - 1), outline=(42, 28, 14, 255), width=6)
            d.rectangle((6, 6, size[0] - 7, size[1] - 7), outline=(200, 160, 80, 255), width=3)
        elif op == "icon":
            src = self.load(r["src"])
            if "crop" in r:
                src = src.crop(tuple(r["crop"]))
            if r.get("trim"):
                src = src.crop(src.getbbox() or (0, 0, src.width, src.height))
            src = self.hue(src, r.get("hue", 0), r.get("sat", 1.0))
            if "tint" in r:
                src = self.tint(src, r["tint"][0], r["tint"][1])
            if "bright" in r:
                src = self.brightness(src, r["bright"])
            pad = r.get("pad", 0)
            pic = self.fit(src, (size[0] - 2 * pad, size[1] - 2 * pad), nearest=r.get("nearest", False))
            img = self.build(r["back"]) if "back" in r else Image.new("RGBA", size, (0, 0, 0, 0))
            if r.get("shadow", True):
                pic = self.shadowed(pic)
            img.alpha_composite(pic, (pad, pad))
            if "over" in r:
                img.alpha_composite(self.build(r["over"]))
        elif op == "plate":
            src = self.load(r["src"])
            if "crop" in r:
                src = src.crop(tuple(r["crop"]))
            src = self.hue(src, r.get("hue", 0), r.get("sat", 1.0))
            if "tint" in r:
                src = self.tint(src, r["tint"][0], r["tint"][1])
            img = self.nine(src, size, r.get("insets", [src.width // 3, src.height // 3] * 2))
            if "bright" in r:
                img = self.brightness(img, r["bright"])
        elif op == "panel":
            img = self.panel_from_pieces(r["src"], size, r.get("background"))
            if "shade" in r:
                under = Image.new("RGBA", size, rgba(r["shade"]))
                under.putalpha(ImageChops.multiply(under.getchannel("A"), img.getchannel("A")))
                img = Image.alpha_composite(img, under)
        elif op == "fill":
            img = Image.new("RGBA", size, (0, 0, 0, 0))
            d = ImageDraw.Draw(img)
            rad = r.get("radius", min(size) // 2)
            top, bot = rgba(r["colors"][0]), rgba(r["colors"][-1])
            mask = Image.new("L", size, 0)
            ImageDraw.Draw(mask).rounded_rectangle((0, 0, size[0] - 1, size[1] - 1), rad, fill=255)
            for y in range(size[1]):
                f = y / max(1, size[1] - 1)
                d.line([(0, y), (size[0], y)], fill=tuple(int(a + (b - a) * f) for a, b in zip(top, bot)))
            if "edge" in r:
                ImageDraw.Draw(img).rounded_rectangle((0, 0, size[0] - 1, size[1] - 1), rad,
                                                      outline=rgba(r["edge"]), width=r.get("edge_width", 2))
            img.putalpha(ImageChops.multiply(img.getchannel("A"), mask))
        elif op == "dot":
            img = Image.new("RGBA", size, (0, 0, 0, 0))
            d = ImageDraw.Draw(img)
            d.ellipse((0, 0, size[0] - 1, size[1] - 1), fill=rgba(r.get("edge", "FFFFFF")))
            d.ellipse((2, 2, size[0] - 3, size[1] - 3), fill=rgba(r.get("color", "E02020")))
            d.ellipse((size[0] // 4, 3, size[0] // 2, size[1] // 3), fill=(255, 255, 255, 150))
        elif op == "star":
            img = Image.new("RGBA", size, (0, 0, 0, 0))
            d = ImageDraw.Draw(img)
            # "inner": the box the star fills ([x, y, w, h]), so padding can move it off the
            # picture's centre where the layout puts its centre too near something.
            bx, by, bw, bh = r.get("inner", [0, 0, size[0], size[1]])
            cx, cy, R = bx + bw / 2, by + bh / 2, min(bw, bh) / 2 - 2
            pts = []
            for i in range(10):
                ang = -math.pi / 2 + i * math.pi / 5
                rr = R if i % 2 == 0 else R * 0.45
                pts.append((cx + rr * math.cos(ang), cy + rr * math.sin(ang)))
            d.polygon(pts, fill=rgba(r.get("color", "FFD23C")), outline=rgba(r.get("edge", "6B3E00")), width=3)
        elif op == "hexmap":
            img = self.hexmap(r, size)
        elif op == "arrow":
            # An arrow pointing up, filling the canvas: a head over half the height on a
            # shaft a third of the width.
            img = Image.new("RGBA", size, (0, 0, 0, 0))
            w, h = size[0] - 1, size[1] - 1
            pts = [(w / 2, 0), (w, h * 0.5), (w * 0.68, h * 0.5), (w * 0.68, h), (w * 0.32, h),
                   (w * 0.32, h * 0.5), (0, h * 0.5)]
            ImageDraw.Draw(img).polygon(pts, fill=rgba(r.get("color", "60E040")), outline=rgba(r.get("edge", "0A3A00")),
                                        width=r.get("edge_width", 2))
        elif op == "blank":
            img = Image.new("RGBA", size, rgba(r.get("color", "00000000")))
        else:
            raise SystemExit("art: unknown operation " + op)
        for layer in r.get("layers", []):
            pic = self.build(layer)
            at = layer.get("at", [(img.width - pic.width) // 2, (img.height - pic.height) // 2])
            img.alpha_composite(pic, tuple(int(v) for v in at))
        if "text" in r:
            t = r["text"]
            img = self.caption(img, t["s"], t.get("size", 26), t.get("color", "FFF4D6"),
                               t.get("outline", "3A2410"), t.get("dy", 0), t.get("stroke"), t.get("dx", 0))
        if "alpha" in r:
            img.putalpha(img.getchannel("A").point(lambda a: int(a * r["alpha"])))
        return img

    # --- expansion --------------------------------------------------------------------
    @staticmethod
    def substitute(value, env):
        if isinstance(value, str):
            return re.sub(r"\{(\w+)\}", lambda m: str(env[m.group(1)]) if m.group(1) in env else m.group(0), value)
        if isinstance(value, list):
            return [Generator.substitute(v, env) for v in value]
        if isinstance(value, dict):
            return {k: Generator.substitute(v, env) for k, v in value.items()}
        return value

    def recipe_for(self, entry, env):
        """The entry's recipe with its per-item choices resolved for `env`.

        A list under "pick" is indexed by the entry's "by" variable (1-based, wrapping);
        a table is looked up by the value of any variable, its "*" taken when none
        matches. The choices under "x" are
        bundles of settings merged into the recipe. "tiers" picks per run of
        `every` consecutive numbers (equipment: one run of slots per tier)."""
        r = {k: v for k, v in entry.items() if k not in ("paths", "pattern", "vars", "pick", "imageinfo", "by", "tiers")}
        by = entry.get("by", "n")
        for key, table in entry.get("pick", {}).items():
            if isinstance(table, list):
                choice = table[(int(env[by]) - 1) % len(table)]
            else:
                found = [table[str(v)] for v in env.values() if str(v) in table]
                if not found and "*" in table:
                    found = [table["*"]]
                if not found:
                    raise SystemExit("art: no %s for %s" % (key, env))
                choice = found[0]
            if key == "x":  # a bundle of settings
                r.update(choice)
            else:
                r[key] = choice
        if "tiers" in entry:
            t = entry["tiers"]
            tier = (int(env[by]) - 1) // t["every"]
            for key, values in t.items():
                if key != "every":
                    r[key] = values[tier % len(values)]
        return self.substitute(r, env)

    def expand(self, entry):
        """(target path, variables) for every path an entry covers."""
        if "paths" in entry:
            for p in entry["paths"]:
                yield p, {}
        if "pattern" in entry:
            names = list(entry["vars"].keys())
            ranges = [entry["vars"][n] for n in names]

            def walk(i, env):
                if i == len(names):
                    yield self.substitute(entry["pattern"], env), dict(env)
                    return
                rng = ranges[i]
                values = range(rng[0], rng[1] + 1) if isinstance(rng, list) and len(rng) == 2 and all(
                    isinstance(v, int) for v in rng) and not entry.get("literal_vars") else rng
                for v in values:
                    env[names[i]] = v
                    yield from walk(i + 1, env)

            yield from walk(0, {})
        if "imageinfo" in entry:
            spec = entry["imageinfo"]
            table = json.load(open(os.path.join(self.src_res, "data", "ImageInfo.json")))
            col = table["columns"].index("NAME")
            rx = re.compile(spec["match"])
            for row in table["rows"]:
                m = rx.match(row[col])
                if m:
                    env = {k: (int(v) if v.isdigit() else v) for k, v in m.groupdict().items()}
                    for folder in spec["folders"]:
                        yield folder + row[col], env

    # --- top level --------------------------------------------------------------------
    def targets(self):
        for entry in self.m["images"]:
            for target, env in self.expand(entry):
                yield target, entry, env

    def run_images(self):
        # Entries are added by every screen's work; two recipes for one file would let the
        # later silently win, so a second claim on a path stops the run.
        claimed = {}

        def claim(path, entry):
            if path in claimed:
                raise SystemExit("art: %s is made by two entries (%s and %s)" % (
                    path, claimed[path], entry.get("pattern") or entry.get("paths", ["?"])[0]))
            claimed[path] = entry.get("pattern") or entry.get("paths", ["?"])[0]

        for target, entry, env in self.targets():
            env = dict(env)
            env["target"] = target
            claim(target, entry)
            recipe = self.recipe_for(entry, env)
            try:
                img = self.build(recipe)
            except Exception as e:
                raise SystemExit("art: %s: %s" % (target, e))
            if recipe.get("tab"):
                img, lit = self.tab_looks(img)
                pressed = self.substitute(recipe["pressed"], env)
                claim(pressed, entry)
                self.save(lit, pressed)
            self.save(img, target)
            if recipe.get("op") == "figure" and recipe.get("attack"):
                # <figure>_atk_<k>.png, numbered from 1: the battle figure plays them
                # in order through an attack and returns to the still.
                frames = self.figure_frames(recipe, tuple(recipe["size"]),
                                            [recipe["src"]] + self.attack_sources(recipe))[1:]
                stem = os.path.splitext(target)[0]
                for k, frame in enumerate(frames, 1):
                    path = "%s_atk_%d.png" % (stem, k)
                    claim(path, entry)
                    self.save(frame, path)
            if "pressed" in recipe and not recipe.get("tab"):
                pressed = self.substitute(recipe["pressed"], env)
                claim(pressed, entry)
                self.save(self.brightness(img, 0.78), pressed)

    def run_digits(self):
        for d in self.m["digits"]:
            gw, gh = d["glyph"]
            chars = d.get("chars", "0123456789")
            sheet = Image.new("RGBA", (gw * len(chars), gh), (0, 0, 0, 0))
            f = self.font(d["size"])
            draw = ImageDraw.Draw(sheet)
            for i, ch in enumerate(chars):
                box = draw.textbbox((0, 0), ch, font=f, stroke_width=d.get("stroke", 2))
                x = i * gw + (gw - (box[2] - box[0])) / 2 - box[0]
                y = (gh - (box[3] - box[1])) / 2 - box[1]
                draw.text((x, y), ch, font=f, fill=rgba(d["color"]), stroke_width=d.get("stroke", 2),
                          stroke_fill=rgba(d.get("outline", "000000")))
            self.save(sheet, d["path"])

    def run_atlases(self):
        for name, spec in self.m["atlases"].items():
            atlas_path = os.path.join(self.src_res, "image", "eff", name + ".plist")
            atlas = json.load(open(atlas_path))
            frames = atlas["frames"]
            # A frame may name a sheet of its own; the others lie on the atlas's.
            sheet_of = {f: v.get("texture", atlas.get("texture")) for f, v in frames.items()}
            sheets = {}
            for texture in sorted(set(sheet_of.values())):
                rects = [v["rect"] for f, v in frames.items() if sheet_of[f] == texture]
                width = max(r[0] + r[2] for r in rects)
                height = max(r[1] + r[3] for r in rects)
                sheets[texture] = Image.new("RGBA", (width, height), (0, 0, 0, 0))
            groups = {}
            for frame, v in frames.items():
                m = re.match(r"^(.*?)_?(\d+)\.png$", frame)
                prefix, index = (m.group(1), int(m.group(2))) if m else (frame, 1)
                groups.setdefault(prefix, []).append((index, frame, v["rect"]))
            for prefix, items in groups.items():
                items.sort()
                seq = spec.get(prefix) or spec.get("*")
                if seq is None:
                    raise SystemExit("art: atlas %s has no source for frames %s" % (name, prefix))
                if isinstance(seq, str):
                    seq = {"frames": seq}
                sources = []
                for pattern in seq["frames"] if isinstance(seq["frames"], list) else [seq["frames"]]:
                    sources.extend(self.frame_sources(pattern))
                vary = seq.get("vary", [{}])
                for k, (index, frame, rect) in enumerate(items):
                    if seq.get("each"):
                        src = sources[(index - items[0][0]) % len(sources)]
                    else:
                        src = sources[min(len(sources) - 1, k * len(sources) // len(items))]
                    img = self.load(src)
                    if "crop" in seq:
                        img = img.crop(tuple(seq["crop"]))
                    img = self.hue(img, seq.get("hue", 0), seq.get("sat", 1.0))
                    if "tint" in seq:
                        img = self.tint(img, seq["tint"][0], seq["tint"][1])
                    if "rotate" in seq:
                        img = img.rotate(seq["rotate"], expand=True, resample=Image.BICUBIC)
                    # "pad" (left, top, right, bottom) keeps room in the cell, say for
                    # the streak a projectile's frame draws behind it.
                    pl, pt, pr, pb = seq.get("pad", [0, 0, 0, 0])
                    pic = self.fit(img.crop(img.getbbox() or (0, 0, img.width, img.height)),
                                   (rect[2] - pl - pr, rect[3] - pt - pb))
                    cell = Image.new("RGBA", (rect[2], rect[3]), (0, 0, 0, 0))
                    cell.alpha_composite(pic, (pl, pt))
                    cell = self.vary_frame(cell, vary[(index - items[0][0]) % len(vary)])
                    sheets[sheet_of[frame]].alpha_composite(cell, (rect[0], rect[1]))
            for texture, sheet in sheets.items():
                self.save(sheet, "res/image/eff/" + texture)

    def vary_frame(self, cell, v):
        """One frame's own touch, so frames cut from one source picture still differ:
        "flip" mirrors it, "bright" scales its brightness, "streak" [count, step] draws
        fading copies of it toward its tail (the cell's bottom: the effect code turns a
        travelling frame so its top leads)."""
        if v.get("flip"):
            cell = cell.transpose(Image.FLIP_LEFT_RIGHT)
        if "bright" in v:
            cell = self.brightness(cell, v["bright"])
        if "streak" in v:
            count, step = v["streak"]
            out = Image.new("RGBA", cell.size, (0, 0, 0, 0))
            for i in range(count, 0, -1):
                ghost = cell.copy()
                fade = 0.6 * (1 - i / (count + 1))
                ghost.putalpha(ghost.getchannel("A").point(lambda a, f=fade: int(a * f)))
                moved = Image.new("RGBA", cell.size, (0, 0, 0, 0))
                moved.alpha_composite(ghost, (0, i * step))
                out.alpha_composite(moved)
            out.alpha_composite(cell)
            cell = out
        return cell

    def frame_sources(self, pattern):
        m = re.search(r"\{(\d+)\.\.(\d+)\}", pattern)
        if not m:
            return [pattern]
        a, b = int(m.group(1)), int(m.group(2))
        step = 1 if b >= a else -1
        return [pattern[:m.start()] + str(i) + pattern[m.end():] for i in range(a, b + step, step)]

    def run_files(self):
        items = list(self.m["files"].items())
        # Music comes from a package only the play script installs. Without it the tracks
        # are left out and listed, with their package, in NOT_INSTALLED, so the client
        # can tell music nobody installed from a sound that should be there.
        state = optional_state(self.m)
        absent = []
        for target, source in sorted(self.m.get("music", {}).items()):
            root = source.partition(":")[0]
            if root in state and not state[root][1]:
                absent.append((target, state[root][0]))
            else:
                items.append((target, source))
        for target, _ in absent:
            # A track an earlier run copied while the package was there goes with it.
            stem = os.path.splitext(os.path.join(self.out, os.path.relpath(target, "res")))[0]
            for ext in SOUND_EXTENSIONS:
                if os.path.isfile(stem + ext):
                    os.remove(stem + ext)
        for target, source in items:
            path = self.resolve(source)
            ext = os.path.splitext(path)[1]
            # Sounds keep their own format; the client finds a sound by its stem.
            if target.startswith("res/sound/"):
                target = os.path.splitext(target)[0] + ext
            out = os.path.join(self.out, os.path.relpath(target, "res"))
            os.makedirs(os.path.dirname(out), exist_ok=True)
            shutil.copyfile(path, out)
            self.written.append(target)
        out = os.path.join(self.out, os.path.relpath(NOT_INSTALLED, "res"))
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(out, "w") as f:
            f.write("# Sounds left out because the package named beside each was not installed\n"
                    "# when the art was made. The client plays on without them.\n")
            f.writelines("%s %s\n" % (target, package) for target, package in absent)
        self.written.append(NOT_INSTALLED)


def optional_state(manifest):
    """{root key: (package, installed)} for every root the manifest marks optional.

    An optional package counts as installed when its root folder exists. The art made
    without it leaves its files out on purpose; a file the installed package should
    hold but does not is a missing source like any other."""
    return {key: (package, os.path.isdir(manifest["roots"][key]))
            for key, package in sorted(manifest.get("optional_roots", {}).items())}


def sources_record(manifest):
    """What the build compares to decide whether the art must be made again: a line
    per optional package saying whether it is there."""
    return "".join("%s %s %s\n" % (key, package, "installed" if there else "absent")
                   for key, (package, there) in optional_state(manifest).items())


def write_if_changed(path, text):
    """Writes `text` to `path` unless it already holds exactly that, so a build step
    that depends on the file reruns only when the text changes."""
    try:
        with open(path) as f:
            if f.read() == text:
                return False
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    return True


def load_manifest(path):
    """The main manifest plus every part beside it under screens/*.json.

    Each screen area keeps its images in a part of its own, so work on two screens never
    edits the same list. Lists are appended and tables joined; a key two files give is an
    error, as a path two image entries make is.
    """
    manifest = json.load(open(path))
    parts = os.path.join(os.path.dirname(os.path.abspath(path)), "screens")
    for name in sorted(glob.glob(os.path.join(parts, "*.json"))):
        part = json.load(open(name))
        for key, value in part.items():
            if key not in ("images", "digits", "files", "music", "atlases"):
                raise SystemExit("art: %s: %s belongs in the main manifest" % (name, key))
            if isinstance(value, list):
                manifest.setdefault(key, []).extend(value)
                continue
            table = manifest.setdefault(key, {})
            for k, v in value.items():
                if k in table:
                    raise SystemExit("art: %s: %s is given twice" % (name, k))
                table[k] = v
    return manifest


def main(argv):
    listing = "--list" in argv
    args = [a for a in argv[1:] if a != "--list"]
    if len(args) == 3 and args[1] == "--sources":
        # Cheap enough for every build: records which optional packages are there.
        write_if_changed(args[2], sources_record(load_manifest(args[0])))
        return 0
    if len(args) != 3:
        sys.stderr.write(__doc__)
        return 2
    manifest = load_manifest(args[0])
    gen = Generator(manifest, args[1], args[2])
    if listing:
        for target, entry, env in gen.targets():
            print(target)
            recipe = gen.recipe_for(entry, dict(env, target=target))
            if recipe.get("op") == "figure":
                stem = os.path.splitext(target)[0]
                for k in range(1, len(gen.attack_sources(recipe)) + 1):
                    print("%s_atk_%d.png" % (stem, k))
        return 0
    gen.run_files()
    gen.run_digits()
    gen.run_atlases()
    gen.run_images()
    with open(os.path.join(args[2], "generated.txt"), "w") as f:
        f.write("\n".join(sorted(set(gen.written))) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
