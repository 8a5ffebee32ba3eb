#!/usr/bin/python3
"""The statistics the band study's probabilities are checked against, from scipy, apart from the
program. Each line of stdin is one question; each answer is one line of numbers:

- "wilson K N": the 95 % Wilson score interval of K failures in N trials, "low high"
  (scipy.stats.binomtest(K, N).proportion_ci(0.95, method='wilson'));
- "clipped_normal C": the mean and variance of a standard normal clipped to [-C, C] and the
  probability that it is clipped, "mean variance p_clipped" (scipy.stats.norm, scipy.integrate.quad);
- "uniform": the mean and variance of a uniform over [-1, 1], "mean variance";
- "failures U0 NAMES ROW...": the failures of the drawn plants of a table of results, NAMES the
  requirement checks' names joined by commas ("-" for none), each ROW
  "kind,status,has_model,stable,umax,e,umax_ideal,pass,check..." (kind nominal, corner or sample;
  status completed or other; has_model, stable, pass and each check's pass 1 or 0; umax_ideal a
  number or "none"): for each check completes, stable, keeps_u0_ideal, requirements and then any,
  then each named check but umax, counted over the samples only, "count probability low high"
  (the Wilson interval from scipy), then the mean e of the samples that completed ("nan" without
  one), all on one line.
"""
import sys

from scipy import integrate, stats

for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "wilson":
        k, n = int(words[1]), int(words[2])
        ci = stats.binomtest(k, n).proportion_ci(confidence_level=0.95, method="wilson")
        print(repr(ci.low), repr(ci.high))
    elif words[0] == "clipped_normal":
        c = float(words[1])
        p_clipped = 2 * stats.norm.sf(c)
        inside, _ = integrate.quad(lambda z: z * z * stats.norm.pdf(z), -c, c, epsabs=1e-14)
        print(repr(0.0), repr(inside + c * c * p_clipped), repr(p_clipped))
    elif words[0] == "uniform":
        u = stats.uniform(loc=-1, scale=2)
        print(repr(u.mean()), repr(u.var()))
    elif words[0] == "failures":
        u0 = float(words[1])
        names = [] if words[2] == "-" else words[2].split(",")
        rows = [w.split(",") for w in words[3:]]
        samples = [r for r in rows if r[0] == "sample"]
        checks = {
            "completes": lambda r: r[1] == "completed",
            "stable": lambda r: r[2] == "1" and r[3] == "1",
            "keeps_u0_ideal": lambda r: r[6] != "none" and float(r[6]) <= u0,
            "requirements": lambda r: r[7] == "1",
        }
        failed = {name: [r for r in samples if not ok(r)] for name, ok in checks.items()}
        failed["any"] = [r for r in samples if not all(ok(r) for ok in checks.values())]
        order = ["completes", "stable", "keeps_u0_ideal", "requirements", "any"]
        for k, name in enumerate(names):
            if name != "umax":
                failed[name] = [r for r in samples if len(r) <= 8 + k or r[8 + k] != "1"]
                order.append(name)
        out = []
        for name in order:
            k, n = len(failed[name]), len(samples)
            ci = stats.binomtest(k, n).proportion_ci(confidence_level=0.95, method="wilson")
            out += [str(k), repr(k / n), repr(ci.low), repr(ci.high)]
        es = [float(r[5]) for r in samples if r[1] == "completed"]
        out.append(repr(sum(es) / len(es)) if es else "nan")
        print(" ".join(out))
    else:
        sys.exit("unknown question: " + line)
    sys.stdout.flush()
