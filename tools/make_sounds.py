#!/usr/bin/env python3
"""Synthesises the game's sounds and music from scratch and writes them into resources/sounds/.

Every file is made here from tones, chords, sweeps and noise: sound effects as 16-bit mono
WAV, the longer music tracks as 8-bit mono WAV to keep them small, all at 22050 Hz. The
definitions files "sounds.xml" and "music.xml" are written beside them. Standard library
only; the output is the same on every run.

    python3 tools/make_sounds.py [resources folder]
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi

# ---------------------------------------------------------------- building blocks


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def tone(freq, seconds, shape="sine", freq_end=None, vibrato=0.0):
    """A tone whose frequency may glide from freq to freq_end; shapes sine, square, triangle."""
    count = int(seconds * RATE)
    out = []
    phase = 0.0
    end = freq if freq_end is None else freq_end
    for i in range(count):
        t = i / max(count - 1, 1)
        f = freq * (end / freq) ** t  # exponential glide sounds even
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * 5.5 * i / RATE)
        phase += TAU * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "square":
            # A few odd harmonics: softer than a hard square and free of aliasing.
            v = sum(math.sin(k * phase) / k for k in (1, 3, 5, 7)) * 0.8
        elif shape == "triangle":
            v = sum(((-1) ** (n // 2)) * math.sin(n * phase) / (n * n) for n in (1, 3, 5)) * 0.8
        else:
            raise ValueError(shape)
        out.append(v)
    return out


def noise(seconds, seed, smooth=0.0):
    """White noise through a one-pole low-pass: smooth 0 is bright, near 1 dull."""
    rnd = random.Random(seed)
    out = []
    last = 0.0
    for _ in range(int(seconds * RATE)):
        last = smooth * last + (1.0 - smooth) * rnd.uniform(-1.0, 1.0)
        out.append(last)
    peak = max(abs(v) for v in out) or 1.0
    return [v / peak for v in out]


def envelope(samples, attack=0.005, decay=None, release=0.02):
    """Attack ramp, optional exponential decay (time constant in seconds) and a release ramp."""
    count = len(samples)
    a = max(int(attack * RATE), 1)
    r = max(int(release * RATE), 1)
    out = []
    for i, v in enumerate(samples):
        g = min(1.0, i / a)
        if decay:
            g *= math.exp(-(i / RATE) / decay)
        if i > count - r:
            g *= (count - i) / r
        out.append(v * g)
    return out


def mix(*parts):
    """Adds (offset seconds, samples, gain) parts into one buffer."""
    length = max(int(off * RATE) + len(s) for off, s, _ in parts)
    out = [0.0] * length
    for off, s, gain in parts:
        start = int(off * RATE)
        for i, v in enumerate(s):
            out[start + i] += v * gain
    return out


def normalise(samples, peak=0.85):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


def note(name):
    """Frequency of a note such as "A4", "C#5"."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12.0)


def pluck(name, seconds, shape="sine", decay=0.12, gain=1.0):
    return [v * gain for v in envelope(tone(note(name), seconds, shape), decay=decay)]


def arpeggio(names, step, length, shape="sine", decay=0.15):
    return mix(*[(i * step, pluck(n, length, shape, decay), 1.0) for i, n in enumerate(names)])


def formant_voice(vowels, f0, seconds, seed):
    """A sung vowel line: a glottal pulse train through two resonators per vowel."""
    formants = {"a": (730, 1090), "o": (570, 840), "i": (270, 2290), "e": (530, 1840), "u": (300, 870)}
    count = int(seconds * RATE)
    rnd = random.Random(seed)
    phase = 0.0
    source = []
    for i in range(count):
        f = f0 * (1.0 + 0.03 * math.sin(TAU * 5.0 * i / RATE)) * (1.0 - 0.15 * i / count)
        phase += f / RATE
        if phase >= 1.0:
            phase -= 1.0
        source.append((1.0 - 2.0 * phase) * 0.6 + rnd.uniform(-0.05, 0.05))
    out = [0.0] * count
    per = count // len(vowels)
    for index, vowel in enumerate(vowels):
        lo = index * per
        hi = count if index == len(vowels) - 1 else lo + per
        for freq in formants[vowel]:
            # Two-pole resonator.
            r = math.exp(-math.pi * 90.0 / RATE)
            c1 = 2.0 * r * math.cos(TAU * freq / RATE)
            c2 = -r * r
            y1 = y2 = 0.0
            for i in range(lo, hi):
                y = source[i] * (1.0 - r) + c1 * y1 + c2 * y2
                out[i] += y
                y2, y1 = y1, y
    return envelope(out, attack=0.03, release=0.08)


