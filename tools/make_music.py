#!/usr/bin/env python3
"""Composes the game's soft music loop as an Ogg Vorbis file.

    tools/make_music.py [OUTPUT_FILE]      (default: assets/sounds/music.ogg)

The loop is composed as 16-bit mono PCM and handed to oggenc (Debian's
vorbis-tools: apt-get install vorbis-tools): as PCM it would be most of the
browser build's download. A name ending in .wav keeps the PCM as it is.

Eight bars of C - Am - F - G at an easy 92 beats a minute: a warm pad, a
plucked bass, a marimba-like tune and a quiet shaker. Every note's tail
wraps round to the start of the buffer, so the loop joins without a click.
Standard library only; the shaker's noise is seeded, so the file comes out
the same on every run.
"""

import math
import os
import random
import shutil
import subprocess
import tempfile
import struct
import sys
import wave

RATE = 22050
BPM = 92
BEAT = 60.0 / BPM
BARS = 8
LENGTH = int(round(BARS * 4 * BEAT * RATE))
PEAK = 0.5  # leaves room for the effects mixed on top

CHORDS = [  # (root, third, fifth) in MIDI notes, one chord a bar
    (48, 52, 55), (45, 48, 52), (41, 45, 48), (43, 47, 50),
    (48, 52, 55), (45, 48, 52), (41, 45, 48), (43, 47, 50),
]
# The tune: (bar, beat, MIDI note, beats long), on the C major pentatonic.
TUNE = [
    (0, 0, 72, 1), (0, 1, 76, 1), (0, 2, 79, 1.5), (0, 3.5, 76, 0.5),
    (1, 0, 74, 1), (1, 1, 72, 1), (1, 2, 69, 2),
    (2, 0, 72, 1), (2, 1, 74, 1), (2, 2, 76, 1), (2, 3, 74, 1),
    (3, 0, 74, 1.5), (3, 1.5, 71, 0.5), (3, 2, 67, 2),
    (4, 0, 76, 1), (4, 1, 79, 1), (4, 2, 81, 1.5), (4, 3.5, 79, 0.5),
    (5, 0, 76, 1), (5, 1, 74, 1), (5, 2, 72, 2),
    (6, 0, 69, 1), (6, 1, 72, 1), (6, 2, 74, 1), (6, 3, 76, 1),
    (7, 0, 74, 2), (7, 2, 72, 2),
]


def frequency(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def add(buffer, start, samples):
    """Mixes samples in at `start`, wrapping round the end of the loop."""
    for i, value in enumerate(samples):
        buffer[(start + i) % LENGTH] += value


def marimba(note, seconds):
    f = frequency(note)
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        attack = min(1.0, t / 0.003)
        body = math.sin(2 * math.pi * f * t) * math.exp(-4.0 * t)
        ring = 0.25 * math.sin(2 * math.pi * f * 4.0 * t) * math.exp(-12.0 * t)
        out.append(attack * (body + ring))
    return out


def pad(notes, seconds):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        # Slow swell in and out, so neighbouring chords cross-fade.
        env = math.sin(math.pi * min(1.0, t / seconds)) ** 1.5
        value = 0.0
        for k, note in enumerate(notes):
            f = frequency(note + 12)
            detune = 1.0 + 0.002 * (k - 1)
            value += math.sin(2 * math.pi * f * detune * t) + 0.2 * math.sin(2 * math.pi * 2 * f * t)
        out.append(env * value / len(notes))
    return out


def bass(note, seconds):
    f = frequency(note - 12)
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += f / RATE
        tri = 4 * abs(phase % 1.0 - 0.5) - 1
        out.append(tri * min(1.0, t / 0.005) * math.exp(-3.0 * t))
    return out


def shaker(seconds, rng):
    n = int(seconds * RATE)
    out = []
    previous = 0.0
    for i in range(n):
        white = rng.uniform(-1, 1)
        high = white - previous  # a crude high-pass: only the hiss
        previous = white
        out.append(high * math.exp(-60.0 * i / RATE))
    return out


def compose():
    buffer = [0.0] * LENGTH
    bar = 4 * BEAT
    rng = random.Random(17)
    for index, chord in enumerate(CHORDS):
        start = int(index * bar * RATE)
        add(buffer, start, [0.45 * s for s in pad(chord, bar * 1.25)])
        for beat in (0, 2, 2.5):
            add(buffer, start + int(beat * BEAT * RATE), [0.5 * s for s in bass(chord[0], BEAT * 1.5)])
        for eighth in range(8):
            accent = 0.12 if eighth % 2 else 0.07
            add(buffer, start + int(eighth * BEAT * 0.5 * RATE), [accent * s for s in shaker(0.08, rng)])
    for bar_index, beat, note, beats in TUNE:
        start = int((bar_index * 4 + beat) * BEAT * RATE)
        add(buffer, start, [0.55 * s for s in marimba(note, max(0.6, beats * BEAT * 1.6))])
    top = max(abs(s) for s in buffer) or 1.0
    return [s * PEAK / top for s in buffer]


def write_wav(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def write_ogg(path, samples):
    if not shutil.which("oggenc"):
        sys.exit("make_music.py: oggenc is missing: apt-get install vorbis-tools")
    with tempfile.TemporaryDirectory() as scratch:
        wav = os.path.join(scratch, "music.wav")
        write_wav(wav, samples)
        # Quality 5: about 38 kbit/s for this mono 22 kHz loop; lower settings blur the loop's join.
        subprocess.run(["oggenc", "--quiet", "--quality", "5", "--output", path, wav], check=True)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "sounds", "music.ogg")
    samples = compose()
    if path.endswith(".wav"):
        write_wav(path, samples)
    else:
        write_ogg(path, samples)
    print(f"{path}: {len(samples) / RATE:.2f} s, {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
