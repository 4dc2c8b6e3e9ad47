#!/usr/bin/env python3
"""Copies the page's script or style sheet into the site without its comments, indentation and
blank lines, which the browser has no use for: the page's whole transfer stays within its
budget, and the source keeps its comments. Only whole-line comments go from a script, and a
script with a template string over several lines is refused, as its indentation is its text."""
import re
import sys
from pathlib import Path


def lean_script(text: str, name: str) -> str:
    lines = text.splitlines()
    for number, line in enumerate(lines, 1):
        if line.count('`') % 2:
            sys.exit(f'{name}:{number}: a template string over several lines; cannot copy it lean')
    kept = [line.strip() for line in lines if line.strip() and not line.strip().startswith('//')]
    return '\n'.join(kept) + '\n'


def lean_style(text: str) -> str:
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    return '\n'.join(line.strip() for line in text.splitlines() if line.strip()) + '\n'


def main(source: Path, target: Path) -> None:
    text = source.read_text()
    lean = lean_style(text) if source.suffix == '.css' else lean_script(text, str(source))
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_text(lean)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit('usage: copy_lean.py SOURCE TARGET')
    main(Path(sys.argv[1]), Path(sys.argv[2]))
