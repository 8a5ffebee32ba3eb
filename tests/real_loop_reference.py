#!/usr/bin/python3
"""The real loop simulated apart from the program, for the tests: scipy's adaptive DOP853 at tight tolerances
on the loop's equations, with the same saturation, prefilter, load step and noise sequence.

Plant a2 q''' + a1 q'' + q' = Ku sat(u) + Kf f, chain of lags tay1, tay1, tay2, tay2, tay2 from q to m4,
prefilter 1 / (Tp s + 1)^3 from the set point x1, measured y = m4 + n, derivative filter
w = y / (Td s + 1)^2 (Td > 0) or the derivatives of m4 itself (Td = 0), and
u = Ke (r - y - b1 w' - b2 w''). The noise n is sigma times a standard normal value per interval of the grid
t = i dt, held over it (splitmix64 and Box-Muller, as the program states them).

Also: "peaks" prints the peaks of |S|, |T|, |CS|, |PS| of the realised loop from scipy.signal's frequency
response on a dense grid, each refined by scipy.optimize.minimize_scalar.

Input on stdin, one question per line:
    sim Ku a1 a2 tay1 tay2 x1 u0 dt Ke b1 b2 saturation Tp tf load sigma seed Td steps
      -> steps + 1 lines "t q u u_applied" at t = i dt
    peaks Ku a1 a2 tay1 tay2 Ke b1 b2 Td wlo whi
      -> "ms w mt w cs w ps w"
"""
import math
import sys

import numpy as np
from scipy import integrate, optimize, signal

MASK = (1 << 64) - 1


def splitmix(x):
    x = (x + 0x9E3779B97F4A7C15) & MASK
    x = ((x ^ (x >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    x = ((x ^ (x >> 27)) * 0x94D049BB133111EB) & MASK
    return x ^ (x >> 31)


def noise(seed, i):
    base = splitmix(seed & MASK)
    u1 = ((splitmix((base + 2 * i) & MASK) >> 11) + 1) * 2.0 ** -53
    u2 = (splitmix((base + 2 * i + 1) & MASK) >> 11) * 2.0 ** -53
    return math.sqrt(-2 * math.log(u1)) * math.cos(2 * math.pi * u2)


def simulate(a):
    Ku, a1, a2, tay1, tay2, x1, u0, dt, Ke, b1, b2 = a[:11]
    saturation, Tp, tf, load, sigma = a[11] != 0, a[12], a[13], a[14], a[15]
    seed, Td, steps = int(a[16]), a[17], int(a[18])

    def control(x, n):
        q, q1, q2, m0, m1, m2, m3, m4, p1, p2, p3, w, wd = x
        r = p3 if Tp > 0 else x1
        y = m4 + n
        if Td > 0:
            dy = wd
            ddy = (y - w - 2 * Td * wd) / Td ** 2
        else:
            dy = (m3 - m4) / tay2
            ddy = (m2 - 2 * m3 + m4) / tay2 ** 2
        u = Ke * (r - y - b1 * dy - b2 * ddy)
        return u, (min(max(u, -u0), u0) if saturation else u)

    def rate(t, x, n, f):
        q, q1, q2, m0, m1, m2, m3, m4, p1, p2, p3, w, wd = x
        _, ua = control(x, n)
        dx = [q1, q2, (Ku * ua + f - q1 - a1 * q2) / a2,
              (q - m0) / tay1, (m0 - m1) / tay1, (m1 - m2) / tay2, (m2 - m3) / tay2, (m3 - m4) / tay2,
              0.0, 0.0, 0.0, 0.0, 0.0]
        if Tp > 0:
            dx[8:11] = [(x1 - p1) / Tp, (p1 - p2) / Tp, (p2 - p3) / Tp]
        if Td > 0:
            dx[11:13] = [wd, (m4 + n - w - 2 * Td * wd) / Td ** 2]
        return dx

    grid = np.arange(steps + 1) * dt
    # Pieces over which n and f are constant: every interval with noise, else split at tf only.
    cuts = list(grid) if sigma > 0 else [0.0, grid[-1]]
    if load != 0 and 0 < tf < grid[-1]:
        cuts = sorted(set(cuts) | {tf})
    x = np.zeros(13)
    out = {0: x.copy()}
    for k in range(len(cuts) - 1):
        t0, t1 = cuts[k], cuts[k + 1]
        i = int(math.floor(t0 / dt + 1e-9))
        n = sigma * noise(seed, i) if sigma > 0 else 0.0
        f = load if (load != 0 and t0 >= tf) else 0.0
        inside = range(int(np.searchsorted(grid, t0, side='right')), int(np.searchsorted(grid, t1, side='right')))
        t_eval = [grid[j] for j in inside]
        if not t_eval or t_eval[-1] != t1:
            t_eval.append(t1)
        sol = integrate.solve_ivp(rate, (t0, t1), x, method='DOP853', rtol=1e-11, atol=1e-13, args=(n, f),
                                  t_eval=t_eval, max_step=min(tay1, tay2) * 2)
        for col, j in enumerate(inside):
            out[j] = sol.y[:, col].copy()
        x = sol.y[:, -1].copy()
    for j in range(steps + 1):
        n = sigma * noise(seed, j) if sigma > 0 else 0.0
        u, ua = control(out[j], n)
        print(f"{grid[j]:.17g} {out[j][0]:.17g} {u:.17g} {ua:.17g}")


def peaks(a):
    Ku, a1, a2, tay1, tay2, Ke, b1, b2, Td, wlo, whi = a
    lag = np.polymul(np.polymul([tay1, 1], [tay1, 1]), np.polymul(np.polymul([tay2, 1], [tay2, 1]), [tay2, 1]))
    filt = np.polymul([Td, 1], [Td, 1])
    c_num = Ke * np.polyadd(filt, [b2, b1, 0])  # Ke ((Td s + 1)^2 + b1 s + b2 s^2)
    c_den = filt
    g_num, g_den = [Ku], [a2, a1, 1, 0]

    def mags(w):
        s = 1j * w
        c = np.polyval(c_num, s) / np.polyval(c_den, s)
        g = np.polyval(g_num, s) / np.polyval(g_den, s)
        h = 1 / np.polyval(lag, s)
        L = c * g * h
        S = 1 / (1 + L)
        return np.abs(S), np.abs(L * S), np.abs(c * S), np.abs(g * S)

    w = np.logspace(math.log10(wlo), math.log10(whi), 20001)
    m = mags(w)
    words = []
    for k in range(4):
        j = int(np.argmax(m[k]))
        lo, hi = math.log(w[max(j - 1, 0)]), math.log(w[min(j + 1, len(w) - 1)])
        res = optimize.minimize_scalar(lambda lw: -mags(math.exp(lw))[k], bounds=(lo, hi), method='bounded',
                                       options={'xatol': 1e-12})
        best = max(-res.fun, m[k][j])
        at = math.exp(res.x) if -res.fun >= m[k][j] else w[j]
        words += [f"{best:.17g}", f"{at:.17g}"]
    print(" ".join(words))


for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    values = [float(x) for x in words[1:]]
    if words[0] == "sim":
        simulate(values)
    elif words[0] == "peaks":
        peaks(values)
    sys.stdout.flush()
