#!/usr/bin/python3
"""The closed loop and its Euler step, computed apart from the program with mpmath at high precision, for
the tests: the continuous poles, the step's spectral radius and the margins of the loop as simulated.

Both models are built here from the run's equations (model/sweep/run_kernel.h): the state map of one Euler step
and the continuous state equations, each applied to unit vectors. Every figure then comes from their
characteristic polynomials, formed at 600 digits (Faddeev-LeVerrier), whose roots are found at 80 digits;
the loop as simulated, broken at the control the plant sees, is the Schur complement of the step matrix:
    1 + L(z) = det(zI - S) / (z det(zI - S9)),   z = exp(j w dt),
with S9 the step without its control. Near z = 1 both determinants are tiny, so the polynomials are
re-expanded in z - 1 before they are evaluated.

Each line of stdin: a command and the numbers Ku a1 a2 tay1 tay2 dt Ke b1 b2 (as the program holds them).
    poles ...           the eight continuous poles, "pole RE IM" each, largest real part first
    step ...            "radius R" (the largest |eigenvalue| of the step) and "stable 0|1"
    margins ... WLO WHI the crossovers of L as simulated between WLO and WHI = pi/dt, in order of frequency:
                        "phase W GM" (L real and negative), "gain W PM" (|L| = 1), then "ms W MS"
Each answer ends with a line "end".
"""
import sys

import mpmath as mp

BUILD_DPS = 600
ROOT_DPS = 80
EVAL_DPS = 50
POINTS_PER_DECADE = 100


def step_map(v, x):
    """One Euler step of the run on the states (q, q1, q2, m0..m4, m4 one step back, u), without the set
    point's constant part of the control."""
    Ku, a1, a2, tay1, tay2, dt, Ke, b1, b2 = v
    q, q1, q2, m0, m1, m2, m3, m4, m4back, u = x
    q = q + q1 * dt
    q1 = q1 + q2 * dt
    q2 = q2 + (Ku * u - q1 - a1 * q2) / a2 * dt  # q1 is the new one, u that of the last step
    d0, d1 = (q - m0) / tay1, (m0 - m1) / tay1  # q is the new one
    d2, d3, d4 = (m1 - m2) / tay2, (m2 - m3) / tay2, (m3 - m4) / tay2
    m4old = m4
    m0, m1, m2, m3, m4 = m0 + d0 * dt, m1 + d1 * dt, m2 + d2 * dt, m3 + d3 * dt, m4 + d4 * dt
    dm = (m4 - m4old) / dt
    d2m = (m4 - 2 * m4old + m4back) / dt**2
    u = (-m4 - b1 * dm - b2 * d2m) * Ke
    return [q, q1, q2, m0, m1, m2, m3, m4, m4old, u]


def continuous_map(v, x):
    """x' of the continuous loop, the control's constant part left out: u = Ke (1 - m4 - b1 m4' - b2 m4'')."""
    Ku, a1, a2, tay1, tay2, dt, Ke, b1, b2 = v
    q, q1, q2, m0, m1, m2, m3, m4 = x
    dm3 = (m2 - m3) / tay2
    dm4 = (m3 - m4) / tay2
    d2m4 = (dm3 - dm4) / tay2
    u = Ke * (-m4 - b1 * dm4 - b2 * d2m4)
    return [q1, q2, (Ku * u - q1 - a1 * q2) / a2, (q - m0) / tay1, (m0 - m1) / tay1, (m1 - m2) / tay2,
            (m2 - m3) / tay2, dm4]


def matrix_of(f, n):
    columns = [f([mp.mpf(1) if i == j else mp.mpf(0) for i in range(n)]) for j in range(n)]
    return mp.matrix([[columns[j][i] for j in range(n)] for i in range(n)])


def characteristic(a):
    """det(xI - a) as coefficients, highest power first (Faddeev-LeVerrier)."""
    n = a.rows
    coeffs = [mp.mpf(1)]
    m = mp.zeros(n, n)
    for k in range(1, n + 1):
        m = a * m
        for i in range(n):
            m[i, i] += coeffs[-1]
        am = a * m
        coeffs.append(-sum(am[i, i] for i in range(n)) / k)
    return coeffs


def shifted(coeffs):
    """The polynomial p(x) re-expanded as a polynomial in y = x - 1: p(1 + y), highest power first."""
    c = list(coeffs)
    n = len(c) - 1
    for i in range(n):
        for j in range(1, n + 1 - i):
            c[j] += c[j - 1]
    return c


def roots(coeffs):
    with mp.workdps(ROOT_DPS):
        return mp.polyroots([mp.mpf(c) for c in coeffs], maxsteps=2000, extraprec=4 * BUILD_DPS)


