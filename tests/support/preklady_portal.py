#!/usr/bin/env python3
"""A translation portal of our own for the tests, on loopback only.

It checks every request as the portal's SOAP 1.2 service expects it (path,
Content-Type with the action, user agent, envelope, the operation's element
and its fields in order, the session cookie of the login) and answers as the
service's types say. Whatever it refuses is answered with a SOAP fault whose
text begins "REFUSED", and written to the log.

    preklady_portal.py SCENARIO.json LOG.txt
        prints "PORT <n>" and serves until its standard input closes
    preklady_portal.py SCENARIO.json LOG.txt -- COMMAND...
        runs COMMAND with PLG_PORTAL_URL=http://127.0.0.1:<n> and answers
        its exit code

The scenario (JSON): namespace, password (or password_sha256), languages [{ID, SysName, PubName,
file_hex}], old_texts [IDs], commit {New, ...}, fault {op, nth, text},
malformed {op, nth, kind: base64|xml|id}, echo_password (a failed login's
fault quotes the password it got), tls (serve HTTPS with a self-signed
certificate made for the run, which a client that checks certificates
refuses), hostile {kind} (answers no portal of ours should send, below). The
log has one line per request; the password never goes into it.

Hostile answers (a scenario's "hostile" kind, or a path beginning
/hostile/<kind>, so that one portal serves a normal and a hostile client):
    junk_base64      GetLanguageFile: base64 with junk after its first group
    padding_inside   GetLanguageFile: "QQ==QUJD", padding inside the text
    huge_file        GetLanguageFile: 400 MB of base64, streamed
    trickle          GetLanguageFile: one byte every 50 ms, never done
    many_elements    GetLanguages: 20 MB of <z/>
    many_attributes  GetLanguages: one element with 200,000 attributes
    deep             GetLanguages: elements nested 100,000 deep
    forged_name      GetLanguages: a PubName with CR LF and a false line after it
"""

import base64
import hashlib
import json
import os
import secrets
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ET
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SOAP12 = "http://www.w3.org/2003/05/soap-envelope"
PATH = "/preklady/wsTranslationPortal.asmx"
USER_AGENT = "PlugVorlenPlanPrace"
FIELDS = {
    "Login": ["LoginName", "Password", "ApiVer"],
    "Logoff": [],
    "GetLanguages": [],
    "GetLanguageFile": ["Language", "Typ"],
    "PutTexts": ["Texts"],
    "CheckTexts": [],
    "Commit": ["ResolveByDeleting", "ResolveByPreserving"],
    "GetTexts": ["Language"],
}
TEXT_FIELDS = ["ID", "CZ", "I", "EN", "DE", "SK", "PL", "RO", "A", "C"]
BINARY_FIELDS = {"CZ", "I", "EN", "DE", "SK", "PL", "RO"}
TYPES_OF_FILE = {"HeliosOrangeLangDll", "HeliosOrangeLangDllSource", "HeliosOrangePluginLangDll",
                 "HeliosOrangePluginLangDllSource", "VisualStudioResx", "HeliosGreenLangXml",
                 "GenericDelphiSource", "GenericCSharpSource"}
COMMIT_FIELDS = ["New", "Changed", "Activated", "Deactivated", "InfosChanged", "AuthorsChanged",
                 "CategoriesChanged"]


class Refused(Exception):
    pass


class Fault(Exception):
    pass


class Streamed:
    """An answer written in parts as the client reads it, its length not announced."""

    def __init__(self, length_and_parts):
        self.length, self.parts = length_and_parts


