// The demo in a real browser: Debian's Chromium, headless, driven by puppeteer-core,
// against the site and the test build served on 127.0.0.1.
//   node --test tests/web/browser_test.mjs      (ctest runs it in build-wasm/)
// QUORVANE_SITE and QUORVANE_WASM_BUILD name the site (build-web) and the
// WebAssembly build (build-wasm); CHROMIUM the browser (/usr/bin/chromium).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../../tools/run/serve-web.mjs';

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.QUORVANE_SITE ?? path.join(top, 'build-web');
const wasmBuild = process.env.QUORVANE_WASM_BUILD ?? path.join(top, 'build-wasm');
const siteFiles = ['index.html', 'quorvane.js', 'quorvane.wasm', 'quorvane.data'];

let server, browser, origin, profile;

before(async () => {
    server = await serve([['/', site], ['/build/', wasmBuild], ['/harness/', path.join(top, 'tests/web')]]);
    origin = `http://127.0.0.1:${server.address().port}`;
    profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvane-chromium-'));
    browser = await puppeteer.launch({
        executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
        headless: true,
        // WebGL without a GPU is SwiftShader, which Chromium now wants asked for.
        args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync',
               `--user-data-dir=${profile}`],
        defaultViewport: { width: 1320, height: 1100 },
    });
});

after(async () => {
    await browser?.close();
    server?.close();
    if (profile)
        fs.rmSync(profile, { recursive: true, force: true });
});

// A new page that records every console error, uncaught exception and failed request.
async function openPage() {
    const page = await browser.newPage();
    const problems = [];
    page.on('console', (m) => m.type() === 'error' && problems.push(`console: ${m.text()}`));
    page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
    page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
    page.on('response', (r) => r.status() >= 400 && problems.push(`HTTP ${r.status()}: ${r.url()}`));
    return { page, problems };
}

// Until the test build's loop has drawn a few frames.
const running = (page) =>
    page.waitForFunction(() => window.Module?.calledRun && Module._quorvaneTestFrames() > 3, { timeout: 30000 });

// The overlay picture as 0xRRGGBB words, top row first: the shipped 8-bit
// indexed BMP, rows stored bottom first.
function readOverlay() {
    const b = fs.readFileSync(path.join(top, 'data/skerrow.bmp'));
    const offset = b.readUInt32LE(10), info = b.readUInt32LE(14);
    const width = b.readInt32LE(18), height = b.readInt32LE(22), bits = b.readUInt16LE(28);
    assert.equal(bits, 8, 'the browser test reads 8-bit indexed overlays only');
    const colors = b.readUInt32LE(46) || 256;
    const palette = [];
    for (let i = 0; i < colors; ++i)
        palette.push(b.readUInt32LE(14 + info + 4 * i) & 0xffffff);
    const stride = (width + 3) & ~3;
    const words = [];
    for (let y = 0; y < Math.abs(height); ++y) {
        const row = height > 0 ? height - 1 - y : y;
        for (let x = 0; x < width; ++x)
            words.push(palette[b[offset + row * stride + x]]);
    }
    return { width, height: Math.abs(height), words };
}

test('the server sends each file of the site in the best form the browser takes, and says when it has not changed', async () => {
    const get = (file, headers) => new Promise((resolve, reject) => {
        http.get(`${origin}/${file}`, { headers }, (res) => {
            const chunks = [];
            res.on('data', (c) => chunks.push(c));
            res.on('end', () => resolve({ res, body: Buffer.concat(chunks) }));
        }).on('error', reject);
    });
    const forms = [['br, gzip, deflate', 'br', zlib.brotliDecompressSync], ['gzip, deflate', 'gzip', zlib.gunzipSync],
                   ['br;q=0, gzip', 'gzip', zlib.gunzipSync], ['', undefined, (b) => b]];
    for (const file of siteFiles) {
        const original = fs.readFileSync(path.join(site, file));
        for (const [accept, encoding, decode] of forms) {
            const { res, body } = await get(file, { 'Accept-Encoding': accept });
            assert.equal(res.statusCode, 200);
            assert.equal(res.headers['content-encoding'], encoding, `${file} for "${accept}"`);
            assert.equal(res.headers.vary, 'Accept-Encoding');
            assert.ok(decode(body).equals(original), `${file} for "${accept}" is not the file`);
            if (encoding)
                assert.ok(body.length < original.length, `${file} is no smaller as ${encoding}`);
            const again = await get(file, { 'Accept-Encoding': accept, 'If-None-Match': res.headers.etag });
            assert.equal(again.res.statusCode, 304, `${file} for "${accept}" sent again unchanged`);
        }
    }
    assert.equal((await get('wasm', {})).res.statusCode, 404);
});

