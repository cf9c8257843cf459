#!/usr/bin/env python3
"""Synthesises the game's sound effects as 16-bit mono WAV files.

    tools/make_sounds.py [OUTPUT_DIR]      (default: assets/sounds)

Writes win.wav, lose.wav, cut.wav, hit.wav, click.wav, locked.wav and
star.wav. Standard library only; the noise is seeded, so the files come out the same on every run.
Peaks stay well below full scale: cuts overlap (one per link the blade
touches) and everything mixes over the music, and the sum must not clip.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 44100


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(*tracks):
    length = max(len(t) for t in tracks)
    out = [0.0] * length
    for track in tracks:
        for i, sample in enumerate(track):
            out[i] += sample
    return out


def delayed(seconds, track):
    return silence(seconds) + track


def envelope(n, attack, decay_rate):
    """Fast linear attack, then exponential decay (per second)."""
    attack_samples = max(1, int(attack * RATE))
    return [
        (i / attack_samples if i < attack_samples else 1.0) * math.exp(-decay_rate * i / RATE)
        for i in range(n)
    ]


def bell(frequency, seconds, decay=5.0, brightness=0.35):
    """A soft bell: a sine with a few decaying partials."""
    n = int(seconds * RATE)
    env = envelope(n, 0.004, decay)
    partials = [(1.0, 1.0), (2.0, brightness), (3.0, brightness * 0.4), (4.2, brightness * 0.15)]
    out = []
    for i in range(n):
        t = i / RATE
        value = 0.0
        for ratio, gain in partials:
            value += gain * math.exp(-decay * (ratio - 1) * 0.6 * t) * math.sin(2 * math.pi * frequency * ratio * t)
        out.append(value * env[i])
    return out


def glide_triangle(start, end, seconds, decay=2.5):
    """A triangle tone whose pitch slides from start to end (Hz)."""
    n = int(seconds * RATE)
    env = envelope(n, 0.01, decay)
    phase = 0.0
    out = []
    for i in range(n):
        f = start * (end / start) ** (i / n)
        phase += f / RATE
        frac = phase % 1.0
        tri = 4 * abs(frac - 0.5) - 1
        vibrato = 1 + 0.004 * math.sin(2 * math.pi * 5.5 * i / RATE)
        out.append(tri * env[i] * vibrato)
    return out


def noise_sweep(seconds, start_cutoff, end_cutoff, seed):
    """White noise through a one-pole low-pass whose cut-off sweeps."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out = []
    state = 0.0
    for i in range(n):
        cutoff = start_cutoff * (end_cutoff / start_cutoff) ** (i / n)
        alpha = 1 - math.exp(-2 * math.pi * cutoff / RATE)
        state += alpha * (rng.uniform(-1, 1) - state)
        out.append(state)
    return out


def shape(track, env):
    return [s * e for s, e in zip(track, env)]


def fade_edges(track, fade_in=0.002, fade_out=0.02):
    n = len(track)
    a = max(1, int(fade_in * RATE))
    b = max(1, int(fade_out * RATE))
    out = list(track)
    for i in range(min(a, n)):
        out[i] *= i / a
    for i in range(min(b, n)):
        out[n - 1 - i] *= i / b
    return out


def normalise(track, peak):
    top = max(abs(s) for s in track) or 1.0
    return [s * peak / top for s in track]


def win():
    # C major arpeggio rising to the octave, with a held chord at the end.
    notes = [523.25, 659.25, 783.99]
    parts = [delayed(0.09 * k, bell(f, 0.5, decay=6.0)) for k, f in enumerate(notes)]
    final = [bell(f, 0.75, decay=3.5, brightness=0.25) for f in (1046.5, 783.99, 659.25)]
    chord = delayed(0.27, mix(*final))
    return normalise(fade_edges(mix(*parts, chord)), 0.5)


def lose():
    # Three falling notes, the last one drooping: a gentle "aww".
    a = glide_triangle(392.0, 380.0, 0.22, decay=3.0)
    b = delayed(0.2, glide_triangle(311.1, 300.0, 0.22, decay=3.0))
    c = delayed(0.4, glide_triangle(261.6, 196.0, 0.55, decay=2.2))
    return normalise(fade_edges(mix(a, b, c), fade_out=0.06), 0.45)


def cut():
    # A short swish: bright noise sweeping down, with a tiny snap at the start.
    swish = shape(noise_sweep(0.16, 9000.0, 1200.0, seed=7), envelope(int(0.16 * RATE), 0.012, 18.0))
    snap = shape(noise_sweep(0.012, 12000.0, 6000.0, seed=11), envelope(int(0.012 * RATE), 0.0005, 300.0))
    return normalise(fade_edges(mix(swish, snap)), 0.3)


def hit():
    # A soft thud: a low sine dropping in pitch over a dull noise knock.
    n = int(0.28 * RATE)
    env = envelope(n, 0.002, 14.0)
    phase = 0.0
    body = []
    for i in range(n):
        f = 110.0 * (45.0 / 110.0) ** (i / n)
        phase += f / RATE
        body.append(math.sin(2 * math.pi * phase) * env[i])
    knock = shape(noise_sweep(0.05, 2500.0, 400.0, seed=3), envelope(int(0.05 * RATE), 0.001, 60.0))
    return normalise(fade_edges(mix(body, [s * 0.5 for s in knock])), 0.45)


def click():
    # A short, round blip.
    n = int(0.045 * RATE)
    env = envelope(n, 0.001, 90.0)
    tone = [math.sin(2 * math.pi * 1400.0 * i / RATE) + 0.3 * math.sin(2 * math.pi * 2800.0 * i / RATE) for i in range(n)]
    return normalise(fade_edges(shape(tone, env), fade_out=0.008), 0.3)


def locked():
    # A closed door's answer: two short, low, muffled knocks.
    def knock(frequency):
        n = int(0.07 * RATE)
        env = envelope(n, 0.001, 55.0)
        return [(math.sin(2 * math.pi * frequency * i / RATE) + 0.25 * math.sin(2 * math.pi * 2 * frequency * i / RATE)) * env[i]
                for i in range(n)]
    return normalise(fade_edges(mix(knock(220.0), delayed(0.11, knock(185.0)))), 0.35)


def star():
    # A bright two-note sparkle climbing a fifth, with a quiet shimmer on top.
    a = bell(1318.5, 0.25, decay=12.0, brightness=0.3)
    b = delayed(0.06, bell(1975.5, 0.35, decay=9.0, brightness=0.25))
    shimmer = delayed(0.1, shape(noise_sweep(0.2, 9000.0, 5000.0, seed=21), envelope(int(0.2 * RATE), 0.01, 20.0)))
    return normalise(fade_edges(mix(a, b, [s * 0.08 for s in shimmer]), fade_out=0.04), 0.35)


def write_wav(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
        out.writeframes(frames)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, make in (("win", win), ("lose", lose), ("cut", cut), ("hit", hit), ("click", click), ("locked", locked),
                       ("star", star)):
        path = os.path.join(folder, name + ".wav")
        samples = make()
        write_wav(path, samples)
        print(f"{path}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