# ---------------------------------------------------------------- the sound effects


def sound_effects():
    """Name -> list of (file name, samples, preload); several entries are variants."""
    fx = {}

    def add(name, file_name, samples, preload=False):
        fx.setdefault(name, []).append((file_name, normalise(samples), preload))

    # Interface
    add("click", "click.wav", envelope(tone(1250, 0.035, "square"), attack=0.001, decay=0.01, release=0.005), True)
    add("click", "click_2.wav", envelope(tone(1400, 0.035, "square"), attack=0.001, decay=0.01, release=0.005), True)
    add("select_alphabetical_tab", "tab.wav",
        envelope(tone(900, 0.05, "triangle", 1300), attack=0.001, decay=0.015, release=0.005))
    # The alphabet list glides to a letter: one of two slides, rising or falling.
    add("encyclopedia_sorting_slide_0", "sorting_slide_0.wav",
        envelope(mix((0.0, noise(0.25, 81, 0.85), 0.5), (0.0, tone(700, 0.25, "sine", 1400), 0.5)),
                 attack=0.03, release=0.08))
    add("encyclopedia_sorting_slide_1", "sorting_slide_1.wav",
        envelope(mix((0.0, noise(0.25, 82, 0.85), 0.5), (0.0, tone(1400, 0.25, "sine", 700), 0.5)),
                 attack=0.03, release=0.08))
    add("wrong_click", "wrong_click.wav", envelope(tone(160, 0.14, "square", 110), attack=0.002, decay=0.05))
    add("no", "no.wav", mix((0.0, envelope(tone(330, 0.13, "square"), decay=0.08), 1.0),
                            (0.13, envelope(tone(247, 0.18, "square"), decay=0.1), 1.0)))
    add("notification_appear", "notification.wav",
        mix((0.0, pluck("E6", 0.2, decay=0.08), 1.0), (0.09, pluck("B6", 0.22, decay=0.1), 0.9)))
    add("children_mode_on", "children_mode_on.wav", arpeggio(["C5", "E5", "G5", "C6"], 0.07, 0.15, "triangle", 0.06))

    # Elements and groups
    add("element_click", "element_click.wav",
        envelope(mix((0.0, tone(1800, 0.05, "sine", 900), 1.0), (0.0, noise(0.05, 11, 0.5), 0.3)),
                 attack=0.001, decay=0.012, release=0.005), True)
    add("move", "move.wav", envelope(tone(600, 0.07, "triangle", 420), attack=0.002, decay=0.02))
    add("group_open", "group_open.wav", envelope(tone(300, 0.22, "triangle", 900), attack=0.01, decay=0.12))
    add("group_close", "group_close.wav", envelope(tone(900, 0.22, "triangle", 300), attack=0.01, decay=0.12))
    add("new_element", "new_element.wav", arpeggio(["C5", "E5", "G5", "C6", "E6"], 0.05, 0.22, "sine", 0.07))
    add("new_element", "new_element_2.wav", arpeggio(["D5", "F#5", "A5", "D6", "F#6"], 0.05, 0.22, "sine", 0.07))
    add("old_element", "old_element.wav",
        mix((0.0, pluck("G4", 0.25, "triangle", 0.1), 1.0), (0.07, pluck("D5", 0.25, "triangle", 0.1), 0.8)))
    add("synthesis_complete", "synthesis_complete.wav",
        mix(*[(0.0, pluck(n, 0.3, "sine", 0.1), 1.0) for n in ("A4", "C#5", "E5", "A5")]))
    add("flight", "flight.wav",
        envelope(mix((0.0, noise(0.35, 21, 0.85), 0.7), (0.0, tone(500, 0.35, "sine", 1500), 0.3)),
                 attack=0.1, release=0.1))
    add("flash", "flash.wav",
        envelope(mix((0.0, noise(0.18, 31, 0.2), 0.6), (0.0, tone(2400, 0.18, "sine", 1200), 0.5)),
                 attack=0.002, decay=0.06))

    # Hints and goods
    add("hint", "hint.wav", arpeggio(["C6", "E6", "G6"], 0.05, 0.2, "sine", 0.08))
    add("hint_recharged", "hint_recharged.wav", arpeggio(["G5", "B5", "D6", "G6"], 0.045, 0.18, "sine", 0.07))
    add("hint_buy", "hint_buy.wav", mix((0.0, pluck("B5", 0.08, "square", 0.05), 0.8),
                                        (0.07, pluck("E6", 0.2, "square", 0.09), 0.8)))

    # Screens, mini-games and the wheel
    add("credits_screen_whoosh", "whoosh.wav",
        [v * math.sin(math.pi * i / (0.4 * RATE)) for i, v in enumerate(noise(0.4, 41, 0.9))])
    add("quest_intro_transition", "quest_intro.wav",
        envelope(mix((0.0, noise(0.45, 51, 0.8), 0.6), (0.0, tone(220, 0.45, "triangle", 440), 0.5)),
                 attack=0.15, release=0.15))
    add("match_blast", "match_blast.wav",
        envelope(mix((0.0, noise(0.35, 61, 0.6), 1.0), (0.0, tone(120, 0.35, "sine", 50), 0.8)),
                 attack=0.002, decay=0.09))
    add("wof_turn", "wof_turn.wav",
        mix(*[(i * 0.06, envelope(noise(0.02, 70 + i, 0.3), attack=0.001, decay=0.005, release=0.002), 1.0)
              for i in range(8)]))
    add("wof_win", "wof_win.wav",
        mix((0.0, arpeggio(["C5", "E5", "G5"], 0.09, 0.2, "square", 0.08), 0.7),
            (0.27, pluck("C6", 0.3, "square", 0.12), 0.8), (0.27, pluck("G5", 0.3, "sine", 0.12), 0.5)))
    return fx


