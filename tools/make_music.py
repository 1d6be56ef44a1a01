#!/usr/bin/env python3
"""Renders one of the game's music tracks to Ogg Vorbis from the score below.

    python3 tools/make_music.py TRACK OUT.ogg [SOUNDFONT]

TRACK is one of TRACKS ("menu", "desert", "city"). The score is written as a MIDI file (bytes
made here, standard library only), played by fluidsynth through the General MIDI sound font
(Debian's fluid-soundfont-gm by default) and encoded by oggenc (vorbis-tools). The build runs it
(assets/CMakeLists.txt) once a track.

Each track is a loop. The score stops at the loop's end and fluidsynth goes on rendering a few
seconds of ringing and reverb past it; that tail is added onto the track's first seconds, so the
last sample runs into the first as the music would run on into its own beginning: nothing fades,
and there is no step at the seam.
"""
import array
import os
import pathlib
import struct
import subprocess
import sys
import tempfile

RATE = 44100
TICKS = 480  # a beat
TAIL_SECONDS = 4.0  # rendered past the loop's end and folded back onto its start
PEAK = 0.7  # the loudest sample of a track; below full scale, so decoding never clips
DEFAULT_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"

# ---------------------------------------------------------------------------------------------
# Notation. A note is a name and octave ("A4", "Bb3", "F#5"); a chord a root and a kind ("Dm",
# "Bb", "E7", "A5"); a line of melody "NOTE:BEATS" words, "r" a rest.

STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
CHORD_KINDS = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
               "sus4": (0, 5, 7), "5": (0, 7, 12)}


def midi_note(name):
    letter, rest = name[0], name[1:]
    shift = rest.count("#") - rest.count("b")
    octave = int(rest.lstrip("#b"))
    return 12 * (octave + 1) + STEPS[letter] + shift


def chord(name, octave):
    """The chord's root in `octave` and the intervals of its kind."""
    root = name[0] + ("b" if name[1:2] == "b" else "#" if name[1:2] == "#" else "")
    kind = name[len(root):]
    return midi_note(f"{root}{octave}"), CHORD_KINDS[kind]


def line(text):
    """(start beat, beats, note or None) of every word."""
    out, beat = [], 0.0
    for word in text.split():
        pitch, beats = word.split(":")
        length = float(beats)
        out.append((beat, length, None if pitch == "r" else midi_note(pitch)))
        beat += length
    return out


# ---------------------------------------------------------------------------------------------
# The score. A track is its tempo, its instruments (General MIDI programs, by channel), its
# chords a bar, and its parts, each made by a function of the bar's chord from a pattern.

class Score:
    def __init__(self, tempo):
        self.tempo = tempo
        self.events = []  # (tick, order, bytes): note-offs sort before note-ons at one tick

    def program(self, channel, program, volume, pan=64, reverb=40):
        for data in ((0xC0 | channel, program), (0xB0 | channel, 7, volume),
                     (0xB0 | channel, 10, pan), (0xB0 | channel, 91, reverb)):
            self.events.append((0, 0, bytes(data)))

    def note(self, channel, beat, beats, pitch, velocity):
        on = int(round(beat * TICKS))
        off = max(on + 1, int(round((beat + beats) * TICKS)) - 8)  # a breath between notes
        self.events.append((on, 2, bytes((0x90 | channel, pitch, velocity))))
        self.events.append((off, 1, bytes((0x80 | channel, pitch, 0))))

    def midi(self, end_beat):
        """A format-0 file; the end of its track lies `end_beat` beats in, past every note."""
        body = bytearray()
        tempo = int(round(60_000_000 / self.tempo))
        events = [(0, 0, b"\xff\x51\x03" + tempo.to_bytes(3, "big"))] + sorted(self.events)
        end = int(round(end_beat * TICKS))
        # An inaudible controller at the end, so the player renders the silence up to it.
        events.append((end, 3, bytes((0xBF, 110, 0))))
        events.append((end, 4, b"\xff\x2f\x00"))
        now = 0
        for tick, _, data in events:
            body += varlen(tick - now) + data
            now = tick
        return (b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS) + b"MTrk" +
                struct.pack(">I", len(body)) + bytes(body))


