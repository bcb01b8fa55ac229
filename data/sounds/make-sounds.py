#!/usr/bin/env python3
"""Writes the program's sounds as 16-bit mono WAV files, made from sine partials with a bell-like decay:
the chat notification (incoming_chat.wav) and the ringtones (rings/classic.wav, rings/chime.wav), which the SIP
core plays over and over while a call rings, so each ends in its own pause.

Usage: make-sounds.py OUTPUT_FOLDER   (writes OUTPUT_FOLDER/incoming_chat.wav and OUTPUT_FOLDER/rings/*.wav)
"""
import math
import os
import struct
import sys
import wave

RATE = 16000


def note(frequency, seconds, decay, partials=((1.0, 1.0), (2.0, 0.35), (3.0, 0.12)), attack=0.004):
    """A struck note: partials (multiple of the frequency, weight), each fading faster the higher it is."""
    count = int(seconds * RATE)
    samples = []
    for i in range(count):
        t = i / RATE
        envelope = min(1.0, t / attack) * math.exp(-t / decay)
        value = 0.0
        for multiple, weight in partials:
            value += weight * math.exp(-t * (multiple - 1.0) / decay) * math.sin(2 * math.pi * frequency * multiple * t)
        samples.append(envelope * value)
    return samples


def trill(low, high, seconds, rate_hz=20.0):
    """The two-tone warble of a desk phone's bell, with soft edges."""
    count = int(seconds * RATE)
    samples = []
    for i in range(count):
        t = i / RATE
        edge = min(1.0, t / 0.015, (seconds - t) / 0.03)
        mix = 0.5 + 0.5 * math.sin(2 * math.pi * rate_hz * t)
        value = mix * math.sin(2 * math.pi * low * t) + (1.0 - mix) * math.sin(2 * math.pi * high * t)
        value += 0.2 * math.sin(2 * math.pi * 2 * low * t)
        samples.append(max(0.0, edge) * value)
    return samples


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_at(track, samples, start):
    """Adds the samples into the track from the start time (seconds), growing it as needed."""
    offset = int(start * RATE)
    if len(track) < offset + len(samples):
        track.extend([0.0] * (offset + len(samples) - len(track)))
    for i, value in enumerate(samples):
        track[offset + i] += value
    return track


def write(path, samples, level):
    peak = max(1e-9, max(abs(s) for s in samples))
    frames = b"".join(struct.pack("<h", int(round(s / peak * level * 32767))) for s in samples)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def chat_sound():
    # Two quick rising notes (E6, then A6), well under a second.
    track = mix_at([], note(1318.5, 0.35, 0.09), 0.0)
    return mix_at(track, note(1760.0, 0.45, 0.12), 0.11)


def classic_ring():
    # Two bursts of the warble, then a pause: three seconds a cycle.
    track = trill(440.0, 480.0, 0.4)
    track += silence(0.2)
    track += trill(440.0, 480.0, 0.4)
    return track + silence(3.0 - len(track) / RATE)


def chime_ring():
    # A rising arpeggio (C5 E5 G5 C6), the last note held, then a pause: three seconds a cycle.
    track = []
    for index, frequency in enumerate((523.25, 659.25, 783.99, 1046.5)):
        mix_at(track, note(frequency, 1.2 if index == 3 else 0.6, 0.35 if index == 3 else 0.2), index * 0.16)
    return track + silence(3.0 - len(track) / RATE)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    write(os.path.join(folder, "incoming_chat.wav"), chat_sound(), 0.6)
    write(os.path.join(folder, "rings", "classic.wav"), classic_ring(), 0.7)
    write(os.path.join(folder, "rings", "chime.wav"), chime_ring(), 0.7)


if __name__ == "__main__":
    main()
