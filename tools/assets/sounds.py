"""Synthesised sound effects and the looping music, written as WAV and encoded to MP3 with lame."""
import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 22050
LAME = "/usr/bin/lame"
TABLE_SIZE = 4096
SINE = [math.sin(2 * math.pi * i / TABLE_SIZE) for i in range(TABLE_SIZE)]


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def tone(buf, start, length, freq, amp, attack=0.005, decay=0.0, release=0.02, partials=((1, 1.0),),
         glide=None, vibrato=(0.0, 0.0), wrap=False):
    """Adds a note: `partials` are (frequency ratio, level); `decay` is an exponential rate per
    second; `glide` an end frequency reached exponentially; `wrap` folds the note round the
    buffer's end (for loops)."""
    n = len(buf)
    i0 = int(start * RATE)
    count = int(length * RATE)
    phases = [0.0] * len(partials)
    vib_rate, vib_depth = vibrato
    for k in range(count):
        t = k / RATE
        f = freq if glide is None else freq * (glide / freq) ** (t / length)
        if vib_depth:
            f *= 1 + vib_depth * math.sin(2 * math.pi * vib_rate * t)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-decay * t)
        left = length - t
        if left < release:
            env *= max(0.0, left / release)
        s = 0.0
        for p, (ratio, level) in enumerate(partials):
            phases[p] = (phases[p] + f * ratio * TABLE_SIZE / RATE) % TABLE_SIZE
            s += level * SINE[int(phases[p])]
        i = i0 + k
        if wrap:
            buf[i % n] += amp * env * s
        elif i < n:
            buf[i] += amp * env * s


def noise(buf, start, length, amp, rng, envelope, lowpass=None, highpass=None):
    """Adds filtered white noise; `envelope(t)` gives the level, `lowpass(t)` and `highpass(t)`
    the one-pole cut-offs in Hz (None: unfiltered)."""
    i0 = int(start * RATE)
    lp = hp_in = hp_out = 0.0
    for k in range(int(length * RATE)):
        t = k / RATE
        x = rng.uniform(-1.0, 1.0)
        if lowpass is not None:
            a = 1 - math.exp(-2 * math.pi * lowpass(t) / RATE)
            lp += a * (x - lp)
            x = lp
        if highpass is not None:
            r = math.exp(-2 * math.pi * highpass(t) / RATE)
            hp_out = r * (hp_out + x - hp_in)
            hp_in = x
            x = hp_out
        if i0 + k < len(buf):
            buf[i0 + k] += amp * envelope(t) * x


def normalise(buf, peak):
    top = max(abs(v) for v in buf) or 1.0
    return [v * peak / top for v in buf]


def soft_clip(buf, drive):
    k = math.tanh(drive)
    return [math.tanh(v * drive) / k for v in buf]


def fade_edges(buf, seconds=0.004):
    n = int(seconds * RATE)
    for i in range(min(n, len(buf))):
        buf[i] *= i / n
        buf[-1 - i] *= i / n
    return buf


BELL = ((1, 1.0), (2.76, 0.25), (5.4, 0.08))
WARM = ((1, 1.0), (2, 0.25), (3, 0.08))
SOFT_SQUARE = ((1, 1.0), (3, 0.18), (5, 0.06))


# -- effects ------------------------------------------------------------------------------

def button(rng):
    b = silence(0.12)
    tone(b, 0, 0.11, 1250, 0.8, attack=0.002, decay=38, glide=760, partials=((1, 1.0), (2, 0.2)))
    noise(b, 0, 0.012, 0.35, rng, lambda t: 1 - t / 0.012, lowpass=lambda t: 4000)
    return fade_edges(normalise(b, 0.85))


def tile_wind(rng):
    length = 0.6
    b = silence(length)
    noise(b, 0, length, 1.0, rng, lambda t: math.sin(math.pi * min(1.0, t / length)) ** 2 * (1 - 0.4 * t / length),
          lowpass=lambda t: 600 + 2600 * math.sin(math.pi * min(1.0, t / length)), highpass=lambda t: 250)
    return fade_edges(normalise(b, 0.8))


def move_success(rng):
    b = silence(0.35)
    tone(b, 0, 0.12, 230, 0.9, attack=0.002, decay=30, glide=150)
    noise(b, 0, 0.02, 0.3, rng, lambda t: 1 - t / 0.02, lowpass=lambda t: 2500)
    tone(b, 0.015, 0.3, midi(81), 0.35, attack=0.003, decay=12, partials=BELL)
    tone(b, 0.05, 0.28, midi(88), 0.25, attack=0.003, decay=13, partials=BELL)
    return fade_edges(normalise(b, 0.85))


def move_fail(rng):
    b = silence(0.32)
    tone(b, 0, 0.13, midi(64), 0.6, attack=0.004, decay=10, glide=midi(62), partials=SOFT_SQUARE)
    tone(b, 0.13, 0.18, midi(59), 0.6, attack=0.004, decay=9, glide=midi(57), partials=SOFT_SQUARE)
    return fade_edges(normalise(b, 0.75))


