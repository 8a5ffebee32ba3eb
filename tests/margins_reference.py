#!/usr/bin/python3
"""Margins of L(s) = Ke Ku (1 + b1 s + b2 s^2) / (s (a2 s^2 + a1 s + 1) (tay1 s + 1)^2 (tay2 s + 1)^3),
computed apart from the program with numpy polynomials and scipy's root finder, for the tests.

Arguments: Ku a1 a2 tay1 tay2 Ke b1 b2. Prints one line per crossover, in order of frequency:
"phase W GM" (L real and negative), "gain W PM" (|L| = 1) followed by "delay W DM", then "ms W MS".
The delay margin is the least delay DM > 0 for which L(jW) exp(-jW DM) = -1.
"""
import sys

import numpy as np
from numpy.polynomial import polynomial as P
from scipy.optimize import brentq, minimize_scalar

Ku, a1, a2, tay1, tay2, Ke, b1, b2 = map(float, sys.argv[1:9])
num = Ke * Ku * np.array([1.0, b1, b2])
den = np.array([0.0, 1.0])
for factor in ([1.0, a1, a2], [1.0, tay1], [1.0, tay1], [1.0, tay2], [1.0, tay2], [1.0, tay2]):
    den = P.polymul(den, factor)


def loop(w):
    s = 1j * w
    return P.polyval(s, num) / P.polyval(s, den)


w = np.logspace(-5, 8, 400001)
L = loop(w)
rows = []
im = L.imag
for k in np.nonzero(np.sign(im[:-1]) != np.sign(im[1:]))[0]:
    wc = brentq(lambda x: loop(x).imag, w[k], w[k + 1], xtol=1e-300, rtol=1e-15)
    value = loop(wc)
    if value.real < 0:
        rows.append((wc, "phase", -1 / value.real))
mag = np.log(np.abs(L))
for k in np.nonzero(np.sign(mag[:-1]) != np.sign(mag[1:]))[0]:
    wc = brentq(lambda x: np.log(abs(loop(x))), w[k], w[k + 1], xtol=1e-300, rtol=1e-15)
    pm = 180 + np.degrees(np.angle(loop(wc)))
    rows.append((wc, "gain", pm - 360 if pm > 180 else pm))
for wc, kind, value in sorted(rows):
    print(f"{kind} {wc:.17g} {value:.17g}")
    if kind == "gain":
        # The delay turns L by -W DM: the least turn that brings arg L onto -180 degrees.
        turn = np.mod(np.angle(loop(wc)) + np.pi, 2 * np.pi)
        print(f"delay {wc:.17g} {turn / wc:.17g}")
sens = 1 / np.abs(1 + L)
k = int(np.argmax(sens))
best = minimize_scalar(lambda x: -1 / abs(1 + loop(np.exp(x))), bounds=(np.log(w[k - 1]), np.log(w[k + 1])),
                       method="bounded", options={"xatol": 1e-12})
print(f"ms {np.exp(best.x):.17g} {-best.fun:.17g}")
