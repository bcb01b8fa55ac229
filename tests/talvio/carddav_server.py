#!/usr/bin/env python3
"""A small CardDAV server for the tests, on 127.0.0.1 only.

Serves one address book at /books/user/contacts/ whose cards are the *.vcf files of the folder given, with Basic
authentication (user "user", password "secret"), discovery from "/" through the principal, PROPFIND, REPORT
(addressbook-query and addressbook-multiget), GET, PUT and DELETE with ETags. While a file named "fail" exists in
the folder every request is answered 500. Prints the port it listens on, then serves until stdin closes.
"""
import base64
import hashlib
import http.server
import os
import re
import sys
import threading
import urllib.parse

FOLDER = sys.argv[1]
BOOK = "/books/user/contacts/"
AUTH = "Basic " + base64.b64encode(b"user:secret").decode()


def etag_of(data):
    return '"' + hashlib.md5(data).hexdigest() + '"'


def card_path(href):
    name = urllib.parse.unquote(href[len(BOOK):])
    if not href.startswith(BOOK) or not re.fullmatch(r"[A-Za-z0-9_.-]+\.vcf", name):
        return None
    return os.path.join(FOLDER, name)


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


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

    def body(self):
        n = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(n) if n else b""

    def guard(self):
        self.body_bytes = self.body()
        if os.path.exists(os.path.join(FOLDER, "fail")):
            self.reply(500, b"failing on purpose")
            return False
        if self.headers.get("Authorization") != AUTH:
            self.reply(401, b"", {"WWW-Authenticate": 'Basic realm="contacts"'})
            return False
        return True

    def multistatus(self, responses):
        xml = '<?xml version="1.0" encoding="utf-8"?><d:multistatus xmlns:d="DAV:" ' \
              'xmlns:c="urn:ietf:params:xml:ns:carddav">' + "".join(responses) + "</d:multistatus>"
        self.reply(207, xml.encode(), {"Content-Type": "application/xml; charset=utf-8"})

    @staticmethod
    def response(href, props):
        return "<d:response><d:href>%s</d:href><d:propstat><d:prop>%s</d:prop>" \
               "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>" % (esc(href), props)

    def cards(self):
        for name in sorted(os.listdir(FOLDER)):
            if name.endswith(".vcf"):
                with open(os.path.join(FOLDER, name), "rb") as f:
                    yield BOOK + name, f.read()

    def do_PROPFIND(self):
        if not self.guard():
            return
        path = self.path
        depth = self.headers.get("Depth", "0")
        if path in ("/", "/.well-known/carddav"):
            self.multistatus([self.response(path, "<d:resourcetype><d:collection/></d:resourcetype>"
                                                  "<d:current-user-principal><d:href>/principals/user/</d:href>"
                                                  "</d:current-user-principal>")])
        elif path == "/principals/user/":
            self.multistatus([self.response(path, "<d:resourcetype><d:principal/></d:resourcetype>"
                                                  "<c:addressbook-home-set><d:href>/books/user/</d:href>"
                                                  "</c:addressbook-home-set>")])
        elif path == "/books/user/":
            out = [self.response(path, "<d:resourcetype><d:collection/></d:resourcetype>")]
            if depth != "0":
                out.append(self.response(BOOK, "<d:resourcetype><d:collection/><c:addressbook/></d:resourcetype>"))
            self.multistatus(out)
        elif path == BOOK:
            out = [self.response(BOOK, "<d:resourcetype><d:collection/><c:addressbook/></d:resourcetype>")]
            if depth != "0":
                for href, data in self.cards():
                    out.append(self.response(href, "<d:getetag>%s</d:getetag><d:resourcetype/>" % esc(etag_of(data))))
            self.multistatus(out)
        else:
            self.reply(404)

    def do_REPORT(self):
        if not self.guard():
            return
        if self.path != BOOK:
            return self.reply(404)
        text = self.body_bytes.decode()
        with_data = "address-data" in text
        if "addressbook-multiget" in text:
            hrefs = [urllib.parse.unquote(h) for h in re.findall(r"<d:href>([^<]*)</d:href>", text)]
            selected = []
            for href in hrefs:
                path = card_path(href)
                if path and os.path.exists(path):
                    with open(path, "rb") as f:
                        selected.append((href, f.read()))
        else:
            selected = list(self.cards())
        out = []
        for href, data in selected:
            props = "<d:getetag>%s</d:getetag>" % esc(etag_of(data))
            if with_data:
                props += "<c:address-data>%s</c:address-data>" % esc(data.decode())
            out.append(self.response(href, props))
        self.multistatus(out)

    def do_GET(self):
        if not self.guard():
            return
        path = card_path(self.path)
        if not path or not os.path.exists(path):
            return self.reply(404)
        with open(path, "rb") as f:
            data = f.read()
        self.reply(200, data, {"ETag": etag_of(data), "Content-Type": "text/vcard"})

    def do_PUT(self):
        if not self.guard():
            return
        path = card_path(self.path)
        if not path:
            return self.reply(403)
        exists = os.path.exists(path)
        current = etag_of(open(path, "rb").read()) if exists else None
        if self.headers.get("If-None-Match") == "*" and exists:
            return self.reply(412)
        match = self.headers.get("If-Match")
        if match and match != current:
            return self.reply(412)
        with open(path, "wb") as f:
            f.write(self.body_bytes)
        self.reply(204 if exists else 201, b"", {"ETag": etag_of(self.body_bytes)})

    def do_DELETE(self):
        if not self.guard():
            return
        path = card_path(self.path)
        if not path or not os.path.exists(path):
            return self.reply(404)
        match = self.headers.get("If-Match")
        if match and match != etag_of(open(path, "rb").read()):
            return self.reply(412)
        os.remove(path)
        self.reply(204)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
threading.Thread(target=server.serve_forever, daemon=True).start()
sys.stdin.read()
server.shutdown()
