#!/usr/bin/python3
"""The sampled-data loop computed apart from the program, with numpy and scipy, for the tests.

The plant a2 q''' + a1 q'' + q' = Ku u and the measuring chain y = q / ((tay1 s + 1)^2 (tay2 s + 1)^3)
are held between samples: x[k+1] = Phi x[k] + Gamma u[k] with [[Phi, Gamma], [0, 1]] =
expm([[A, B], [0, 0]] Ts) (scipy.linalg.expm).

  sampled_reference.py loop LIBRARY EXPORT_JSON
      Runs the compiled controller of LIBRARY (modal_controller_reset/_step through ctypes) in the
      loop with the set point x1 from t = 0 and everything at rest, for the samples k Ts <= tfinite
      of the export's JSON, and prints the largest |q - q_json| and |sat(u) - u_applied_json| and
      the number of samples: "dq DQ", "du DU", "samples N"; then "replay DR", the largest
      |sat(u) - u_applied_json| of the compiled controller fed the JSON's own measured y, which
      separates the controller's arithmetic from the plant's (u multiplies y's last digits by the
      derivative filter's gain, some 1e7 for Td = 0.5 ms).
  sampled_reference.py reference EXPORT_JSON
      The same loop with the referee's own controller, made from the export's design and sampling
      alone: u = Ke (r_f - y - (b1 s + b2 s^2) / (Td s + 1)^2 y), r_f = r / (Tp s + 1)^3 (r_f = r
      without "prefilter"), each channel a transfer function realised by scipy.signal.tf2ss and
      discretised by scipy.signal.cont2discrete ('bilinear') with the period 2 tan(w Ts / 2) / w
      pre-warped at w ("prewarp"), else Ts; one sample of delay and the saturation at u0 as the
      JSON says. Prints the largest |q - q_json| and |u - u_json| (u before saturation, as applied),
      "dq DQ", "du DU", and the loop's own peak |u|, "umax U".
  sampled_reference.py frequency EXPORT_JSON W
      The export's difference equation (its JSON matrices) from r and from y at z = exp(j w Ts)
      against the continuous controller at s = j w (times exp(-j w Ts) with the delay), the larger
      relative difference of the two channels at w, at w / 3 and at 3 w (or halfway from w to the
      Nyquist frequency, when 3 w passes it): "at REL", "below REL", "above REL".
  sampled_reference.py margins Ku a1 a2 tay1 tay2 Ke b1 b2 Ts Td DELAY [W]
      The margins of L(z) = Kd(z) P(z) z^-DELAY, Kd the controller Ke (1 + (b1 s + b2 s^2) / (Td s + 1)^2)
      at Tustin's s = (2 / Ts) (z - 1) / (z + 1) (pre-warped at W: s = (W / tan(W Ts / 2)) (z - 1) / (z + 1)), evaluated as it stands (scipy's bilinear map of the
      transfer function loses 1e-6 of the phase to its polynomials' cancellation), and P the
      zero-order-hold plant and chain (scipy.signal.cont2discrete, 'zoh'), on z = exp(j w Ts), 0 < w <= pi / Ts:
      "pm PM" (the least |phase margin|, degrees), "gm GM" (the least gain margin above 1, or none),
      "ms MS" (max |1 / (1 + L)|).
"""
import ctypes
import json
import sys

import numpy as np
from scipy.linalg import expm
from scipy.optimize import brentq, minimize_scalar
from scipy.signal import cont2discrete, tf2ss


def plant(Ku, a1, a2, tay1, tay2):
    """A and B of the eight states (q, q', q'', m0, m1, m2, m3, m4), y = m4."""
    A = np.zeros((8, 8))
    A[0, 1] = 1
    A[1, 2] = 1
    A[2, 1] = -1 / a2
    A[2, 2] = -a1 / a2
    for i, (source, tay) in enumerate(zip((0, 3, 4, 5, 6), (tay1, tay1, tay2, tay2, tay2))):
        A[3 + i, source] += 1 / tay
        A[3 + i, 3 + i] -= 1 / tay
    B = np.zeros((8, 1))
    B[2, 0] = Ku / a2
    return A, B