def esc(text):
    return (str(text).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


class Portal:
    def __init__(self, scenario, log_path):
        self.s = scenario
        self.ns = scenario["namespace"]
        self.log_file = open(log_path, "w", encoding="utf-8")
        self.lock = threading.Lock()
        self.sessions = set()
        self.calls = {}

    def log(self, line):
        with self.lock:
            self.log_file.write(line + "\n")
            self.log_file.flush()

    def q(self, name):
        return "{%s}%s" % (self.ns, name)

    def children(self, element, names, where):
        got = [c.tag for c in element]
        want = [self.q(n) for n in names]
        if got != want:
            raise Refused("%s: fields %s, expected %s" % (where, [t.split("}")[-1] for t in got], names))
        return list(element)

    def integer(self, element, where):
        try:
            return int(element.text.strip())
        except (AttributeError, ValueError):
            raise Refused("%s is not an int" % where)

    def binary(self, element, where):
        try:
            return base64.b64decode((element.text or "").encode("ascii"), validate=True)
        except Exception:
            raise Refused("%s is not base64" % where)

    def envelope(self, inner):
        return ('<?xml version="1.0" encoding="utf-8"?>'
                '<soap:Envelope xmlns:soap="%s" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
                'xmlns:xsd="http://www.w3.org/2001/XMLSchema"><soap:Body>%s</soap:Body></soap:Envelope>'
                % (SOAP12, inner))

    def fault(self, text):
        return self.envelope('<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>'
                             '<soap:Reason><soap:Text xml:lang="cs">%s</soap:Text></soap:Reason></soap:Fault>'
                             % esc(text))

    def response(self, op, result=None):
        if result is None:
            return self.envelope('<%sResponse xmlns="%s" />' % (op, esc(self.ns)))
        return self.envelope('<%sResponse xmlns="%s"><%sResult>%s</%sResult></%sResponse>'
                             % (op, esc(self.ns), op, result, op, op))

    # ---- one request ----

    def handle(self, headers, path, body):
        """Answers (bytes or a Streamed answer, cookie or None)."""
        self.hostile = self.s.get("hostile", {}).get("kind")
        if path.startswith("/hostile/"):
            self.hostile, path = path[len("/hostile/"):].split("/", 1)
            path = "/" + path
        if path != PATH:
            raise Refused("path %s" % path)
        agent = headers.get("User-Agent", "")
        if agent != USER_AGENT:
            raise Refused("user agent %r" % agent)
        ctype = headers.get("Content-Type", "")
        parts = [p.strip() for p in ctype.split(";")]
        if parts[0].lower() != "application/soap+xml":
            raise Refused("content type %r" % ctype)
        params = {}
        for p in parts[1:]:
            if "=" in p:
                k, v = p.split("=", 1)
                params[k.strip().lower()] = v.strip()
        if params.get("charset", "").lower() != "utf-8":
            raise Refused("charset in %r" % ctype)
        action = params.get("action", "").strip('"')
        if not action.startswith(self.ns) or action[len(self.ns):] not in FIELDS:
            raise Refused("action %r" % action)
        op = action[len(self.ns):]
        if not body.startswith(b"<?xml") or b'encoding="UTF-8"' not in body.split(b"?>")[0].replace(b"'", b'"') \
                and b'encoding="utf-8"' not in body.split(b"?>")[0].replace(b"'", b'"'):
            raise Refused("%s: no XML declaration of UTF-8" % op)
        try:
            root = ET.fromstring(body)
        except ET.ParseError as e:
            raise Refused("%s: not XML (%s)" % (op, e))
        if root.tag != "{%s}Envelope" % SOAP12:
            raise Refused("%s: root %s" % (op, root.tag))
        if [c.tag for c in root] != ["{%s}Body" % SOAP12]:
            raise Refused("%s: envelope holds %s" % (op, [c.tag for c in root]))
        content = list(root[0])
        if len(content) != 1 or content[0].tag != self.q(op):
            raise Refused("%s: body holds %s" % (op, [c.tag for c in content]))
        fields = self.children(content[0], FIELDS[op], op)

        cookie = headers.get("Cookie", "")
        session = None
        for part in cookie.split(";"):
            if part.strip().startswith("PortalSession="):
                session = part.strip()[len("PortalSession="):]
        if op == "Logoff" and session not in self.sessions:
            # A client logs off after a failed login too: nothing to end then.
            self.log("Logoff without a session")
            return self.response("Logoff"), None
        if op != "Login" and session not in self.sessions:
            raise Refused("%s without the session of a login" % op)

        n = self.calls[op] = self.calls.get(op, 0) + 1
        fault = self.s.get("fault")
        if fault and fault["op"] == op and fault.get("nth", 1) == n:
            self.log("%s FAULT" % op)
            raise Fault(fault["text"])
        bad = self.s.get("malformed")
        malformed = bad["kind"] if bad and bad["op"] == op and bad.get("nth", 1) == n else None
        return getattr(self, "op_" + op)(fields, session, malformed)

    def op_Login(self, f, session, malformed):
        name = f[0].text or ""
        password = f[1].text or ""
        api = self.integer(f[2], "ApiVer")
        if "password_sha256" in self.s:
            # A test that scans its own memory for the password keeps it out of the scenario.
            ok = hashlib.sha256(password.encode("utf-8")).hexdigest() == self.s["password_sha256"]
        else:
            ok = password == self.s["password"]
        self.log("Login LoginName=%s ApiVer=%d Password=%s" % (name, api, "ok" if ok else "wrong"))
        if name != USER_AGENT or api != 2:
            raise Refused("Login LoginName=%s ApiVer=%d" % (name, api))
        if not ok:
            raise Fault("Neplatné heslo" + ((": " + password) if self.s.get("echo_password") else "."))
        new = secrets.token_hex(16)
        self.sessions.add(new)
        return self.response("Login"), new

    def op_Logoff(self, f, session, malformed):
        self.sessions.discard(session)
        self.log("Logoff")
        return self.response("Logoff"), None

    def op_GetLanguages(self, f, session, malformed):
        self.log("GetLanguages")
        h = self.hostile
        if h == "many_elements":
            return Streamed(self.stream("GetLanguages", "<z/>", 20 * 1024 * 1024 // 4)), None
        if h == "many_attributes":
            attrs = "".join(' a%d=""' % i for i in range(200000))
            return self.response("GetLanguages", "<Language%s/>" % attrs), None
        if h == "deep":
            return self.response("GetLanguages", "<d>" * 100000 + "</d>" * 100000), None
        if h == "forged_name":
            return self.response("GetLanguages", "<Language><ID>2</ID><SysName>EN</SysName><PubName>English (2)"
                                 "&#13;&#10;C:\\Windows\\evil.zip (99 bytes)</PubName></Language>"), None
        items = []
        for lang in self.s.get("languages", []):
            ident = "abc" if malformed == "id" else str(lang["ID"])
            items.append("<Language><ID>%s</ID><SysName>%s</SysName><PubName>%s</PubName></Language>"
                         % (ident, esc(lang["SysName"]), esc(lang["PubName"])))
        return self.response("GetLanguages", "".join(items)), None

    def op_GetLanguageFile(self, f, session, malformed):
        ident = self.integer(f[0], "Language")
        typ = (f[1].text or "").strip()
        self.log("GetLanguageFile Language=%d Typ=%s" % (ident, typ))
        if typ not in TYPES_OF_FILE:
            raise Refused("Typ %r" % typ)
        lang = [l for l in self.s.get("languages", []) if l["ID"] == ident]
        if not lang:
            raise Fault("Jazyk %d neexistuje" % ident)
        data = base64.b64encode(bytes.fromhex(lang[0]["file_hex"])).decode("ascii")
        h = self.hostile
        if h == "junk_base64":
            return self.response("GetLanguageFile", "UEsDBAAA-this is not base64 at all !!"), None
        if h == "padding_inside":
            return self.response("GetLanguageFile", "QQ==QUJD"), None
        if h == "huge_file":
            return Streamed(self.stream("GetLanguageFile", "QUFB" * 256, 400 * 1024 * 1024 // 1024)), None
        if h == "trickle":
            return Streamed(self.trickle("GetLanguageFile")), None
        if malformed == "base64":
            data = data[:4] + "*!" + data[4:]
        if malformed == "xml":
            return self.response("GetLanguageFile", data)[:-40].encode("utf-8"), None
        # Long base64 in lines, as some servers write it.
        data = "\n".join(data[i:i + 76] for i in range(0, len(data), 76))
        return self.response("GetLanguageFile", data), None

    def stream(self, op, piece, count):
        """The response with `count` times `piece` as its result, in parts: (length, parts)."""
        head = self.response(op, "@").split("@")
        chunk = piece * max(1, (1024 * 1024) // len(piece))
        per = len(chunk) // len(piece)
        total = len(head[0]) + len(head[1]) + len(piece) * count

        def parts():
            yield head[0].encode("utf-8")
            left = count
            while left > 0:
                n = min(per, left)
                yield (chunk if n == per else piece * n).encode("utf-8")
                left -= n
            yield head[1].encode("utf-8")
        return total, parts()

    def trickle(self, op):
        head = self.response(op, "@").split("@")[0].encode("utf-8")

        def parts():
            yield head
            while True:
                time.sleep(0.05)
                yield b"Q"
        return 10 * 1024 * 1024, parts()

    def op_PutTexts(self, f, session, malformed):
        count = 0
        for text in f[0]:
            if text.tag != self.q("Text"):
                raise Refused("PutTexts item %s" % text.tag)
            names = [c.tag.split("}")[-1] for c in text]
            if names != [n for n in TEXT_FIELDS if n in names] or "ID" not in names or "CZ" not in names:
                raise Refused("PutTexts Text fields %s" % names)
            line = []
            for c in text:
                name = c.tag.split("}")[-1]
                value = self.binary(c, "Text." + name).decode("utf-8") if name in BINARY_FIELDS else (c.text or "")
                line.append("%s=%s" % (name, value))
            self.log("PutTexts Text " + " ".join(line))
            count += 1
        self.log("PutTexts %d" % count)
        return self.response("PutTexts"), None

    def op_CheckTexts(self, f, session, malformed):
        self.log("CheckTexts")
        items = "".join("<OldText><ID>%s</ID><CZ>%s</CZ></OldText>"
                        % (esc(i), base64.b64encode(("starý text " + i).encode("utf-8")).decode("ascii"))
                        for i in self.s.get("old_texts", []))
        return self.response("CheckTexts", items), None

    def op_Commit(self, f, session, malformed):
        lists = []
        for field in f:
            for item in field:
                if item.tag != self.q("string"):
                    raise Refused("Commit item %s" % item.tag)
            lists.append(",".join((item.text or "") for item in field))
        self.log("Commit ResolveByDeleting=%s ResolveByPreserving=%s" % tuple(lists))
        r = self.s.get("commit", {})
        if malformed == "xml":
            return b"<html>not soap</html>", None
        return self.response("Commit", "".join("<%s>%d</%s>" % (k, r.get(k, 0), k) for k in COMMIT_FIELDS)), None

    def op_GetTexts(self, f, session, malformed):
        self.log("GetTexts Language=%d" % self.integer(f[0], "Language"))
        return self.response("GetTexts", ""), None


def make_handler(portal):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def answer(self, status, body, cookie=None):
            streamed = isinstance(body, Streamed)
            if isinstance(body, str):
                body = body.encode("utf-8")
            self.send_response(status)
            self.send_header("Content-Type", "application/soap+xml; charset=utf-8")
            if streamed:
                # No length: the answer ends when the connection does, so only the client's own bound stops it.
                self.send_header("Connection", "close")
            else:
                self.send_header("Content-Length", str(len(body)))
            if cookie:
                self.send_header("Set-Cookie", "PortalSession=%s; Path=/; HttpOnly" % cookie)
            self.end_headers()
            if not streamed:
                self.wfile.write(body)
                return
            try:
                for part in body.parts:
                    self.wfile.write(part)
                    self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError):
                pass  # the client stopped reading, as it should
            self.close_connection = True

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length)
            try:
                answer, cookie = portal.handle(self.headers, self.path, body)
                self.answer(200, answer, cookie)
            except Refused as e:
                portal.log("REFUSED %s" % e)
                self.answer(500, portal.fault("REFUSED %s" % e))
            except Fault as e:
                self.answer(500, portal.fault(str(e)))

        def do_GET(self):
            portal.log("REFUSED GET %s" % self.path)
            self.answer(405, portal.fault("REFUSED GET"))

    return Handler


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        scenario = json.load(f)
    portal = Portal(scenario, argv[2])
    server = ThreadingHTTPServer(("127.0.0.1", 0), make_handler(portal))
    server.daemon_threads = True
    scheme = "http"
    if scenario.get("tls"):
        folder = tempfile.mkdtemp(prefix="plg_portal_tls_")
        cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", key, "-out", cert], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    port = server.server_address[1]
    try:
        if len(argv) > 4 and argv[3] == "--":
            env = dict(os.environ, PLG_PORTAL_URL="%s://127.0.0.1:%d" % (scheme, port))
            return subprocess.call(argv[4:], env=env)
        sys.stdout.write("PORT %s %d\n" % (scheme, port))
        sys.stdout.flush()
        sys.stdin.read()
        return 0
    finally:
        server.shutdown()
        server.server_close()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