test('the site loads, runs and shows no error', async () => {
    const { page, problems } = await openPage();
    await page.goto(`${origin}/`, { waitUntil: 'load' });
    assert.equal(await page.title(), 'Quorvane');
    const canvas = await page.$('#canvas');
    assert.deepEqual(await canvas.evaluate((c) => [c.width, c.height, c.clientWidth, c.clientHeight]),
                     [1280, 960, 1280, 960]);
    await new Promise((r) => setTimeout(r, 1500));
    const first = await canvas.screenshot({ encoding: 'base64' });
    await new Promise((r) => setTimeout(r, 500));
    const second = await canvas.screenshot({ encoding: 'base64' });
    assert.notEqual(first, second, 'the canvas did not change in half a second: no frames are being presented');
    assert.equal(await page.$eval('#messages', (m) => m.hidden ? '' : m.textContent), '', 'the page shows messages');
    assert.deepEqual(problems, []);
    await page.close();
});

test('a failed set-up is logged with its message and shown on the page', async () => {
    const { page, problems } = await openPage();
    // SDL takes URL parameters that start with SDL_ as hints: no renderer of that name.
    await page.goto(`${origin}/?SDL_RENDER_DRIVER=none-such`, { waitUntil: 'load' });
    await page.waitForSelector('#messages:not([hidden])', { timeout: 30000 });
    const shown = await page.$eval('#messages', (m) => m.textContent);
    assert.match(shown, /^Renderer creation error: .*none-such/);
    assert.deepEqual(problems, [`console: ${shown.trim()}`]);
    await page.close();
});

test("the painters' tests and frame tests pass in the browser", async () => {
    const { page, problems } = await openPage();
    await page.goto(`${origin}/harness/gtest.html?program=/build/tests/unit_tests.js`, { waitUntil: 'load' });
    const run = await page.evaluate(() => window.testRun);
    const summary = run.lines.filter((l) => /^\[ *(PASSED|FAILED) *\]/.test(l)).join('\n');
    assert.equal(run.code, 0, `unit_tests in Chromium:\n${run.lines.filter((l) => /FAILED|Failure|Expected|got/.test(l)).join('\n')}\n${summary}`);
    assert.match(summary, /PASSED/);
    assert.deepEqual(problems, []);
    await page.close();
});

for (const [renderer, query] of [['opengles2', ''], ['software', '?SDL_RENDER_DRIVER=software']]) {
    test(`with the ${renderer} renderer the canvas is the frame stretched 4x under the overlay`, async () => {
        const { page, problems } = await openPage();
        await page.goto(`${origin}/build/test.html${query}`, { waitUntil: 'load' });
        await running(page);
        const overlay = readOverlay();
        const result = await page.evaluate((overlay) => {
            const name = UTF8ToString(Module._quorvaneTestRenderer());
            Module._quorvaneTestPause(1);
            Module._quorvaneTestHold(3600123); // an hour in: the road's stripes and a turned cube
            const at = Module._quorvaneTestPaint() >> 2;
            const frame = Module.HEAPU32.slice(at, at + 320 * 240);
            Module._quorvaneTestDraw();
            // Read back in the same task as the draw, before the browser may
            // discard WebGL's drawing buffer.
            const copy = document.createElement('canvas');
            copy.width = 1280;
            copy.height = 960;
            const context = copy.getContext('2d');
            context.drawImage(Module.canvas, 0, 0);
            const shown = context.getImageData(0, 0, 1280, 960).data;
            const sx = overlay.width / 1280, sy = overlay.height / 960;
            let wrong = 0;
            const examples = [];
            for (let y = 0; y < 960; ++y) {
                for (let x = 0; x < 1280; ++x) {
                    const o = overlay.words[Math.floor(y * sy) * overlay.width + Math.floor(x * sx)];
                    const want = o !== 0 ? o : frame[(y >> 2) * 320 + (x >> 2)] & 0xffffff;
                    const i = 4 * (y * 1280 + x);
                    const got = (shown[i] << 16) | (shown[i + 1] << 8) | shown[i + 2];
                    if (got !== want || shown[i + 3] !== 255) {
                        ++wrong;
                        if (examples.length < 5)
                            examples.push(`(${x}, ${y}): ${got.toString(16)}/${shown[i + 3]} for ${want.toString(16)}`);
                    }
                }
            }
            const painted = new Set(frame).size;
            return { name, wrong, examples, painted };
        }, overlay);
        assert.equal(result.name, renderer);
        assert.ok(result.painted > 8, 'the frame taken is not a painted picture');
        assert.equal(result.wrong, 0, `${result.wrong} pixels differ, e.g. ${result.examples.join('; ')}`);
        assert.deepEqual(problems, []);
        await page.close();
    });
}

test('reloading starts the demo again and closing ends it, with no error', async () => {
    const { page, problems } = await openPage();
    await page.goto(`${origin}/build/test.html`, { waitUntil: 'load' });
    await running(page);
    await page.reload({ waitUntil: 'load' });
    await running(page);
    assert.deepEqual(problems, []);
    await page.close({ runBeforeUnload: true });
    assert.deepEqual(problems, []);
});
