// The demo in real browsers: Debian's Chromium and Firefox ESR, headless, driven
// by puppeteer-core (Chromium over the DevTools protocol, Firefox over WebDriver
// BiDi), against the site and the test build served on 127.0.0.1.
//   node --test tests/web/browser_test.mjs      (ctest runs it in build-wasm/)
// QUORVANE_SITE and QUORVANE_WASM_BUILD name the site (build-web) and the
// WebAssembly build (build-wasm); CHROMIUM and FIREFOX the browsers
// (/usr/bin/chromium, /usr/bin/firefox-esr).
//
// Pictures are compared inside the page and only counts come back: Firefox's
// protocol hangs on a frame's worth of values. Headless Firefox has no WebGL,
// so there the demo draws through SDL's software renderer and what needs WebGL
// is skipped.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { launchChromium, launchFirefox } from '../../tools/run/browsers.mjs';
import { serve } from '../../tools/run/serve-web.mjs';

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.QUORVANE_SITE ?? path.join(top, 'build-web');
const wasmBuild = process.env.QUORVANE_WASM_BUILD ?? path.join(top, 'build-wasm');
const overlayBmp = fs.readFileSync(path.join(top, 'data/skerrow.bmp')).toString('base64');
const siteFiles = ['index.html', 'quorvane.js', 'quorvane.wasm', 'quorvane.data'];
const wait = { timeout: 60000 };

let server, origin;
const served = []; // the path of every request the server has had
before(async () => {
    server = await serve([['/', site], ['/build/', wasmBuild], ['/harness/', path.join(top, 'tests/web')]]);
    server.on('request', (req) => served.push(new URL(req.url, 'http://127.0.0.1').pathname));
    origin = `http://127.0.0.1:${server.address().port}`;
});
after(() => server?.close());

// Each browser as the tests launch it; `reduce` asks for reduced motion, which
// Firefox takes only as a preference at launch (Chromium emulates it a page at a time).
const browsers = {
    chromium: () => launchChromium(),
    firefox: (reduce = false) => launchFirefox({ prefs: { 'ui.prefersReducedMotion': reduce ? 1 : 0 } }),
};

