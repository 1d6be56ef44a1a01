#!/usr/bin/env python3
"""Writes the game's synthesised sound clips into assets/sounds (standard library only).

Run it again after changing a clip here; the WAV files it writes are committed.
"""
import math
import pathlib
import struct
import wave

RATE = 44100
SOUNDS = pathlib.Path(__file__).resolve().parent.parent / "assets" / "sounds"


def click(seconds=0.03, pitch=1800.0):
    """A short sine tick that dies away fast, for button presses."""
    count = int(RATE * seconds)
    for n in range(count):
        t = n / RATE
        yield 0.6 * math.exp(-t * 160.0) * math.sin(2.0 * math.pi * pitch * t)


def write(name, samples):
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
    with wave.open(str(SOUNDS / f"{name}.wav"), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    SOUNDS.mkdir(parents=True, exist_ok=True)
    write("click", click())


if __name__ == "__main__":
    main()
