#!/usr/bin/env python3
# Renders the application icon (the shapes of resources/icons/vuzad-azi.svg) into the
# PNG sizes the desktop's icon theme looks for. Run again after the drawing changes.
import os, sys
from PIL import Image, ImageDraw

SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
OUT = os.path.join(os.path.dirname(__file__), '..', 'resources', 'icons', 'png')

def draw(size):
    k = size * 4 / 64.0  # drawn four times larger, then reduced: smooth edges
    big = Image.new('RGBA', (size * 4, size * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    s = lambda *v: [round(x * k) for x in v]
    d.rounded_rectangle(s(4, 8, 60, 56), radius=round(4 * k), fill='#f4f1e8', outline='#3a3a3a',
                        width=max(1, round(3 * k)))
    d.rectangle(s(10, 14, 54, 50), fill='#8fc5e8')
    d.ellipse(s(36, 18, 48, 30), fill='#f7c640')
    d.polygon([tuple(s(x, y)) for x, y in [(10, 50), (24, 30), (34, 42), (40, 36), (54, 50)]], fill='#4f8a3c')
    return big.resize((size, size), Image.LANCZOS)

os.makedirs(OUT, exist_ok=True)
for n in SIZES:
    draw(n).save(os.path.join(OUT, f'vuzad-azi-{n}.png'))
