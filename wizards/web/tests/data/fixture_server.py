# Serves the fixture site on a free port of 127.0.0.1 and prints the port.
# /go.html answers with a redirect to /target.html, /to-file.html with one to
# the local file named second on the command line.
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/go.html":
            self.send_response(302)
            self.send_header("Location", "/target.html")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path == "/to-file.html":
            self.send_response(302)
            self.send_header("Location", "file://" + sys.argv[2])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=sys.argv[1]))
print(server.server_address[1], flush=True)
server.serve_forever()
