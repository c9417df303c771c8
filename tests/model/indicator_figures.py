#!/usr/bin/env python3
"""Works out the expected indicator figures of IndicatorsTest.cpp from the written formulas,
apart from the C++ code: every value goes through its "%.4f" text (RSI "%.2f", Aroon whole
numbers, Aroon oscillator "%f") and is read back, single-precision steps through struct's 'f'.
Run it and paste its output into the test's tables when the fixture changes; with "five" it
works out the five-decimal fixture, whose values keep seven decimals (the instrument's five and
two more)."""
import math, struct, sys

BARS = [  # open, high, low, close
    (10, 12, 9, 11), (11, 13, 10, 12), (12, 12.5, 10.5, 11), (11, 14, 11, 13.5),
    (13.5, 15, 13, 14), (14, 14.5, 12, 12.5), (12.5, 13, 11.5, 12), (12, 13.5, 11, 13)]
FIVE = 'five' in sys.argv[1:]
PLACES = 7 if FIVE else 4
if FIVE:  # a five-decimal currency pair rising a few points a bar, then falling back
    BARS = [
        (1.08412, 1.08431, 1.08405, 1.08427), (1.08427, 1.08446, 1.08421, 1.08441),
        (1.08441, 1.08452, 1.08433, 1.08449), (1.08449, 1.08472, 1.08444, 1.08468),
        (1.08468, 1.08479, 1.08455, 1.08461), (1.08461, 1.08466, 1.08438, 1.08442),
        (1.08442, 1.08450, 1.08429, 1.08436), (1.08436, 1.08447, 1.08430, 1.08444)]
DP = len(BARS) - 1                      # bars drawn: 0..DP-1; closes 0..DP
O = [b[0] for b in BARS]; H = [b[1] for b in BARS]; L = [b[2] for b in BARS]; C = [b[3] for b in BARS]
CLOSES = C[:DP + 1]

def f4(x): return '%.*f' % (PLACES, x)
def t4(x): return float(f4(x))
def f32(x): return struct.unpack('f', struct.pack('f', x))[0]

def sma(v, n):
    out, window, s = [], [], 0.0
    for x in v:
        s += x; window.append(t4(x))
        if len(window) > n: s -= window.pop(0)
        out.append(t4(s / len(window)))
    return out

def ema(v, n, seed=None):
    seed = sma(v, n) if seed is None else seed
    w = f32(2.0 / (n + 1)); prev = 0.0; out = []
    for i, x in enumerate(v):
        prev = seed[i] if i < n else prev + w * (x - prev)
        out.append(t4(prev))
    return out

def deviation(v, n, mult):
    hist, s, sq, mid, up, lo, sig = [], 0.0, 0.0, [], [], [], []
    for x in v:
        hist.append(t4(x)); s += x; sq += x * x
        if len(hist) > n:
            p = hist.pop(0); s -= p; sq -= p * p
        mean = s / len(hist); sigma = math.sqrt(max(0.0, (sq - s * mean) / len(hist)))
        mid.append(t4(mean)); up.append(t4(mean + sigma * mult)); lo.append(t4(mean - sigma * mult)); sig.append(t4(sigma))
    return mid, up, lo, sig

def roc(v, n):
    out = []
    for i, x in enumerate(v):
        out.append(0.0 if i < n else t4((x - t4(v[i - n])) / t4(v[i - n]) * 100))
    return out

def extreme(window, x, k, hi):
    window.append(f32(t4(f32(x))))
    if len(window) < k: return f32(x)
    e = max(window) if hi else min(window); window.pop(0); return e

def stoch_raw(k):
    hw, lw, out = [], [], []
    for i in range(DP):
        ll = extreme(lw, L[i], k, False); hh = extreme(hw, H[i], k, True)
        r = (C[i] - ll) / f32(hh - ll) * 100
        out.append(t4(min(100.0, max(0.0, r))))
    return out

def williams(n):
    hw, lw, out = [], [], []
    for i in range(DP):
        ll = extreme(lw, L[i], n, False); hh = extreme(hw, H[i], n, True)
        out.append(t4((hh - C[i]) / f32(hh - ll) * -100))
    return out

def aroon_pos(window, x, n, hi):
    window.append(float('%f' % x))
    if len(window) < n: return 0
    e = max(window) if hi else min(window); p = window.index(e); window.pop(0); return p

