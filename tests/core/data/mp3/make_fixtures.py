#!/usr/bin/env python3
"""Makes the MP3 heads that the song head tests read, and prints each file's whole size.

Each fixture is the first few kilobytes of a real encoding, as a probe receives them: the tag,
then the first frames. The songs are encoded whole with LAME from a tone made here, of a known
length, so a length read from a head can be checked against the seconds encoded; the whole
encoding's size is what the server's Content-Range would tell, and is printed for the tests'
table. The tags are written here byte by byte, so each version and text encoding is exactly the
one named. The VBRI header (Fraunhofer's) is built by hand, as no Debian encoder writes it.

Needs python3 and lame (apt-get install lame). Run it from anywhere; it rewrites the fixtures
beside itself. The tests never run it.
"""

import io
import math
import os
import struct
import subprocess
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
HEAD_BYTES = 4096  # audio bytes kept after the tag


def pcm(seconds, rate, channels):
    """A tone whose pitch and loudness move each second, with some noise, so VBR varies."""
    seconds_of_sound = []
    for second in range(7):
        frames = bytearray()
        pitch = 220.0 * (1 + second / 3.0)
        seed = second * 7919 + 1
        for i in range(rate):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            noise = (seed / 0x7FFFFFFF - 0.5) * 2000 * (second % 3)
            value = int(8000 * math.sin(2 * math.pi * pitch * i / rate) + noise)
            frames += struct.pack("<h", value) * channels
        seconds_of_sound.append(bytes(frames))
    return b"".join(seconds_of_sound[s % 7] for s in range(seconds))


def encode(seconds, rate_khz, channels, args):
    rate = int(round(rate_khz * 1000))
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "out.mp3")
        subprocess.run(
            ["lame", "--quiet", "-r", "-s", str(rate_khz), "--bitwidth", "16", "--signed",
             "--little-endian", "-m", "m" if channels == 1 else "j", "--resample", str(rate_khz)]
            + args + ["-", out],
            input=pcm(seconds, rate, channels), check=True)
        with open(out, "rb") as f:
            return f.read()


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def text(encoding, value):
    if encoding == 0:
        return bytes([0]) + value.encode("latin-1")
    if encoding == 1:
        return bytes([1]) + value.encode("utf-16")  # with its byte-order mark
    if encoding == 2:
        return bytes([2]) + value.encode("utf-16-be")
    return bytes([3]) + value.encode("utf-8")


def id3v22(frames):
    body = b"".join(name.encode() + struct.pack(">I", len(data))[1:] + data
                    for name, data in frames)
    return b"ID3\x02\x00\x00" + syncsafe(len(body)) + body


def id3v23(frames, padding=0):
    body = b"".join(name.encode() + struct.pack(">I", len(data)) + b"\0\0" + data
                    for name, data in frames) + bytes(padding)
    return b"ID3\x03\x00\x00" + syncsafe(len(body)) + body


def id3v24(frames, padding=0):
    body = b"".join(name.encode() + syncsafe(len(data)) + b"\0\0" + data
                    for name, data in frames) + bytes(padding)
    return b"ID3\x04\x00\x00" + syncsafe(len(body)) + body


def frame_length(header):
    """The length of the MPEG-1/2/2.5 Layer III frame that starts with these four bytes."""
    version = (header[1] >> 3) & 3  # 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    rates = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}
    kbps = ([0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320] if version == 3
            else [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160])
    bitrate = kbps[header[2] >> 4] * 1000
    rate = rates[version][(header[2] >> 2) & 3]
    padding = (header[2] >> 1) & 1
    return (144 if version == 3 else 72) * bitrate // rate + padding


def frames_of(stream):
    offsets = []
    at = 0
    while at + 4 <= len(stream) and stream[at] == 0xFF:
        offsets.append(at)
        at += frame_length(stream[at:at + 4])
    return offsets


