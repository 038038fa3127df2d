#!/usr/bin/python3
"""Synthesises every sound of Quorbel! and encodes it to MP3 with lame.

Writes into res/audio/ (or the folder given as the only argument):
  batsqueak01.mp3 .. batsqueak16.mp3  short squeaks played when a ball is picked up
  win01.mp3 .. win13.mp3              rising jingles played when the tower gets taller
  loop_Tramondo.mp3                   the music, a 48 second loop

The output is deterministic: the same numpy and lame give byte-identical files.
Needs /usr/bin/python3 with numpy and Debian's lame.
"""

import math
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

SR = 44100                     # samples per second, for every file
EFFECT_PEAK_DB = -2.0          # squeaks and jingles, leaving headroom for the MP3 round trip
MUSIC_PEAK_DB = -10.0          # the music sits well under the effects
EFFECT_BITRATE = "96"          # kbit/s, mono
MUSIC_BITRATE = "128"          # kbit/s, joint stereo

BPM = 120
BEAT = 60.0 / BPM              # seconds
BAR = 4 * BEAT                 # seconds; 2 s, a whole number of samples

A4 = 440.0
NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """MIDI number of a note name such as "C5", "F#4" or "Eb5"."""
    pitch = NOTE_INDEX[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pitch += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return pitch + 12 * (int(rest) + 1)


def hz(note):
    """Frequency of a MIDI number or a note name, equal temperament."""
    if isinstance(note, str):
        note = midi(note)
    return A4 * 2.0 ** ((note - 69) / 12.0)


def times(seconds):
    return np.arange(int(round(seconds * SR))) / SR


def fade_edges(sig, attack=0.003, release=0.02):
    """Short linear ramps so no sound starts or stops with a click."""
    out = sig.copy()
    a = min(len(out), max(1, int(attack * SR)))
    r = min(len(out), max(1, int(release * SR)))
    out[:a] *= np.linspace(0.0, 1.0, a, endpoint=False)
    out[len(out) - r:] *= np.linspace(1.0, 0.0, r)
    return out


def band_noise(n, low, high, seed):
    """White noise limited to low..high Hz with soft edges, shaped in the frequency domain."""
    rng = np.random.default_rng(seed)
    spectrum = np.fft.rfft(rng.standard_normal(n))
    freqs = np.fft.rfftfreq(n, 1.0 / SR)
    width = 0.15
    rise = np.clip((np.log2(np.maximum(freqs, 1.0) / low) + width) / (2 * width), 0.0, 1.0)
    fall = np.clip((np.log2(high / np.maximum(freqs, 1.0)) + width) / (2 * width), 0.0, 1.0)
    sig = np.fft.irfft(spectrum * rise * fall, n)
    return sig / (np.max(np.abs(sig)) + 1e-12)


def partials(freq, seconds, ratios, amps, decays, phase_seed=0):
    """Sum of decaying sine partials: the base of the bell, mallet and pluck sounds."""
    t = times(seconds)
    sig = np.zeros_like(t)
    for k, (ratio, amp, decay) in enumerate(zip(ratios, amps, decays)):
        f = freq * ratio
        if f >= 0.45 * SR:
            continue
        phase = 0.7 * k + 0.31 * phase_seed
        sig += amp * np.sin(2 * np.pi * f * t + phase) * np.exp(-decay * t)
    return sig


# ---------------------------------------------------------------- instruments

def marimba(freq, seconds):
    return fade_edges(partials(freq, seconds, [1.0, 3.93, 9.2], [1.0, 0.35, 0.12], [4.0, 14.0, 30.0]),
                      attack=0.002)


def glockenspiel(freq, seconds):
    return fade_edges(partials(freq, seconds, [1.0, 2.76, 5.40, 8.93], [1.0, 0.45, 0.22, 0.10],
                               [2.2, 5.0, 9.0, 15.0]), attack=0.001)


def fm_bell(freq, seconds):
    t = times(seconds)
    index = 3.5 * np.exp(-6.0 * t)
    sig = np.sin(2 * np.pi * freq * t + index * np.sin(2 * np.pi * 1.4 * freq * t))
    return fade_edges(sig * np.exp(-3.0 * t), attack=0.001)


def pluck(freq, seconds, brightness=1.0, decay=3.0, harmonics=10, seed=0):
    ratios = [k for k in range(1, harmonics + 1)]
    amps = [brightness ** (k - 1) / k for k in ratios]
    decays = [decay * (1.0 + 0.35 * (k - 1) ** 1.5) for k in ratios]
    return fade_edges(partials(freq, seconds, ratios, amps, decays, seed), attack=0.002)


def chiptone(freq, seconds):
    """A soft square wave built from its first odd harmonics, with a little vibrato."""
    t = times(seconds)
    vibrato = 1.0 + 0.004 * np.sin(2 * np.pi * 6.0 * t) * np.clip(t * 8.0, 0.0, 1.0)
    phase = 2 * np.pi * np.cumsum(freq * vibrato) / SR
    sig = np.zeros_like(t)
    for k in range(1, 10, 2):
        if freq * k < 0.45 * SR:
            sig += np.sin(k * phase) / k
    return fade_edges(sig * np.exp(-2.5 * t), attack=0.003)


def chime(freq, seconds):
    t = times(seconds)
    tremolo = 1.0 - 0.25 * (0.5 - 0.5 * np.cos(2 * np.pi * 7.0 * t))
    sig = partials(freq, seconds, [1.0, 2.0, 3.0], [1.0, 0.3, 0.12], [2.0, 4.0, 8.0])
    return fade_edges(sig * tremolo, attack=0.004)


TIMBRES = {
    "marimba": marimba,
    "glock": glockenspiel,
    "bell": fm_bell,
    "pluck": lambda f, s: pluck(f, s, brightness=0.8, decay=4.0),
    "chip": chiptone,
    "chime": chime,
}


# ---------------------------------------------------------------- squeaks

# One row per squeak: seconds, start Hz, end Hz, sweep shape, vibrato Hz, vibrato depth
# in semitones, second and third harmonic, number of chirps.
SQUEAKS = [
    (0.12, 2200, 3400, "up", 0, 0.0, 0.30, 0.10, 1),
    (0.15, 3600, 2000, "down", 0, 0.0, 0.20, 0.05, 1),
    (0.18, 2000, 3800, "arch", 0, 0.0, 0.25, 0.10, 1),
    (0.22, 2600, 2700, "up", 28, 1.2, 0.30, 0.10, 1),
    (0.20, 1800, 3000, "up", 0, 0.0, 0.20, 0.10, 2),
    (0.25, 3000, 1700, "dip", 0, 0.0, 0.35, 0.15, 1),
    (0.14, 4200, 2600, "down", 40, 0.8, 0.10, 0.05, 1),
    (0.28, 1500, 3200, "arch", 12, 0.6, 0.40, 0.20, 3),
    (0.10, 2800, 4400, "up", 0, 0.0, 0.15, 0.05, 1),
    (0.24, 2400, 1500, "down", 18, 2.0, 0.30, 0.10, 1),
    (0.16, 3000, 4200, "arch", 0, 0.0, 0.25, 0.08, 2),
    (0.30, 1600, 2800, "dip", 22, 1.0, 0.45, 0.20, 1),
    (0.13, 3800, 5000, "arch", 0, 0.0, 0.10, 0.03, 1),
    (0.21, 2000, 2600, "up", 35, 1.8, 0.20, 0.10, 3),
    (0.19, 4000, 1900, "dip", 0, 0.0, 0.30, 0.12, 1),
    (0.26, 2500, 3500, "arch", 9, 0.5, 0.35, 0.15, 2),
]


def sweep(shape, u, f0, f1):
    """Frequency along 0 <= u <= 1 for the named pitch contour, moving in the log domain."""
    lo, hi = math.log(f0), math.log(f1)
    if shape == "up" or shape == "down":
        curve = u ** 0.7
    elif shape == "arch":
        curve = np.sin(np.pi * u)
    else:  # "dip": falls, then comes back up a little
        curve = 1.0 - 0.6 * np.sin(np.pi * np.clip(u * 1.2, 0.0, 1.0))
        return np.exp(hi + (lo - hi) * curve)
    return np.exp(lo + (hi - lo) * curve)


def chirp(seconds, f0, f1, shape, vib_hz, vib_semi, h2, h3):
    t = times(seconds)
    u = t / seconds
    freq = sweep(shape, u, f0, f1) * 2.0 ** (vib_semi / 12.0 * np.sin(2 * np.pi * vib_hz * t))
    phase = 2 * np.pi * np.cumsum(freq) / SR
    sig = np.sin(phase) + h2 * np.sin(2 * phase + 0.4) + h3 * np.sin(3 * phase + 1.1)
    # A fast rise and a rounded fall make it sound small and soft rather than beeped.
    envelope = np.clip(t / 0.006, 0.0, 1.0) * np.sin(np.pi * np.clip(u, 0.0, 1.0)) ** 0.6
    return fade_edges(sig * envelope, attack=0.001, release=0.005)


def squeak(row):
    seconds, f0, f1, shape, vib_hz, vib_semi, h2, h3, chirps = row
    if chirps == 1:
        return chirp(seconds, f0, f1, shape, vib_hz, vib_semi, h2, h3)
    # Several chirps share the length with short gaps; each later one a little higher.
    gap = 0.015
    each = (seconds - gap * (chirps - 1)) / chirps
    parts = []
    for k in range(chirps):
        lift = 2.0 ** (k * 2.0 / 12.0)
        parts.append(chirp(each, f0 * lift, f1 * lift, shape, vib_hz, vib_semi, h2, h3))
        if k < chirps - 1:
            parts.append(np.zeros(int(gap * SR)))
    return np.concatenate(parts)


# ---------------------------------------------------------------- win jingles

# One jingle per row: timbre, total seconds, and notes as (onset in seconds, note, loudness).
def arpeggio(names, step, start=0.0, loudness=1.0):
    return [(start + i * step, n, loudness) for i, n in enumerate(names)]


def chord(names, at, loudness=0.7, spread=0.012):
    return [(at + i * spread, n, loudness) for i, n in enumerate(names)]


WINS = [
    ("marimba", 1.0, arpeggio(["C5", "E5", "G5", "C6"], 0.09) + chord(["E6", "G6"], 0.36)),
    ("glock", 1.2, arpeggio(["F5", "A5", "C6"], 0.075) + arpeggio(["A5", "C6", "F6"], 0.075, 0.3)
     + chord(["C6", "F6", "A6"], 0.6, 0.6)),
    ("pluck", 0.9, arpeggio(["G4", "B4", "D5", "G5", "B5", "D6"], 0.06) + chord(["G5", "D6", "G6"], 0.38)),
    ("bell", 1.4, [(0.0, "D5", 1.0), (0.18, "F#5", 0.9), (0.24, "A5", 0.9), (0.42, "D6", 1.0),
                   (0.48, "F#6", 0.8)] + chord(["A5", "D6", "A6"], 0.7, 0.5)),
    ("marimba", 0.8, arpeggio(["A4", "B4", "C#5", "E5", "F#5", "A5"], 0.055) + chord(["C#6", "E6"], 0.33)),
    ("glock", 1.0, arpeggio(["Eb5", "G5", "Bb5", "Eb6"], 0.1)
     + arpeggio(["G6", "Bb6", "G6", "Bb6"], 0.045, 0.42, 0.6)),
    ("chip", 0.9, arpeggio(["Bb4", "Eb5", "F5", "Bb5"], 0.11) + chord(["D6", "F6", "Bb6"], 0.46, 0.5, 0.0)),
    ("bell", 1.3, chord(["G4", "B4", "D5"], 0.0, 0.6, 0.0) + chord(["C5", "E5", "G5", "C6"], 0.32, 0.7, 0.0)),
    ("pluck", 1.1, arpeggio(["E5", "F#5", "G#5", "A5", "B5", "C#6", "D#6", "E6"], 0.045)
     + chord(["G#5", "B5", "E6"], 0.42, 0.6)),
    ("chime", 1.5, arpeggio(["Ab4", "C5", "Eb5", "Ab5", "C6"], 0.12)
     + arpeggio(["Eb6", "Ab6"], 0.12, 0.72, 0.45)),
    ("marimba", 0.7, [(0.0, "D5", 1.0), (0.05, "F#5", 0.8), (0.12, "E5", 1.0), (0.17, "G5", 0.8),
                      (0.24, "F#5", 1.0), (0.29, "A5", 0.8), (0.38, "D6", 1.0)]),
    ("bell", 1.2, arpeggio(["F5", "A5", "C6"], 0.07) + arpeggio(["F5", "A5", "C6"], 0.07, 0.25)
     + arpeggio(["F6", "A6", "C7"], 0.06, 0.5, 0.5)),
    ("chip", 1.0, [(0.0, "G5", 0.8), (0.09, "G5", 0.8), (0.18, "G5", 0.8), (0.3, "D6", 1.0),
                   (0.5, "G6", 1.0), (0.5, "B5", 0.6)]),
]


def jingle(row):
    timbre, seconds, notes = row
    voice = TIMBRES[timbre]
    out = np.zeros(int(round(seconds * SR)))
    for onset, name, loudness in notes:
        start = int(round(onset * SR))
        sig = loudness * voice(hz(name), seconds - onset)
        out[start:start + len(sig)] += sig[:len(out) - start]
    return fade_edges(out, attack=0.001, release=0.06)


# ---------------------------------------------------------------- music

CHORDS = {  # root of the bass, then the chord tones for the comping and the pad
    "C": ("C2", ["C4", "E4", "G4"]),
    "G": ("G2", ["B3", "D4", "G4"]),
    "Am": ("A2", ["C4", "E4", "A4"]),
    "F": ("F2", ["C4", "F4", "A4"]),
    "Em": ("E2", ["B3", "E4", "G4"]),
    "Dm": ("D2", ["D4", "F4", "A4"]),
}

PROGRESSION = ["C", "G", "Am", "F", "C", "G", "Am", "F",
               "F", "G", "Em", "Am", "Dm", "G", "C", "G",
               "C", "G", "Am", "F", "F", "G", "C", "G"]

# The tune in eighth notes, one bar per line: a note starts, "-" holds it, "." rests.
MELODY = """
E5 - G5 E5 C6 - G5 .
D5 - G5 D5 B5 - G5 .
C5 - E5 C5 A5 - E5 .
F5 - A5 G5 F5 - E5 D5
E5 - G5 E5 C6 - D6 C6
B5 - G5 - D5 - G5 A5
C6 - B5 A5 E5 - A5 .
A5 G5 F5 - G5 - . .
C6 - A5 - F5 - A5 C6
D6 - B5 - G5 - B5 D6
E6 - D6 B5 G5 - B5 .
C6 - B5 A5 E5 - . .
F5 - A5 - D6 - C6 A5
B5 - D6 - G5 - A5 B5
C6 - G5 E5 G5 - C6 .
D6 - - - B5 - . .
E5 - G5 E5 C6 - G5 .
D5 - G5 D5 B5 - G5 .
C5 - E5 C5 A5 - E5 .
F5 - A5 G5 F5 - E5 D5
A5 - C6 A5 F5 - A5 C6
B5 - D6 B5 G5 - B5 D6
E6 - C6 - G5 - E5 C5
D5 - G5 - B5 - D5 .
"""


def melody_notes():
    """(onset seconds, MIDI number, held seconds) for every note of the tune."""
    eighth = BEAT / 2
    tokens = [tok for line in MELODY.strip().splitlines() for tok in line.split()]
    notes = []
    for i, tok in enumerate(tokens):
        if tok in "-.":
            continue
        held = 1
        while i + held < len(tokens) and tokens[i + held] == "-":
            held += 1
        notes.append((i * eighth, midi(tok), held * eighth))
    return notes


class LoopMixer:
    """A stereo buffer of one period that folds everything ringing past its end back onto
    its start, so the last bar flows into the first when the file repeats."""

    def __init__(self, seconds, tail_seconds=3.0):
        self.period = int(round(seconds * SR))
        self.buf = np.zeros((2, self.period + int(tail_seconds * SR)))

    def add(self, sig, at_seconds, gain, pan=0.0):
        start = int(round(at_seconds * SR))
        angle = (pan + 1.0) * np.pi / 4  # constant-power pan, -1 left .. 1 right
        end = min(start + len(sig), self.buf.shape[1])
        self.buf[0, start:end] += gain * math.cos(angle) * sig[:end - start]
        self.buf[1, start:end] += gain * math.sin(angle) * sig[:end - start]

    def loop(self):
        tail = self.buf.shape[1] - self.period
        out = self.buf[:, :self.period].copy()
        out[:, :tail] += self.buf[:, self.period:]
        return out


def kick(seed):
    t = times(0.25)
    freq = 48.0 + 95.0 * np.exp(-t * 28.0)
    sig = np.sin(2 * np.pi * np.cumsum(freq) / SR) * np.exp(-t * 11.0)
    click = band_noise(len(t), 1500, 5000, seed) * np.exp(-t * 300.0) * 0.15
    return fade_edges(sig + click, attack=0.001)


def clap(seed):
    t = times(0.18)
    noise = band_noise(len(t), 900, 6000, seed)
    # Three quick bursts, then a short tail, the way several hands never meet at once.
    envelope = np.exp(-t * 28.0)
    for k in range(3):
        envelope += 0.7 * np.exp(-np.maximum(t - 0.011 * k, 0.0) * 180.0) * (t >= 0.011 * k)
    return fade_edges(noise * envelope, attack=0.001)


def hat(seed, open_hat=False):
    t = times(0.16 if open_hat else 0.05)
    sig = band_noise(len(t), 7000, 16000, seed) * np.exp(-t * (22.0 if open_hat else 75.0))
    return fade_edges(sig, attack=0.0005)


def bass_note(freq, seconds):
    sig = partials(freq, seconds + 0.08, [1, 2, 3, 4], [1.0, 0.45, 0.2, 0.08], [2.0, 4.5, 8.0, 12.0])
    return fade_edges(sig, attack=0.004, release=0.06)


def pad_chord(names, seconds, side):
    """A soft sustained chord; the left and right sides are detuned apart for width."""
    t = times(seconds + 0.5)
    detune = 1.0 + side * 0.0025
    sig = np.zeros_like(t)
    for i, name in enumerate(names):
        f = hz(midi(name) - 12) * detune
        for k, amp in ((1, 1.0), (2, 0.3), (3, 0.12)):
            sig += amp * np.sin(2 * np.pi * k * f * t + i + side)
    swell = np.clip(t / 0.35, 0.0, 1.0) * np.clip((seconds + 0.5 - t) / 0.5, 0.0, 1.0)
    return sig * swell


def render_music():
    bars = len(PROGRESSION)
    mix = LoopMixer(bars * BAR)
    hit = 0
    for bar, name in enumerate(PROGRESSION):
        bar_start = bar * BAR
        root, tones = CHORDS[name]
        # Bass: root, root, fifth, octave, bouncing on the beat.
        for beat, step, length in ((0.0, 0, 0.45), (1.5, 0, 0.2), (2.0, 7, 0.45), (3.0, 12, 0.4)):
            mix.add(bass_note(hz(midi(root) + step), length), bar_start + beat * BEAT, 0.35)
        # Plucked chord stabs on every off-beat give the bounce.
        for beat in (0.5, 1.5, 2.5, 3.5):
            for i, tone in enumerate(tones):
                stab = pluck(hz(tone), 0.22, brightness=0.6, decay=9.0, harmonics=8, seed=i)
                mix.add(fade_edges(stab, release=0.04), bar_start + beat * BEAT + 0.004 * i, 0.14, -0.45)
        mix.add(pad_chord(tones, BAR, -1.0), bar_start, 0.035, -0.8)
        mix.add(pad_chord(tones, BAR, 1.0), bar_start, 0.035, 0.8)
        # Light drums: kick on 1 and 3, clap on 2 and 4, closed hats on the eighths and
        # an open hat leading into every fourth bar; a clap fill ends each half.
        for beat in (0.0, 2.0):
            mix.add(kick(hit), bar_start + beat * BEAT, 0.40)
            hit += 1
        claps = (1.0, 3.0, 3.5) if bar in (15, 23) else (1.0, 3.0)
        for beat in claps:
            mix.add(clap(hit), bar_start + beat * BEAT, 0.24, 0.1)
            hit += 1
        for eighth in range(8):
            open_hat = (bar % 4 == 3 and eighth == 7)
            gain = 0.11 if eighth % 2 == 0 else 0.16
            mix.add(hat(hit, open_hat), bar_start + eighth * BEAT / 2, gain, 0.35)
            hit += 1
    for onset, note, held in melody_notes():
        tone = pluck(hz(note), held + 0.35, brightness=0.75, decay=3.2, harmonics=10, seed=note)
        tone = fade_edges(tone[:int((held + 0.35) * SR)], release=0.12)
        mix.add(tone, onset, 0.38, 0.3)
        # A soft echo a dotted eighth later, on the other side.
        mix.add(tone, onset + 0.75 * BEAT, 0.11, -0.5)
    return mix.loop()


# ---------------------------------------------------------------- output

def normalise(sig, peak_db):
    return sig * (10.0 ** (peak_db / 20.0) / np.max(np.abs(sig)))


def write_wav(path, sig):
    """16-bit PCM; sig is mono (n,) or channels-first (2, n)."""
    frames = np.atleast_2d(sig)
    pcm = np.clip(np.round(frames.T * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as out:
        out.setnchannels(frames.shape[0])
        out.setsampwidth(2)
        out.setframerate(SR)
        out.writeframes(pcm.tobytes())


def encode(wav, mp3, stereo):
    # lame keeps its info header by default, which lets decoders drop the encoder's delay
    # and padding; that is what makes the music loop without a gap.
    mode, bitrate = ("j", MUSIC_BITRATE) if stereo else ("m", EFFECT_BITRATE)
    subprocess.run(["lame", "--quiet", "--noreplaygain", "-q", "2", "--resample", "44.1",
                    "-m", mode, "--cbr", "-b", bitrate, wav, mp3], check=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "res", "audio")
    os.makedirs(out_dir, exist_ok=True)
    sounds = [("batsqueak%02d" % (i + 1), squeak(row), EFFECT_PEAK_DB) for i, row in enumerate(SQUEAKS)]
    sounds += [("win%02d" % (i + 1), jingle(row), EFFECT_PEAK_DB) for i, row in enumerate(WINS)]
    sounds.append(("loop_Tramondo", render_music(), MUSIC_PEAK_DB))
    with tempfile.TemporaryDirectory() as tmp:
        for name, sig, peak_db in sounds:
            wav = os.path.join(tmp, name + ".wav")
            write_wav(wav, normalise(sig, peak_db))
            encode(wav, os.path.join(out_dir, name + ".mp3"), sig.ndim == 2)
            print("%-16s %6.3f s" % (name, sig.shape[-1] / SR))


if __name__ == "__main__":
    main()
