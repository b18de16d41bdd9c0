#!/usr/bin/env python3
"""A loopback HTTPS server for tests: routes per test, read from a JSON file
at every request so a test may change them, and a request log.

Usage: loopback_https.py --address A --port P --cert C --key K --routes R --log L

Port 0 takes a free port. Prints "ready <port>" once listening, and ends when
its standard input closes, so a test process that dies leaves no server behind.

Routes: {"/path": {"status": 200, "file": "/abs/file" | "body": "text",
  "contentLength": n (stated, default the body's size) | null (none: the body
  then ends with the connection), "send": n (bytes of the body actually sent),
  "location": "url" (with a 3xx status), "headers": {"Name": "value"},
  "stream": n (n bytes sent without a length instead of the body),
  "headStatus": n (the status a HEAD gets instead), "close": true (the
  connection closed unanswered), "silent": true (no answer for a minute),
  "trickle": s (the body sent a byte at a time, s seconds apart)}}.
  Unknown paths answer 404.
Log: one JSON line per request: method, path, headers (a list of [name,
value] pairs as sent) and the body bytes sent.
"""
import argparse
import http.server
import json
import os
import ssl
import sys
import threading
import time

log_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        self.answer(False)

    def do_GET(self):
        self.answer(True)

    def answer(self, with_body):
        with open(self.server.routes_path) as routes_file:
            route = json.load(routes_file).get(self.path.split("?")[0])
        sent = 0
        try:
            if route is None:
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.send_header("Connection", "close")
                self.end_headers()
                return
            if route.get("close"):
                return
            if route.get("silent"):
                time.sleep(60)
                return
            if "file" in route:
                with open(route["file"], "rb") as body_file:
                    body = body_file.read()
            else:
                body = route.get("body", "").encode()
            status = route.get("status", 200)
            if self.command == "HEAD":
                status = route.get("headStatus", status)
            self.send_response(status)
            if "location" in route:
                self.send_header("Location", route["location"])
            for name, value in route.get("headers", {}).items():
                self.send_header(name, value)
            stream = route.get("stream")
            stated = None if stream is not None else route.get("contentLength", len(body))
            if stated is not None:
                self.send_header("Content-Length", str(stated))
            self.send_header("Connection", "close")
            self.end_headers()
            if with_body and stream is not None:
                chunk = b"x" * 65536
                while sent < stream:
                    self.wfile.write(chunk[: min(len(chunk), stream - sent)])
                    sent += min(len(chunk), stream - sent)
            elif with_body and "trickle" in route:
                for byte in body[: route.get("send", len(body))]:
                    self.wfile.write(bytes([byte]))
                    self.wfile.flush()
                    sent += 1
                    time.sleep(route["trickle"])
            elif with_body:
                body = body[: route.get("send", len(body))]
                for start in range(0, len(body), 65536):
                    self.wfile.write(body[start : start + 65536])
                    sent += len(body[start : start + 65536])
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass
        finally:
            self.close_connection = True
            entry = {"method": self.command, "path": self.path, "sent": sent,
                     "headers": [[k, v] for k, v in self.headers.items()]}
            with log_lock, open(self.server.log_path, "a") as log:
                log.write(json.dumps(entry) + "\n")


def exit_when_stdin_closes():
    sys.stdin.buffer.read()
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    for option in ("address", "cert", "key", "routes", "log"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--port", type=int, required=True)
    arguments = parser.parse_args()
    threading.Thread(target=exit_when_stdin_closes, daemon=True).start()
    server = http.server.ThreadingHTTPServer((arguments.address, arguments.port), Handler)
    server.daemon_threads = True
    server.routes_path = arguments.routes
    server.log_path = arguments.log
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(arguments.cert, arguments.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(f"ready {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
