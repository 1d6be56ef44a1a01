#!/usr/bin/env python3
"""Synthesises the game's sound clips as WAV files (standard library only).

    python3 tools/make_sounds.py OUTDIR

writes OUTDIR/<name>.wav for every clip in CLIPS: 16-bit mono at 22050 Hz. The build runs it
(assets/CMakeLists.txt, which lists the same names). Every random number comes from a generator
seeded per clip, so the bytes are the same on every run.
"""
import math
import pathlib
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


# ---------------------------------------------------------------------------------------------
# Building blocks. A clip is a list of floats in -1..1, RATE of them a second.

def silence(seconds):
    return [0.0] * int(RATE * seconds)


def times(seconds):
    return [n / RATE for n in range(int(RATE * seconds))]


def noise(rng, seconds):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(RATE * seconds))]


def lowpass(samples, cutoff):
    """One-pole low-pass; `cutoff` is Hz, or a function of time giving Hz."""
    out, y = [], 0.0
    for n, x in enumerate(samples):
        hz = cutoff(n / RATE) if callable(cutoff) else cutoff
        a = 1.0 - math.exp(-TAU * hz / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def sweep(seconds, start_hz, end_hz, shape="sine", curve=1.0):
    """A tone gliding from start_hz to end_hz (exponentially when curve is 1)."""
    out, phase = [], 0.0
    count = int(RATE * seconds)
    for n in range(count):
        k = (n / count) ** curve
        hz = start_hz * (end_hz / start_hz) ** k
        phase += hz / RATE
        out.append(wave_shape(phase, shape))
    return out


def tone(seconds, hz, shape="sine"):
    return [wave_shape(hz * t, shape) for t in times(seconds)]


def wave_shape(phase, shape):
    p = phase - math.floor(phase)
    if shape == "square":
        return 1.0 if p < 0.5 else -1.0
    if shape == "triangle":
        return 4.0 * abs(p - 0.5) - 1.0
    if shape == "soft":  # sine with a little third harmonic: round but not pure
        return math.sin(TAU * p) + 0.3 * math.sin(3.0 * TAU * p)
    return math.sin(TAU * p)


def envelope(samples, attack, decay_rate, hold=0.0):
    """Linear attack over `attack` seconds, flat for `hold`, then exp(-decay_rate * t)."""
    out = []
    for n, x in enumerate(samples):
        t = n / RATE
        if t < attack:
            g = t / attack
        elif t < attack + hold:
            g = 1.0
        else:
            g = math.exp(-decay_rate * (t - attack - hold))
        out.append(x * g)
    return out


def mix(*parts):
    """Sums (gain, samples) pairs, or (gain, samples, start_seconds)."""
    length = max(int(RATE * (p[2] if len(p) > 2 else 0.0)) + len(p[1]) for p in parts)
    out = [0.0] * length
    for part in parts:
        gain, samples = part[0], part[1]
        start = int(RATE * (part[2] if len(part) > 2 else 0.0))
        for n, x in enumerate(samples):
            out[start + n] += gain * x
    return out


# The loudest 50 ms of any clip, as RMS. A held tone at a gunshot's peak sounds far louder than
# the shot and takes the headroom of the mix, so a clip is as loud as this, or as its peak allows.
LOUDNESS = 0.25
LOUDNESS_WINDOW = int(RATE * 0.05)


def loudest_rms(samples):
    window = min(LOUDNESS_WINDOW, len(samples)) or 1
    energy = sum(x * x for x in samples[:window])
    best = energy
    for n in range(window, len(samples)):
        energy += samples[n] * samples[n] - samples[n - window] * samples[n - window]
        best = max(best, energy)
    return math.sqrt(max(best, 0.0) / window)


def finish(samples, peak=0.8, fade=0.006):
    """Scales the loudest sample to `peak`, or less where the clip would be louder than
    LOUDNESS, and fades the last few milliseconds to silence."""
    top = max((abs(x) for x in samples), default=0.0) or 1.0
    gain = peak / top
    rms = loudest_rms(samples) * gain
    if rms > LOUDNESS:
        gain *= LOUDNESS / rms
    out = [x * gain for x in samples]
    tail = min(len(out), int(RATE * fade))
    for i in range(tail):
        out[len(out) - 1 - i] *= i / tail
    return out


def note(name):
    """Equal-tempered frequency of a note such as "C5" or "Eb4"."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]] + (name.count("#") - name.count("b"))
    octave = int(name.lstrip("ABCDEFG#b"))
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


# ---------------------------------------------------------------------------------------------
# The clips

def click():
    """A short sine tick that dies away fast, for button presses."""
    return finish(envelope(tone(0.03, 1800.0), 0.0005, 160.0), 0.6)


def pistol():
    rng = random.Random(101)
    crack = envelope(lowpass(noise(rng, 0.25), lambda t: 6000.0 * math.exp(-t * 14.0) + 400.0),
                     0.001, 26.0)
    thump = envelope(sweep(0.2, 180.0, 55.0), 0.001, 22.0)
    return finish(mix((1.0, crack), (0.7, thump)))


def rifle():
    rng = random.Random(102)
    crack = envelope(lowpass(noise(rng, 0.18), lambda t: 9000.0 * math.exp(-t * 20.0) + 600.0),
                     0.0005, 38.0)
    snap = envelope(highpass(noise(rng, 0.03), 3000.0), 0.0002, 160.0)
    thump = envelope(sweep(0.12, 240.0, 70.0), 0.0005, 34.0)
    return finish(mix((1.0, crack), (0.5, snap), (0.6, thump)))


def empty():
    """A dry click: the hammer falling on nothing, two tiny ticks."""
    rng = random.Random(103)
    tick = envelope(highpass(noise(rng, 0.012), 2500.0), 0.0002, 500.0)
    ring = envelope(tone(0.02, 3100.0, "triangle"), 0.0002, 300.0)
    tock = envelope(highpass(noise(rng, 0.015), 1200.0), 0.0002, 380.0)
    return finish(mix((1.0, tick), (0.25, ring), (0.7, tock, 0.028)), 0.55)


def boom(seed, seconds, bright, rumble_hz):
    rng = random.Random(seed)
    body = envelope(lowpass(noise(rng, seconds), lambda t: bright * math.exp(-t * 7.0) + 120.0),
                    0.004, 6.0)
    rumble = envelope(sweep(seconds, rumble_hz, rumble_hz * 0.4), 0.006, 5.0)
    return body, rumble, rng


def explosion():
    body, rumble, _ = boom(104, 0.6, 2600.0, 90.0)
    return finish(mix((1.0, body), (0.8, rumble)))


def rocket_explosion():
    body, rumble, rng = boom(105, 0.6, 4200.0, 110.0)
    crack = envelope(highpass(noise(rng, 0.08), 1800.0), 0.0005, 45.0)
    sizzle = envelope(highpass(noise(rng, 0.55), 4000.0), 0.05, 7.0)
    return finish(mix((1.0, body), (0.7, rumble), (0.7, crack), (0.12, sizzle, 0.05)))


def death():
    """The soldier falls: a wavering tone sinking away."""
    out, phase = [], 0.0
    seconds = 0.55
    count = int(RATE * seconds)
    for n in range(count):
        t = n / RATE
        hz = 420.0 * (110.0 / 420.0) ** (n / count) * (1.0 + 0.04 * math.sin(TAU * 9.0 * t))
        phase += hz / RATE
        out.append(wave_shape(phase, "soft"))
    out = envelope(lowpass(out, 2000.0), 0.01, 5.0)
    return finish(out, 0.7, fade=0.06)


def pickup():
    """Two quick rising notes with a bell-like decay."""
    a = envelope(tone(0.12, 988.0, "soft"), 0.002, 24.0)
    b = envelope(tone(0.2, 1480.0, "soft"), 0.002, 16.0)
    return finish(mix((0.8, a), (1.0, b, 0.07)), 0.65)


def buy():
    """A purchase: a soft click of coins, then a bright chord of two short bell notes."""
    rng = random.Random(120)
    coins = envelope(highpass(noise(rng, 0.06), 2500.0), 0.001, 60.0)
    low = envelope(tone(0.25, 1319.0, "soft"), 0.002, 14.0)
    high = envelope(tone(0.3, 1976.0, "soft"), 0.002, 11.0)
    return finish(mix((0.35, coins), (0.8, low, 0.03), (0.9, high, 0.09)), 0.6)


def phrase(notes, shape):
    """(note, start, length) triples, each with a soft attack and a gentle decay."""
    parts = []
    for name, start, length in notes:
        hz = note(name)
        voice = mix((1.0, tone(length, hz, shape)), (0.25, tone(length, hz * 2.0)))
        parts.append((1.0, envelope(voice, 0.01, 3.5 / length), start))
    return mix(*parts)


def victory():
    """A rising major arpeggio that lands on a held high note."""
    notes = [("C5", 0.0, 0.2), ("E5", 0.13, 0.2), ("G5", 0.26, 0.2), ("C6", 0.39, 1.0),
             ("G4", 0.39, 1.0), ("E5", 0.39, 1.0)]
    return finish(lowpass(phrase(notes, "soft"), 5000.0), 0.75)


def defeat():
    """Three falling notes in a minor key, the last one low and long."""
    notes = [("G4", 0.0, 0.35), ("Eb4", 0.3, 0.35), ("C4", 0.6, 0.8), ("C3", 0.6, 0.8)]
    return finish(lowpass(phrase(notes, "triangle"), 1800.0), 0.75)


def bot_shot():
    """The enemy's gun: duller than ours, with a short metallic zap on top."""
    rng = random.Random(110)
    crack = envelope(lowpass(noise(rng, 0.2), lambda t: 3200.0 * math.exp(-t * 16.0) + 300.0),
                     0.001, 30.0)
    zap = envelope(sweep(0.1, 1400.0, 350.0, "square"), 0.001, 40.0)
    return finish(mix((1.0, crack), (0.18, lowpass(zap, 3000.0))))


def bot_death():
    """An enemy goes down: a short grunt of low noise and a quickly falling tone."""
    rng = random.Random(111)
    grunt = envelope(lowpass(noise(rng, 0.35), 700.0), 0.005, 12.0)
    fall = envelope(sweep(0.35, 300.0, 70.0, "triangle"), 0.005, 9.0)
    return finish(mix((0.8, grunt), (1.0, fall)), 0.7)


CLIPS = {
    "pistol": pistol,
    "rifle": rifle,
    "empty": empty,
    "explosion": explosion,
    "rocket-explosion": rocket_explosion,
    "death": death,
    "click": click,
    "pickup": pickup,
    "buy": buy,
    "victory": victory,
    "defeat": defeat,
    "bot-shot": bot_shot,
    "bot-death": bot_death,
}


def write(path, samples):
    frames = struct.pack(f"<{len(samples)}h",
                         *(int(round(max(-1.0, min(1.0, s)) * 32767)) for s in samples))
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main(argv):
    if len(argv) != 2:
        print("usage: make_sounds.py OUTDIR", file=sys.stderr)
        return 2
    folder = pathlib.Path(argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in CLIPS.items():
        write(folder / f"{name}.wav", make())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
