"""Draws, synthesises and writes every asset in res/, then checks the result.

    /usr/bin/python3 tools/assets/make_assets.py [--no-sound]

The output is committed; builds never run this. Seeds are fixed, so a rerun with the same
Pillow and lame gives the same files.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import app_icon  # noqa: E402
import board_art  # noqa: E402
import check  # noqa: E402
import effects  # noqa: E402
import layouts  # noqa: E402
import sheet  # noqa: E402
import sounds  # noqa: E402
import ui_art  # noqa: E402


class Output:
    """Writes into res/<folder>/ and remembers what it wrote."""

    def __init__(self, res):
        self.res = res
        self.written = set()

    def path(self, folder, name):
        directory = os.path.join(self.res, folder)
        os.makedirs(directory, exist_ok=True)
        self.written.add((folder, name))
        return os.path.join(directory, name)

    def png(self, folder, name, img):
        img.save(self.path(folder, name), optimize=True)

    def jpeg(self, folder, name, img):
        img.save(self.path(folder, name), quality=88, optimize=True)

    def json(self, folder, name, data):
        self.text(folder, name, json.dumps(data, indent=1, ensure_ascii=False) + "\n")

    def text(self, folder, name, content):
        with open(self.path(folder, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(content)

    def remove_stale(self, keep_sounds):
        """Deletes files a previous run wrote that this one did not."""
        for folder in check.FOLDERS:
            directory = os.path.join(self.res, folder)
            for name in sorted(os.listdir(directory)) if os.path.isdir(directory) else []:
                if (folder, name) in self.written or (keep_sounds and folder == "snd"):
                    continue
                os.remove(os.path.join(directory, name))
                print("removed stale " + os.path.join(folder, name))


def main(argv):
    with_sound = "--no-sound" not in argv
    out = Output(check.RES)
    tiles = board_art.make(out)
    frames = dict(tiles)
    frames.update(ui_art.make(out, tiles))
    frames.update(effects.make(out))
    sheet.make(out, frames)
    layouts.make(out)
    app_icon.make(out)
    if with_sound:
        sounds.make(out)
    out.remove_stale(keep_sounds=not with_sound)
    return check.main()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
