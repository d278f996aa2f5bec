# A server on 127.0.0.1 that takes every connection and never sends a byte: a mail or FTP server
# that never greets. Usage: silent_server.py [FILE]
# Prints its port when it listens; each connection it takes adds a line "accepted" to FILE, so a
# test knows when a transfer is waiting on it. Connections stay open until the peer ends.
import socket, sys

server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.bind(('127.0.0.1', 0))
server.listen(16)
print(server.getsockname()[1], flush=True)
held = []
while True:
    connection, _ = server.accept()
    held.append(connection)
    if len(sys.argv) > 1:
        with open(sys.argv[1], 'a') as f:
            f.write('accepted\n')
