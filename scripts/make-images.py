#!/usr/bin/python3
"""Draws the window's own pictures into resources/img/: the logo, the round plus and minus
buttons (white for enabled, black for disabled), the duplicate button and the two page pictures,
the calibration grid shown on the projector, and the program's icon in the desktop sizes into
resources/icons/.

Run from anywhere: /usr/bin/python3 scripts/make-images.py (needs python3-pil). The pictures are
committed; run this again only to change them. Colours follow the window's style sheet:
#eceff1 background, #cfd8dc panels, #78909c / #607d8b buttons, #b0bec5 disabled.
"""
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "img")

BG = (236, 239, 241)
PANEL = (207, 216, 220)
BUTTON = (120, 144, 156)
DARK = (96, 125, 139)
DISABLED = (176, 190, 197)
INK = (55, 71, 79)
RESIN = (0, 137, 123)
LIGHT = (129, 212, 250)
SCALE = 4  # drawn at 4x and reduced, for smooth edges

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"


def font(size, bold=False):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    try:
        return ImageFont.truetype(FONT_DIR + name, size)
    except OSError:
        return ImageFont.load_default()


def canvas(w, h, colour=(0, 0, 0, 0)):
    img = Image.new("RGBA", (w * SCALE, h * SCALE), colour)
    return img, ImageDraw.Draw(img)


def save(img, name, w, h, jpg=False):
    img = img.resize((w, h), Image.LANCZOS)
    path = os.path.join(OUT, name)
    if jpg:
        img.convert("RGB").save(path, quality=92)
    else:
        img.save(path, optimize=True)


def s(v):
    return int(round(v * SCALE))


def sign(name, colour, plus):
    """A 40 x 40 plus or minus sign on a transparent ground; the button draws the round plate."""
    img, d = canvas(40, 40)
    bar = 3.2
    d.rounded_rectangle([s(11), s(20 - bar / 2), s(29), s(20 + bar / 2)], radius=s(1.4), fill=colour)
    if plus:
        d.rounded_rectangle([s(20 - bar / 2), s(11), s(20 + bar / 2), s(29)], radius=s(1.4), fill=colour)
    save(img, name, 40, 40)


def duplicate():
    img, d = canvas(40, 40)
    w = s(2.2)
    d.rounded_rectangle([s(14), s(10), s(29), s(25)], radius=s(2), outline="white", width=w)
    d.rounded_rectangle([s(10), s(15), s(25), s(30)], radius=s(2), outline="white", width=w,
                        fill=BUTTON)
    save(img, "duplicate.png", 40, 40)


def layers(d, x, y, w, colour_top, colour_side, count=4, gap=6.0, depth=5.0):
    """A small stack of printed layers drawn as slanted slabs (the program's mark)."""
    for i in range(count):
        top = y + i * gap
        poly = [(x + depth, top), (x + w + depth, top), (x + w, top + depth), (x, top + depth)]
        d.polygon([(s(px), s(py)) for px, py in poly], fill=colour_top if i == 0 else colour_side)


def mark(d, x, y, size):
    u = size / 20.0
    layers(d, x, y, 13 * u, BUTTON, DARK, count=4, gap=4.2 * u, depth=4.5 * u)


def logo_full():
    w, h = 200, 47
    img, d = canvas(w, h)
    mark(d, 8, 9, 30)
    f = font(s(27), bold=True)
    d.text((s(44), s(23)), "Strativa", font=f, fill=INK, anchor="lm")
    save(img, "logo_full.png", w, h)


def logo(size=64, name="logo.png"):
    """The window icon; drawn on a 64-unit grid and scaled to size pixels."""
    k = size / 64.0
    img, d = canvas(size, size)
    d.rounded_rectangle([0, 0, s(size) - 1, s(size) - 1], radius=s(12 * k), fill=BG)
    mark(d, 11 * k, 14 * k, 42 * k)
    save(img, name, size, size)


def desktop_icons():
    """The same icon in the sizes installed for the desktop (share/icons/hicolor)."""
    for size in (128, 256):
        logo(size, os.path.join("..", "icons", "strativa-%d.png" % size))


# The page pictures fill frames about 5:3 wide; the 600 x 600 drawing sits in the middle of a
# rounded panel of that shape.
PAGE_W, PAGE_H = 1000, 600


def on_panel(drawing):
    img, d = canvas(PAGE_W, PAGE_H, BG + (255,))
    d.rounded_rectangle([s(20), s(20), s(PAGE_W - 20), s(PAGE_H - 20)], radius=s(24), fill=PANEL)
    img.alpha_composite(drawing, (s((PAGE_W - 600) / 2), 0))
    return img


