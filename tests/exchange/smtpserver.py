#!/usr/bin/python3
"""A loopback SMTP server for the e-mail tests (aiosmtpd).

Serves one address and port until it is ended. TLS by STARTTLS (required
before MAIL) or from the first byte, or none; AUTH is always required
(PLAIN and LOGIN) and checked against one user and password. Each message
it takes is written as JSON to the output folder: the envelope, the whole
message, the TLS version and the user who logged in. Each
connection adds a line to the file "connections" there.

  smtpserver.py --host 127.0.0.1 --port 0 --mode implicit --cert c.pem
                --key k.pem --user kansli --password hemligt --out DIR
prints "READY <port>" once it listens. A message file holds the lines
"from <address>", "to <address>" (one per recipient), "tls <version>",
"login <user>" and "data <base64 of the message>".
"""
import argparse
import asyncio
import base64
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--host", required=True)
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--mode", choices=["starttls", "implicit", "plain"], required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--drop-first", action="store_true", help="close the first connection before the greeting")
    p.add_argument("--fail-data", action="store_true", help="answer 451 at the end of every message")
    a = p.parse_args()

    context = None
    if a.mode != "plain":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(a.cert, a.key)

    state = {"connections": 0, "messages": 0}

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == a.user.encode()
              and auth_data.password == a.password.encode())
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            if a.fail_data:
                return "451 4.3.0 Try again later"
            ssl_object = server.transport.get_extra_info("ssl_object")
            state["messages"] += 1
            login = getattr(session.auth_data, "login", None)
            lines = ["from " + envelope.mail_from]
            lines += ["to " + r for r in envelope.rcpt_tos]
            lines.append("tls " + (ssl_object.version() if ssl_object else ""))
            lines.append("login " + (login.decode() if isinstance(login, bytes) else ""))
            lines.append("data " + base64.b64encode(envelope.original_content or envelope.content).decode())
            path = os.path.join(a.out, "msg-%d.txt" % state["messages"])
            with open(path + ".part", "w") as f:
                f.write("\n".join(lines) + "\n")
            os.rename(path + ".part", path)
            return "250 2.0.0 OK"

    class Server(SMTP):
        def connection_made(self, transport):
            if self.transport is None:  # a new connection, not the turn to TLS
                state["connections"] += 1
                with open(os.path.join(a.out, "connections"), "a") as f:
                    f.write("c\n")
                if a.drop_first and state["connections"] == 1:
                    self.dropped = True
                    transport.close()
                    return
            super().connection_made(transport)

        def connection_lost(self, error):
            if not getattr(self, "dropped", False):
                super().connection_lost(error)

    def factory():
        return Server(Handler(), hostname="mail.test", ident="test-smtp",
                      tls_context=context if a.mode == "starttls" else None,
                      require_starttls=a.mode == "starttls",
                      auth_required=True, auth_require_tls=a.mode == "starttls",
                      authenticator=authenticate)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    try:
        server = loop.run_until_complete(loop.create_server(
            factory, host=a.host, port=a.port, ssl=context if a.mode == "implicit" else None))
    except OSError as e:
        print("FAILED %s" % e, flush=True)
        return 1
    print("READY %d" % server.sockets[0].getsockname()[1], flush=True)
    try:
        loop.run_forever()
    finally:
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
