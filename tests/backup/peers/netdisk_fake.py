# A stand-in for the cloud disk's token, precreate, part-upload and create addresses on
# 127.0.0.1. Usage: netdisk_fake.py WORKDIR. Prints its port when it listens.
#
# Every request is appended to WORKDIR/requests.jsonl (method, path, raw query, form fields in
# order, file names). A file WORKDIR/answers/<step> (token, precreate, part<k>, create) holds a
# body to answer instead of the service's own behaviour. Without one the fake checks what a
# real upload must satisfy: the parts' MD5s against both block lists, the whole file's MD5 and
# size, and writes the joined file under WORKDIR/disk/<path>.
import email.parser, email.policy, hashlib, http.server, json, os, sys, threading, urllib.parse

work = sys.argv[1]
lock = threading.Lock()
uploads = {}


def record(entry):
    with lock, open(os.path.join(work, 'requests.jsonl'), 'a', encoding='utf-8') as f:
        f.write(json.dumps(entry, ensure_ascii=False) + '\n')


def override(step):
    path = os.path.join(work, 'answers', step)
    if os.path.exists(path):
        with open(path, 'rb') as f:
            return f.read()
    return None


def parse_form(headers, body):
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b'Content-Type: ' + headers['Content-Type'].encode() + b'\r\n\r\n' + body)
    fields, files = [], {}
    for part in message.iter_parts():
        name = part.get_param('name', header='content-disposition')
        filename = part.get_param('filename', header='content-disposition')
        data = part.get_payload(decode=True)
        if filename is None:
            fields.append([name, data.decode('utf-8'), part.get_content_type()
                           if 'Content-Type' in part else ''])
        else:
            files[name] = {'filename': filename, 'type': part.get_content_type(), 'data': data}
    return fields, files


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *args):
        pass

    def answer(self, body):
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
        self.send_response(200)
        self.send_header('Content-Type', 'application/json')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        record({'method': 'GET', 'path': url.path, 'query': url.query})
        body = override('token')
        self.answer(body if body is not None else
                    {'access_token': 'AT-fresh', 'refresh_token': 'RT-fresh',
                     'expires_in': 2592000, 'scope': 'basic netdisk'})

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        body = self.rfile.read(int(self.headers['Content-Length']))
        fields, files = parse_form(self.headers, body)
        step = query.get('method', [''])[0]
        if url.path.endswith('superfile2'):
            step = 'part' + query['partseq'][0]
        record({'method': 'POST', 'path': url.path, 'query': url.query, 'fields': fields,
                'files': {k: {'filename': v['filename'], 'type': v['type'],
                              'size': len(v['data'])} for k, v in files.items()}})
        given = override(step)
        if given is not None:
            self.answer(given)
            return
        form = {f[0]: f[1] for f in fields}
        if step == 'precreate':
            uploadid = 'U%d' % (len(uploads) + 1)
            uploads[uploadid] = {'form': form, 'parts': {}}
            self.answer({'errno': 0, 'uploadid': uploadid, 'return_type': 1, 'block_list': []})
        elif step.startswith('part'):
            upload = uploads[query['uploadid'][0]]
            folder = os.path.join(work, 'parts', query['uploadid'][0])
            os.makedirs(folder, exist_ok=True)
            data = files['file']['data']
            with open(os.path.join(folder, step[4:]), 'wb') as f:
                f.write(data)
            md5 = hashlib.md5(data).hexdigest()
            upload['parts'][int(step[4:])] = md5
            self.answer({'md5': md5, 'request_id': 1})
        elif step == 'create':
            self.answer(self.create(form))
        else:
            self.answer({'errno': 2})

    def create(self, form):
        upload = uploads.get(form['uploadid'])
        if upload is None:
            return {'errno': -7}
        md5s = [upload['parts'][k] for k in sorted(upload['parts'])]
        if json.loads(form['block_list']) != md5s or \
                json.loads(upload['form']['block_list']) != md5s:
            return {'errno': 31363}
        folder = os.path.join(work, 'parts', form['uploadid'])
        target = os.path.join(work, 'disk', form['path'].lstrip('/'))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        whole = hashlib.md5()
        with open(target, 'wb') as out:
            for k in sorted(upload['parts']):
                with open(os.path.join(folder, str(k)), 'rb') as f:
                    data = f.read()
                whole.update(data)
                out.write(data)
                os.remove(os.path.join(folder, str(k)))
        if whole.hexdigest() != upload['form']['content-md5'] or \
                os.path.getsize(target) != int(form['size']):
            return {'errno': 31190}
        return {'errno': 0, 'path': form['path'], 'size': int(form['size'])}


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
