#!/usr/bin/python3
"""The dominant closed-loop pole of the loop with the plant and controller of each input line, computed
apart from the program: the roots (numpy) of the characteristic polynomial
    s (a2 s^2 + a1 s + 1) (tay1 s + 1)^2 (tay2 s + 1)^3 + Ke Ku (1 + b1 s + b2 s^2).

Each line of stdin: Ku a1 a2 tay1 tay2 Ke b1 b2. Prints for each the largest real part among the roots.
"""
import sys

import numpy as np
from numpy.polynomial import polynomial as P

for line in sys.stdin:
    if not line.strip():
        continue
    Ku, a1, a2, tay1, tay2, Ke, b1, b2 = map(float, line.split())
    den = np.array([0.0, 1.0])
    for factor in ([1.0, a1, a2], [1.0, tay1], [1.0, tay1], [1.0, tay2], [1.0, tay2], [1.0, tay2]):
        den = P.polymul(den, factor)
    characteristic = P.polyadd(den, Ke * Ku * np.array([1.0, b1, b2]))
    print(repr(max(P.polyroots(characteristic).real)))
