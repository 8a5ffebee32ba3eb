#!/usr/bin/python3
"""What a verdict judges, computed apart from the program with numpy and scipy, for the tests.

The loop broken at the plant input,
    L(s) = Ke Ku (1 + b1 s + b2 s^2) / (s (a2 s^2 + a1 s + 1) (tay1 s + 1)^2 (tay2 s + 1)^3),
its crossovers found on a logarithmic grid and refined with brentq; the closed loop's poles as the roots of
its characteristic polynomial (numpy); the ideal step response by scipy.signal.step from the transfer
functions Q/R = Ke Ku Lg / (Dp Lg + Ke Ku H), U/R = Ke Dp Lg / (Dp Lg + Ke Ku H) on the grid
h = tfinite / n, n = clamp(ceil(4 tfinite / min(tay1, tay2)), 1, 8000), at t = h, 2h, ... n h.

Each line of stdin: Ku a1 a2 tay1 tay2 Ke b1 b2 tfinite. Each answer is one line of words and values
("none" where there is none):
    stable 0|1 pm PM gm GM gmr GMR dm DM ms MS damping D peak P overshoot O settling T
PM the phase margin of least magnitude (degrees, in (-180, 180]), DM the least delay margin, GM the least
gain margin above 1 and GMR the greatest below 1 (ratios), MS the peak of |1 / (1 + L)|, D the damping
-re/|p| of the pole of largest real part, P the peak |u| (with u(0) = Ke), O 100 (max q - 1) or 0, T the
first grid time from which |1 - q| stays within 0.02 (none when the last point is outside).
"""
import math
import sys

import numpy as np
from numpy.polynomial import polynomial as P
from scipy import signal
from scipy.optimize import brentq, minimize_scalar


def text(x):
    return "none" if x is None else f"{x:.17g}"


def answer(Ku, a1, a2, tay1, tay2, Ke, b1, b2, tfinite):
    num = Ke * Ku * np.array([1.0, b1, b2])
    lags = np.array([1.0])
    for tau in (tay1, tay1, tay2, tay2, tay2):
        lags = P.polymul(lags, [1.0, tau])
    den = P.polymul([0.0, 1.0, a1, a2], lags)

    def loop(w):
        s = 1j * w
        return P.polyval(s, num) / P.polyval(s, den)

    closed = P.polyadd(den, num)
    poles = np.roots(closed[::-1])
    stable = bool(np.all(poles.real < 0))
    dominant = poles[np.argmax(poles.real)]
    damping = -dominant.real / abs(dominant) if abs(dominant) > 0 else 0.0

    w = np.logspace(-6, 8, 28001)
    L = loop(w)
    gms, pms, dms = [], [], []
    im = L.imag
    for k in np.nonzero(np.sign(im[:-1]) != np.sign(im[1:]))[0]:
        wc = brentq(lambda x: loop(x).imag, w[k], w[k + 1], xtol=1e-300, rtol=1e-15)
        if loop(wc).real < 0:
            gms.append(-1 / loop(wc).real)
    mag = np.log(np.abs(L))
    for k in np.nonzero(np.sign(mag[:-1]) != np.sign(mag[1:]))[0]:
        wc = brentq(lambda x: np.log(abs(loop(x))), w[k], w[k + 1], xtol=1e-300, rtol=1e-15)
        pm = 180 + np.degrees(np.angle(loop(wc)))
        pms.append(pm - 360 if pm > 180 else pm)
        dms.append(np.mod(np.angle(loop(wc)) + np.pi, 2 * np.pi) / wc)
    sens = 1 / np.abs(1 + L)
    k = int(np.argmax(sens))
    best = minimize_scalar(lambda x: -1 / abs(1 + loop(np.exp(x))), bounds=(np.log(w[k - 1]), np.log(w[k + 1])),
                           method="bounded", options={"xatol": 1e-12})
    up = [g for g in gms if g > 1]
    down = [g for g in gms if g < 1]

    n = int(min(max(math.ceil(tfinite * 4 / min(abs(tay1), abs(tay2))), 1), 8000))
    h = tfinite / n
    t = np.arange(n + 1) * h
    closed_hi = closed[::-1]
    _, q = signal.step(signal.lti((Ke * Ku * lags)[::-1], closed_hi), T=t)
    _, u = signal.step(signal.lti((Ke * den)[::-1], closed_hi), T=t)
    peak = max(abs(Ke), float(np.max(np.abs(u[1:]))))
    overshoot = max(0.0, 100 * (float(np.max(q[1:])) - 1))
    outside = np.nonzero(~(np.abs(1 - q[1:]) <= 0.02))[0]
    if len(outside) == 0:
        settling = 0.0
    elif outside[-1] + 1 < n:
        settling = t[1 + outside[-1] + 1]
    else:
        settling = None
    return (f"stable {int(stable)} pm {text(min(pms, key=abs) if pms else None)} gm {text(min(up) if up else None)} "
            f"gmr {text(max(down) if down else None)} dm {text(min(dms) if dms else None)} ms {text(-best.fun)} "
            f"damping {text(damping)} peak {text(peak)} overshoot {text(overshoot)} settling {text(settling)}")


for line in sys.stdin:
    values = [float(x) for x in line.split()]
    if len(values) == 9:
        print(answer(*values), flush=True)
