// Serves the site on 127.0.0.1 for `make serve-web` (PORT=N) and the browser tests:
//   node tools/run/serve-web.mjs [DIR] [PORT]     (default build-web, port 8080; 0 any free port)
// Only files under the folder are served, and only to this machine. A file with
// a precompressed form beside it (FILE.br, FILE.gz) is sent in the best form the
// browser takes; a browser that has a file asks again each time and is told
// whether it changed.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm', // what streaming compilation asks for
    '.data': 'application/octet-stream',
    '.bmp': 'image/bmp',
    '.png': 'image/png',
};

// The encodings an Accept-Encoding header takes: those it names without q=0.
function encodingsAccepted(header = '') {
    const taken = new Set();
    for (const item of header.split(',')) {
        const [name, ...params] = item.trim().toLowerCase().split(';');
        if (!params.some((p) => /^\s*q\s*=\s*0(\.0*)?\s*$/.test(p)))
            taken.add(name.trim());
    }
    return taken;
}

// mounts: [[url prefix, folder], ...], the longest matching prefix first.
// Resolves to the listening server; port 0 takes any free port.
export function serve(mounts, port = 0) {
    const roots = mounts.map(([prefix, dir]) => [prefix, path.resolve(dir)]).sort((a, b) => b[0].length - a[0].length);
    const server = http.createServer((req, res) => {
        const url = new URL(req.url, 'http://127.0.0.1');
        let file = null;
        for (const [prefix, root] of roots) {
            if (!url.pathname.startsWith(prefix))
                continue;
            let rel;
            try {
                rel = decodeURIComponent(url.pathname.slice(prefix.length));
            } catch {
                break; // not a path any file could have
            }
            if (rel === '' || rel.endsWith('/'))
                rel += 'index.html';
            const full = path.resolve(root, rel);
            if (full.startsWith(root + path.sep))
                file = full;
            break;
        }
        if (req.method !== 'GET' && req.method !== 'HEAD') {
            res.writeHead(405).end();
            return;
        }
        const original = file && fs.statSync(file, { throwIfNoEntry: false });
        if (!original?.isFile()) {
            res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
            return;
        }
        const accepted = encodingsAccepted(req.headers['accept-encoding']);
        let sent = file, stat = original;
        const headers = {
            'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
            'Cache-Control': 'no-cache',
            Vary: 'Accept-Encoding',
        };
        // A packed form older than its file is stale. brotli stamps what it
        // writes with its file's time cut to the second, so times are compared
        // to the second, as HTTP gives them.
        const second = (stat) => Math.floor(stat.mtimeMs / 1000);
        for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
            const packed = accepted.has(encoding) ? fs.statSync(file + suffix, { throwIfNoEntry: false }) : undefined;
            if (packed?.isFile() && second(packed) >= second(original)) {
                [sent, stat, headers['Content-Encoding']] = [file + suffix, packed, encoding];
                break;
            }
        }
        headers.ETag = `"${stat.size.toString(36)}-${Math.trunc(stat.mtimeMs).toString(36)}-${headers['Content-Encoding'] ?? 'identity'}"`;
        if (req.headers['if-none-match'] === headers.ETag) {
            res.writeHead(304, headers).end();
            return;
        }
        headers['Content-Length'] = stat.size;
        res.writeHead(200, headers);
        if (req.method === 'HEAD')
            res.end();
        else
            fs.createReadStream(sent).pipe(res);
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => resolve(server));
    });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const dir = process.argv[2] ?? 'build-web';
    const asked = process.argv[3] ?? '8080';
    const fail = (message) => {
        console.error(`serve-web: ${message}`);
        process.exit(1);
    };
    const choose = 'choose another with make serve-web PORT=N (PORT=0 takes any free one)';
    if (!/^[0-9]{1,5}$/.test(asked) || Number(asked) > 65535)
        fail(`the port must be a number from 0 to 65535, not "${asked}"; ${choose}`);
    const port = Number(asked);
    if (!fs.existsSync(path.join(dir, 'index.html')))
        fail(`no ${dir}/index.html; run make web first`);
    const server = await serve([['/', dir]], port).catch((err) => {
        if (err.code === 'EADDRINUSE')
            fail(`port ${port} on 127.0.0.1 is in use by another program; ${choose}`);
        if (err.code === 'EACCES')
            fail(`port ${port} is one only root may take here; ${choose}, above 1023`);
        fail(err.message);
    });
    console.log(`serve-web: Quorvane at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
}
