# What the scripted hostile servers share: a script's replies by command word, and the loop that
# takes one connection at a time on 127.0.0.1 (its port printed once it listens) until a minute
# passes without one.
import socket


def parse(script):
    """The replies of a script: entries "WORD\\n<reply bytes>" apart by "\\n-----\\n"."""
    replies = {}
    for entry in script.split(b'\n-----\n'):
        word, _, reply = entry.partition(b'\n')
        replies.setdefault(word.strip().upper(), reply)
    return replies


def serve_connections(serve):
    """Calls serve(connection, n) for the n-th connection, one at a time."""
    listener = socket.socket()
    listener.bind(('127.0.0.1', 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    listener.settimeout(60)
    served = 0
    try:
        while True:
            connection, _ = listener.accept()
            serve(connection, served)
            served += 1
    except OSError:
        pass