def held_plant(p, ts):
    """Phi and Gamma of the plant and chain over one period with u held."""
    A, B = plant(p["Ku"], p["a1"], p["a2"], p["tay1"], p["tay2"])
    M = np.zeros((9, 9))
    M[:8, :8] = A
    M[:8, 8:] = B
    E = expm(M * ts)
    return E[:8, :8], E[:8, 8]


def loop(library, export_path):
    with open(export_path) as f:
        data = json.load(f)
    p = data["plant"]
    ts = data["sampling"]["ts"]
    phi, gamma = held_plant(p, ts)
    lib = ctypes.CDLL(library)
    states = data["difference_equation"]["states"]
    state = (ctypes.c_double * states)()
    lib.modal_controller_reset(state)
    lib.modal_controller_step.restype = ctypes.c_double
    lib.modal_controller_step.argtypes = [ctypes.c_void_p, ctypes.c_double, ctypes.c_double]
    q_json = data["response"]["q"]
    u_json = data["response"]["u_applied"]
    x = np.zeros(8)
    dq = du = 0.0
    for k in range(len(q_json)):
        u = lib.modal_controller_step(state, p["x1"], x[7])
        dq = max(dq, abs(x[0] - q_json[k]))
        du = max(du, abs(u - u_json[k]))
        x = phi @ x + gamma * u
    n = int(np.floor(p["tfinite"] / ts * (1 + 1e-12))) + 1
    print(f"dq {dq:.17g}\ndu {du:.17g}\nsamples {len(q_json) if len(q_json) == n else -1}")
    lib.modal_controller_reset(state)
    replay = max(abs(lib.modal_controller_step(state, p["x1"], y) - u) for y, u in zip(data["response"]["y"], u_json))
    print(f"replay {replay:.17g}")


def discrete_controller(data):
    """The referee's controller: (Ad, Bd, Cd, Dd) of each channel, r's then y's."""
    d, sampling = data["design"], data["sampling"]
    ke, b1, b2, td = d["Ke"], d["b1"], d["b2"], sampling["filter"]
    tp = sampling.get("prefilter", 0)
    ts, w = sampling["ts"], sampling["prewarp"]
    period = 2 * np.tan(w * ts / 2) / w if w else ts
    lag = np.polymul([td, 1], [td, 1])
    ky = (-ke * np.polyadd(lag, [b2, b1, 0]), lag)
    kr = (np.array([ke]), np.polymul(np.polymul([tp, 1], [tp, 1]), [tp, 1]) if tp else np.array([1.0]))
    channels = []
    for num, den in (kr, ky):
        A, B, C, D = tf2ss(num, den)
        if A.size == 0:
            A, B, C = np.zeros((1, 1)), np.zeros((1, 1)), np.zeros((1, 1))
        Ad, Bd, Cd, Dd, _ = cont2discrete((A, B, C, D), period, method="bilinear")
        channels.append((Ad, Bd[:, 0], Cd[0], Dd[0, 0]))
    return channels


def continuous_controller(data, s):
    d, sampling = data["design"], data["sampling"]
    ke, b1, b2, td = d["Ke"], d["b1"], d["b2"], sampling["filter"]
    tp = sampling.get("prefilter", 0)
    return ke / (tp * s + 1) ** 3, -ke * (1 + (b1 * s + b2 * s * s) / (td * s + 1) ** 2)


def reference(export_path):
    with open(export_path) as f:
        data = json.load(f)
    p, sampling = data["plant"], data["sampling"]
    ts, u0 = sampling["ts"], sampling["u0"]
    phi, gamma = held_plant(p, ts)
    channels = discrete_controller(data)
    states = [np.zeros(len(c[0])) for c in channels]
    q_json, u_json = data["response"]["q"], data["response"]["u"]
    x = np.zeros(8)
    held = dq = du = umax = 0.0
    for k in range(len(q_json)):
        computed = 0.0
        for i, (value, (Ad, Bd, Cd, Dd)) in enumerate(zip((p["x1"], x[7]), channels)):
            computed += Cd @ states[i] + Dd * value
            states[i] = Ad @ states[i] + Bd * value
        u = held if sampling["delay"] else computed
        held = computed
        dq = max(dq, abs(x[0] - q_json[k]))
        du = max(du, abs(u - u_json[k]))
        umax = max(umax, abs(u))
        x = phi @ x + gamma * min(u0, max(-u0, u))
    print(f"dq {dq:.17g}\ndu {du:.17g}\numax {umax:.17g}")