def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def pad(score, channel, chords, octave, velocity, beats_per_chord=4):
    for bar, name in enumerate(chords):
        root, kind = chord(name, octave)
        for interval in kind:
            score.note(channel, bar * beats_per_chord, beats_per_chord, root + interval, velocity)


def bass(score, channel, chords, octave, pattern, velocity):
    """`pattern`: (beat, beats, step) with step 0 the root, 1 the fifth, 2 the octave."""
    for bar, name in enumerate(chords):
        root, kind = chord(name, octave)
        for beat, beats, step in pattern:
            pitch = root + (0, 7, 12)[step]
            score.note(channel, bar * 4 + beat, beats, pitch, velocity)


def arpeggio(score, channel, chords, octave, order, step, velocity):
    """Chord tones in `order` (indices, 3 an octave above the root), one every `step` beats."""
    for bar, name in enumerate(chords):
        root, kind = chord(name, octave)
        tones = list(kind[:3]) + [12]
        for n in range(int(4 / step)):
            pitch = root + tones[order[n % len(order)]]
            accent = 12 if n % int(1 / step) == 0 else 0
            score.note(channel, bar * 4 + n * step, step, pitch, velocity + accent)


def melody(score, channel, start_bar, text, velocity):
    for beat, beats, pitch in line(text):
        if pitch is not None:
            score.note(channel, start_bar * 4 + beat, beats, pitch, velocity)


DRUM_NOTES = {"kick": 36, "snare": 38, "clap": 39, "hat": 42, "open": 46, "tom": 45,
              "hitom": 50, "crash": 49, "ride": 51, "tamb": 54, "bongo": 60, "lobongo": 61,
              "conga": 63, "loconga": 64, "shaker": 70}


