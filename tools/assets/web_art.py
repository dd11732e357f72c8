"""The web build's copy of the game's data: every PNG of res/ re-encoded as lossless WebP
(the same pixels in about two thirds of the bytes), under its own name, so that the game
and its layouts name the same files; everything else copied as it is.

    /usr/bin/python3 tools/assets/web_art.py DEST

tools/web.sh runs it. A file is written again only when its source is newer; files whose
source went are removed.
"""
import os
import shutil
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check  # noqa: E402

FOLDERS = ("common", "gameui", "rate", "snd")


def write_webp(source, dest):
    with Image.open(source) as img:
        # Only the bytes differ: the engine and the page read WebP whatever the name says.
        img.save(dest, "WEBP", lossless=True, quality=100, method=6, exact=True)


def main(argv):
    if len(argv) != 1:
        print(__doc__.strip().splitlines()[-4].strip(), file=sys.stderr)
        return 2
    dest_root = argv[0]
    for folder in FOLDERS:
        source_dir = os.path.join(check.RES, folder)
        dest_dir = os.path.join(dest_root, folder)
        os.makedirs(dest_dir, exist_ok=True)
        names = set(os.listdir(source_dir))
        for name in sorted(names):
            source, dest = os.path.join(source_dir, name), os.path.join(dest_dir, name)
            if os.path.exists(dest) and os.path.getmtime(dest) >= os.path.getmtime(source):
                continue
            if name.endswith(".png"):
                write_webp(source, dest + ".tmp")
                os.replace(dest + ".tmp", dest)
            else:
                shutil.copyfile(source, dest)
        for name in sorted(set(os.listdir(dest_dir)) - names):
            os.remove(os.path.join(dest_dir, name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
