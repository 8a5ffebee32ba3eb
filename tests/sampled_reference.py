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
  sampled_reference.py margins Ku a1 a2 tay1 tay2 Ke b1 b2 Ts Td DELAY
      The margins of L(z) = Kd(z) P(z) z^-DELAY, Kd the controller Ke (1 + (b1 s + b2 s^2) / (Td s + 1)^2)
      at Tustin's s = (2 / Ts) (z - 1) / (z + 1), evaluated as it stands (scipy's bilinear map of the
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
from scipy.signal import cont2discrete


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


def loop(library, export_path):
    with open(export_path) as f:
        data = json.load(f)
    p = data["plant"]
    ts = data["sampling"]["ts"]
    A, B = plant(p["Ku"], p["a1"], p["a2"], p["tay1"], p["tay2"])
    M = np.zeros((9, 9))
    M[:8, :8] = A
    M[:8, 8:] = B
    E = expm(M * ts)
    phi, gamma = E[:8, :8], E[:8, 8]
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


def margins(Ku, a1, a2, tay1, tay2, Ke, b1, b2, ts, td, delay):
    A, B = plant(Ku, a1, a2, tay1, tay2)
    C = np.zeros((1, 8))
    C[0, 7] = 1
    Ad, Bd, Cd, _, _ = cont2discrete((A, B, C, np.zeros((1, 1))), ts, method="zoh")

    def L(w):
        z = np.exp(1j * w * ts)
        p = (Cd @ np.linalg.solve(z * np.eye(8) - Ad, Bd))[0, 0]
        s = 2 / ts * (z - 1) / (z + 1)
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
    else:
        margins(*map(float, sys.argv[2:12]), int(sys.argv[12]))
