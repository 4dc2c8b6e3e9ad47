#!/usr/bin/env python3
"""Serves the page's folder on 127.0.0.1 only, sending a file's precompressed copy (NAME.br) or
(NAME.gz) when the request accepts brotli or gzip. Each copy has its own ETag and Last-Modified,
and a request that names the copy it holds gets a 304 with no body. Nothing outside the folder is
ever sent: a path is resolved first, and any path that leaves the folder, or names a hidden
file, is refused."""
import argparse
import email.utils
import http.server
import os
from pathlib import Path

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
    '.dat': 'application/octet-stream',
    '.txt': 'text/plain; charset=utf-8',
}


def unchanged(headers, tag: str, modified: int) -> bool:
    """Whether the request's validators say that it holds this copy already: If-None-Match
    names its ETag (weakly compared, as for a GET), or without one, If-Modified-Since is no
    earlier than its time."""
    if_none_match = headers.get('If-None-Match')
    if if_none_match is not None:
        held = [part.strip().removeprefix('W/') for part in if_none_match.split(',')]
        return '*' in held or tag in held
    since = headers.get('If-Modified-Since')
    if since is None:
        return False
    try:
        when = email.utils.parsedate_to_datetime(since)
    except (TypeError, ValueError):
        return False
    return when is not None and modified <= int(when.timestamp())


def accepted(header: str, coding: str) -> bool:
    """Whether an Accept-Encoding header takes `coding` (named, or by "*"), with no q=0."""
    for part in header.split(','):
        name, _, params = part.strip().partition(';')
        if name.strip().lower() in (coding, '*'):
            return params.replace(' ', '') not in ('q=0', 'q=0.0', 'q=0.00', 'q=0.000')
    return False


class Handler(http.server.BaseHTTPRequestHandler):
    root: Path = Path('.')
    server_version = 'kestrum'
    sys_version = ''

    def file_for(self, url_path: str):
        path = url_path.split('?', 1)[0].split('#', 1)[0]
        parts = [part for part in path.split('/') if part]
        if any(part.startswith('.') or '\\' in part or '\0' in part for part in parts):
            return None
        if not all(part.isprintable() for part in parts):
            return None
        file = (self.root / Path(*parts)) if parts else self.root
        try:
            file = file.resolve(strict=True)
        except (OSError, RuntimeError):
            return None
        if file != self.root and self.root not in file.parents:
            return None
        if file.is_dir():
            file = file / 'index.html'
        return file if file.is_file() else None

    def send(self, head_only: bool) -> None:
        from urllib.parse import unquote
        file = self.file_for(unquote(self.path))
        if file is None:
            self.send_error(404)
            return
        body_file = file
        encoding = None
        for coding, suffix in (('br', '.br'), ('gzip', '.gz')):
            packed = file.with_name(file.name + suffix)
            if accepted(self.headers.get('Accept-Encoding', ''), coding) and packed.is_file():
                body_file, encoding = packed, coding
                break
        status = body_file.stat()
        # One tag a copy: the brotli, gzip and plain bytes of a file differ.
        tag = f'"{status.st_mtime_ns:x}-{status.st_size:x}{"-" + encoding if encoding else ""}"'
        modified = int(status.st_mtime)
        fresh = unchanged(self.headers, tag, modified)
        body = b'' if fresh else body_file.read_bytes()
        self.send_response(304 if fresh else 200)
        if not fresh:
            self.send_header('Content-Type', TYPES.get(file.suffix, 'application/octet-stream'))
            self.send_header('Content-Length', str(len(body)))
        self.send_header('ETag', tag)
        self.send_header('Last-Modified', email.utils.formatdate(modified, usegmt=True))
        self.send_header('Vary', 'Accept-Encoding')
        # Each visit asks again, and a file that has not changed costs a 304: the service worker
        # and the page are looked at anew, and a new build names its cache anew.
        self.send_header('Cache-Control', 'no-cache')
        self.send_header('X-Content-Type-Options', 'nosniff')
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.end_headers()
        if not head_only and not fresh:
            self.wfile.write(body)

    def do_GET(self) -> None:  # noqa: N802 (the server's names)
        self.send(False)

    def do_HEAD(self) -> None:  # noqa: N802
        self.send(True)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('folder')
    parser.add_argument('--port', type=int, default=8070)
    args = parser.parse_args()
    Handler.root = Path(args.folder).resolve(strict=True)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', args.port), Handler)
    print(f'kestrum in the browser: open http://127.0.0.1:{server.server_address[1]}/ '
          '(Ctrl+C stops the server)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    os.umask(0o077)
    main()
