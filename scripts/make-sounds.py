#!/usr/bin/env python3
"""Writes the application's short notification sounds to resources/sounds/ as 16-bit mono WAV.

Each sound is a few sine tones with a soft attack and decay; run again after changing a recipe.
"""
import math
import pathlib
import struct
import wave

RATE = 22050
# name: list of (frequency in Hz, seconds)
RECIPES = {
    "order": [(880, 0.09), (1320, 0.14)],
    "welcome": [(523, 0.12), (659, 0.12), (784, 0.2)],
    "cancelOrder": [(660, 0.1), (440, 0.16)],
    "connectionLost": [(440, 0.18), (330, 0.18), (220, 0.28)],
    "banner": [(988, 0.12)],
    "bannerAlert": [(1175, 0.08), (0, 0.05), (1175, 0.08)],
}


def tone(freq, seconds):
    count = int(RATE * seconds)
    edge = max(1, int(RATE * 0.01))
    for i in range(count):
        envelope = min(1.0, i / edge, (count - i) / edge)
        value = math.sin(2 * math.pi * freq * i / RATE) if freq else 0.0
        yield int(32767 * 0.4 * envelope * value)


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "resources" / "sounds"
    out.mkdir(parents=True, exist_ok=True)
    for name, parts in RECIPES.items():
        samples = [s for freq, secs in parts for s in tone(freq, secs)]
        with wave.open(str(out / f"{name}.wav"), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(struct.pack(f"<{len(samples)}h", *samples))


if __name__ == "__main__":
    main()
