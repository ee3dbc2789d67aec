"""Where functions of time cross zero, found by sampling with a bound on their slope.

A function of unix seconds is sampled on a grid; an interval whose ends change sign holds a
crossing, refined by regula falsi (the Illinois variant) to a fraction of a second. An interval
without a change of sign can still hold two crossings only if the function can reach zero and
come back within it: with |f'| <= slope, only if |f(a)| + |f(b)| <= slope * (b - a). Such an
interval is halved until it is shorter than RESOLUTION, so no crossing is missed unless the
function dips past zero for less than that.
"""

RESOLUTION = 20.0   # seconds: a dip past zero shorter than this is not seen
PRECISION = 0.1     # seconds: a crossing is refined until its bracket is this narrow


def refine(f, a, fa, b, fb):
    """The zero of f in [a, b], where fa and fb differ in sign."""
    side = 0
    while b - a > PRECISION:
        m = b - fb * (b - a) / (fb - fa)
        if not a < m < b:
            m = (a + b) / 2
        fm = f(m)
        if fm == 0:
            return m
        if (fm > 0) == (fb > 0):
            b, fb = m, fm
            if side == -1:
                fa /= 2
            side = -1
        else:
            a, fa = m, fm
            if side == 1:
                fb /= 2
            side = 1
    return (a + b) / 2


def crossings(values, count, first, last, step, slopes):
    """Every crossing of zero in [first, last) of each of `count` functions of time: `values(t)`
    returns the `count` values at t, and `slopes[i]` bounds |d values[i] / dt| (per second).
    Returns one list per function of (unix seconds, rising), rising True where it goes from
    below zero to above."""
    out = [[] for _ in range(count)]

    def search(i, a, fa, b, fb):
        if (fa < 0) != (fb < 0):
            t = refine(lambda u: values(u)[i], a, fa, b, fb)
            out[i].append((t, fa < 0))
        elif abs(fa) + abs(fb) <= slopes[i] * (b - a) and b - a > RESOLUTION:
            m = (a + b) / 2
            fm = values(m)[i]
            search(i, a, fa, m, fm)
            search(i, m, fm, b, fb)

    a, va = first, values(first)
    while a < last:
        b = min(a + step, last)
        vb = values(b)
        for i in range(count):
            search(i, a, va[i], b, vb[i])
        a, va = b, vb
    for lst in out:
        lst.sort()
    return out
