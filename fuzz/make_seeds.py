#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/ from the tests' fixtures and the
example project. Run again after a format changes; the files are small and committed. It writes only its own
files: the inputs that long runs kept beside them stay."""
import os
import struct
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
corpus = os.path.join(root, "fuzz", "corpus")


def put(target, name, data):
    folder = os.path.join(corpus, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def read(*path):
    with open(os.path.join(root, *path), "rb") as f:
        return f.read()


def wave(chunks, fmt_size=16, rate=22050):
    body = b"WAVEfmt " + struct.pack("<IHHIIHH", fmt_size, 1, 1, rate, rate * 2, 2, 16) + b"\0" * (fmt_size - 16)
    for cid, data in chunks:
        body += cid + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def samples(*values):
    return struct.pack("<%dh" % len(values), *values)


def replies(*chunks):
    return b"".join(bytes([len(c)]) + c for c in chunks)


def sync_words(words, seed=0x6A4D, factor=0x0F35):
    out, key = b"", seed
    for w in words:
        out += struct.pack("<H", w ^ key)
        if w != 0xFFFF:
            key = (key * factor) & 0xFFFF
    return out


def hex_record(address, kind, data):
    body = bytes([len(data), address >> 8, address & 0xFF, kind]) + data
    return ":" + body.hex().upper() + "%02X" % ((-sum(body)) & 0xFF) + "\r\n"


put("project_file", "demo.vtp", read("examples", "Demo.vtp"))
put("project_file", "lone_cr.vtp", read("examples", "Demo.vtp").replace(b"\r\n[EndSound]", b"\r[EndSound]", 1))

data = samples(3, 5, -3, -1, -32768, 32767, -129, 1)
put("wave", "plain.wav", wave([(b"data", data)]))
put("wave", "list_first.wav", wave([(b"LIST", b"abcdef"), (b"data", data)]))
put("wave", "odd_chunk.wav", wave([(b"odd ", b"abc"), (b"data", data)]))
put("wave", "long_fmt.wav", wave([(b"data", data)], fmt_size=18))
put("wave", "voice_over.wav", wave([(b"data", data)], rate=16000))

for name, (fmt, tracks, division) in {"single": (0, 1, 96), "multi": (1, 3, 480), "smpte": (2, 2, 0xE728)}.items():
    put("midi_header", name + ".mid", b"MThd\0\0\0\6" + struct.pack(">HHH", fmt, tracks, division) + b"MTrk\0\0\0\0")

encoded = ("; made by the encoder\r\n#label#:\r\n    .db1 3, 45, 1, 7, 8, 9\r\n    .db1 10, 11\r\n"
           "    _USE_KZ04\r\n    .end\r\n")
put("encoded_file", "encoded.mca", "\x64" + encoded)
put("encoded_file", "report.txt", "\xc8" + "1234.5 bytes\r\n  2.25 s\r\n8000\r\n")
put("encoded_file", "music.log", "\x64" + "noise\r\n2.5 bytes in encoded file\r\n1.25 s\r\n800.5 bps\r\n1.5 e\r\n2 w\r\n0.4 o\r\n")
put("encoded_file", "three_values.mca", "\x32" + "    .db1 3, 45, 1\r\n    .db1 1, 2, 3, 4\r\n")

put("intel_hex", "segments.hex", hex_record(0, 0, b"\x02\x00\x10") + hex_record(0, 2, b"\x10\x00")
    + hex_record(0x10, 0, b"\x55\xaa") + hex_record(0, 4, b"\x00\x0f") + hex_record(0xfff0, 0, b"\x01")
    + hex_record(0, 5, b"\x00\x00\x00\x00") + ":00000001FF\r\n")

two_words = sync_words([(50 << 9) | 10, (100 << 9) | 5])
put("lip_sync", "config.sync", b"config::labrix 2\r\nwave=a.wav\r\n" + two_words)
put("lip_sync", "marker.sync", b"labrix\n" + sync_words([(10 << 9) | 4, 0xFFFF, (11 << 9) | 2]))

put("zone_file", "two_zones.zon", "; comment\r\nZone one\r\nprogram = 5\r\nnotes 10 to 20\r\nother 9\r\n"
    "zONE\nx 128\n127-0\n")

put("settings", "ph4.ini", "[Version]\r\nVersion=Phonaset 4 (4.0.0) 2026 Vexmoor\r\n[Settings]\r\nComPort=2\r\n"
    "BaudRate=115200\r\nWavEditor=\"/usr/bin/audacity\"\r\nFileList1=/home/ann/a.vtp\r\n; note\r\nLastProject = x\r\n")
put("manager_settings", "config.ini", read("manager", "data", "Config.ini"))
put("manager_settings", "settings.ini", "[Settings]\r\nComPort=/dev/ttyUSB0\r\nLangVR=3\r\nLanguage=1031\r\n")

config = read("manager", "data", "Config.ini").decode("latin-1")
template_values = [line.split("=", 1)[1] for line in config.splitlines() if line.lower().startswith("template=")]
for n, name in enumerate(["Template_KBC1000.bas", "Template_BS2.bs2"]):
    value = template_values[n] if n < len(template_values) else "x|bs2|BASIC^*.bs2^|'%c%c"
    put("code_template", name, value + "\n" + read("manager", "data", name).decode("latin-1"))

put("sound_table_output", "header.h", "\x03#define HELLO 0\r\n#define GOODBYE 1\n#define\n// x\r\n#define NAME\n")
put("sound_table_output", "progress.txt", "\x01Reading 10%\rReading 20%\r\nDone\n\xe9t\xe9\r")

greeting = [b"K", b"V", b"C", b"4"]
put("board_loader", "download.bin", replies(*greeting, b"\x03\x02A", b"\x20A", b"A", b"A", b"A", b"A",
                                            b"\x02" + b"\xff" * 250, b"A"))
put("board_loader", "silent.bin", replies(b"", b"K", b"V", b"x", b"K", b"V", b"C", b"4"))

put("module_session", "connect.bin", replies(b"", b"\x55", b"x", b"A", b"B", b"C", b"o", b"o", b"v", b"A"))
put("module_session", "zeros.bin", bytes(64))
