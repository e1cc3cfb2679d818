// The released site as a person uses it (make dist-test): the web zip, unpacked
// into a folder, served by a plain static server on 127.0.0.1 and opened in
// Debian's Chromium, headless, through puppeteer-core. The page must load with no
// error and present frames, with the overlay loaded.
//
//   node tests/dist/web_test.mjs FOLDER
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { launchChromium } from '../../tools/run/browsers.mjs';

const site = path.resolve(process.argv[2]);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// What any static web server does: a file for a path, index.html for a folder.
const server = http.createServer((req, res) => {
    let file = path.join(site, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (file.endsWith('/'))
        file += 'index.html';
    fs.readFile(file, (err, body) => {
        if (err || !file.startsWith(site + path.sep))
            return res.writeHead(404).end();
        res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' }).end(body);
    });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const browser = await launchChromium();

after(async () => {
    await browser.close();
    server.close();
});

test('the unpacked site, served, presents frames with its overlay and no error', async () => {
    const page = await browser.newPage();
    const problems = [];
    page.on('console', (m) => (m.type() === 'error' || /Overlay load error/.test(m.text())) &&
        problems.push(`console: ${m.text()}`));
    page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
    page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
    page.on('response', (r) => r.status() >= 400 && problems.push(`HTTP ${r.status()}: ${r.url()}`));
    await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'load' });
    assert.equal(await page.title(), 'Quorvane');
    const canvas = await page.$('#canvas');
    await new Promise((r) => setTimeout(r, 2000));
    const first = await canvas.screenshot({ encoding: 'base64' });
    await new Promise((r) => setTimeout(r, 500));
    const second = await canvas.screenshot({ encoding: 'base64' });
    assert.notEqual(first, second, 'the canvas did not change in half a second: no frames are being presented');
    assert.deepEqual(problems, []);
    await page.close();
});
