#!/usr/bin/python3
# Draws the toolbar's 35 pictures (resources 700 to 734) as pixel art on a 16 x 15 grid,
# written at 1x (16 x 15) and 2x (32 x 30, "@2x") so both stay crisp. Run again after a change.
import math, os
from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(__file__), '..', 'resources', 'toolbar')
K, W, G, D = (0, 0, 0), (255, 255, 255), (128, 128, 128), (64, 64, 64)
R, GR, B, Y = (200, 0, 0), (0, 150, 0), (0, 0, 200), (230, 190, 0)
FACE = (192, 192, 192)

class Pen:
    def __init__(self, s):
        self.s = s
        self.img = Image.new('RGB', (16 * s, 15 * s), FACE)
        self.d = ImageDraw.Draw(self.img)
    def rect(self, x0, y0, x1, y1, fill=None, outline=None):  # inclusive grid cells
        s = self.s
        if fill:
            self.d.rectangle([x0 * s, y0 * s, (x1 + 1) * s - 1, (y1 + 1) * s - 1], fill=fill)
        if outline:
            for a, b, c, e in [(x0, y0, x1, y0), (x0, y1, x1, y1), (x0, y0, x0, y1), (x1, y0, x1, y1)]:
                self.rect(a, b, c, e, fill=outline)
    def px(self, x, y, c):
        self.rect(x, y, x, y, fill=c)
    def line(self, pts, c):  # through cell centres, one cell thick
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            n = max(abs(x1 - x0), abs(y1 - y0), 1)
            for i in range(n + 1):
                self.px(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)
    def curve(self, f, c, x0=2, x1=13, y0=12, y1=2):  # y = f(t), t and f in [0, 1]
        pts = []
        for x in range(x0, x1 + 1):
            t = (x - x0) / (x1 - x0)
            pts.append((x, round(y0 + (y1 - y0) * f(t))))
        self.line(pts, c)
    def poly(self, pts, c):
        s = self.s
        self.d.polygon([(x * s + s / 2, y * s + s / 2) for x, y in pts], fill=c)

def page(p, x0, y0, x1, y1):
    p.rect(x0, y0, x1, y1, fill=W, outline=K)
    for y in range(y0 + 2, y1 - 1, 2):
        p.line([(x0 + 2, y), (x1 - 2, y)], G)

def axes(p):
    p.rect(1, 1, 14, 13, fill=W, outline=K)

def arrow_round(p, clockwise):
    pts = [(8 + round(4 * math.cos(a)), 7 + round(4 * math.sin(a)))
           for a in [math.radians(d) for d in range(200, 520, 20)]]
    if not clockwise:
        pts = [(15 - x, y) for x, y in pts]
    p.line(pts, B)
    hx, hy = pts[-1]
    p.rect(hx - 1, hy - 1, hx + 1, hy + 1, fill=B)

def letter(p, rows, x0, y0, c):
    for dy, row in enumerate(rows):
        for dx, ch in enumerate(row):
            if ch == '#':
                p.px(x0 + dx, y0 + dy, c)

PICTURES = {}
def pic(n):
    def put(f):
        PICTURES[n] = f
        return f
    return put

@pic(700)
def open_(p):
    p.rect(1, 4, 12, 12, fill=Y, outline=K); p.rect(1, 3, 5, 4, fill=Y, outline=K)
    p.poly([(3, 7), (15, 7), (13, 12), (1, 12)], (250, 220, 80)); p.line([(3, 7), (15, 7), (13, 12)], K)
@pic(701)
def save(p):
    p.rect(1, 1, 14, 13, fill=B, outline=K); p.rect(4, 1, 11, 5, fill=W, outline=K); p.rect(9, 2, 10, 4, fill=K)
    p.rect(3, 8, 12, 13, fill=W, outline=K)
@pic(702)
def multi(p):
    page(p, 5, 1, 14, 10); page(p, 3, 3, 12, 12); page(p, 1, 5, 10, 14 - 1)
@pic(703)
def undo(p):
    p.line([(12, 11), (13, 8), (11, 5), (8, 4), (4, 4)], B); p.poly([(1, 4), (5, 1), (5, 7)], B)
