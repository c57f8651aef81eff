#!/usr/bin/env python3
"""The sound work of scripts/render-sounds that the Debian tools do not do themselves:
folding a rendered piece into a loop without a seam, loudness, and the two effects made
from nothing (a knock on wood, a short click). Only the standard library is used; the
files read and written are 16-bit WAV."""

import argparse
import math
import random
import re
import struct
import sys
import wave

RATE = 44100


def read_mono(path):
    with wave.open(path, 'rb') as w:
        if w.getsampwidth() != 2:
            sys.exit(f'{path}: only 16-bit WAV is read')
        channels, rate = w.getnchannels(), w.getframerate()
        raw = w.readframes(w.getnframes())
    if rate != RATE:
        sys.exit(f'{path}: {rate} Hz, expected {RATE}')
    values = struct.unpack(f'<{len(raw) // 2}h', raw)
    if channels == 1:
        return [v / 32768.0 for v in values]
    return [sum(values[i:i + channels]) / (32768.0 * channels)
            for i in range(0, len(values), channels)]


def write_mono(path, samples):
    data = struct.pack(f'<{len(samples)}h',
                       *(max(-32767, min(32767, round(s * 32767))) for s in samples))
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def db(value):
    return 20 * math.log10(max(value, 1e-9))


def gated_rms(samples, block=2048, floor_db=-45):
    """RMS over the blocks that are sounding, so a short effect and a long piece compare."""
    blocks = []
    for i in range(0, len(samples) - block + 1, block):
        chunk = samples[i:i + block]
        blocks.append(sum(s * s for s in chunk) / block)
    if not blocks:
        blocks = [sum(s * s for s in samples) / max(1, len(samples))]
    loud = [b for b in blocks if db(math.sqrt(b)) > floor_db] or blocks
    return math.sqrt(sum(loud) / len(loud))


def normalise(samples, rms_db, peak_db=-1.0):
    """Gain to the wanted RMS, but never past the peak ceiling (no clipping)."""
    rms = gated_rms(samples)
    peak = max(abs(s) for s in samples)
    gain = min(10 ** ((rms_db - db(rms)) / 20), 10 ** (peak_db / 20) / peak)
    return [s * gain for s in samples]


def score_quarters(abc_path):
    """Quarter notes in one pass of a 4/4 score: bars of its first voice times four."""
    bars, voice = 0, None
    for line in open(abc_path, encoding='utf-8'):
        if line.startswith('V:'):
            voice = line.split()[0]
        elif voice == 'V:1' and line.startswith('|'):
            bars += len([b for b in line.strip().strip('|').split('|') if b.strip()])
    return bars * 4


def score_bpm(abc_path):
    for line in open(abc_path, encoding='utf-8'):
        match = re.match(r'Q:1/4=(\d+)', line)
        if match:
            return int(match.group(1))
    sys.exit(f'{abc_path}: no Q:1/4= tempo')


def with_tail(abc_in, abc_out, bars=3):
    """The score with a few bars of rest in every voice, so the synthesiser renders the
    last notes' release and reverb instead of cutting them off."""
    rest = '| ' + ' | '.join(['z8'] * bars) + ' |\n'
    out, in_voice = [], False
    for line in open(abc_in, encoding='utf-8'):
        if line.startswith('V:') and in_voice:
            out.append(rest)
        in_voice = in_voice or line.startswith('V:')
        out.append(line)
    out.append(rest)
    open(abc_out, 'w', encoding='utf-8').writelines(out)


def fold_loop(samples, period):
    """One period of the piece as if it had always been looping: everything rendered
    past the period (release, reverb) is added back onto its start, so the end runs
    into the beginning without a seam."""
    loop = samples[:period] + [0.0] * max(0, period - len(samples))
    for start in range(period, len(samples), period):
        for i, s in enumerate(samples[start:start + period]):
            loop[i] += s
    return loop