def voices():
    """Voice lines: short sung syllables rather than words."""
    return {
        "miss": [("voice_miss.wav", normalise(formant_voice("uo", 180, 0.4, 81)))],
        "new_element": [("voice_new_element.wav", normalise(formant_voice("ai", 220, 0.45, 82)))],
        "yorn_thanks": [("voice_thanks.wav", normalise(formant_voice("ae", 200, 0.4, 83)))],
        # The keeper's greeting in the garden's cutscene.
        "teaser_keeper": [("voice_teaser_keeper.wav", normalise(formant_voice("oae", 160, 0.9, 84)))],
    }


# ---------------------------------------------------------------- the music


def track(bpm, bars, chords, melody, seed, bass_shape="triangle", lead_shape="square"):
    """Four beats a bar: a bass note on each beat, a soft chord per bar, a plucked melody in
    eighths (None rests) and a quiet hat on the off-beats."""
    beat = 60.0 / bpm
    parts = []
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        start = bar * 4 * beat
        for n in chord[1:]:
            parts.append((start, envelope(tone(note(n), 4 * beat, "sine"), attack=0.08, release=0.3), 0.12))
        for b in range(4):
            parts.append((start + b * beat, pluck(chord[0], beat * 0.9, bass_shape, 0.25), 0.35))
            parts.append((start + (b + 0.5) * beat,
                          envelope(noise(0.04, seed + bar * 4 + b, 0.1), attack=0.001, decay=0.01), 0.06))
    for i, n in enumerate(melody):
        if n is not None:
            parts.append((i * beat / 2, pluck(n, beat * 0.8, lead_shape, 0.18), 0.22))
    total = bars * 4 * beat
    out = mix(*parts)[: int(total * RATE)]
    # Short fades at both ends so the track joins itself and the next without a click.
    return envelope(normalise(out, 0.8), attack=0.02, release=0.05)