def explode(rng):
    b = silence(0.9)
    tone(b, 0, 0.15, 170, 0.6, attack=0.002, decay=25, glide=90)
    for i, note in enumerate((84, 88, 91, 96)):
        tone(b, 0.045 * i, 0.75 - 0.045 * i, midi(note), 0.3, attack=0.002, decay=6, partials=BELL)
    noise(b, 0, 0.7, 0.25, rng, lambda t: math.exp(-t * 6), highpass=lambda t: 3500)
    return fade_edges(normalise(b, 0.85))


def game_over(rng):
    b = silence(1.8)
    for i, note in enumerate((67, 64, 60)):
        tone(b, 0.32 * i, 0.5, midi(note), 0.5, attack=0.01, decay=3, partials=WARM, vibrato=(5.5, 0.004))
    for note in (48, 55, 60):
        tone(b, 0.96, 0.84, midi(note), 0.32, attack=0.02, decay=2.2, release=0.3, partials=WARM,
             vibrato=(5, 0.003))
    return fade_edges(normalise(b, 0.8))


def bomb(rng):
    b = silence(1.3)
    noise(b, 0, 0.03, 0.9, rng, lambda t: 1 - t / 0.03)
    noise(b, 0, 1.25, 1.0, rng, lambda t: math.exp(-t * 3.5), lowpass=lambda t: 900 * math.exp(-t * 2) + 120)
    tone(b, 0, 1.1, 110, 0.9, attack=0.003, decay=3.2, glide=34)
    return fade_edges(normalise(soft_clip(normalise(b, 1.0), 2.2), 0.8))


def high_score(rng):
    b = silence(1.4)
    bright = ((1, 1.0), (2, 0.35), (3, 0.18), (4, 0.08))
    for i, note in enumerate((72, 76, 79)):
        tone(b, 0.1 * i, 0.25, midi(note), 0.4, attack=0.004, decay=5, partials=bright)
    for note in (72, 76, 79, 84):
        tone(b, 0.3, 1.05, midi(note), 0.28, attack=0.01, decay=2.5, release=0.25, partials=bright,
             vibrato=(6, 0.003))
    for i, note in enumerate((96, 100, 103, 108)):
        tone(b, 0.32 + 0.06 * i, 0.6, midi(note), 0.1, attack=0.002, decay=7, partials=BELL)
    return fade_edges(normalise(b, 0.85))


# -- music --------------------------------------------------------------------------------

BPM = 80
BEAT = 60.0 / BPM
# Two bars per chord: Cmaj7, Am7, Fmaj7, G6 (MIDI notes).
CHORDS = [(48, (60, 64, 67, 71)), (45, (57, 60, 64, 67)), (41, (57, 60, 64, 65)), (43, (55, 59, 62, 64))]
SCALE = (72, 74, 76, 79, 81, 84)  # C major pentatonic for the bell line


def music(rng):
    """A calm 24-second loop; every note that runs past the end folds round to the start,
    so the file loops without a seam."""
    bars_per_chord = 2
    length = BEAT * 4 * bars_per_chord * len(CHORDS)
    b = silence(length)
    for c, (root, notes) in enumerate(CHORDS):
        start = c * bars_per_chord * 4 * BEAT
        span = bars_per_chord * 4 * BEAT
        for note in notes:
            for detune in (0.9985, 1.0015):
                tone(b, start, span + 1.5, midi(note) * detune, 0.09, attack=1.2, release=1.6,
                     partials=((1, 1.0), (2, 0.18)), wrap=True)
        for bar in range(bars_per_chord):
            for beat in (0, 2.5):
                tone(b, start + (bar * 4 + beat) * BEAT, 1.6, midi(root - 12), 0.28, attack=0.01, decay=1.8,
                     release=0.2, partials=WARM, wrap=True)
        chord_tones = [n + 12 for n in notes] + [n for n in SCALE]
        for step in range(bars_per_chord * 8):
            if step % 8 in (3, 7) or rng.random() < 0.25:
                continue
            note = rng.choice(chord_tones)
            velocity = 0.1 + 0.06 * rng.random()
            tone(b, start + step * BEAT / 2, 1.4, midi(note), velocity, attack=0.004, decay=2.8, release=0.3,
                 partials=BELL, wrap=True)
    return normalise(b, 0.8)


EFFECTS = {
    "button.mp3": button,
    "tile_wind.mp3": tile_wind,
    "Move-Success.mp3": move_success,
    "Move-Fail.mp3": move_fail,
    "Explode.mp3": explode,
    "GameOver.mp3": game_over,
    "bomb.mp3": bomb,
    "fk_highscore.mp3": high_score,
}


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in samples))


def encode(samples, target, bitrate):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, samples)
        subprocess.run([LAME, "--quiet", "--noreplaygain", "-m", "m", "-b", str(bitrate), wav, target], check=True)


def make(out):
    for i, (name, synth) in enumerate(sorted(EFFECTS.items())):
        encode(synth(random.Random(100 + i)), out.path("snd", name), 48)
    encode(music(random.Random(2024)), out.path("snd", "bg.mp3"), 56)