def drums(score, bars, patterns, velocity):
    """`patterns`: instrument -> 16 steps a bar, "x" loud, "o" soft, "." nothing."""
    for bar in bars:
        for name, steps in patterns.items():
            for n, mark in enumerate(steps):
                if mark != ".":
                    score.note(9, bar * 4 + n / 4, 0.25, DRUM_NOTES[name],
                               velocity if mark == "x" else velocity * 3 // 5)


# ---------------------------------------------------------------------------------------------
# The tracks

def menu():
    """Calm and a little proud, in D minor: strings, a harp's arpeggio, a horn's tune."""
    s = Score(92)
    s.program(0, 48, 88, reverb=70)          # strings
    s.program(1, 46, 80, pan=44, reverb=60)  # harp
    s.program(2, 60, 100, pan=76, reverb=60)  # French horn
    s.program(3, 32, 96)                      # acoustic bass
    s.program(9, 0, 70, reverb=50)
    chords = ("Dm Bb F C " "Dm Bb F C Dm Bb Gm A " "Bb C Dm Dm Bb C A A " "Dm Bb Gm A").split()
    pad(s, 0, chords, 3, 58)
    arpeggio(s, 1, chords, 4, (0, 1, 2, 3, 2, 1), 0.5, 56)
    bass(s, 3, chords, 2, ((0, 2, 0), (2, 1.5, 1), (3.5, 0.5, 0)), 74)
    melody(s, 2, 4,
           "A4:1.5 D5:0.5 F5:1 E5:1 D5:2 r:1 C5:1 A4:1.5 C5:0.5 F5:1 A5:1 G5:3 r:1 "
           "F5:1.5 E5:0.5 D5:1 A4:1 Bb4:2 D5:2 G5:1.5 F5:0.5 E5:1 D5:1 E5:3 r:1", 84)
    melody(s, 2, 12,
           "D5:1 F5:1 Bb5:2 C6:1.5 Bb5:0.5 A5:2 A5:1 G5:0.5 F5:0.5 E5:1 D5:1 A5:4 "
           "Bb5:1.5 A5:0.5 G5:1 F5:1 E5:1 F5:1 G5:2 C#5:2 E5:2 A4:4", 86)
    drums(s, range(4, 20), {"tom": "x.......o.......", "tamb": "....o.......o..."}, 60)
    drums(s, range(20, 24), {"tom": "x.......o...o.o."}, 60)
    return s, len(chords) * 4


def desert():
    """Chapter 1: a hot, driving loop in E with a raised third (E F G# A B C D), hand drums."""
    s = Score(104)
    s.program(0, 49, 70, reverb=70)           # slow strings
    s.program(1, 104, 86, pan=40, reverb=45)  # sitar
    s.program(2, 71, 100, pan=84, reverb=55)  # clarinet
    s.program(3, 32, 100)                     # acoustic bass
    s.program(9, 0, 96, reverb=35)
    chords = ("E F E E " "E F E E Dm F E E " "Am G F E Am G F E " "Dm Dm E E Dm F E E").split()
    pad(s, 0, chords, 3, 50)
    arpeggio(s, 1, chords, 4, (0, 1, 2, 1, 3, 2, 1, 0), 0.5, 60)
    bass(s, 3, chords, 2, ((0, 0.75, 0), (0.75, 0.75, 0), (1.5, 1, 1), (3, 0.5, 2), (3.5, 0.5, 1)),
         82)
    tune = ("E5:0.5 F5:0.5 G#5:1 A5:1 G#5:0.5 F5:0.5 E5:3 r:1 F5:0.5 E5:0.5 D5:1 E5:1 F5:1 E5:4 "
            "D5:0.5 E5:0.5 F5:1 A5:1 G#5:1 F5:2 E5:1 D5:1 C5:1 D5:1 B4:2 E5:4 ")
    melody(s, 2, 4, tune, 90)
    melody(s, 2, 12,
           "A5:1.5 G#5:0.5 A5:1 B5:1 C6:2 B5:1 A5:1 G5:1.5 F5:0.5 G5:1 A5:1 G#5:3 r:1 "
           "A5:1 C6:1 B5:1 A5:1 G5:1 F5:1 E5:1 D5:1 C5:1.5 D5:0.5 E5:1 F5:1 E5:4", 92)
    melody(s, 2, 20, tune, 88)
    hands = {"loconga": "x..o..x.x..o....", "conga": "...x.....x..x.x.",
             "shaker": "oxoxoxoxoxoxoxox", "tamb": "....x.......x..."}
    drums(s, range(0, 4), {"loconga": "x..o..x.x..o....", "shaker": "o.o.o.o.o.o.o.o."}, 84)
    drums(s, range(4, 27), dict(hands, kick="x.....x...x....."), 84)
    drums(s, range(27, 28), {"kick": "x.....x.........", "tom": "........x.x.xoxx"}, 84)
    return s, len(chords) * 4


def city():
    """Chapter 2: a tense, quicker loop in A minor, synth bass in eighths and a rock beat."""
    s = Score(120)
    s.program(0, 89, 76, reverb=60)           # warm pad
    s.program(1, 30, 62, pan=40, reverb=30)   # distorted guitar
    s.program(2, 81, 84, pan=86, reverb=50)   # saw lead
    s.program(3, 38, 100)                     # synth bass
    s.program(9, 0, 96, reverb=30)
    chords = ("Am Am F G " "Am F C G Am F G E " "F G Am Am F G E E " "Am F C G Dm F E E " "Am F G E").split()
    pad(s, 0, chords, 3, 56)
    bass(s, 3, chords, 2, tuple((n / 2, 0.5, 0 if n % 4 != 3 else 2) for n in range(8)), 84)
    for bar, name in enumerate(chords):
        if 4 <= bar < 28:
            root, _ = chord(name, 3)
            for beat, beats in ((0, 1.5), (1.5, 1.5), (3, 1)):
                for interval in (0, 7, 12):
                    s.note(1, bar * 4 + beat, beats, root + interval, 72)
    verse = ("E5:1 E5:0.5 D5:0.5 C5:1 B4:1 A4:2 r:1 C5:1 F5:1 E5:1 D5:1 C5:1 D5:3 r:1 "
           "E5:1 E5:0.5 D5:0.5 C5:1 E5:1 A5:2 G5:1 F5:1 D5:1.5 E5:0.5 F5:1 D5:1 G#5:4")
    melody(s, 2, 4, verse, 80)
    melody(s, 2, 12,
           "C6:1 A5:1 F5:2 D6:1 B5:1 G5:2 C6:1.5 B5:0.5 A5:1 E5:1 A5:4 "
           "A5:1 C6:1 F6:1 E6:1 D6:1 B5:1 G5:2 E5:2 G#5:2 B5:4", 82)
    melody(s, 2, 20, verse, 80)
    drums(s, range(0, 4), {"hat": "x.o.x.o.x.o.x.o.", "kick": "x.......x......."}, 90)
    rock = {"kick": "x.....x.x.......", "snare": "....x.......x...", "hat": "x.x.x.x.x.x.x.x."}
    drums(s, range(4, 31), rock, 90)
    drums(s, range(31, 32), {"kick": "x.......", "snare": "........x.x.xxxx"}, 90)
    drums(s, (4, 12, 20), {"crash": "x..............."}, 80)
    return s, len(chords) * 4


TRACKS = {"menu": menu, "desert": desert, "city": city}


# ---------------------------------------------------------------------------------------------
# Rendering

def render(score, loop_beats, font, folder):
    """The loop as interleaved stereo floats, its tail folded onto its start."""
    loop_seconds = loop_beats * 60.0 / score.tempo
    mid = folder / "score.mid"
    mid.write_bytes(score.midi(loop_beats + TAIL_SECONDS * score.tempo / 60.0))
    raw = folder / "render.raw"
    subprocess.run(["fluidsynth", "-n", "-i", "-q", "-F", str(raw), "-T", "raw", "-O", "float",
                    "-E", "little", "-r", str(RATE), "-g", "0.4", "-o", "synth.cpu-cores=1",
                    font, str(mid)], check=True, stdin=subprocess.DEVNULL)
    samples = array.array("f")
    samples.frombytes(raw.read_bytes())
    if sys.byteorder != "little":
        samples.byteswap()
    frames = int(round(loop_seconds * RATE))
    loop, tail = samples[:2 * frames], samples[2 * frames:]
    if len(loop) < 2 * frames:
        raise SystemExit(f"fluidsynth rendered {len(loop) // 2} frames, not {frames}")
    for n in range(min(len(tail), len(loop))):
        loop[n] += tail[n]
    return loop


def encode(samples, out, folder):
    top = max(max(samples), -min(samples)) or 1.0
    scaled = array.array("f", (x * (PEAK / top) for x in samples))
    if sys.byteorder != "little":
        scaled.byteswap()
    wav = folder / "loop.wav"
    data = scaled.tobytes()
    # A 32-bit float WAV: the samples reach the encoder without being rounded first.
    header = (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
              struct.pack("<IHHIIHH", 16, 3, 2, RATE, RATE * 8, 8, 32) + b"data" +
              struct.pack("<I", len(data)))
    wav.write_bytes(header + data)
    subprocess.run(["oggenc", "-Q", "-q", "2", "--serial", "1", "-o", str(out), str(wav)],
                   check=True)


def main(argv):
    if len(argv) not in (3, 4) or argv[1] not in TRACKS:
        print(f"usage: make_music.py {'|'.join(TRACKS)} OUT.ogg [SOUNDFONT]", file=sys.stderr)
        return 2
    font = argv[3] if len(argv) == 4 else DEFAULT_FONT
    if not os.path.isfile(font):
        print(f"make_music.py: no sound font at {font}; install Debian's fluid-soundfont-gm",
              file=sys.stderr)
        return 1
    out = pathlib.Path(argv[2])
    out.parent.mkdir(parents=True, exist_ok=True)
    score, loop_beats = TRACKS[argv[1]]()
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch)
        encode(render(score, loop_beats, font, folder), out, folder)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
