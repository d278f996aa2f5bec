# A mail server on 127.0.0.1 for the mail tests. Usage:
#   smtp_server.py WORKDIR USER PASSWORD [--no-starttls] [--plain-only] [--no-auth]
#                  [--hold-greeting=SECONDS] [--hold-starttls=SECONDS] [--silent] [--no-accept]
#                  [--refuse-hello] [--mute-at=MAIL|END] [--stop-reading-data]
#                  [--close-muted-after=SECONDS]
# Prints its port when it listens. Offers STARTTLS with the test certificate (unless
# --no-starttls) and AUTH (LOGIN and PLAIN, PLAIN alone, or none) only after TLS. Every mail taken
# is written to WORKDIR/mail<N>.json: envelope, decoded subject and sender, the decoded text,
# and each attachment's decoded names, types and MD5. Logins go to WORKDIR/auth.jsonl.
# A server can hold its greeting or its answer to STARTTLS for a while, as anti-spam relays do,
# never greet (--silent), greet and then refuse EHLO and HELO (--refuse-hello), or never take a
# connection (--no-accept: its queue of connections waiting to be taken is full, so a connection
# attempt goes unanswered). Past the greeting it can go silent: answer nothing to MAIL FROM, or
# nothing after the mail's end (--mute-at), or take the DATA command and then read no more of the
# mail (--stop-reading-data); a silent connection is closed after --close-muted-after seconds
# (20 unless given), so that a client that waited for it learns it only then.
import asyncio, email, email.header, hashlib, json, os, select, socket, ssl, sys

from aiosmtpd.smtp import SMTP, AuthResult

work, user, password = sys.argv[1:4]
options = sys.argv[4:]
here = os.path.dirname(os.path.abspath(__file__))


def decoded(raw):
    return str(email.header.make_header(email.header.decode_header(raw))) if raw else None


def summary(envelope):
    msg = email.message_from_bytes(envelope.content)
    out = {'mail_from': envelope.mail_from, 'rcpt': envelope.rcpt_tos,
           'subject_raw': msg['Subject'], 'subject': decoded(msg['Subject']),
           'from': decoded(msg['From']), 'to': msg['To'],
           'content_type': msg.get_content_type(), 'attachments': []}
    for part in msg.walk():
        if part.is_multipart():
            continue
        if part.get_content_disposition() == 'attachment':
            data = part.get_payload(decode=True)
            out['attachments'].append({
                'filename': decoded(part.get_param('filename', header='content-disposition')),
                'name': decoded(part.get_param('name')),
                'type': part.get_content_type(),
                'encoding': part['Content-Transfer-Encoding'],
                'md5': hashlib.md5(data).hexdigest(), 'size': len(data)})
        elif 'text' not in out:
            out['text'] = part.get_payload(decode=True).decode(part.get_content_charset())
            out['text_type'] = part.get_content_type()
            out['text_encoding'] = part['Content-Transfer-Encoding']
    return out


class Handler:
    count = 0

    async def handle_DATA(self, server, session, envelope):
        if mute_at == 'END':
            return await server.muted()
        Handler.count += 1
        with open(os.path.join(work, 'mail%d.json' % Handler.count), 'w',
                  encoding='utf-8') as f:
            json.dump(summary(envelope), f, ensure_ascii=False)
        return '250 OK'


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = auth_data.login.decode() == user and auth_data.password.decode() == password
    with open(os.path.join(work, 'auth.jsonl'), 'a') as f:
        f.write(json.dumps({'mechanism': mechanism, 'ok': ok}) + '\n')
    return AuthResult(success=ok, handled=False)


tls = None
if '--no-starttls' not in options:
    tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    tls.load_cert_chain(os.path.join(here, 'test-server.pem'),
                        os.path.join(here, 'test-server.key'))


excluded = ['LOGIN', 'PLAIN'] if '--no-auth' in options else \
    ['LOGIN'] if '--plain-only' in options else []


def seconds(name):
    for option in options:
        if option.startswith(name + '='):
            return float(option.split('=', 1)[1])
    return 0


hold_greeting = seconds('--hold-greeting')
hold_starttls = seconds('--hold-starttls')
silent = '--silent' in options
refuse_hello = '--refuse-hello' in options
mute_at = next((o.split('=', 1)[1] for o in options if o.startswith('--mute-at=')), None)
stop_reading_data = '--stop-reading-data' in options
close_muted_after = seconds('--close-muted-after') or 20


class HoldingSMTP(SMTP):
    async def _handle_client(self):
        if silent:
            await asyncio.Event().wait()
        await asyncio.sleep(hold_greeting)
        await super()._handle_client()

    async def smtp_EHLO(self, hostname):
        if refuse_hello:
            return await self.push('554 5.7.1 Client host rejected')
        return await super().smtp_EHLO(hostname)

    async def smtp_HELO(self, hostname):
        if refuse_hello:
            return await self.push('554 5.7.1 Client host rejected')
        return await super().smtp_HELO(hostname)

    async def muted(self):
        await asyncio.sleep(close_muted_after)
        self.transport.close()

    async def smtp_MAIL(self, arg):
        if mute_at == 'MAIL':
            return await self.muted()
        return await super().smtp_MAIL(arg)

    async def smtp_DATA(self, arg):
        if stop_reading_data:
            # The mail is never read: the connection's buffers fill and the client can send no
            # more.
            await self.push('354 End data with <CR><LF>.<CR><LF>')
            return await self.muted()
        return await super().smtp_DATA(arg)

    async def smtp_STARTTLS(self, arg):
        await asyncio.sleep(hold_starttls)
        return await super().smtp_STARTTLS(arg)


def factory():
    return HoldingSMTP(Handler(), hostname='arap-test', tls_context=tls,
                       require_starttls=tls is not None, authenticator=authenticator,
                       auth_require_tls=tls is not None,
                       auth_exclude_mechanism=excluded)


if '--no-accept' in options:
    listener = socket.socket()
    listener.bind(('127.0.0.1', 0))
    listener.listen(0)
    # One connection of its own fills the queue; it is never taken.
    filler = socket.socket()
    filler.setblocking(False)
    try:
        filler.connect(listener.getsockname())
    except BlockingIOError:
        pass
    select.select([], [filler], [], 60)
    print(listener.getsockname()[1], flush=True)
    asyncio.new_event_loop().run_forever()

loop = asyncio.new_event_loop()
server = loop.run_until_complete(loop.create_server(factory, '127.0.0.1', 0))
print(server.sockets[0].getsockname()[1], flush=True)
loop.run_forever()
