#!/usr/bin/env python3
"""A small HTTP file-transfer server for the tests, on 127.0.0.1 only.

  file_server.py <folder> [--tls <certificate and key file>] [--digest <user>:<password>]

POST (any path) takes a multipart/form-data body whose part "File" is the file: it is kept in <folder>/stored and the
answer is its file-transfer description (application/vnd.gsma.rcs-ft-http+xml) with the address it is served at,
GET /files/<id>. With --digest, a POST without a valid digest answer (MD5, qop auth, realm "files") gets a 401
challenge. Control files in <folder>: "slow" makes the server send and read 16 KiB every 50 ms; "fail" answers every
request 500. Each upload is listed in <folder>/uploads.log as "<name>\t<content type>\t<size>". Prints the port it
listens on, then serves until stdin closes.
"""
import hashlib
import http.server
import os
import re
import secrets
import ssl
import sys
import threading
import time

FOLDER = sys.argv[1]
STORED = os.path.join(FOLDER, "stored")
os.makedirs(STORED, exist_ok=True)
TLS = sys.argv[sys.argv.index("--tls") + 1] if "--tls" in sys.argv else None
DIGEST = sys.argv[sys.argv.index("--digest") + 1] if "--digest" in sys.argv else None
REALM = "files"
NONCES = set()
CHUNK = 16384


def slow():
    return os.path.exists(os.path.join(FOLDER, "slow"))


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body=b"", headers=None):
        self.send_response(status)
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def authorized(self):
        if not DIGEST:
            return True
        user, password = DIGEST.split(":", 1)
        header = self.headers.get("Authorization", "")
        if not header.startswith("Digest "):
            return False
        fields = dict(re.findall(r'(\w+)="?([^",]*)"?', header[7:]))
        if fields.get("username") != user or fields.get("nonce") not in NONCES:
            return False
        ha1 = md5(f"{user}:{REALM}:{password}")
        ha2 = md5(f"POST:{fields.get('uri', '')}")
        if fields.get("qop") == "auth":
            expected = md5(f"{ha1}:{fields['nonce']}:{fields.get('nc', '')}:{fields.get('cnonce', '')}:auth:{ha2}")
        else:
            expected = md5(f"{ha1}:{fields['nonce']}:{ha2}")
        return fields.get("response") == expected

    def read_body(self):
        length = int(self.headers.get("Content-Length", "0"))
        data = b""
        while len(data) < length:
            part = self.rfile.read(min(CHUNK, length - len(data)))
            if not part:
                break
            data += part
            if slow():
                time.sleep(0.05)
        return data

    def do_POST(self):
        if os.path.exists(os.path.join(FOLDER, "fail")):
            self.read_body()
            return self.reply(500)
        body = self.read_body()
        if not self.authorized():
            nonce = secrets.token_hex(8)
            NONCES.add(nonce)
            return self.reply(401, b"", {"WWW-Authenticate": f'Digest realm="{REALM}", nonce="{nonce}", qop="auth"'})
        if not body:
            return self.reply(204)
        match = re.search(r'boundary="?([^";]+)"?', self.headers.get("Content-Type", ""))
        if not match:
            return self.reply(400)
        boundary = b"--" + match.group(1).encode()
        for part in body.split(boundary):
            head, sep, data = part.partition(b"\r\n\r\n")
            if not sep or b'name="File"' not in head:
                continue
            data = data[:-2] if data.endswith(b"\r\n") else data
            name = re.search(rb'filename="([^"]*)"', head)
            kind = re.search(rb"Content-Type: *([^\r\n]+)", head, re.I)
            name = name.group(1).decode() if name else "file"
            kind = kind.group(1).decode() if kind else "application/octet-stream"
            ident = secrets.token_hex(8)
            with open(os.path.join(STORED, ident), "wb") as f:
                f.write(data)
            with open(os.path.join(FOLDER, "uploads.log"), "a") as log:
                log.write(f"{name}\t{kind}\t{len(data)}\n")
            scheme = "https" if TLS else "http"
            url = f"{scheme}://127.0.0.1:{self.server.server_address[1]}/files/{ident}"
            xml = ('<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<file xmlns="urn:gsma:params:xml:ns:rcs:rcs:fthttp">\n'
                   '<file-info type="file">\n'
                   f"<file-size>{len(data)}</file-size>\n"
                   f"<file-name>{esc(name)}</file-name>\n"
                   f"<content-type>{esc(kind)}</content-type>\n"
                   f'<data url="{esc(url)}" until="2099-01-01T00:00:00Z"/>\n'
                   "</file-info>\n</file>\n")
            return self.reply(200, xml.encode(), {"Content-Type": "application/vnd.gsma.rcs-ft-http+xml"})
        return self.reply(400)

    def do_GET(self):
        if os.path.exists(os.path.join(FOLDER, "fail")):
            return self.reply(500)
        match = re.fullmatch(r"/files/([0-9a-f]+)", self.path)
        path = os.path.join(STORED, match.group(1)) if match else None
        if not path or not os.path.exists(path):
            return self.reply(404)
        with open(path, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            for at in range(0, len(data), CHUNK):
                self.wfile.write(data[at:at + CHUNK])
                if slow():
                    self.wfile.flush()
                    time.sleep(0.05)
        except (BrokenPipeError, ConnectionResetError):
            pass


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A client that goes away in the middle (a cancelled transfer) is no error of the server.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError, ssl.SSLError)):
            super().handle_error(request, client_address)


server = Server(("127.0.0.1", 0), Handler)
server.daemon_threads = True
if TLS:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(TLS)
    server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
threading.Thread(target=server.serve_forever, daemon=True).start()
sys.stdin.read()
server.shutdown()