def with_vbri(stream):
    """The stream with a first frame holding a VBRI header that counts its frames and bytes."""
    frames = frames_of(stream)
    header = bytearray(stream[:4])
    header[2] = (9 << 4) | (header[2] & 0x0C)  # 128 kbit/s at the stream's rate, no padding
    length = frame_length(header)
    toc = 100
    vbri = (b"VBRI" + struct.pack(">HHH", 1, 1104, 75)
            + struct.pack(">II", len(stream) + length, len(frames) + 1)
            + struct.pack(">HHHH", toc, 1, 2, max(1, len(frames) // toc)) + bytes(2 * toc))
    first = bytes(header) + bytes(32) + vbri
    return first + bytes(length - len(first)) + stream


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def song(name, tag, audio, keep=HEAD_BYTES):
    write(name, tag + audio[:keep])
    print(f"{name}\t{len(tag) + len(audio)}")


def main():
    titles = [("TT2", "TIT2"), ("TP1", "TPE1"), ("TAL", "TALB"), ("TRK", "TRCK"),
              ("TYE", "TYER")]

    def frames(version, encoding, values):
        return [(names[0 if version == 2 else 1], text(encoding, value))
                for names, value in zip(titles, values)]

    # ID3v2.2, UTF-16 texts; CBR 128 kbit/s with a LAME "Info" header.
    song("v22_utf16_cbr128_info.mp3",
         id3v22(frames(2, 1, ["Café Song", "Zoë Artist", "Album Ü", "4", "1998"])),
         encode(187, 44.1, 2, ["-b", "128"]))
    # ID3v2.3, UTF-16 texts; VBR with a Xing header.
    song("v23_utf16_vbr_xing.mp3",
         id3v23(frames(3, 1, ["Песня", "Исполнитель", "Альбом", "12/14", "2004"]), padding=512),
         encode(243, 44.1, 2, ["-V", "2"]))
    # ID3v2.4, UTF-8 texts and the year as a recording time; CBR 320 kbit/s, no VBR header.
    v24 = [(name, data) for name, data in frames(3, 3, ["夜の歌", "歌手", "アルバム", "7", ""])
           if name != "TYER"] + [("TDRC", text(3, "2011-05-02"))]
    song("v24_utf8_cbr320.mp3", id3v24(v24), encode(95, 44.1, 2, ["-b", "320", "-t"]),
         keep=8192)
    # ID3v2.4, UTF-16BE texts; CBR 64 kbit/s mono, no VBR header.
    song("v24_utf16be_cbr64.mp3",
         id3v24(frames(3, 2, ["Title BE", "Artist BE", "Album BE", "1", ""])[:4]),
         encode(61, 44.1, 1, ["-b", "64", "-t"]))
    # No tag; CBR 128 kbit/s, no VBR header.
    song("untagged_cbr128.mp3", b"", encode(150, 44.1, 2, ["-b", "128", "-t"]))
    # MPEG-2 at 22.05 kHz, VBR with a Xing header.
    song("mpeg2_22khz_vbr_xing.mp3",
         id3v23(frames(3, 0, ["Low Rate", "Artist", "", "", ""])[:2]),
         encode(121, 22.05, 2, ["-V", "5"]))
    # MPEG-2.5 at 8 kHz mono, CBR 16 kbit/s, no VBR header.
    song("mpeg25_8khz_cbr16.mp3", b"", encode(77, 8, 1, ["-b", "16", "-t"]))
    # VBR with a Fraunhofer VBRI header in its first frame.
    vbr = with_vbri(encode(133, 44.1, 2, ["-V", "4", "-t"]))
    song("vbri.mp3", id3v23(frames(3, 0, ["VBRI Song", "VBRI Artist", "", "", ""])[:2]), vbr)
    # A tag larger than a probe's first 64 KiB: an 80 KiB picture.
    picture = b"\x89PNG\r\n\x1a\n" + bytes(80 * 1024)
    apic = (b"\x00image/png\x00\x03\x00" + picture)
    song("large_tag_cbr128.mp3",
         id3v23(frames(3, 0, ["Pictured", "Painter", "Gallery", "2", "2020"])
                + [("APIC", apic)]),
         encode(200, 44.1, 2, ["-b", "128", "-t"]))
    # Free format at 44.1 kHz: no bit rate in the frame headers.
    song("free_format.mp3", b"", encode(64, 44.1, 2, ["--freeformat", "-b", "360", "-t"]))
    # A broken first frame: a header whose frame is cut short by the next frame, then the song.
    cbr = encode(90, 44.1, 2, ["-b", "128", "-t"])
    song("broken_first_frame.mp3", id3v23(frames(3, 0, ["Mended", "", "", "", ""])[:1]),
         cbr[:4] + bytes(100) + cbr)
    # Cut after the tag: the whole file is a tag.
    tag_only = id3v23(frames(3, 0, ["Nothing Else", "Cutter", "", "", ""])[:2])
    write("tag_only.mp3", tag_only)
    print(f"tag_only.mp3\t{len(tag_only)}")
    # Pages and archives served under an .mp3 name.
    write("html_page.mp3", b"<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>"
          b"<body><h1>Not Found</h1><p>The file was not found on this server.</p></body>"
          b"</html>\n" * 20)
    write("text.mp3", ("Lyrics of the song, not the song. \xff\xfb is no frame.\n" * 40)
          .encode("latin-1"))
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("song.mp3", encode(20, 44.1, 2, ["-b", "128"]))
    write("zip_archive.mp3", archive.getvalue()[:8192])
    print(f"zip_archive.mp3\t{len(archive.getvalue())}")


if __name__ == "__main__":
    main()