@pic(704)
def cut(p):
    p.line([(4, 1), (10, 9)], K); p.line([(11, 1), (5, 9)], K)
    for cx in (4, 11):
        p.rect(cx - 2, 9, cx + 2, 13, outline=R)
@pic(705)
def copy(p):
    page(p, 1, 1, 9, 10); page(p, 6, 4, 14, 13)
@pic(706)
def paste(p):
    p.rect(1, 2, 11, 13, fill=(160, 110, 50), outline=K); p.rect(4, 1, 8, 3, fill=G, outline=K); page(p, 6, 5, 14, 14 - 1)
@pic(707)
def crop(p):
    p.line([(3, 0), (3, 11), (14, 11)], K); p.line([(0, 3), (11, 3), (11, 14)], K); p.rect(4, 4, 10, 10, fill=(140, 200, 240))
@pic(708)
def resize(p):
    p.rect(4, 4, 11, 10, outline=G); p.line([(1, 1), (6, 6)], B); p.line([(14, 13), (9, 8)], B)
    p.line([(1, 1), (4, 1)], B); p.line([(1, 1), (1, 4)], B); p.line([(14, 13), (11, 13)], B); p.line([(14, 13), (14, 10)], B)
@pic(709)
def text(p):
    letter(p, ["   ##   ", "  ####  ", " ##  ## ", " ##  ## ", "##    ##", "########", "##    ##", "##    ##", "##    ##"], 4, 2, K)
    p.line([(2, 13), (13, 13)], R)
@pic(710)
def flip_h(p):
    p.poly([(6, 2), (6, 12), (1, 12)], B); p.poly([(9, 2), (9, 12), (14, 12)], G); p.line([(7, 0), (7, 14)], K)
    p.line([(8, 0), (8, 14)], K)
@pic(711)
def flip_v(p):
    p.poly([(2, 5), (13, 5), (13, 1)], B); p.poly([(2, 9), (13, 9), (13, 13)], G); p.line([(0, 7), (15, 7)], K)
@pic(712)
def rot_l(p):
    arrow_round(p, False)
@pic(713)
def rot_r(p):
    arrow_round(p, True)
@pic(714)
def gamma(p):
    axes(p); p.curve(lambda t: t ** 0.45, R)
@pic(715)
def balance(p):
    for i, c in enumerate((R, GR, B)):
        x = 2 + 4 * i; h = (9, 5, 7)[i]
        p.rect(x, 13 - h, x + 2, 13, fill=c, outline=K)
@pic(716)
def contrast(p):
    p.d.ellipse([1 * p.s, 0, 15 * p.s - 1, 15 * p.s - 1], fill=W, outline=K)
    p.d.pieslice([1 * p.s, 0, 15 * p.s - 1, 15 * p.s - 1], 90, 270, fill=K)
@pic(717)
def hsv(p):
    cols = [(230, 0, 0), (230, 160, 0), (200, 220, 0), (0, 190, 0), (0, 170, 220), (40, 60, 230), (170, 0, 200)]
    for i, c in enumerate(cols):
        p.rect(1 + 2 * i, 1, 2 + 2 * i, 9, fill=c)
    for x in range(1, 15):
        p.rect(x, 11, x, 13, fill=tuple(int(v * x / 14) for v in (255, 255, 255)))
@pic(718)
def ycbcr(p):
    letter(p, ["#   #", " # # ", "  #  ", "  #  ", "  #  "], 1, 1, K)
    p.rect(8, 1, 14, 6, fill=(40, 80, 230)); p.rect(8, 8, 14, 13, fill=(230, 40, 40)); p.rect(1, 8, 6, 13, fill=G)
@pic(719)
def rgb_curves(p):
    axes(p); p.line([(2, 12), (6, 6), (9, 8), (13, 2)], R); p.line([(2, 12), (7, 9), (13, 3)], GR)
@pic(720)
def exp(p):
    axes(p); p.curve(lambda t: (math.exp(3 * t) - 1) / (math.exp(3) - 1), B)
@pic(721)
def log(p):
    axes(p); p.curve(lambda t: math.log1p(9 * t) / math.log(10), B)
@pic(722)
def sineh(p):
    axes(p); p.curve(lambda t: (1 - math.cos(math.pi * t)) / 2, B)
