# A server on 127.0.0.1 whose greeting never ends, for the FTP client's bounds. Usage:
#   ftp_endless_reply.py MODE [SECONDS]
# Prints its port when it listens. MODE "lines": "220-" and continuation lines as fast as they
# are read; "long": "220-" and one line that never ends; "drip": "220-" and one continuation
# line every 0.2 s, for SECONDS when given (then the connection is closed), else for as long as
# the client stays. Every connection gets the same; the server stops after a minute without one
# (or SECONDS and 10 more).
import socket, sys, threading, time

mode = sys.argv[1]
drip_for = float(sys.argv[2]) if len(sys.argv) > 2 else None


def serve(connection):
    try:
        connection.sendall(b'220-Welcome\r\n')
        started = time.monotonic()
        while drip_for is None or time.monotonic() - started < drip_for:
            if mode == 'lines':
                connection.sendall(b' more of the greeting\r\n' * 1024)
            elif mode == 'long':
                connection.sendall(b'x' * 65536)
            else:
                connection.sendall(b' still greeting\r\n')
                time.sleep(0.2)
    except OSError:
        pass
    finally:
        connection.close()


listener = socket.socket()
listener.bind(('127.0.0.1', 0))
listener.listen()
print(listener.getsockname()[1], flush=True)
# A connection dripping for a while keeps the server with it.
listener.settimeout(max(60, (drip_for or 0) + 10))
try:
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection,), daemon=True).start()
except OSError:
    pass
