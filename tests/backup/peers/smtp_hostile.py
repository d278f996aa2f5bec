# A hostile mail server on 127.0.0.1 for the mail client's sweep. Usage:
#   smtp_hostile.py FILE LOG
# The n-th connection gets the n-th script of FILE (scripts apart by "\n=====\n"). A script
# answers each command by its first word: entries "WORD\n<reply bytes>" apart by "\n-----\n"
# ("GREETING" is the greeting, "EHLO-TLS" the answer to EHLO once encrypted, "AUTH-DATA" the
# answer to each line after a 334 challenge, "DATA-END" what follows the mail's last line); a
# command the script lacks gets 502. A reply to STARTTLS that begins "220" starts TLS with the
# test certificate. Each connection appends "N taken" to LOG when the whole mail came and a line
# the server sent after its 354 began "250", else "N not". A connection that sends no command for
# 0.2 seconds (the first one: 5) is closed; the server stops after a minute without one.
import os, ssl, sys

from scripted_peer import parse, serve_connections

here = os.path.dirname(os.path.abspath(__file__))
with open(sys.argv[1], 'rb') as f:
    scripts = f.read().split(b'\n=====\n')
log = open(sys.argv[2], 'a')
tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
tls.load_cert_chain(os.path.join(here, 'test-server.pem'), os.path.join(here, 'test-server.key'))


def serve(connection, replies, idle):
    connection.settimeout(idle)
    buffer = b''
    encrypted = False
    taken = False

    def line():
        nonlocal buffer
        while b'\n' not in buffer:
            chunk = connection.recv(65536)
            if not chunk:
                return None
            buffer += chunk
        got, _, buffer = buffer.partition(b'\n')
        return got

    try:
        connection.sendall(replies.get(b'GREETING', b''))
        while True:
            got = line()
            if got is None:
                return taken
            word = got.strip().split(b' ')[0].upper()
            key = b'EHLO-TLS' if word == b'EHLO' and encrypted else word
            reply = replies.get(key, b'502 Not implemented\r\n')
            connection.sendall(reply)
            # What follows a challenge is the client's answer, not a command.
            while word == b'AUTH' and reply.startswith(b'334'):
                if line() is None:
                    return taken
                reply = replies.get(b'AUTH-DATA', b'')
                connection.sendall(reply)
            if word == b'STARTTLS' and reply.startswith(b'220') and not encrypted:
                connection = tls.wrap_socket(connection, server_side=True)
                connection.settimeout(idle)
                encrypted = True
                buffer = b''
            if word == b'DATA' and reply.startswith(b'354'):
                while True:
                    got = line()
                    if got is None:
                        return taken
                    if got.rstrip(b'\r') == b'.':
                        break
                    # The client is sending: a slow one is not taken for one that stopped.
                    connection.settimeout(5)
                connection.settimeout(idle)
                end = replies.get(b'DATA-END', b'')
                # What the DATA reply held after its 354 line counts as said after it. Weighed
                # before sending: a client may close once it has read the 250 of a long reply.
                said = reply.split(b'\n')[1:] + end.split(b'\n')
                taken = any(reply_line.startswith(b'250') for reply_line in said)
                connection.sendall(end)
            if word == b'QUIT':
                return taken
    except (OSError, ssl.SSLError):
        return taken
    finally:
        connection.close()


def record(connection, n):
    # The first script is the sweep's whole conversation: a busy client gets time for it.
    taken = serve(connection, parse(scripts[n % len(scripts)]), 5 if n == 0 else 0.2)
    log.write('%d %s\n' % (n, 'taken' if taken else 'not'))
    log.flush()


serve_connections(record)