def connect_picture():
    """The printer on the left, a USB cable to a laptop on the right."""
    w, h = 600, 600
    img, d = canvas(w, h)
    # printer body: base, column, carriage with bed, resin vat, lid
    d.rounded_rectangle([s(90), s(430), s(330), s(480)], radius=s(8), fill=INK)
    d.rectangle([s(270), s(140), s(300), s(430)], fill=DARK)
    d.rectangle([s(140), s(200), s(300), s(222)], fill=BUTTON)
    d.rectangle([s(150), s(222), s(250), s(236)], fill=(69, 90, 100))
    d.rounded_rectangle([s(120), s(380), s(280), s(430)], radius=s(6), fill=(178, 223, 219))
    d.rectangle([s(124), s(398), s(276), s(426)], fill=RESIN)
    layers(d, 168, 300, 60, DARK, BUTTON, count=5, gap=12, depth=10)
    d.rounded_rectangle([s(90), s(120), s(320), s(140)], radius=s(6), fill=DARK)
    # USB cable from the base to the laptop
    pts = [(330, 455), (380, 455), (400, 440), (420, 400), (440, 372)]
    d.line([(s(x), s(y)) for x, y in pts], fill=INK, width=s(7), joint="curve")
    d.rounded_rectangle([s(420), s(356), s(456), s(376)], radius=s(3), fill=INK)
    # laptop
    d.rounded_rectangle([s(380), s(250), s(530), s(350)], radius=s(8), fill=INK)
    d.rectangle([s(390), s(260), s(520), s(340)], fill=LIGHT)
    d.polygon([(s(360), s(352)), (s(550), s(352)), (s(530), s(372)), (s(380), s(372))], fill=DARK)
    # signal arcs over the printer
    for r in (26, 44, 62):
        d.arc([s(295 - r), s(110 - r), s(295 + r), s(110 + r)], 210, 330, fill=BUTTON, width=s(6))
    f = font(s(30), bold=True)
    d.text((s(300), s(520)), "USB", font=f, fill=INK, anchor="mm")
    save(on_panel(img), "ImgConnectPrinter.jpg", PAGE_W, PAGE_H, jpg=True)


def calibration_picture():
    """The projected grid matched to the bed's engraved grid, seen from below."""
    w, h = 600, 600
    img, d = canvas(w, h)
    # the bed with its engraved 10 mm grid
    x0, y0, x1, y1 = 120, 120, 480, 480
    d.rounded_rectangle([s(x0 - 14), s(y0 - 14), s(x1 + 14), s(y1 + 14)], radius=s(10), fill=DARK)
    d.rectangle([s(x0), s(y0), s(x1), s(y1)], fill=(84, 110, 122))
    for i in range(11):
        t = x0 + i * (x1 - x0) / 10
        d.line([(s(t), s(y0)), (s(t), s(y1))], fill=(144, 164, 174), width=s(2))
        d.line([(s(x0), s(t)), (s(x1), s(t))], fill=(144, 164, 174), width=s(2))
    # the projected grid, slightly off, and the arrows that bring it home
    off = 14
    for i in range(11):
        t = x0 + i * (x1 - x0) / 10
        d.line([(s(t + off), s(y0 + off)), (s(t + off), s(y1 + off))], fill=LIGHT, width=s(3))
        d.line([(s(x0 + off), s(t + off)), (s(x1 + off), s(t + off))], fill=LIGHT, width=s(3))
    cx, cy = 300, 300
    d.line([(s(cx - 40), s(cy)), (s(cx + 40), s(cy))], fill="white", width=s(6))
    d.line([(s(cx), s(cy - 40)), (s(cx), s(cy + 40))], fill="white", width=s(6))
    d.ellipse([s(cx - 16), s(cy - 16), s(cx + 16), s(cy + 16)], outline="white", width=s(5))
    f = font(s(26), bold=True)
    d.text((s(300), s(520)), "10 mm grid", font=f, fill=INK, anchor="mm")
    save(on_panel(img), "ImgCalibration.jpg", PAGE_W, PAGE_H, jpg=True)


def grid_cross():
    """The calibration grid shown on the projector, in the layer images' SVG form (millimetres,
    one group "0"): on a black 90.2 mm square a dark red cross of two ladders of 10 mm cells,
    nine along each arm, drawn with lines 0.2 mm wide, to be laid over the bed's engraving."""
    red, size = "#790000", 90.2
    out = ['<svg version="1.1"',
           '\theight="%g"\twidth="%g"' % (size, size),
           '\tviewBox="0 0 %g %g"' % (size, size),
           '\txmlns="http://www.w3.org/2000/svg"',
           '>',
           '<g id="0" plane="0.1">',
           '<rect x="0" y="0" width="%g" height="%g" style="fill:black" />' % (size, size),
           '<rect x="40" y="0" width="10.2" height="%g" style="fill:%s" />' % (size, red),
           '<rect x="0" y="40" width="%g" height="10.2" style="fill:%s" />' % (size, red)]
    for k in range(9):
        out.append('<rect x="40.2" y="%g" width="9.8" height="9.8" style="fill:black" />'
                   % (10 * k + 0.2))
        out.append('<rect x="%g" y="40.2" width="9.8" height="9.8" style="fill:black" />'
                   % (10 * k + 0.2))
    out += ['</g>', '</svg>', '']
    with open(os.path.join(OUT, "gridCross.svg"), "w") as f:
        f.write("\n".join(out))


def main():
    os.makedirs(OUT, exist_ok=True)
    sign("addwhite.png", (255, 255, 255, 255), True)
    sign("addblack.png", (0, 0, 0, 255), True)
    sign("minuswhite.png", (255, 255, 255, 255), False)
    sign("minusblack.png", (0, 0, 0, 255), False)
    duplicate()
    logo_full()
    logo()
    desktop_icons()
    grid_cross()
    connect_picture()
    calibration_picture()


if __name__ == "__main__":
    main()
