# An FTP server on 127.0.0.1 for the FTP tests. Usage:
#   ftp_server.py WORKDIR ROOT USER PASSWORD [options]
# Prints its port when it listens; every command line it receives goes to WORKDIR/commands.txt.
# Options: --no-utf8 (no UTF8 feature, names in GB18030), --opts-reply CODE (the reply to
# "OPTS UTF8 ON"), --refuse-mkd, --refuse-appe N (the N-th APPE is refused), --tls (offers
# AUTH TLS with the test certificate), --dir-not-found (NLST fails with that text).
import logging, os, sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

work, root, user, password = sys.argv[1:5]
options = sys.argv[5:]
here = os.path.dirname(os.path.abspath(__file__))


def option_value(name, default):
    return options[options.index(name) + 1] if name in options else default


tls = '--tls' in options
no_utf8 = '--no-utf8' in options
opts_reply = option_value('--opts-reply', '200')
refuse_appe = int(option_value('--refuse-appe', '0'))
Base = TLS_FTPHandler if tls else FTPHandler


class Handler(Base):
    appends = 0

    def pre_process_command(self, line, cmd, arg):
        with open(os.path.join(work, 'commands.txt'), 'a', encoding='utf-8') as f:
            f.write(line + '\n')
        return super().pre_process_command(line, cmd, arg)

    def decode(self, data):
        return data.decode('gb18030' if no_utf8 else 'utf8', self.unicode_errors)

    def ftp_FEAT(self, line):
        features = ['EPRT', 'EPSV', 'MDTM', 'PASV', 'REST STREAM', 'SIZE', 'TVFS']
        if not no_utf8:
            features.append('UTF8')
        if tls:
            features += ['AUTH TLS', 'PBSZ', 'PROT']
        self.push('211-Features supported:\r\n' +
                  ''.join(' %s\r\n' % f for f in sorted(features)) + '211 End FEAT.\r\n')

    def ftp_OPTS(self, line):
        if line.upper().startswith('UTF'):
            self.respond('%s Option %s.' % (opts_reply, line))
        else:
            super().ftp_OPTS(line)

    def ftp_MKD(self, path):
        if '--refuse-mkd' in options:
            self.respond('550 Permission denied.')
        else:
            super().ftp_MKD(path)

    def ftp_NLST(self, path):
        if '--dir-not-found' in options:
            self.respond('550 Directory not found.')
        else:
            super().ftp_NLST(path)

    def ftp_APPE(self, file):
        Handler.appends += 1
        if Handler.appends == refuse_appe:
            self.respond('550 Quota exceeded.')
        else:
            super().ftp_APPE(file)


authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm='elradfmwMT')
Handler.authorizer = authorizer
Handler.auth_failed_timeout = 0
if tls:
    Handler.certfile = os.path.join(here, 'test-server.pem')
    Handler.keyfile = os.path.join(here, 'test-server.key')
logging.getLogger('pyftpdlib').addHandler(logging.NullHandler())
logging.getLogger('pyftpdlib').propagate = False
server = FTPServer(('127.0.0.1', 0), Handler)
print(server.address[1], flush=True)
server.serve_forever()