def music_tracks():
    main = track(
        100, 2,
        [("C3", "E4", "G4", "C5"), ("F2", "F4", "A4", "C5")],
        ["E5", None, "G5", "E5", "D5", None, "C5", None,
         "C5", None, "E5", "A5", "G5", None, "C5", None],
        101)
    play = track(
        120, 2,
        [("D3", "F4", "A4", "D5"), ("C3", "E4", "G4", "C5")],
        ["A5", "F5", "D5", "F5", "A5", None, "G5", "F5",
         "E5", "G5", "C6", "G5", "E5", None, "D5", None],
        201, lead_shape="triangle")
    intro = track(
        90, 1,
        [("G2", "D4", "G4", "B4")],
        ["D5", None, "G5", None, "B5", None, "D6", None],
        301, lead_shape="sine")
    # The garden's cutscene: four slow bars, one for each stage.
    teaser = track(
        80, 4,
        [("C3", "G4", "C5", "E5"), ("A2", "E4", "A4", "C5"), ("F2", "F4", "A4", "C5"), ("G2", "D4", "G4", "B4")],
        ["E5", None, "G5", None, "C6", None, None, None,
         "A5", None, "E5", None, "C5", None, None, None,
         "F5", None, "A5", None, "C6", None, "A5", None,
         "G5", None, "D5", None, "B4", None, None, None],
        401, lead_shape="sine")
    return {"theme_main": ("theme_main.wav", main), "theme_play": ("theme_play.wav", play),
            "intro": ("intro.wav", intro), "teaser_garden": ("teaser_garden.wav", teaser)}


# ---------------------------------------------------------------- writing


def write_wav(path, samples, bits):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(bits // 8)
        out.setframerate(RATE)
        if bits == 16:
            data = struct.pack("<%dh" % len(samples), *(int(max(-1.0, min(1.0, v)) * 32767) for v in samples))
        else:
            # 8-bit WAV is unsigned around 128.
            data = bytes(int(max(-1.0, min(1.0, v)) * 127) + 128 for v in samples)
        out.writeframes(data)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    folder = os.path.join(root, "sounds")
    os.makedirs(folder, exist_ok=True)

    lines = ["<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<Sounds>"]
    for name, variants in sound_effects().items():
        for file_name, samples, preload in variants:
            write_wav(os.path.join(folder, file_name), samples, 16)
            extra = " preload=\"1\"" if preload else ""
            lines.append("\t<Sound name=\"%s\"%s>%s</Sound>" % (name, extra, file_name))
    for name, variants in voices().items():
        for file_name, samples in variants:
            write_wav(os.path.join(folder, file_name), samples, 16)
            lines.append("\t<Voice name=\"%s\">%s</Voice>" % (name, file_name))
    lines.append("</Sounds>")
    with open(os.path.join(folder, "sounds.xml"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")

    lines = ["<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<Musics>"]
    for name, (file_name, samples) in music_tracks().items():
        write_wav(os.path.join(folder, file_name), samples, 8)
        volume = " volume=\"0.8\"" if name not in ("intro", "teaser_garden") else ""
        lines.append("\t<Music name=\"%s\"%s>%s</Music>" % (name, volume, file_name))
    lines += [
        "\t<PlayLists crossfade=\"0.5\">",
        "\t\t<!-- The menus have their track, play has its own. -->",
        "\t\t<List id=\"main\">",
        "\t\t\t<Item name=\"theme_main\"/>",
        "\t\t</List>",
        "\t\t<List id=\"play\">",
        "\t\t\t<Item name=\"theme_play\"/>",
        "\t\t</List>",
        "\t</PlayLists>",
        "</Musics>",
    ]
    with open(os.path.join(folder, "music.xml"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
