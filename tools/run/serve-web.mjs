// Serves the site on 127.0.0.1 for `make serve-web` and the browser tests:
//   node tools/run/serve-web.mjs [DIR] [PORT]     (default build-web, port 8080)
// Only files under the folder are served, and only to this machine.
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
            let rel = decodeURIComponent(url.pathname.slice(prefix.length));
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
        fs.readFile(file ?? '', (err, body) => {
            if (err || !file) {
                res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
                return;
            }
            res.writeHead(200, {
                'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
                'Cache-Control': 'no-store',
            });
            res.end(req.method === 'HEAD' ? undefined : body);
        });
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => resolve(server));
    });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const dir = process.argv[2] ?? 'build-web';
    const port = Number(process.argv[3] ?? 8080);
    if (!fs.existsSync(path.join(dir, 'index.html'))) {
        console.error(`serve-web: no ${dir}/index.html; run make web first`);
        process.exit(1);
    }
    const server = await serve([['/', dir]], port).catch((err) => {
        console.error(`serve-web: ${err.message}`);
        process.exit(1);
    });
    console.log(`serve-web: Quorvane at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
}