// A new page that records every console error and warning, uncaught exception
// and failed request. SwiftShader's notes on its own speed are not problems.
async function openPage(browser) {
    const page = await browser.newPage();
    const problems = [];
    page.on('console', (m) => /^(error|warn)/.test(m.type()) && !/GL Driver Message \(OpenGL, Performance/.test(m.text()) &&
                              problems.push(`console ${m.type()}: ${m.text()}`));
    page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
    page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
    page.on('response', (r) => r.status() >= 400 && problems.push(`HTTP ${r.status()}: ${r.url()}`));
    return { page, problems };
}

// Until the test build's loop has presented a few frames, then the page's checks.
// Every animation frame's callback counts the presents made during it.
async function openTest(browser, query = '') {
    const { page, problems } = await openPage(browser);
    await page.evaluateOnNewDocument(() => {
        const request = window.requestAnimationFrame.bind(window);
        const presents = () => window.Module?._quorvaneTestFrames?.() ?? 0;
        window.presentsInFrames = 0;
        window.requestAnimationFrame = (callback) => request((time) => {
            const before = presents();
            try {
                callback(time);
            } finally {
                presentsInFrames += presents() - before;
            }
        });
    });
    await page.goto(`${origin}/build/test.html${query}`, { waitUntil: 'load' });
    await running(page);
    await page.evaluate(installChecks, overlayBmp);
    return { page, problems };
}
const running = (page, frames = 3) =>
    page.waitForFunction((n) => window.Module?.calledRun && Module._quorvaneTestFrames() > n, wait, frames);

// The presents counted over the next n animation frames.
const presentsOver = (page, n) =>
    page.evaluate(async (n) => {
        const start = Module._quorvaneTestFrames();
        for (let i = 0; i < n; ++i)
            await new Promise((r) => requestAnimationFrame(r));
        return Module._quorvaneTestFrames() - start;
    }, n);

// Installed in the test page: window.checks, with the overlay picture (the
// shipped 8-bit indexed BMP) as 0xRRGGBB words, top row first.
function installChecks(bmp) {
    const b = Uint8Array.from(atob(bmp), (c) => c.charCodeAt(0));
    const v = new DataView(b.buffer);
    const offset = v.getUint32(10, true), info = v.getUint32(14, true);
    const width = v.getInt32(18, true), height = Math.abs(v.getInt32(22, true)), bits = v.getUint16(28, true);
    if (bits !== 8)
        throw new Error('the browser test reads 8-bit indexed overlays only');
    const palette = [];
    for (let i = 0; i < (v.getUint32(46, true) || 256); ++i)
        palette.push(v.getUint32(14 + info + 4 * i, true) & 0xffffff);
    const overlay = new Uint32Array(width * height);
    const stride = (width + 3) & ~3;
    for (let y = 0; y < height; ++y) {
        const row = v.getInt32(22, true) > 0 ? height - 1 - y : y;
        for (let x = 0; x < width; ++x)
            overlay[y * width + x] = palette[b[offset + row * stride + x]];
    }
    const text = (at) => new TextDecoder().decode(Module.HEAPU8.subarray(at, Module.HEAPU8.indexOf(0, at)));

    window.checks = {
        // Pauses the loop, holds the tick counter at t, draws one frame and
        // compares the canvas with the painters' frame stretched 4x under the
        // overlay. It reads the canvas in the same task as the draw, before the
        // browser may discard WebGL's drawing buffer, and keeps what it read.
        drawHeld(t) {
            Module._quorvaneTestPause(1);
            Module._quorvaneTestHold(t);
            const at = Module._quorvaneTestPaint() >> 2;
            const frame = Module.HEAPU32.slice(at, at + 320 * 240);
            Module._quorvaneTestDraw();
            const copy = document.createElement('canvas');
            copy.width = 1280;
            copy.height = 960;
            const context = copy.getContext('2d');
            context.drawImage(Module.canvas, 0, 0);
            this.shown = context.getImageData(0, 0, 1280, 960).data;
            let wrong = 0;
            const examples = [];
            for (let y = 0; y < 960; ++y) {
                for (let x = 0; x < 1280; ++x) {
                    const o = overlay[Math.floor((y * height) / 960) * width + Math.floor((x * width) / 1280)];
                    const want = o !== 0 ? o : frame[(y >> 2) * 320 + (x >> 2)] & 0xffffff;
                    const i = 4 * (y * 1280 + x);
                    const got = (this.shown[i] << 16) | (this.shown[i + 1] << 8) | this.shown[i + 2];
                    if (got !== want || this.shown[i + 3] !== 255) {
                        if (++wrong <= 5)
                            examples.push(`(${x}, ${y}): ${got.toString(16)}/${this.shown[i + 3]} for ${want.toString(16)}`);
                    }
                }
            }
            return { renderer: text(Module._quorvaneTestRenderer()), painted: new Set(frame).size, wrong, examples };
        },

        // Compares a screenshot (PNG, device pixels) with the canvas last read
        // by drawHeld, shown in rect (device pixels): each device pixel must be
        // the canvas pixel it covers, so a frame pixel at a whole multiple is a
        // block of the same size everywhere. The page's controls and notice,
        // which lie over the picture, are passed over.
        async blocks(png) {
            const image = new Image();
            image.src = `data:image/png;base64,${png}`;
            await image.decode();
            const copy = document.createElement('canvas');
            copy.width = image.width;
            copy.height = image.height;
            const context = copy.getContext('2d');
            context.drawImage(image, 0, 0);
            const got = context.getImageData(0, 0, image.width, image.height).data;
            const ratio = devicePixelRatio;
            const device = (r) => [r.left, r.top, r.right, r.bottom].map((c) => Math.round(c * ratio));
            const [left, top, right, bottom] = device(document.getElementById('canvas').getBoundingClientRect());
            const covered = ['controls', 'notice'].map((id) => document.getElementById(id))
                .filter((e) => !e.hidden).map((e) => device(e.getBoundingClientRect()));
            let wrong = 0, compared = 0;
            const examples = [];
            for (let y = top; y < bottom; ++y) {
                for (let x = left; x < right; ++x) {
                    if (covered.some(([l, t, r, b]) => x >= l - 2 && x < r + 2 && y >= t - 2 && y < b + 2))
                        continue;
                    const sx = Math.floor(((x - left + 0.5) * 1280) / (right - left));
                    const sy = Math.floor(((y - top + 0.5) * 960) / (bottom - top));
                    const s = 4 * (sy * 1280 + sx), g = 4 * (y * image.width + x);
                    ++compared;
                    if (got[g] !== this.shown[s] || got[g + 1] !== this.shown[s + 1] || got[g + 2] !== this.shown[s + 2]) {
                        if (++wrong <= 5)
                            examples.push(`(${x}, ${y}): ${got.slice(g, g + 3)} for ${this.shown.slice(s, s + 3)}`);
                    }
                }
            }
            return { size: [image.width, image.height], wrong, compared, examples };
        },
    };
}

function assertFrame(result, renderer) {
    assert.equal(result.renderer, renderer);
    assert.ok(result.painted > 8, 'the frame taken is not a painted picture');
    assert.equal(result.wrong, 0, `${result.wrong} pixels differ, e.g. ${result.examples.join('; ')}`);
}

const hasWebGL = (page) => page.evaluate(() => !!document.createElement('canvas').getContext('webgl'));
// The renderer SDL picks on its own in this browser.
const ownRenderer = async (page) => ((await hasWebGL(page)) ? 'opengles2' : 'software');

// The fit, checked in one viewport: no scrolling, the frame centred at the
// largest whole multiple of 320 x 240 device pixels that fits (the page is
// never smaller here), and the screen showing every frame pixel as an equal block.
// A new viewport reaches the page as a resize, which it answers in its own time,
// and the frame's size alone may be the old viewport's already (1320 x 1100 and
// 1280 x 960 take the same multiple): the layout is measured an animation frame
// at a time until it is the fit, and judged as it was last measured.
async function checkFit(page, viewport) {
    await page.evaluate(() => document.getElementById('dismiss').hidden || document.getElementById('dismiss').click());
    const ratio = viewport.deviceScaleFactor ?? 1;
    const scale = Math.floor(Math.min((viewport.width * ratio) / 320, (viewport.height * ratio) / 240));
    const name = `${viewport.width} x ${viewport.height} at ${ratio}`;
    const faults = (layout) => {
        const found = [];
        if (layout.ratio !== ratio || layout.innerWidth !== viewport.width || layout.zoom !== 1)
            found.push(`the page is zoomed: ratio ${layout.ratio}, ${layout.innerWidth} wide, zoom ${layout.zoom}`);
        if (layout.scroll.some((s) => s !== 0))
            found.push(`the page scrolls: ${layout.scroll}`);
        const [left, topEdge, w, h] = layout.rect.map((c) => c * ratio);
        if (!(Math.abs(w - 320 * scale) < 0.01 && Math.abs(h - 240 * scale) < 0.01))
            found.push(`the frame is ${w} x ${h}`);
        else if (!(Math.abs(2 * left + w - viewport.width * ratio) <= 1 && Math.abs(2 * topEdge + h - viewport.height * ratio) <= 1))
            found.push(`the frame is not centred: ${layout.rect}`);
        return found;
    };
    let found;
    for (const end = Date.now() + wait.timeout; ;) {
        const layout = await page.evaluate(async () => {
            await new Promise((r) => requestAnimationFrame(r));
            const e = document.documentElement, r = document.getElementById('canvas').getBoundingClientRect();
            return { ratio: devicePixelRatio, innerWidth, zoom: visualViewport.scale, rect: [r.left, r.top, r.width, r.height],
                     scroll: [e.scrollWidth - e.clientWidth, e.scrollHeight - e.clientHeight, scrollX, scrollY] };
        });
        found = faults(layout);
        if (found.length === 0 || Date.now() > end)
            break;
    }
    assert.deepEqual(found, [], `${name}: ${found.join('; ')}`);
    const [w, h] = [320 * scale, 240 * scale];
    const shot = await page.screenshot({ encoding: 'base64' });
    const blocks = await page.evaluate((png) => checks.blocks(png), shot);
    assert.deepEqual(blocks.size, [viewport.width * ratio, viewport.height * ratio]);
    assert.ok(blocks.compared > 0.8 * w * h, `${name}: only ${blocks.compared} pixels compared`);
    assert.equal(blocks.wrong, 0, `${name}: ${blocks.wrong} pixels of the screen differ, e.g. ${blocks.examples.join('; ')}`);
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

test('a packed form is sent unless it is older than its file, to the second', async () => {
    // brotli stamps what it writes with its file's time cut to the second; gzip keeps the whole time.
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvane-serve-'));
    const own = await serve([['/', dir]]);
    const file = path.join(dir, 'a.js'), text = Buffer.from('let a = 1;'.repeat(100));
    const cases = [
        ['stamped with its file\'s time cut to the second', 1700000000.75, 1700000000, 'br'],
        ['a second older than its file', 1700000001.5, 1700000000, 'gzip'],
    ];
    try {
        for (const [name, fileTime, packedTime, encoding] of cases) {
            fs.writeFileSync(file, text);
            fs.writeFileSync(`${file}.br`, zlib.brotliCompressSync(text));
            fs.writeFileSync(`${file}.gz`, zlib.gzipSync(text));
            fs.utimesSync(file, fileTime, fileTime);
            fs.utimesSync(`${file}.gz`, fileTime, fileTime);
            fs.utimesSync(`${file}.br`, packedTime, packedTime);
            const res = await new Promise((resolve, reject) =>
                http.get(`http://127.0.0.1:${own.address().port}/a.js`, { headers: { 'Accept-Encoding': 'br, gzip' } },
                         (r) => r.resume().on('end', () => resolve(r))).on('error', reject));
            assert.equal(res.headers['content-encoding'], encoding, name);
        }
    } finally {
        own.close();
        fs.rmSync(dir, { recursive: true, force: true });
    }
});

for (const engine of Object.keys(browsers)) {
    describe(engine, () => {
        // Firefox asks for reduced motion only as a preference at launch: a
        // second one, launched alongside, for the one test that asks for it.
        let browser, reducedBrowser;
        before(async () => {
            reducedBrowser = engine === 'firefox' ? browsers.firefox(true) : null;
            browser = await browsers[engine]();
        });
        after(async () => {
            await browser?.close();
            await (await reducedBrowser)?.close();
        });

        test('the site loads each file once, compressed, runs and shows no error', async () => {
            const { page, problems } = await openPage(browser);
            const encodings = new Map();
            page.on('response', (r) => r.url().startsWith(origin) && encodings.set(new URL(r.url()).pathname, r.headers()['content-encoding']));
            served.length = 0;
            await page.goto(`${origin}/`, { waitUntil: 'load' });
            assert.equal(await page.title(), 'Quorvane');
            const head = await page.evaluate(() => ['viewport', 'description'].map((n) => document.querySelector(`meta[name=${n}]`)?.content));
            assert.match(head[0], /width=device-width/);
            assert.match(head[1], /road.*cube/);
            const canvas = await page.$('#canvas');
            const [width, height, role, label] = await canvas.evaluate((c) => [c.width, c.height, c.getAttribute('role'), c.getAttribute('aria-label')]);
            assert.deepEqual([width, height, role], [1280, 960, 'img']);
            assert.match(label, /road.*cube/);
            // Until two pictures of the canvas differ: frames are being presented.
            await page.waitForFunction(() => !/Loading|Starting/.test(document.getElementById('notice').textContent), wait);
            const first = await canvas.screenshot({ encoding: 'base64' });
            for (let tries = 0; (await canvas.screenshot({ encoding: 'base64' })) === first; ++tries)
                assert.ok(tries < 200, 'the canvas does not change: no frames are being presented');
            assert.equal(await page.$eval('#messages', (m) => (m.hidden ? '' : m.textContent)), '', 'the page shows messages');
            // Over http Chromium takes brotli and Firefox gzip.
            const site = siteFiles.map((f) => (f === 'index.html' ? '/' : `/${f}`)).sort();
            assert.deepEqual(served.sort(), site);
            assert.deepEqual([...encodings.keys()].sort(), site);
            for (const [file, encoding] of encodings)
                assert.match(encoding ?? 'none', /^(br|gzip)$/, `${file} came uncompressed`);
            assert.deepEqual(problems, []);
            await page.close();
        });

        test('a failed set-up is logged with its message and shown on the page', async () => {
            const { page, problems } = await openPage(browser);
            // SDL takes URL parameters that start with SDL_ as hints: no renderer of that name.
            await page.goto(`${origin}/?SDL_RENDER_DRIVER=none-such`, { waitUntil: 'load' });
            await page.waitForSelector('#messages:not([hidden])', wait);
            const shown = await page.$eval('#messages', (m) => m.textContent);
            assert.match(shown, /^Renderer creation error: .*none-such/);
            assert.deepEqual(problems, [`console error: ${shown.trim()}`]);
            await page.close();
        });

        if (engine === 'chromium') {
            test("the painters' tests and frame tests pass in the browser", async () => {
                const { page, problems } = await openPage(browser);
                await page.goto(`${origin}/harness/gtest.html?program=/build/tests/unit_tests.js`, { waitUntil: 'load' });
                const run = await page.evaluate(() => window.testRun);
                const summary = run.lines.filter((l) => /^\[ *(PASSED|FAILED) *\]/.test(l)).join('\n');
                assert.equal(run.code, 0, `unit_tests in Chromium:\n${run.lines.filter((l) => /FAILED|Failure|Expected|got/.test(l)).join('\n')}\n${summary}`);
                assert.match(summary, /PASSED/);
                assert.deepEqual(problems, []);
                await page.close();
            });
        }

        for (const [renderer, query] of [['opengles2', ''], ['software', '?SDL_RENDER_DRIVER=software']]) {
            test(`with the ${renderer} renderer the demo presents once an animation frame, and the canvas is the frame stretched 4x under the overlay`, async (t) => {
                const { page, problems } = await openTest(browser, query);
                if (renderer === 'opengles2' && !(await hasWebGL(page))) {
                    t.skip('no WebGL in this browser');
                } else {
                    await running(page, 10);
                    const [inFrames, all] = await page.evaluate(() => [presentsInFrames, Module._quorvaneTestFrames()]);
                    assert.equal(inFrames, all, 'frames are presented outside animation frames');
                    assertFrame(await page.evaluate(() => checks.drawHeld(3600123)), renderer); // an hour in
                    assert.deepEqual(problems, []);
                }
                await page.close();
            });
        }

        test('the picture fits each screen, centred and sharp, and follows a resize and a rotation', async () => {
            const { page, problems } = await openTest(browser);
            const renderer = await ownRenderer(page);
            assertFrame(await page.evaluate(() => checks.drawHeld(3600123)), renderer);
            for (const viewport of [{ width: 1280, height: 960 }, { width: 800, height: 600 }, { width: 1366, height: 768 }]) {
                await page.setViewport(viewport);
                await checkFit(page, viewport);
            }
            await page.close();
            // A phone held upright and then turned, its page laid out for the phone's width.
            const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
            const { page: handheld, problems: handheldProblems } = await openPage(browser);
            await handheld.setViewport(phone);
            await handheld.goto(`${origin}/build/test.html`, { waitUntil: 'load' });
            await running(handheld);
            await handheld.evaluate(installChecks, overlayBmp);
            assertFrame(await handheld.evaluate(() => checks.drawHeld(3600123)), renderer);
            await checkFit(handheld, phone);
            const turned = { ...phone, width: 844, height: 390, isLandscape: true };
            await handheld.setViewport(turned);
            await checkFit(handheld, turned);
            assert.deepEqual([...problems, ...handheldProblems], []);
            await handheld.close();
        });

        test('the keyboard is the page\'s: keys scroll and move the focus, and the controls work by keyboard', async () => {
            const { page, problems } = await openTest(browser);
            await page.evaluate(() => {
                const tall = document.createElement('div');
                tall.style.height = '300vh';
                document.body.append(tall);
                window.keysTaken = [];
                window.addEventListener('keydown', (e) => e.defaultPrevented && keysTaken.push(e.key));
            });
            await page.bringToFront();
            for (const key of ['ArrowDown', 'ArrowUp', 'PageDown', 'PageUp', ' ', 'Home', 'Backspace', 'End'])
                await page.keyboard.press(key);
            assert.deepEqual(await page.evaluate(() => keysTaken), []);
            // Keyboard scrolls animate, and on a busy machine those of the keys above
            // may still be under way, Home's toward the top: from the top, End alone.
            await page.waitForFunction(() => { scrollTo(0, 0); return scrollY === 0; }, wait);
            await page.keyboard.press('End');
            await page.waitForFunction(() => scrollY > 0, wait);
            await page.keyboard.press('Tab');
            assert.equal(await page.evaluate(() => document.activeElement.id), 'pause');
            await page.keyboard.press('Enter');
            assert.equal(await page.$eval('#pause', (b) => b.textContent), 'Play');
            assert.equal(await presentsOver(page, 10), 0, 'paused, the demo still presents frames');
            await page.keyboard.press(' ');
            assert.equal(await page.$eval('#pause', (b) => b.textContent), 'Pause');
            await running(page, await page.evaluate(() => Module._quorvaneTestFrames()));
            assert.deepEqual(await page.evaluate(() => keysTaken), []);
            assert.deepEqual(problems, []);
            await page.close();
        });

        test('the pause control stops and restarts the picture, and a hidden page paints nothing', async () => {
            const { page, problems } = await openTest(browser);
            await page.click('#pause');
            assert.equal(await presentsOver(page, 10), 0, 'paused, the demo still presents frames');
            await page.click('#pause');
            await running(page, await page.evaluate(() => Module._quorvaneTestFrames()));
            const other = await browser.newPage();
            await other.bringToFront();
            await page.waitForFunction(() => document.visibilityState === 'hidden', wait);
            const hidden = await page.evaluate(() => Module._quorvaneTestFrames());
            await new Promise((r) => setTimeout(r, 1500)); // nothing to wait for: the frames must not come
            assert.ok((await page.evaluate(() => Module._quorvaneTestFrames())) - hidden <= 1, 'a hidden page goes on painting');
            await other.close();
            await page.bringToFront();
            await running(page, hidden + 1);
            assert.deepEqual(problems, []);
            await page.close();
        });

        test('with reduced motion asked for, the page shows the first frame and waits for play', async () => {
            const { page, problems } = await openPage((await reducedBrowser) ?? browser);
            if (engine === 'chromium')
                await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
            await page.goto(`${origin}/build/test.html`, { waitUntil: 'load' });
            await running(page, 0);
            assert.equal(await presentsOver(page, 10), 0, 'the demo moves');
            assert.equal(await page.evaluate(() => Module._quorvaneTestFrames()), 1);
            assert.equal(await page.$eval('#pause', (b) => b.textContent), 'Play');
            await page.click('#pause');
            await running(page, 1);
            assert.deepEqual(problems, []);
            await page.close();
        });

        test('full screen is the page\'s, and the picture stays whole in it', async (t) => {
            const { page, problems } = await openTest(browser);
            if (await page.$eval('#fullscreen', (b) => b.hidden)) {
                t.skip('no full screen in this browser');
                await page.close();
                return;
            }
            await page.click('#fullscreen');
            await page.waitForFunction(() => document.fullscreenElement === document.documentElement, wait);
            assertFrame(await page.evaluate(() => checks.drawHeld(3600123)), await ownRenderer(page));
            await page.click('#fullscreen');
            await page.waitForFunction(() => !document.fullscreenElement, wait);
            assert.deepEqual(problems, []);
            await page.close();
        });

        for (const restored of [true, false]) {
            test(restored ? 'after a lost WebGL context comes back the demo starts again and presents the right frame'
                          : 'where a lost WebGL context stays lost the demo goes on with the software renderer', async (t) => {
                const { page, problems } = await openTest(browser);
                if (!(await hasWebGL(page))) {
                    t.skip('no WebGL in this browser');
                    await page.close();
                    return;
                }
                await page.evaluate(() => {
                    window.lost = { module: Module, context: Module.canvas.getContext('webgl').getExtension('WEBGL_lose_context') };
                    lost.context.loseContext();
                });
                await page.waitForFunction(() => /lost/.test(document.getElementById('notice-text').textContent), wait);
                if (restored)
                    await page.evaluate(() => lost.context.restoreContext());
                await page.waitForFunction(() => Module !== lost.module && Module.calledRun && Module._quorvaneTestFrames() > 3, wait);
                assertFrame(await page.evaluate(() => checks.drawHeld(3600123)), restored ? 'opengles2' : 'software');
                const notice = await page.$eval('#notice', (n) => (n.hidden ? '' : n.firstChild.textContent));
                if (restored)
                    assert.equal(notice, '');
                else
                    assert.match(notice, /software renderer/);
                assert.deepEqual(problems, []);
                await page.close();
            });
        }

        test('reloading starts the demo again and closing ends it, with no error', async () => {
            const { page, problems } = await openTest(browser);
            await page.reload({ waitUntil: 'load' });
            await running(page);
            assert.deepEqual(problems, []);
            await page.close({ runBeforeUnload: true });
            assert.deepEqual(problems, []);
        });
    });
}
