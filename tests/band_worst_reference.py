#!/usr/bin/python3
"""Each plant's damping and margins under a frozen controller, computed apart from the program, for the
band study's worst cases. The loop is L(s) = Ke Ku (1 + b1 s + b2 s^2) / (s (a2 s^2 + a1 s + 1)
(tay1 s + 1)^2 (tay2 s + 1)^3).

- damping: -Re p / |p| of the closed-loop pole p of largest real part, from numpy's roots of the
  characteristic polynomial;
- pm: the phase margin of least magnitude over the crossovers |L| = 1, degrees in (-180, 180];
- gm: the least gain margin above 1 over the crossovers where L is real and negative (-1 / L);
  crossovers found on a logarithmic grid and refined with scipy's brentq.

Each line of stdin: Ku a1 a2 tay1 tay2 Ke b1 b2. Prints for each "damping pm gm", "nan" for a margin
without a crossover.
"""
import sys

import numpy as np
from numpy.polynomial import polynomial as P
from scipy.optimize import brentq

GRID = np.logspace(-4, 6, 40001)

for line in sys.stdin:
    if not line.strip():
        continue
    Ku, a1, a2, tay1, tay2, Ke, b1, b2 = map(float, line.split())
    num = Ke * Ku * np.array([1.0, b1, b2])
    den = np.array([0.0, 1.0])
    for factor in ([1.0, a1, a2], [1.0, tay1], [1.0, tay1], [1.0, tay2], [1.0, tay2], [1.0, tay2]):
        den = P.polymul(den, factor)
    roots = P.polyroots(P.polyadd(den, num))
    dominant = roots[np.argmax(roots.real)]
    damping = -dominant.real / abs(dominant)

    def loop(w):
        s = 1j * w
        return P.polyval(s, num) / P.polyval(s, den)

    L = loop(GRID)
    gms = []
    for k in np.nonzero(np.sign(L.imag[:-1]) != np.sign(L.imag[1:]))[0]:
        wc = brentq(lambda x: loop(x).imag, GRID[k], GRID[k + 1], xtol=1e-300, rtol=1e-15)
        value = loop(wc)
        if value.real < 0 and -1 / value.real > 1:
            gms.append(-1 / value.real)
    pms = []
    mag = np.log(np.abs(L))
    for k in np.nonzero(np.sign(mag[:-1]) != np.sign(mag[1:]))[0]:
        wc = brentq(lambda x: np.log(abs(loop(x))), GRID[k], GRID[k + 1], xtol=1e-300, rtol=1e-15)
        pm = 180 + np.degrees(np.angle(loop(wc)))
        pms.append(pm - 360 if pm > 180 else pm)
    pm = min(pms, key=abs) if pms else float("nan")
    gm = min(gms) if gms else float("nan")
    print(f"{damping:.17g} {pm:.17g} {gm:.17g}")