@pic(723)
def gray(p):
    for i in range(7):
        v = 255 - i * 40
        p.rect(1 + 2 * i, 1, 2 + 2 * i, 13, fill=(v, v, v))
    p.rect(1, 1, 14, 13, outline=K)
@pic(724)
def negative(p):
    p.rect(1, 1, 7, 13, fill=(250, 200, 60)); p.rect(8, 1, 14, 13, fill=(5, 55, 195)); p.rect(1, 1, 14, 13, outline=K)
    p.d.ellipse([3 * p.s, 4 * p.s, 12 * p.s - 1, 11 * p.s - 1], outline=K, width=p.s)
@pic(725)
def filters(p):
    for r in range(3):
        for c in range(3):
            p.rect(2 + 4 * c, 1 + 4 * r, 4 + 4 * c, 3 + 4 * r, fill=R if (r, c) == (1, 1) else W, outline=K)
@pic(726)
def palette(p):
    cols = [R, GR, B, Y, (0, 160, 160), (160, 0, 160), K, W, G]
    for i, c in enumerate(cols):
        p.rect(1 + 5 * (i % 3), 0 + 5 * (i // 3), 4 + 5 * (i % 3), 3 + 5 * (i // 3), fill=c, outline=K)
@pic(727)
def full(p):
    p.rect(0, 0, 15, 14, fill=(140, 200, 240), outline=K)
    for x, y, dx, dy in [(1, 1, 1, 1), (14, 1, -1, 1), (1, 13, 1, -1), (14, 13, -1, -1)]:
        p.line([(x, y), (x + 3 * dx, y)], K); p.line([(x, y), (x, y + 3 * dy)], K)
@pic(728)
def interface(p):
    p.rect(1, 1, 6, 6, fill=W, outline=K); p.line([(2, 3), (3, 5), (6, 1)], K); p.line([(8, 3), (14, 3)], K)
    p.d.ellipse([1 * p.s, 8 * p.s, 7 * p.s - 1, 14 * p.s - 1], fill=W, outline=K, width=p.s); p.rect(3, 10, 4, 11, fill=K)
    p.line([(8, 11), (14, 11)], K)
def jpeg_word(p):
    letter(p, ["  ##", "   #", "   #", "#  #", " ## "], 1, 9, K)
@pic(729)
def jpeg_normal(p):
    p.rect(5, 1, 14, 9, fill=(140, 200, 240), outline=K); p.poly([(6, 8), (9, 4), (13, 8)], GR); jpeg_word(p)
@pic(734)
def jpeg_preview(p):
    p.rect(5, 1, 14, 9, fill=W, outline=K)
    for y in (2, 4, 6, 8):
        for x in (6, 8, 10, 12):
            p.rect(x, y, x, y, fill=(140, 200, 240))
    p.rect(9, 4, 10, 5, fill=GR); jpeg_word(p)
@pic(730)
def about(p):
    p.d.ellipse([1 * p.s, 0, 15 * p.s - 1, 15 * p.s - 1], fill=(60, 90, 200)); p.rect(7, 3, 8, 4, fill=W); p.rect(7, 6, 8, 11, fill=W)
@pic(731)
def contents(p):
    p.rect(2, 1, 13, 13, fill=(40, 110, 60), outline=K); p.rect(4, 1, 4, 13, fill=K)
    letter(p, [" ## ", "#  #", "   #", "  # ", "  # ", "    ", "  # "], 7, 3, W)
@pic(732)
def collapsed(p):
    p.rect(2, 1, 13, 13, fill=FACE, outline=K); p.rect(3, 2, 12, 3, fill=(0, 0, 128))
    for r in range(3):
        for c in range(2):
            p.rect(4 + 5 * c, 5 + 3 * r, 6 + 5 * c, 6 + 3 * r, fill=G)
@pic(733)
def disabled(p):
    for y in range(1, 14, 2):
        for x in range(1 + (y // 2) % 2, 15, 2):
            p.px(x, y, G)

os.makedirs(OUT, exist_ok=True)
for n in range(700, 735):
    for s, suffix in ((1, ''), (2, '@2x')):
        pen = Pen(s)
        PICTURES[n](pen)
        pen.img.save(os.path.join(OUT, f'tb{n}{suffix}.png'))
