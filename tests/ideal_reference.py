#!/usr/bin/python3
"""The ideal step response of the closed loop, computed apart from the program with scipy.signal from the
loop's transfer functions, for the tests.

With the plant Ku / Dp, Dp = s (a2 s^2 + a1 s + 1), the lags 1 / Lg, Lg = (tay1 s + 1)^2 (tay2 s + 1)^3, and
u = Ke (r - H m4), H = 1 + b1 s + b2 s^2, m4 = q / Lg:
    Q/R = Ke Ku Lg / (Dp Lg + Ke Ku H),   U/R = Ke Dp Lg / (Dp Lg + Ke Ku H).

Arguments: Ku a1 a2 tay1 tay2 Ke b1 b2 dt steps. Prints "q u" at (i + 1) dt for i below steps.
"""
import sys

import numpy as np
from scipy import signal

Ku, a1, a2, tay1, tay2, Ke, b1, b2, dt = map(float, sys.argv[1:10])
steps = int(sys.argv[10])
lags = np.array([1.0])
for tau in (tay1, tay1, tay2, tay2, tay2):
    lags = np.polymul(lags, [tau, 1.0])
open_den = np.polymul([a2, a1, 1.0, 0.0], lags)
closed = np.polyadd(open_den, Ke * Ku * np.array([b2, b1, 1.0]))
t = np.arange(steps + 1) * dt
_, q = signal.step(signal.lti(Ke * Ku * lags, closed), T=t)
_, u = signal.step(signal.lti(Ke * open_den, closed), T=t)
for i in range(1, steps + 1):
    print(f"{q[i]:.17g} {u[i]:.17g}")
