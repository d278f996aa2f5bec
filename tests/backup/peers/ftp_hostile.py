# A hostile FTP server on 127.0.0.1 for the FTP client's bounds. Usage:
#   ftp_hostile.py endless-nlst     NLST sends names until the client closes the data connection
#   ftp_hostile.py pasv REPLY       PASV is answered REPLY (CR LF added)
#   ftp_hostile.py sessions FILE    the n-th connection gets the n-th script of FILE
# Prints its port when it listens. A script answers each command by its first word: entries
# "WORD\n<reply bytes>" apart by "\n-----\n", scripts apart by "\n=====\n" ("GREETING" is the
# greeting, "NLST-END" what follows the listing, "{p1},{p2}" in the PASV reply the data port);
# a command the script lacks gets 502. A connection that sends no command for IDLE seconds is
# closed. The server stops after a minute without a connection.
import os, socket, sys

from scripted_peer import parse, serve_connections

# The script of a server that answers as it should, kept with the corpus of damaged inputs.
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, '..', 'corpus', 'ftp-session.txt'), 'rb') as f:
    SCRIPT = f.read()
LISTING = b'a.zip\r\nb.zip\r\n'

mode = sys.argv[1]
if mode == 'sessions':
    with open(sys.argv[2], 'rb') as f:
        scripts = f.read().split(b'\n=====\n')
    idle = 0.1
else:
    script = SCRIPT
    if mode == 'pasv':
        script = script.replace(b'227 Entering Passive Mode (127,0,0,1,{p1},{p2})',
                                sys.argv[2].encode())
    if mode == 'endless-nlst':
        script = script.replace(b'226 Transfer complete', b'426 Transfer aborted')
    scripts = None
    idle = 10


def serve(connection, replies):
    connection.settimeout(idle)
    data = None
    buffer = b''
    try:
        connection.sendall(replies.get(b'GREETING', b''))
        while True:
            while b'\n' not in buffer:
                chunk = connection.recv(65536)
                if not chunk:
                    return
                buffer += chunk
            line, _, buffer = buffer.partition(b'\n')
            word = line.strip().split(b' ')[0].upper()
            reply = replies.get(word, b'502 Not implemented\r\n')
            if word == b'PASV':
                if data:
                    data.close()
                data = socket.socket()
                data.bind(('127.0.0.1', 0))
                data.listen()
                data.settimeout(0.2 if scripts is not None else 5)
                port = data.getsockname()[1]
                reply = reply.replace(b'{p1}', str(port // 256).encode()).replace(
                    b'{p2}', str(port % 256).encode())
            connection.sendall(reply)
            if word == b'NLST' and data:
                try:
                    channel, _ = data.accept()
                    if mode == 'endless-nlst':
                        names = b''.join(b'backup-%06d.zip\r\n' % i for i in range(4096))
                        while True:
                            channel.sendall(names)
                    channel.sendall(LISTING)
                    channel.close()
                except OSError:
                    pass
                data.close()
                data = None
                connection.sendall(replies.get(b'NLST-END', b''))
            if word == b'QUIT':
                return
    except OSError:
        pass
    finally:
        connection.close()
        if data:
            data.close()


serve_connections(lambda connection, n: serve(
    connection, parse(script if scripts is None else scripts[n % len(scripts)])))
