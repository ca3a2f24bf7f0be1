#!/usr/bin/python3
"""Sound effects and music of the game.

Effects are synthesised with NumPy (mono, 22050 Hz, 16 bit). Music is written
here as MIDI and rendered with FluidSynth and the General MIDI sound font; the
reverb tail that runs past the loop's end is folded back onto its start so the
loop joins without a click.

    make.py STAGE   writes STAGE/files/audio/sound_wav/*.wav,
                    STAGE/files/audio/music_wav/*.wav and STAGE/files/ini/sounds.xml
"""
import os
import subprocess
import sys
import tempfile
import wave

import mido
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import artlib  # noqa: E402

RATE = 22050
SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
KINDS = ["archer", "mortar", "frost", "tesla", "flame", "arcane", "ballista", "poison"]


# --- effect building blocks -------------------------------------------------

class Synth:
    def __init__(self, seed):
        self.rng = np.random.default_rng(seed)

    def noise(self, seconds):
        return self.rng.uniform(-1.0, 1.0, int(seconds * RATE))


def t_axis(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def env(seconds, attack=0.005, decay=None, curve=4.0):
    """Fast attack, exponential-ish fall to silence at the end."""
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    d = np.exp(-curve * t / (decay if decay else seconds))
    tail = np.clip((seconds - t) / 0.01, 0, 1)  # no click at the very end
    return a * d * tail


def sweep(f0, f1, seconds, shape="sine", exp=True):
    n = int(seconds * RATE)
    if exp:
        f = f0 * (f1 / f0) ** (np.arange(n) / max(n - 1, 1))
    else:
        f = np.linspace(f0, f1, n)
    phase = 2 * np.pi * np.cumsum(f) / RATE
    return wave_shape(phase, shape)


def tone(freq, seconds, shape="sine"):
    return sweep(freq, freq, seconds, shape, exp=False)


def wave_shape(phase, shape):
    if shape == "sine":
        return np.sin(phase)
    if shape == "square":
        return np.sign(np.sin(phase)) * 0.6
    if shape == "saw":
        return 2 * ((phase / (2 * np.pi)) % 1.0) - 1
    if shape == "tri":
        return 2 * np.abs(2 * ((phase / (2 * np.pi)) % 1.0) - 1) - 1
    raise ValueError(shape)


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff may be a number or an array per sample."""
    c = np.broadcast_to(np.asarray(cutoff, dtype=float), x.shape)
    a = 1.0 - np.exp(-2 * np.pi * c / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += a[i] * (x[i] - acc)
        y[i] = acc
    return y


def highpass(x, cutoff):
    return x - lowpass(x, cutoff)


def bandpass(x, low, high):
    return lowpass(highpass(x, low), high)


def mix(*parts, at=None):
    """Adds parts together; `at` gives each part's start in seconds."""
    at = at or [0.0] * len(parts)
    n = max(int(s * RATE) + len(p) for p, s in zip(parts, at))
    out = np.zeros(n)
    for p, s in zip(parts, at):
        i = int(s * RATE)
        out[i:i + len(p)] += p
    return out


def echo(x, delay, gain, count=3):
    out = np.concatenate([x, np.zeros(int(delay * RATE * count))])
    for k in range(1, count + 1):
        i = int(delay * RATE * k)
        out[i:i + len(x)] += x * gain ** k
    return out


def normalise(x, peak=0.8):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


def note(name):
    """'A4' -> Hz."""
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + semis
    return 440.0 * 2 ** ((midi - 69) / 12)


def bell(freq, seconds, bright=1.0):
    t = t_axis(seconds)
    partials = [(1, 1.0), (2.0, 0.5 * bright), (3.0, 0.25 * bright), (4.2, 0.12 * bright)]
    x = sum(a * np.sin(2 * np.pi * freq * r * t) * np.exp(-t * (3 + 2 * r)) for r, a in partials)
    return x * np.clip(t / 0.003, 0, 1)


def pluck(freq, seconds, synth, damp=0.996):
    """Plucked string (Karplus-Strong)."""
    n = int(seconds * RATE)
    period = max(2, int(RATE / freq))
    buf = synth.rng.uniform(-1, 1, period)
    out = np.empty(n)
    for i in range(n):
        j = i % period
        out[i] = buf[j]
        buf[j] = damp * 0.5 * (buf[j] + buf[(j + 1) % period])
    return out


def thump(seconds=0.35, f0=120, f1=40, synth=None):
    body = sweep(f0, f1, seconds) * env(seconds, 0.002, curve=5)
    click = lowpass(synth.noise(0.03), 2500) * env(0.03, 0.001)
    return mix(body, click * 0.6)


def boom(seconds, synth, cutoff=900, low=70):
    n = synth.noise(seconds)
    cut = cutoff * np.exp(-np.arange(len(n)) / RATE * 5) + 80
    rumble = lowpass(n, cut) * env(seconds, 0.004, curve=4)
    return mix(normalise(rumble, 1.0), thump(seconds * 0.8, low * 2, low * 0.6, synth) * 0.8)


def crackle(seconds, synth, density=0.004):
    x = np.zeros(int(seconds * RATE))
    hits = synth.rng.random(len(x)) < density
    x[hits] = synth.rng.uniform(-1, 1, hits.sum())
    return lowpass(x, 5000)


def zap(seconds, synth, base=90):
    t = t_axis(seconds)
    buzz = wave_shape(2 * np.pi * base * t + 3 * np.sin(2 * np.pi * 7 * t), "saw")
    hiss = highpass(synth.noise(seconds), 2500)
    gate = (synth.rng.random(len(t) // 200 + 1) > 0.35).repeat(200)[:len(t)]
    return (buzz * 0.6 + hiss * 0.5 * gate) * env(seconds, 0.002, curve=3)


def chord(freqs, seconds, shape="tri", spread=0.0):
    return sum(tone(f, seconds, shape) for f in freqs) / len(freqs)


def arpeggio(freqs, step, each, maker):
    return mix(*[maker(f, each) for f in freqs], at=[i * step for i in range(len(freqs))])


# --- the effects ------------------------------------------------------------

def effects():
    s = Synth(1301)
    out = {}

    # Interface
    out["sound_button"] = mix(tone(1400, 0.06, "tri") * env(0.06, 0.001, curve=7),
                              lowpass(s.noise(0.02), 3000) * env(0.02, 0.001) * 0.5) * 0.6
    out["select_place"] = mix(bell(note("E5"), 0.18) * 0.6, bell(note("B5"), 0.2) * 0.5, at=[0, 0.05])
    out["sound_waveicon"] = mix(bell(note("G5"), 0.25), bell(note("D6"), 0.3) * 0.6, at=[0, 0.07]) * 0.7
    horn = lambda f, d: lowpass(tone(f, d, "saw") + 0.5 * tone(f * 1.005, d, "saw"), 1800) * env(d, 0.04, curve=1.2)
    out["wave_start"] = mix(horn(note("D4"), 0.35), horn(note("A4"), 0.9),
                            lowpass(s.noise(1.2), 300) * env(1.2, 0.01, curve=3) * 0.3, at=[0, 0.3, 0])
    out["finish_level_win"] = mix(*[horn(note(n), d) * 0.7 + bell(note(n), d) * 0.4 for n, d in
                                    [("C5", 0.2), ("E5", 0.2), ("G5", 0.2), ("C6", 1.2)]],
                                  chord([note("C4"), note("G4"), note("E5")], 1.3) * env(1.3, 0.05, curve=2) * 0.4,
                                  at=[0, 0.16, 0.32, 0.48, 0.48])
    out["finish_level_fail"] = mix(*[horn(note(n), d) for n, d in [("A4", 0.4), ("F4", 0.4), ("D4", 0.4), ("C#4", 1.3)]],
                                   lowpass(s.noise(1.6), 200) * env(1.6, 0.1, curve=2) * 0.3,
                                   at=[0, 0.35, 0.7, 1.05, 0.5])
    coin = lambda: mix(bell(note("B6"), 0.12, 0.6), bell(note("E7"), 0.3, 0.6), at=[0, 0.06])
    out["buy_gear"] = mix(coin(), coin() * 0.7, lowpass(s.noise(0.15), 6000) * env(0.15, 0.001) * 0.2, at=[0, 0.09, 0])
    out["sell_gear"] = mix(bell(note("E7"), 0.12, 0.6), bell(note("B6"), 0.3, 0.6), crackle(0.25, s, 0.02) * 0.5,
                           at=[0, 0.07, 0.0])
    out["inventory_action"] = mix(bandpass(s.noise(0.18), 500, 3000) * env(0.18, 0.002, curve=5),
                                  bell(note("A5"), 0.35, 1.5) * 0.6, bell(note("E6"), 0.3, 1.5) * 0.4, at=[0, 0.04, 0.1])

    # Towers: building, upgrading, selling
    hammer = lambda: mix(thump(0.12, 300, 120, s), bandpass(s.noise(0.06), 800, 4000) * env(0.06, 0.001) * 0.6)
    out["tower_build"] = mix(hammer(), hammer() * 0.9, hammer(),
                             lowpass(s.noise(0.6), 600) * env(0.6, 0.05, curve=3) * 0.4, at=[0, 0.16, 0.32, 0.35])
    out["tower_upgrade"] = mix(hammer(), arpeggio([note(n) for n in ("C5", "E5", "G5", "C6")], 0.07, 0.5,
                                                  lambda f, d: bell(f, d, 1.2) * 0.6), at=[0, 0.1])
    out["tower_sell"] = mix(lowpass(s.noise(0.5), 900) * env(0.5, 0.02, curve=3) * 0.6, crackle(0.4, s, 0.01),
                            coin() * 0.6, at=[0, 0, 0.25])

    # Shots and hits per tower kind
    twang = lambda f, d: pluck(f, d, s, 0.993) * env(d, 0.001, curve=3)
    out["shot_archer"] = mix(twang(180, 0.25), highpass(s.noise(0.18), 3000) * env(0.18, 0.02, curve=4) * 0.3)
    out["hit_archer"] = mix(bandpass(s.noise(0.06), 600, 4000) * env(0.06, 0.001, curve=6), thump(0.08, 400, 200, s) * 0.5)
    out["shot_mortar"] = mix(boom(0.45, s, 1500, 60), highpass(s.noise(0.05), 1500) * env(0.05, 0.001) * 0.5)
    out["hit_mortar"] = mix(boom(0.9, s, 1100, 45), crackle(0.6, s, 0.01) * 0.6, at=[0, 0.05])
    out["shot_frost"] = mix(sweep(2400, 900, 0.25, "tri") * env(0.25, 0.002, curve=3) * 0.4,
                            bandpass(s.noise(0.3), 3000, 9000) * env(0.3, 0.02, curve=4) * 0.5)
    out["hit_frost"] = mix(*[bell(f, 0.4, 1.5) * 0.4 for f in (1760, 2349, 2960)],
                           highpass(s.noise(0.15), 4000) * env(0.15, 0.001) * 0.5, at=[0, 0.02, 0.04, 0])
    out["shot_tesla"] = zap(0.35, s, 110)
    out["hit_tesla"] = mix(zap(0.18, s, 160), crackle(0.2, s, 0.03) * 0.6)
    out["shot_flame"] = lowpass(s.noise(0.6), 1400) * env(0.6, 0.08, curve=2.5) + crackle(0.6, s, 0.008) * 0.5
    out["hit_flame"] = mix(lowpass(s.noise(0.3), 2000) * env(0.3, 0.005, curve=4), crackle(0.3, s, 0.02) * 0.5)
    out["shot_arcane"] = mix(sweep(300, 1200, 0.35, "sine") * env(0.35, 0.01, curve=2) * 0.6,
                             sweep(450, 1800, 0.35, "tri") * env(0.35, 0.01, curve=2) * 0.3)
    out["hit_arcane"] = mix(echo(bell(note("F#6"), 0.25, 2.0), 0.06, 0.5), sweep(1500, 300, 0.3) * env(0.3) * 0.3)
    out["shot_ballista"] = mix(twang(90, 0.35), thump(0.2, 200, 70, s) * 0.7,
                               highpass(s.noise(0.25), 2000) * env(0.25, 0.03, curve=4) * 0.3)
    out["hit_ballista"] = mix(thump(0.2, 250, 60, s), bandpass(s.noise(0.15), 300, 3000) * env(0.15, 0.001, curve=4) * 0.7)
    bubbles = mix(*[sweep(f, f * 1.8, 0.07) * env(0.07, 0.002) for f in (300, 420, 360, 500)],
                  at=[0, 0.06, 0.11, 0.17])
    out["shot_poison"] = mix(lowpass(s.noise(0.25), 700) * env(0.25, 0.01, curve=3) * 0.5, bubbles * 0.5)
    out["hit_poison"] = mix(lowpass(s.noise(0.35), 500) * env(0.35, 0.005, curve=3) * 0.8, bubbles * 0.6, at=[0, 0.05])

    # Deaths
    out["death_creep"] = mix(sweep(380, 140, 0.3, "saw") * env(0.3, 0.01, curve=3) * 0.3,
                             lowpass(s.noise(0.3), 900) * env(0.3, 0.002, curve=5) * 0.6)
    out["death_flyer"] = mix(sweep(1400, 500, 0.35, "tri") * env(0.35, 0.005, curve=3) * 0.4,
                             bandpass(s.noise(0.5), 800, 4000) * env(0.5, 0.01, curve=4) * 0.4)
    out["death_boss"] = mix(lowpass(sweep(160, 45, 1.4, "saw"), 700) * env(1.4, 0.02, curve=2.5),
                            boom(1.6, s, 700, 40) * 0.8, at=[0, 0.25])

    # Bonus items
    fuse = highpass(s.noise(0.5), 3000) * (0.5 + 0.5 * crackle(0.5, s, 0.05)) * np.linspace(0.3, 0.6, int(0.5 * RATE))
    out["bonus_dynamite"] = mix(fuse, boom(1.2, s, 1600, 50), at=[0, 0.45])
    out["bonus_mine"] = mix(tone(1800, 0.05, "square") * env(0.05) * 0.2, tone(1800, 0.05, "square") * env(0.05) * 0.2,
                            boom(0.9, s, 1300, 55), at=[0, 0.12, 0.25])
    thunder = lowpass(s.noise(1.6), 400 * np.exp(-t_axis(1.6) * 2) + 60) * env(1.6, 0.01, curve=2.5)
    out["bonus_lightning"] = mix(zap(0.3, s, 70) * 0.9, highpass(s.noise(0.08), 1500) * env(0.08, 0.001), normalise(thunder),
                                 at=[0, 0, 0.1])
    out["bonus_icebomb"] = mix(boom(0.6, s, 2500, 70) * 0.6,
                               *[bell(f, 0.7, 1.5) * 0.35 for f in (1319, 1760, 2217, 2637)],
                               bandpass(s.noise(0.8), 4000, 10000) * env(0.8, 0.01, curve=3) * 0.4,
                               at=[0, 0.05, 0.09, 0.13, 0.17, 0.05])
    out["bonus_firebomb"] = mix(boom(1.0, s, 1800, 50), lowpass(s.noise(1.2), 1500) * env(1.2, 0.2, curve=2) * 0.7,
                                crackle(1.2, s, 0.01), at=[0, 0.1, 0.2])
    whoosh = lambda: lowpass(s.noise(0.5), 400 + 2500 * np.sin(np.pi * t_axis(0.5) / 0.5)) * np.sin(np.pi * t_axis(0.5) / 0.5)
    out["bonus_firerain"] = mix(whoosh(), whoosh() * 0.8, whoosh() * 0.7, boom(0.5, s, 1500, 70) * 0.5,
                                boom(0.5, s, 1500, 70) * 0.5, boom(0.7, s, 1500, 60) * 0.6, crackle(1.5, s, 0.01) * 0.6,
                                at=[0, 0.2, 0.45, 0.45, 0.7, 0.95, 0.5])
    # Shots and hits repeat all battle long: they sit below the rest.
    return {k: normalise(v, 0.6 if k.startswith(("shot_", "hit_", "death_creep")) else 0.85) for k, v in out.items()}


# --- MIDI ---------------------------------------------------------------------

class Song:
    """Notes in beats; written as a format-0 MIDI file by mido."""
    TPB = 480

    def __init__(self, bpm):
        self.bpm = bpm
        self.events = []  # (tick, order, message)
        self.programs = {}

    def program(self, channel, program, volume=100, pan=64, reverb=50):
        self.events += [(0, 0, mido.Message("program_change", channel=channel, program=program)),
                        (0, 0, mido.Message("control_change", channel=channel, control=7, value=volume)),
                        (0, 0, mido.Message("control_change", channel=channel, control=10, value=pan)),
                        (0, 0, mido.Message("control_change", channel=channel, control=91, value=reverb))]

    def note(self, channel, beat, beats, pitch, velocity=90):
        on = int(round(beat * self.TPB))
        off = int(round((beat + beats) * self.TPB)) - 1
        self.events.append((on, 2, mido.Message("note_on", channel=channel, note=pitch, velocity=velocity)))
        self.events.append((max(off, on + 1), 1, mido.Message("note_off", channel=channel, note=pitch, velocity=0)))

    def write(self, path):
        track = mido.MidiTrack([mido.MetaMessage("set_tempo", tempo=int(60_000_000 / self.bpm), time=0)])
        last = 0
        # At one tick: programs first, then the notes that end, then those that begin.
        for tick, _, message in sorted(self.events, key=lambda e: (e[0], e[1], e[2].bytes())):
            track.append(message.copy(time=tick - last))
            last = tick
        track.append(mido.MetaMessage("end_of_track", time=0))
        mido.MidiFile(type=0, ticks_per_beat=self.TPB, tracks=[track]).save(path)

    def seconds(self, beats):
        return beats * 60.0 / self.bpm


# Scale degrees -> semitones
MINOR = [0, 2, 3, 5, 7, 8, 10]
DORIAN = [0, 2, 3, 5, 7, 9, 10]
MAJOR = [0, 2, 4, 5, 7, 9, 11]
MIXOLYDIAN = [0, 2, 4, 5, 7, 9, 10]


def degree(scale, root, d):
    octave, idx = divmod(d, len(scale))
    return root + 12 * octave + scale[idx]


def triad(scale, root, d):
    return [degree(scale, root, d + k) for k in (0, 2, 4)]


# GM programs
STRINGS, BRASS, HORN, FLUTE, OBOE, HARP, TIMPANI, CHOIR = 48, 61, 60, 73, 68, 46, 47, 52
PIZZ, CELLO, PICCOLO, TRUMPET, RECORDER, GUITAR, BASSOON, CLARINET = 45, 42, 72, 56, 74, 24, 70, 71
DULCIMER, PAD, FIDDLE, BAGPIPE, CONTRABASS, TROMBONE = 15, 89, 110, 109, 43, 57


def melody_line(rng, scale, root, chords, beats_per_chord, rhythm_bank, low=7, high=14):
    """A phrase that favours chord tones and steps, returned as (beat, length, pitch, scale degree)."""
    notes = []
    d = low + 3
    beat = 0.0
    for c in chords:
        rhythm = rhythm_bank[rng.integers(len(rhythm_bank))]
        assert abs(sum(rhythm) - beats_per_chord) < 1e-6
        tones = [c + 7 * k for k in range(-1, 3)] + [c + 2 + 7 * k for k in range(-1, 3)] + [c + 4 + 7 * k for k in range(-1, 3)]
        for i, length in enumerate(rhythm):
            if i == 0 or rng.random() < 0.4:
                d = min((t for t in tones if low <= t <= high), key=lambda t: abs(t - d) + rng.random() * 2)
            else:
                d = int(np.clip(d + rng.choice([-1, 1, -1, 1, 2, -2]), low, high))
            notes.append((beat, length, degree(scale, root, d), d))
            beat += length
    return notes


def compose(name, seed, bpm, scale, root, progression, lead, style):
    """One loop: an intro bar set, the theme twice (second time varied), a bridge, the theme again."""
    rng = np.random.default_rng(seed)
    song = Song(bpm)
    bpc = 4  # beats per chord (one bar of 4/4)
    song.program(0, lead[0], 105, 64, 60)
    song.program(1, lead[1], 85, 40, 70)
    song.program(2, STRINGS, 80, 88, 80)
    song.program(3, CONTRABASS if style != "calm" else CELLO, 95, 64, 40)
    song.program(4, lead[2], 75, 100, 60)

    rhythms = {
        "march": [[1, 1, 1, 1], [1.5, 0.5, 1, 1], [0.5, 0.5, 1, 2], [1, 0.5, 0.5, 2], [2, 1, 1]],
        "calm": [[2, 2], [3, 1], [1, 1, 2], [4], [1.5, 0.5, 2]],
        "drive": [[0.5, 0.5, 0.5, 0.5, 1, 1], [1, 0.5, 0.5, 1, 1], [0.75, 0.25, 0.5, 0.5, 2], [0.5, 0.5, 1, 2]],
    }[style]
    theme = melody_line(rng, scale, root, progression, bpc, rhythms)
    answer = melody_line(rng, scale, root, progression, bpc, rhythms)
    bridge_prog = [progression[(i + 3) % len(progression)] for i in range(len(progression))]
    bridge = melody_line(rng, scale, root, bridge_prog, bpc, rhythms, 5, 12)
    bar = len(progression) * bpc

    sections = [("theme", progression, theme, 0), ("answer", progression, answer, 1),
                ("bridge", bridge_prog, bridge, 2), ("theme", progression, theme, 1)]
    section_seconds = bar * 60.0 / bpm
    sections = sections[:max(2, min(4, int(round(60.0 / section_seconds))))]  # about a minute
    start = 0.0
    for label, prog, line, voice in sections:
        ch = 0 if voice != 2 else 4
        for b, length, pitch, d in line:
            vel = 92 + int(rng.integers(-8, 9)) + (6 if b % 4 == 0 else 0)
            song.note(ch, start + b, length * 0.95, pitch, vel)
            if voice == 1:  # the second pass doubles the line a third below, in the scale
                song.note(1, start + b, length * 0.95, degree(scale, root, d - 2), vel - 20)
        for i, c in enumerate(prog):
            at = start + i * bpc
            pitches = triad(scale, root, c)
            for p in pitches:
                song.note(2, at, bpc, p - 12, 58 if style == "calm" else 66)
            bass = degree(scale, root, c) - 24
            if style == "march":
                for k in range(4):
                    song.note(3, at + k, 0.9, bass + (7 if k == 2 else 0), 90)
            elif style == "drive":
                for k in range(8):
                    song.note(3, at + k * 0.5, 0.45, bass + (12 if k % 4 == 3 else 0), 88 if k % 2 == 0 else 70)
            else:
                song.note(3, at, bpc * 0.95, bass, 80)
                for k, p in enumerate(pitches + [pitches[1] + 12]):
                    song.note(1, at + k, 1.5, p, 55)
            # percussion on channel 10
            if style == "march":
                for k in range(4):
                    song.note(9, at + k, 0.25, 36 if k % 2 == 0 else 38, 95 if k == 0 else 75)
                song.note(9, at + 3.5, 0.25, 38, 60)
                if i % 2 == 0:
                    song.note(9, at, 0.5, 49 if i == 0 else 57, 60)
            elif style == "drive":
                for k in range(8):
                    song.note(9, at + k * 0.5, 0.25, 42, 60 + (20 if k % 2 == 0 else 0))
                song.note(9, at, 0.5, 36, 100)
                song.note(9, at + 1.5, 0.5, 36, 80)
                song.note(9, at + 2, 0.5, 38, 95)
                song.note(9, at + 3.5, 0.25, 38, 70)
            else:
                if i % 2 == 0:
                    song.note(9, at, 1, 81, 45)  # open triangle
        start += bar
    return song, song.seconds(start)


MUSIC = [
    # name, seed, bpm, scale, root (MIDI), chord degrees, (lead, second, bridge lead), style
    ("music_title", 11, 84, DORIAN, 50, [0, 5, 3, 4, 0, 2, 3, 4], (HORN, HARP, FLUTE), "march"),
    ("music_battle1", 21, 132, MINOR, 52, [0, 5, 6, 4, 0, 3, 5, 4], (TRUMPET, STRINGS, HORN), "drive"),
    ("music_battle2", 31, 120, MINOR, 50, [0, 6, 5, 4, 0, 6, 3, 4], (FIDDLE, PIZZ, BRASS), "drive"),
    ("music_battle3", 41, 112, DORIAN, 45, [0, 3, 0, 4, 5, 3, 6, 4], (BRASS, HORN, OBOE), "march"),
    ("music_map1", 51, 76, MAJOR, 53, [0, 4, 5, 3, 0, 1, 3, 4], (FLUTE, HARP, CLARINET), "calm"),
    ("music_map2", 61, 70, MIXOLYDIAN, 55, [0, 6, 3, 0, 5, 6, 3, 4], (RECORDER, GUITAR, OBOE), "calm"),
]

# File names under audio/music_wav/ for each music macro
MUSIC_FILES = {"music_title": "title", "music_battle1": "battle1", "music_battle2": "battle2",
               "music_battle3": "battle3", "music_map1": "map1", "music_map2": "map2"}


def render(song, seconds, path):
    with tempfile.TemporaryDirectory() as tmp:
        mid = os.path.join(tmp, "song.mid")
        raw = os.path.join(tmp, "song.raw")
        song.write(mid)
        if not os.path.isfile(SOUND_FONT):
            raise artlib.ArtError("audio/make.py: no sound font at %s (tools/art/bootstrap installs fluid-soundfont-gm)"
                                  % SOUND_FONT)
        try:
            subprocess.run(["fluidsynth", "-n", "-i", "-q", "-R", "1", "-C", "0", "-g", "0.6",
                            "-r", str(RATE), "-O", "s16", "-T", "raw", "-F", raw, SOUND_FONT, mid],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        except FileNotFoundError:
            raise artlib.ArtError("audio/make.py: fluidsynth is not installed (tools/art/bootstrap installs it)")
        except subprocess.CalledProcessError as e:
            raise artlib.ArtError("audio/make.py: fluidsynth failed on %s: %s"
                                  % (os.path.basename(path), e.stderr.decode("utf-8", "replace").strip()))
        data = np.frombuffer(open(raw, "rb").read(), dtype="<i2").astype(float).reshape(-1, 2)
    mono = data.mean(axis=1) / 32768.0
    n = int(round(seconds * RATE))
    loop = mono[:n].copy()
    if len(loop) < n:
        loop = np.concatenate([loop, np.zeros(n - len(loop))])
    tail = mono[n:]
    loop[:len(tail)] += tail[:n]  # what rings past the end sounds again over the start
    write_wav(path, normalise(loop, 0.7))


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pcm = np.clip(np.round(samples * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def sounds_xml(effect_names):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- Sound and music names used by the descriptions, and their files. Made by tools/art/audio/make.py -->",
             "<sounds>"]
    for name in effect_names:
        lines.append('\t<sound name="%s" value="##sound_dir##%s##sound_ext##"/>' % (name, name))
    for name, _, *_ in MUSIC:
        lines.append('\t<sound name="%s" value="##music_dir##%s##music_ext##"/>' % (name, MUSIC_FILES[name]))
    lines.append("</sounds>")
    return "\n".join(lines) + "\n"


def main():
    stage = artlib.stage_from_argv()
    only = os.environ.get("AUDIO_ONLY", "")  # "effects" or "music" while working on one half
    fx = effects() if only != "music" else {}
    if fx and sorted(fx) != sorted(EFFECT_NAMES):
        raise artlib.ArtError("audio/make.py: effect list and EFFECT_NAMES differ: %s" % sorted(set(fx) ^ set(EFFECT_NAMES)))
    for name, samples in sorted(fx.items()):
        write_wav(os.path.join(stage, "files/audio/sound_wav", name + ".wav"), samples)
    if only != "effects":
        for name, seed, bpm, scale, root, prog, lead, style in MUSIC:
            song, seconds = compose(name, seed, bpm, scale, root, prog, lead, style)
            render(song, seconds, os.path.join(stage, "files/audio/music_wav", MUSIC_FILES[name] + ".wav"))
    names = sorted(fx) if fx else sorted(EFFECT_NAMES)
    xml = os.path.join(stage, "files/ini/sounds.xml")
    os.makedirs(os.path.dirname(xml), exist_ok=True)
    with open(xml, "w") as f:
        f.write(sounds_xml(names))


EFFECT_NAMES = (["select_place", "wave_start", "finish_level_win", "finish_level_fail", "sound_button", "sound_waveicon",
                 "buy_gear", "sell_gear", "inventory_action", "tower_build", "tower_upgrade", "tower_sell",
                 "death_creep", "death_flyer", "death_boss"]
                + ["shot_" + k for k in KINDS] + ["hit_" + k for k in KINDS]
                + ["bonus_" + b for b in ("dynamite", "mine", "lightning", "icebomb", "firebomb", "firerain")])

if __name__ == "__main__":
    main()