def trim_effect(samples, max_seconds, floor_db=-60, fade_ms=30):
    """Drops the silence after the sound (and anything past max_seconds), fading out."""
    limit = min(len(samples), int(max_seconds * RATE))
    end = limit
    threshold = 10 ** (floor_db / 20)
    while end > 0 and abs(samples[end - 1]) < threshold:
        end -= 1
    out = samples[:max(end, 1)]
    fade = min(len(out), int(fade_ms * RATE / 1000))
    for i in range(fade):
        out[len(out) - fade + i] *= 1 - (i + 1) / fade
    return out


def knock(seed=7):
    """Three knuckle knocks on a wooden door: each a few damped resonances of the panel
    and a short, dull transient; a little varied so they do not sound like one copy."""
    rng = random.Random(seed)
    modes = [(190, 0.050, 1.0), (410, 0.030, 0.55), (760, 0.018, 0.35), (1330, 0.010, 0.2)]
    length = int(1.0 * RATE)
    out = [0.0] * length
    for t0, strength in ((0.0, 1.0), (0.19, 0.85), (0.38, 0.95)):
        start = int(t0 * RATE)
        detune = 1 + rng.uniform(-0.03, 0.03)
        low = 0.0
        for n in range(int(0.25 * RATE)):
            t = n / RATE
            s = sum(a * math.exp(-t / tau) * math.sin(2 * math.pi * f * detune * t)
                    for f, tau, a in modes)
            if n < int(0.004 * RATE):  # the knuckle's contact: filtered noise
                low += 0.25 * (rng.uniform(-1, 1) - low)
                s += 1.5 * low * (1 - n / (0.004 * RATE))
            if start + n < length:
                out[start + n] += strength * s
    return out


def click():
    """A short, soft tick: a damped 1.9 kHz tone with a quick attack, 25 ms long."""
    out = []
    for n in range(int(0.025 * RATE)):
        t = n / RATE
        attack = min(1.0, t / 0.0008)
        out.append(attack * math.exp(-t / 0.004) * (math.sin(2 * math.pi * 1900 * t) +
                                                     0.3 * math.sin(2 * math.pi * 3800 * t)))
    return out


def report(paths):
    for path in paths:
        s = read_mono(path)
        print(f'{path}: {len(s) / RATE:6.2f} s, peak {db(max(abs(x) for x in s)):6.1f} dBFS, '
              f'RMS {db(gated_rms(s)):6.1f} dBFS')


def main():
    p = argparse.ArgumentParser(description=__doc__)
    sub = p.add_subparsers(dest='cmd', required=True)
    t = sub.add_parser('tail'); t.add_argument('abc'); t.add_argument('out')
    l = sub.add_parser('loop'); l.add_argument('wav'); l.add_argument('abc'); l.add_argument('out')
    l.add_argument('--rms', type=float, required=True)
    e = sub.add_parser('effect'); e.add_argument('wav'); e.add_argument('out')
    e.add_argument('--rms', type=float, required=True)
    e.add_argument('--max-seconds', type=float, default=3.0)
    e.add_argument('--pause', type=float, default=0.0, help='seconds of silence after it')
    for name in ('knock', 'click'):
        s = sub.add_parser(name); s.add_argument('out'); s.add_argument('--rms', type=float, required=True)
    r = sub.add_parser('report'); r.add_argument('wav', nargs='+')
    a = p.parse_args()

    if a.cmd == 'tail':
        with_tail(a.abc, a.out)
    elif a.cmd == 'loop':
        # abc2midi writes the tempo as whole microseconds per quarter note.
        us_per_quarter = int(60_000_000 / score_bpm(a.abc))
        period = round(score_quarters(a.abc) * us_per_quarter * RATE / 1_000_000)
        write_mono(a.out, normalise(fold_loop(read_mono(a.wav), period), a.rms))
    elif a.cmd == 'effect':
        sound = normalise(trim_effect(read_mono(a.wav), a.max_seconds), a.rms)
        write_mono(a.out, sound + [0.0] * int(a.pause * RATE))
    elif a.cmd == 'knock':
        write_mono(a.out, normalise(knock(), a.rms))
    elif a.cmd == 'click':
        write_mono(a.out, normalise(click(), a.rms))
    elif a.cmd == 'report':
        report(a.wav)


if __name__ == '__main__':
    main()
