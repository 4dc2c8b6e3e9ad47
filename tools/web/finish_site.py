#!/usr/bin/env python3
"""Finishes the page's folder after a build: names the service worker's cache after the files it
holds, and writes a gzip copy (NAME.gz) of every file worth compressing and, where the brotli
program is installed, a brotli copy (NAME.br), for servers that send precompressed files."""
import gzip
import hashlib
import shutil
import subprocess
import sys
from pathlib import Path

COMPRESSED = {'.html', '.js', '.css', '.wasm', '.dat', '.webmanifest', '.txt'}


def main(site: Path, worker_template: Path) -> None:
    cached = ['index.html', 'page.js', 'page.css', 'kestrum.js', 'kestrum.wasm',
              'manifest.webmanifest'] + [f'data/da{n}.dat' for n in range(1, 7)]
    digest = hashlib.sha256()
    for name in cached:
        path = site / name
        if path.exists():
            digest.update(name.encode() + b'\0' + path.read_bytes())
    worker = worker_template.read_text().replace('@CACHE_VERSION@', digest.hexdigest()[:16])
    (site / 'sw.js').write_text(worker)
    for path in sorted(site.rglob('*')):
        if path.is_file() and path.suffix in COMPRESSED:
            packed = gzip_copy(path)
            target = path.with_name(path.name + '.gz')
            if not target.exists() or target.read_bytes() != packed:
                target.write_bytes(packed)
            if shutil.which('brotli'):
                subprocess.run(['brotli', '--force', '--best', '--output=' + str(path) + '.br',
                                str(path)], check=True)


def gzip_copy(path):
    """The file gzipped as small as the format allows: zopfli where it is installed (about 5%
    smaller than gzip's best, and as fast to unpack), else gzip -9; either the same bytes from
    any build."""
    if shutil.which('zopfli'):
        return subprocess.run(['zopfli', '--i15', '-c', str(path)], check=True,
                              stdout=subprocess.PIPE).stdout
    return gzip.compress(path.read_bytes(), compresslevel=9, mtime=0)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit('usage: finish_site.py SITE_DIR SW_TEMPLATE')
    main(Path(sys.argv[1]), Path(sys.argv[2]))