def aroon(n):
    hw, lw, up, dn = [], [], [], []
    for i in range(DP):
        up.append(int((n - aroon_pos(hw, H[i], n, True)) / f32(float(n)) * 100))
        dn.append(int((n - aroon_pos(lw, L[i], n, False)) / f32(float(n)) * 100))
    return up, dn

def show(name, values, fmt=f4):
    print('%-22s {%s}' % (name, ', '.join('"%s"' % fmt(v) for v in values)))

show('sma3', sma(CLOSES, 3))
show('ema3', ema(CLOSES, 3))
mid, up, lo, sig = deviation(CLOSES, 3, 2.0)
show('bb3x2 mid', mid); show('bb3x2 upper', up); show('bb3x2 lower', lo)
show('stddev3', sig)
med = [t4((H[i] + L[i]) / 2) for i in range(DP)]
show('alligator 5', sma(med, 5)); show('alligator 3', sma(med, 3)); show('alligator 2', sma(med, 2))
a = ema(CLOSES, 2); b = ema(CLOSES, 4)
line = [t4(f32(f32(a[i]) - f32(b[i]))) for i in range(len(a))]
sigl = ema(line, 3)
show('macd 2,4,3 line', line); show('macd 2,4,3 signal', sigl)
show('macd 2,4,3 histogram', [t4(f32(f32(line[i]) - f32(sigl[i]))) for i in range(len(line))])
show('roc2', roc(CLOSES, 2))
show('momentum2', [0.0 if i < 2 else t4(C[i] / t4(C[i - 2]) * 100) for i in range(DP)])
m = 2.0 / 4; prev = eu = ed = 0.0; rsi = []
for x in CLOSES:
    if prev == 0: v = 100.0
    else:
        ch = x - prev; eu += ((ch if ch > 0 else 0) - eu) * m; ed += ((-ch if ch < 0 else 0) - ed) * m
        v = 100.0 if eu + ed == 0 else 100 * eu / (eu + ed)
    prev = x; rsi.append(float('%.2f' % v))
show('rsi3', rsi, lambda v: '%.2f' % v)
e3 = ema(ema(ema(CLOSES, 2), 2), 2)
show('trix2', roc(e3, 1))
raw = stoch_raw(3)
show('stoch 3 main', raw); show('stoch 3,2,2 signal', sma(sma(raw, 2), 2))
show('williams3', williams(3))
ph = pl = 0.0; ups, dns = [], []
for i in range(DP):
    ups.append(t4(max(0.0, H[i] - ph))); ph = H[i]; dns.append(t4(max(0.0, pl - L[i]))); pl = L[i]
A = sma(ups, 3); B = sma(dns, 3)
show('demarker3', [t4(A[i] / (A[i] + B[i])) for i in range(DP)])
ratios = [t4((C[i] - O[i]) / (H[i] - L[i])) for i in range(DP)]
rmain = sma(ratios, 3)
show('rvi3 main', rmain); show('rvi3 signal', ema(ratios, 3, rmain))
tp = [t4((H[i] + L[i] + C[i]) / 3) for i in range(DP)]; avg = sma(tp, 3); hist = []; cci = []
for i in range(DP):
    hist.append(tp[i]); sigma = 0.0
    if len(hist) >= 3:
        mean = sum(abs(avg[i] - h) for h in hist) / len(hist); sigma = (tp[i] - avg[i]) / (f32(0.015) * mean); hist.pop(0)
    cci.append(t4(sigma))
show('cci3', cci)
prev = 0.0; tr = []
for i in range(DP):
    gh, gl = (0.0, 0.0) if prev == 0 else (H[i], L[i])
    tr.append(max(t4(H[i] - L[i]), t4(abs(gh - prev)), t4(abs(gl - prev)))); prev = C[i]
s = sma(tr, 3); start = s[2]; atr = []
for j in range(DP):
    if j < 3: atr.append(s[j])
    else: start = (start * 2 + tr[j]) / 3; atr.append(t4(start))
show('atr3', atr)
e = ema(CLOSES, 3)
show('bears3', [t4(L[i] - e[i]) for i in range(len(e))]); show('bulls3', [t4(H[i] - e[i]) for i in range(len(e))])
ao = [t4(x - y) for x, y in zip(sma(med, 5), sma(med, 34))]
show('ao', ao)
show('ac', [t4(x - y) for x, y in zip(ao, sma(ao, 5))])
up, dn = aroon(3)
show('aroon3 up', up, str); show('aroon3 down', dn, str)
show('aroon3 oscillator', [f32(f32(u) - f32(d)) for u, d in zip(up, dn)], lambda v: '%f' % v)