def poles(v):
    with mp.workdps(BUILD_DPS):
        p = characteristic(matrix_of(lambda x: continuous_map(v, x), 8))
        found = roots(p)
    for r in sorted(found, key=lambda r: (-mp.re(r), -mp.im(r))):
        print(f"pole {mp.nstr(mp.re(r), 25)} {mp.nstr(mp.im(r), 25)}")


def step(v):
    with mp.workdps(BUILD_DPS):
        p = characteristic(matrix_of(lambda x: step_map(v, x), 10))
        # The eigenvalues near 1 are those of the polynomial in z - 1: found there without cancellation.
        found = [1 + y for y in roots(shifted(p))]
        radius = max(abs(r) for r in found)
    print(f"radius {mp.nstr(radius, 40)}")
    print(f"stable {1 if radius < 1 else 0}")


class SimulatedLoop:
    def __init__(self, v):
        self.dt = v[5]
        with mp.workdps(BUILD_DPS):
            s = matrix_of(lambda x: step_map(v, x), 10)
            full = shifted(characteristic(s))
            part = shifted(characteristic(s[0:9, 0:9]))
        with mp.workdps(EVAL_DPS):
            self.full = [+c for c in full]
            self.part = [+c for c in part]

    def at(self, w):
        with mp.workdps(EVAL_DPS):
            theta = mp.mpf(w) * self.dt
            y = 2j * mp.sin(theta / 2) * mp.expj(theta / 2)  # z - 1
            return mp.polyval(self.full, y) / ((1 + y) * mp.polyval(self.part, y)) - 1


def refine(f, a, b):
    """The root of f on log w between a and b."""
    with mp.workdps(EVAL_DPS):
        lo, hi = mp.log(a), mp.log(b)
        flo = f(mp.exp(lo))
        while hi - lo > mp.mpf(10) ** -17:
            mid = (lo + hi) / 2
            fm = f(mp.exp(mid))
            if (fm < 0) == (flo < 0):
                lo, flo = mid, fm
            else:
                hi = mid
        return mp.exp((lo + hi) / 2)


def margins(v, wlo, whi):
    loop = SimulatedLoop(v)
    with mp.workdps(EVAL_DPS):
        decades = float(mp.log10(whi / wlo))
        n = int(decades * POINTS_PER_DECADE) + 1
        # The last point just short of Nyquist, where L is real.
        ws = [mp.mpf(wlo) * (mp.mpf(whi) / wlo) ** (mp.mpf(k) / n) for k in range(n)] + [mp.mpf(whi) * (1 - 1e-9)]
        ls = [loop.at(w) for w in ws]
        rows = []
        for k in range(len(ws) - 1):
            if (mp.im(ls[k]) < 0) != (mp.im(ls[k + 1]) < 0):
                wc = refine(lambda w: mp.im(loop.at(w)), ws[k], ws[k + 1])
                value = loop.at(wc)
                if mp.re(value) < 0:
                    rows.append((wc, "phase", -1 / mp.re(value)))
            if (abs(ls[k]) < 1) != (abs(ls[k + 1]) < 1):
                wc = refine(lambda w: mp.log(abs(loop.at(w))), ws[k], ws[k + 1])
                pm = 180 + mp.degrees(mp.arg(loop.at(wc)))
                rows.append((wc, "gain", pm - 360 if pm > 180 else pm))
        nyquist = loop.at(mp.pi / loop.dt)
        if mp.re(nyquist) < 0:
            rows.append((mp.mpf(whi), "phase", -1 / mp.re(nyquist)))
        for wc, kind, value in sorted(rows):
            print(f"{kind} {mp.nstr(wc, 20)} {mp.nstr(value, 20)}")
        sens = [1 / abs(1 + L) for L in ls]
        k = max(range(len(ws)), key=lambda i: sens[i])
        a, b = mp.log(ws[max(k - 1, 0)]), mp.log(ws[min(k + 1, len(ws) - 1)])
        golden = (mp.sqrt(5) - 1) / 2
        s = lambda x: 1 / abs(1 + loop.at(mp.exp(x)))
        while b - a > mp.mpf(10) ** -13:
            x1, x2 = b - golden * (b - a), a + golden * (b - a)
            if s(x1) > s(x2):
                b = x2
            else:
                a = x1
        print(f"ms {mp.nstr(mp.exp((a + b) / 2), 20)} {mp.nstr(s((a + b) / 2), 20)}")


for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    values = [mp.mpf(w) for w in words[1:10]]
    if words[0] == "poles":
        poles(values)
    elif words[0] == "step":
        step(values)
    elif words[0] == "margins":
        margins(values, mp.mpf(words[10]), mp.mpf(words[11]))
    print("end", flush=True)
