#!/usr/bin/env python3
"""A loopback HTTPS server for tests.

    https_server.py FOLDER [--until-stdin-closes]

Makes a test certificate authority and a server certificate for 127.0.0.1 and
localhost in FOLDER (ca.pem, cert.pem, key.pem) with openssl unless they are
there, listens on 127.0.0.1 at a free port and writes the port to FOLDER/port.

Each request reads FOLDER/routes.json afresh, so a test changes the answers
while the server runs: an object from path to route, a route being
    status   the status code (200 when left out)
    headers  an object of header names to values; "{port}" in a value is
             replaced by the server's port (for redirects back to it)
    body     the body as text, or body_base64 as bytes
    stream   a number of bytes to send after the headers, without a length,
             closing the connection at the end
A path without a route answers 404. Every request is appended to
FOLDER/requests.jsonl as one JSON line: method, path and headers (a list of
[name, value] pairs as sent). It runs until it is terminated or, with
--until-stdin-closes, until its standard input closes, so a test process that
dies leaves no server behind.
"""

import base64
import http.server
import json
import os
import ssl
import subprocess
import sys
import threading


def make_certificates(folder):
    def path(name):
        return os.path.join(folder, name)

    if os.path.exists(path("cert.pem")):
        return

    def openssl(*args):
        subprocess.run(["openssl", *args], check=True, capture_output=True)

    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", path("ca.key"), "-out", path("ca.pem"), "-days", "2", "-subj", "/CN=Loopback Test CA",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", path("key.pem"), "-out", path("server.csr"), "-subj", "/CN=127.0.0.1")
    with open(path("server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                  "extendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n")
    openssl("x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
            "-CAcreateserial", "-out", path("cert.pem"), "-days", "2", "-extfile", path("server.ext"))


class Handler(http.server.BaseHTTPRequestHandler):
    # Answers close their connection unless a length is given; HTTP/1.1 lets a
    # client keep a connection open for the next request.
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.answer(body_wanted=True)

    def do_HEAD(self):
        self.answer(body_wanted=False)

    def answer(self, body_wanted):
        folder = self.server.folder
        entry = {"method": self.command, "path": self.path, "headers": [[k, v] for k, v in self.headers.items()]}
        with self.server.log_lock, open(os.path.join(folder, "requests.jsonl"), "a") as log:
            log.write(json.dumps(entry) + "\n")
        try:
            with open(os.path.join(folder, "routes.json")) as f:
                routes = json.load(f)
        except (OSError, ValueError):
            routes = {}
        route = routes.get(self.path.split("?")[0])
        if route is None:
            route = {"status": 404, "body": "not found"}

        if "body_base64" in route:
            body = base64.b64decode(route["body_base64"])
        else:
            body = route.get("body", "").encode()
        port = str(self.server.server_address[1])
        self.send_response(route.get("status", 200))
        headers = {k: v.replace("{port}", port) for k, v in route.get("headers", {}).items()}
        for name, value in headers.items():
            self.send_header(name, value)
        stream = route.get("stream")
        if stream is not None:
            self.send_header("Connection", "close")
            self.close_connection = True
        elif "content-length" not in (name.lower() for name in headers):
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if not body_wanted:
            return
        try:
            if stream is None:
                self.wfile.write(body)
                return
            chunk = b"x" * 65536
            sent = 0
            while sent < stream:
                piece = chunk[: min(len(chunk), stream - sent)]
                self.wfile.write(piece)
                sent += len(piece)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            self.close_connection = True


def exit_when_stdin_closes():
    sys.stdin.buffer.read()
    os._exit(0)


def main():
    folder = sys.argv[1]
    if "--until-stdin-closes" in sys.argv[2:]:
        threading.Thread(target=exit_when_stdin_closes, daemon=True).start()
    make_certificates(folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.folder = folder
    server.log_lock = threading.Lock()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(os.path.join(folder, "port.tmp"), "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
    server.serve_forever()


if __name__ == "__main__":
    main()