def frequency(export_path, w):
    with open(export_path) as f:
        data = json.load(f)
    sampling, e = data["sampling"], data["difference_equation"]
    ts = sampling["ts"]
    Ad, Bd, Cd, Dd = (np.array(e[name], dtype=float) for name in ("ad", "bd", "cd", "dd"))

    def worst(v):
        z = np.exp(1j * v * ts)
        discrete = Cd @ np.linalg.solve(z * np.eye(len(Ad)) - Ad, Bd) + Dd
        continuous = np.array(continuous_controller(data, 1j * v))
        if sampling["delay"]:
            continuous = continuous / z
        return max(abs(discrete[0] - continuous) / abs(continuous))

    nyquist = np.pi / ts
    print(f"at {worst(w):.17g}\nbelow {worst(w / 3):.17g}\nabove {worst(min(3 * w, (w + nyquist) / 2)):.17g}")


def margins(Ku, a1, a2, tay1, tay2, Ke, b1, b2, ts, td, delay, prewarp=0.0):
    A, B = plant(Ku, a1, a2, tay1, tay2)
    C = np.zeros((1, 8))
    C[0, 7] = 1
    Ad, Bd, Cd, _, _ = cont2discrete((A, B, C, np.zeros((1, 1))), ts, method="zoh")

    def L(w):
        z = np.exp(1j * w * ts)
        p = (Cd @ np.linalg.solve(z * np.eye(8) - Ad, Bd))[0, 0]
        s = (prewarp / np.tan(prewarp * ts / 2) if prewarp else 2 / ts) * (z - 1) / (z + 1)
        k = Ke * (1 + (b1 * s + b2 * s * s) / (td * s + 1) ** 2)
        return k * p * z ** (-delay)

    nyquist = np.pi / ts
    w = np.logspace(np.log10(nyquist) - 8, np.log10(nyquist), 40001)[:-1]
    values = np.array([L(x) for x in w])
    pms = []
    for k in np.nonzero(np.sign(np.log(np.abs(values[:-1]))) != np.sign(np.log(np.abs(values[1:]))))[0]:
        wc = brentq(lambda x: np.log(abs(L(x))), w[k], w[k + 1], xtol=1e-300, rtol=1e-15)
        pm = 180 + np.degrees(np.angle(L(wc)))
        pms.append(pm - 360 if pm > 180 else pm)
    gms = []
    for k in np.nonzero(np.sign(values[:-1].imag) != np.sign(values[1:].imag))[0]:
        wc = brentq(lambda x: L(x).imag, w[k], w[k + 1], xtol=1e-300, rtol=1e-15)
        if L(wc).real < 0:
            gms.append(-1 / L(wc).real)
    end = L(nyquist)
    if end.real < 0:
        gms.append(-1 / end.real)
    sensitivity = 1 / np.abs(1 + values)
    k = int(np.argmax(sensitivity))
    lo, hi = np.log(w[max(k - 1, 0)]), np.log(w[min(k + 1, len(w) - 1)])
    best = minimize_scalar(lambda x: -1 / abs(1 + L(np.exp(x))), bounds=(lo, hi), method="bounded",
                           options={"xatol": 1e-12})
    ms = max(-best.fun, sensitivity[k], 1 / abs(1 + end))
    above = [g for g in gms if g >= 1]
    print(f"pm {min(pms, key=abs):.17g}" if pms else "pm none")
    print(f"gm {min(above):.17g}" if above else "gm none")
    print(f"ms {ms:.17g}")


if __name__ == "__main__":
    if sys.argv[1] == "loop":
        loop(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "reference":
        reference(sys.argv[2])
    elif sys.argv[1] == "frequency":
        frequency(sys.argv[2], float(sys.argv[3]))
    else:
        margins(*map(float, sys.argv[2:12]), int(sys.argv[12]), *map(float, sys.argv[13:14]))
