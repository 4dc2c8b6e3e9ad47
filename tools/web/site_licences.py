#!/usr/bin/env python3
"""Writes the page's licences.txt: kestrum's licence, then the licences of what kestrum.wasm
compiles in from giflib's source package (its encoder, and the allocation helper that carries a
licence of its own, as the package's copyright file records it)."""
import re
import sys
from pathlib import Path


def stanza_licence(copyright_file: str, file_name: str) -> tuple[str, str, str]:
    """The copyright, licence name and text of `file_name`'s stanza in a Debian copyright file."""
    for stanza in copyright_file.split('\n\n'):
        if not re.search(rf'^Files:.*\b{re.escape(file_name)}\b', stanza, re.M):
            continue
        holder = re.search(r'^Copyright: *(.*)$', stanza, re.M).group(1)
        name, _, text = stanza.partition('License: ')[2].partition('\n')
        lines = [re.sub(r'^ \* ?', '', line).rstrip() for line in text.splitlines()]
        return holder, name.strip(), '\n'.join(line if line != '.' else '' for line in lines).strip()
    raise SystemExit(f'no stanza for {file_name} in the copyright file')


def main(output: Path, licence: Path, giflib: Path) -> None:
    holder, name, text = stanza_licence((giflib / 'debian/copyright').read_text(),
                                        'openbsd-reallocarray.c')
    parts = [
        ('kestrum: the page, its script and kestrum.wasm (MIT)', licence.read_text().strip()),
        ("giflib's GIF encoder, compiled into kestrum.wasm for the clips (MIT)",
         (giflib / 'COPYING').read_text().strip()),
        (f"giflib's allocation helper openbsd-reallocarray.c, compiled into kestrum.wasm ({name})",
         f'Copyright {holder}\n\n{text}'),
    ]
    rule = '=' * 72
    output.write_text(''.join(f'{rule}\n{title}\n{rule}\n\n{body}\n\n' for title, body in parts))


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit('usage: site_licences.py OUTPUT LICENSE GIFLIB_SOURCE')
    main(Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3]))
