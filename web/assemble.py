#!/usr/bin/env python3
"""Puts the browser build's site together (scripts/web runs this).

    OUT/index.html, page.js      the page (web/)
    OUT/novel.js, novel.wasm     the program
    OUT/fonts/                   the UI font and the subset of a CJK font the page ships
    OUT/content/                 the demo content, as the desktop game reads it
    OUT/manifest.json            every file the program may read: path, address, size,
                                 and whether the first screens need it before the start

The CJK font is cut down with fontTools' subsetter to the characters the content uses,
the kana and the CJK punctuation, so that a Japanese name or line draws without
shipping the whole font (about 16 MB).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys

UI_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
CJK_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
# Hiragana, Katakana, CJK symbols and punctuation, half- and full-width forms.
CJK_RANGES = ["U+3000-30FF", "U+31F0-31FF", "U+FF00-FFEF"]

# What the splash, the intro and the main menu show and play: fetched before the
# program starts. Everything else is fetched in the background, or when first read.
FIRST = (
    "Resources/XML/main.xml",
    "Resources/game_settings.json",
    "Resources/picture_names.json",
    "Resources/Art/splash.png",
    "Resources/AudioClips/AudioClipgui.ogg",
)
# Background order after the first files: the menus' pictures, the intro, then the
# story, its sounds and the picture bundle.
ORDER = ("Resources/Art/", "StreamingAssets/intro", "Resources/XML/", "Resources/AudioClips/", "StreamingAssets/")
SKIPPED = ("tests/",)  # the story tests stay with the desktop tools


def content_characters(content):
    chars = set()
    for folder, _, names in os.walk(os.path.join(content, "Resources")):
        for name in names:
            if name.endswith((".xml", ".json", ".txt")):
                with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(c for c in f.read() if ord(c) > 0x2E7F)
    return "".join(sorted(chars))


def make_fonts(fonts, content, out_fonts):
    os.makedirs(out_fonts, exist_ok=True)
    shutil.copyfile(UI_FONT, os.path.join(out_fonts, "DejaVuSans.ttf"))
    subset = os.path.join(fonts, "NotoSansCJK-Subset.otf")
    text = content_characters(content)
    stamp = os.path.join(fonts, "subset.txt")
    wanted = text + "|" + ",".join(CJK_RANGES)
    if not (os.path.exists(subset) and os.path.exists(stamp) and open(stamp, encoding="utf-8").read() == wanted):
        os.makedirs(fonts, exist_ok=True)
        command = ["pyftsubset", CJK_FONT, "--font-number=0", "--output-file=" + subset,
                   "--unicodes=" + ",".join(CJK_RANGES), "--layout-features=*", "--no-hinting"]
        if text:
            command.append("--text=" + text)
        subprocess.run(command, check=True)
        with open(stamp, "w", encoding="utf-8") as f:
            f.write(wanted)
    shutil.copyfile(subset, os.path.join(out_fonts, "NotoSansCJK-Subset.otf"))


def copy_tree(source, target):
    """Copies changed files only, and removes what the source no longer has."""
    kept = set()
    for folder, _, names in os.walk(source):
        for name in names:
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, source)
            if relative.startswith(SKIPPED) or name.startswith("."):
                continue
            kept.add(relative)
            destination = os.path.join(target, relative)
            if os.path.exists(destination):
                a, b = os.stat(path), os.stat(destination)
                if a.st_size == b.st_size and a.st_mtime <= b.st_mtime:
                    continue
            os.makedirs(os.path.dirname(destination), exist_ok=True)
            shutil.copy2(path, destination)
    for folder, _, names in os.walk(target):
        for name in names:
            relative = os.path.relpath(os.path.join(folder, name), target)
            if relative not in kept:
                os.remove(os.path.join(folder, name))
    return sorted(kept)


def rank(relative):
    if relative in FIRST:
        return (0, FIRST.index(relative), relative)
    for n, prefix in enumerate(ORDER):
        if relative.startswith(prefix):
            # Chapters in the order of their numbers.
            digits = "".join(c for c in relative if c.isdigit())
            return (1 + n, int(digits) if digits else 0, relative)
    return (1 + len(ORDER), 0, relative)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="folder with novel.js and novel.wasm")
    parser.add_argument("--content", required=True)
    parser.add_argument("--fonts", required=True, help="cache folder for the font subset")
    parser.add_argument("--page", required=True, help="the web/ folder of the sources")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    for name in ("novel.js", "novel.wasm"):
        source = os.path.join(args.program, name)
        if not os.path.exists(source):
            sys.exit("assemble: the program is missing: " + source)
        shutil.copyfile(source, os.path.join(args.out, name))
    for name in ("index.html", "page.js"):
        shutil.copyfile(os.path.join(args.page, name), os.path.join(args.out, name))
    make_fonts(args.fonts, args.content, os.path.join(args.out, "fonts"))
    content = copy_tree(args.content, os.path.join(args.out, "content"))

    files = []
    for relative in sorted(content, key=rank):
        size = os.path.getsize(os.path.join(args.out, "content", relative))
        files.append({"path": "/content/" + relative, "url": "content/" + relative, "size": size,
                      "first": relative in FIRST})
    for name in sorted(os.listdir(os.path.join(args.out, "fonts"))):
        size = os.path.getsize(os.path.join(args.out, "fonts", name))
        # The UI font draws the first frame; the CJK one only what the UI font lacks.
        files.insert(0 if name == "DejaVuSans.ttf" else len(files),
                     {"path": "/fonts/" + name, "url": "fonts/" + name, "size": size,
                      "first": name == "DejaVuSans.ttf"})
    with open(os.path.join(args.out, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump({"files": files}, f, indent=0)


if __name__ == "__main__":
    main()
